"""Every screen shape from 4:3 to 21:9: the game shows the 1920 x 1080 reference
screen whole and extends the other side, up to 2560 x 1440 reference units (the
widest screen is 2560 x 1080, the tallest 1920 x 1440). This module makes the
art and the scene data fill that reach.

Art: `extend_backdrop` redraws a full-screen SVG on a 2560 x 1440 canvas around
the same 1920 x 1080 middle: bands that run across the screen run on, and those
that touch an edge carry on past it.

Scenes: `fit` walks a scene's objects once, under every root canvas:
  - a full-screen layer (1920 x 1080 at the centre, no graphic) stretches with
    its canvas, so what is anchored inside it reaches the screen's edges;
  - a full-screen colour (a dimmer, a backdrop, the fade cover) and a
    full-screen image of 2560 x 1440 art take the art's whole reach, and a
    colour band along the bottom or top edge (a floor) runs on past it;
  - UI within CORNER of two edges of the reference screen is anchored to that
    corner, keeping its distance from both edges on every screen; not what is
    dragged (an EventTrigger), nor what a builder anchored itself (an object that
    code moves to anchored positions keeps the centre: "anchor": [0.5, 0.5]).
"""
import re

REF_W, REF_H = 1920, 1080
FULL_W, FULL_H = 2560, 1440
FULL = [FULL_W, FULL_H]
# How close to two edges (reference units, from the element's centre) a corner
# element sits.
CORNER = 330


def extend_backdrop(doc):
    """The SVG text `doc` of a 1920 x 1080 backdrop, redrawn for 2560 x 1440."""
    head = 'width="1920" height="1080" viewBox="0 0 1920 1080"'
    if head not in doc:
        return doc
    dx, dy = (FULL_W - REF_W) // 2, (FULL_H - REF_H) // 2
    doc = doc.replace(head, f'width="{FULL_W}" height="{FULL_H}" '
                            f'viewBox="{-dx} {-dy} {FULL_W} {FULL_H}"')

    def num(v):
        return str(int(v)) if float(v).is_integer() else str(v)

    def rect(m):
        tag = m.group(0)
        get = {k: float(v) for k, v in re.findall(r'(?<![-\w])(x|y|width|height)="([-0-9.]+)"', tag)}
        if not {"x", "y", "width", "height"} <= get.keys():
            return tag
        x, y, w, h = get["x"], get["y"], get["width"], get["height"]
        if x == 0 and w == REF_W:
            x, w = -dx, FULL_W
        if y + h == REF_H:
            h += dy
        if y == 0:
            y, h = -dy, h + dy
        for k, v in (("x", x), ("y", y), ("width", w), ("height", h)):
            tag = re.sub(rf'(?<![-\w]){k}="[-0-9.]+"', f'{k}="{num(v)}"', tag, count=1)
        return tag

    def line(m):
        tag = m.group(0)
        tag = re.sub(r'\bx1="0"', f'x1="{-dx}"', tag)
        tag = re.sub(r'\bx2="1920"', f'x2="{REF_W + dx}"', tag)
        tag = re.sub(r'\by1="0"', f'y1="{-dy}"', tag)
        return tag

    doc = re.sub(r"<rect\b[^>]*>", rect, doc)
    return re.sub(r"<line\b[^>]*>", line, doc)


def _is_canvas(o):
    return any(c.get("type") == "Canvas" for c in o.get("components", []))


def _graphic(o):
    for c in o.get("components", []):
        if c.get("type") in ("Image", "Text"):
            return c
    return None


def _band(o, g):
    """A full-width colour band along the bottom or top edge."""
    size = o.get("rect", {}).get("size")
    p = o.get("position", [0, 0, 0])
    if not size or size[0] != REF_W or p[0] != 0 or g is None or g.get("type") != "Image":
        return False
    if g.get("sprite") is not None:
        return False
    return abs(abs(p[1]) + size[1] / 2 - REF_H / 2) < 0.5 and size[1] < REF_H


def _dragged(o):
    return any(c.get("type") == "EventTrigger" for c in o.get("components", []))


def _full_screen(o):
    p = o.get("position", [0, 0, 0])
    return o.get("rect", {}).get("size") == [REF_W, REF_H] and p[0] == 0 and p[1] == 0


def _rows(kids):
    """A row of UI that starts in a corner (lives, grown-ups' buttons) keeps
    together: its other members on that side take the corner's anchor."""
    pinned = [k for k in kids if isinstance(k.get("rect", {}).get("anchor"), list)
              and k["rect"]["anchor"] != [0.5, 0.5]]
    for k in kids:
        r = k.get("rect")
        if not r or "anchor" in r or not r.get("size") or _dragged(k):
            continue
        p = k.get("position", [0, 0, 0])
        for q in pinned:
            ax, ay = q["rect"]["anchor"]
            # The corner member's reference position, back from its anchored one.
            qy = q["position"][1] + (ay - 0.5) * REF_H
            if abs(qy - p[1]) < 1 and p[0] != 0 and (p[0] > 0) == (ax == 1):
                r["anchor"] = [ax, ay]
                k["position"] = [round(p[0] - (ax - 0.5) * REF_W, 2),
                                 round(p[1] - (ay - 0.5) * REF_H, 2)] + list(p[2:])
                break


def fit(objects, svg_size):
    """Fits the scene's objects (builder dicts, changed in place) to every screen
    shape; `svg_size(sprite)` gives a sprite's native size."""
    def walk(o, filling):
        rect = o.get("rect")
        g = _graphic(o)
        here = filling
        if filling and rect is not None:
            size = rect.get("size")
            if _full_screen(o) and g is None:
                rect["anchor"] = "stretch"
            elif _full_screen(o) and g.get("type") == "Image":
                sprite = g.get("sprite")
                if sprite is None or svg_size(sprite) == FULL:
                    rect["size"] = list(FULL)
                here = False
            elif _band(o, g):
                # A colour band along the bottom or top edge (a floor) carries on past it.
                p = o["position"]
                edge = -1 if p[1] < 0 else 1
                o["position"] = [p[0], p[1] + edge * (FULL_H - REF_H) / 4] + list(p[2:])
                rect["size"] = [FULL_W, size[1] + (FULL_H - REF_H) / 2]
                here = False
            elif size and "anchor" not in rect and not _dragged(o):
                here = False
                p = o.get("position", [0, 0, 0])
                ax = 0 if p[0] <= -REF_W / 2 + CORNER else 1 if p[0] >= REF_W / 2 - CORNER else None
                ay = 0 if p[1] <= -REF_H / 2 + CORNER else 1 if p[1] >= REF_H / 2 - CORNER else None
                if ax is not None and ay is not None:
                    rect["anchor"] = [ax, ay]
                    o["position"] = [round(p[0] - (ax - 0.5) * REF_W, 2),
                                     round(p[1] - (ay - 0.5) * REF_H, 2)] + list(p[2:])
            else:
                here = False
        kids = o.get("children", [])
        for c in kids:
            walk(c, here)
        if here:
            _rows(kids)

    for o in objects:
        if _is_canvas(o):
            for c in o.get("children", []):
                walk(c, True)
    return objects
