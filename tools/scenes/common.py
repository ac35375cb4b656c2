"""Helpers shared by the scene builders: objects, components and placement.

Scene units: the reference screen is 1920 x 1080 with its centre at (0, 0) and
y up. Art/layout.json places sprites by their top-left corner with y down; `at`
turns such a placement into the centre position and size of an object.
"""
import json
import os
import re

from .shapes import fit

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
W, H = 1920, 1080

_layout = None

# The game's load order (assets/scenes/build.json); the first is where the game
# starts. The main menu is at build position 1, where the start-up scene hands
# over. Scene data names scenes by build position in a few places.
BUILD = ["SplashScreen", "Mainmenu", "LevelSelectionScreen", "GameplayMain", "GameplayCommon",
         "FinalPopup", "SoundController", "MiniGame-3", "MiniGame-4", "MiniGame-1",
         "MiniGameSelection", "ParentalGate", "MiniGame-2", "SelectionScreen"]


def build_index(name):
    if name not in BUILD:
        raise KeyError(f"scene {name!r} is not in the build list {BUILD}")
    return BUILD.index(name)


def layout(screen):
    global _layout
    if _layout is None:
        with open(os.path.join(ASSETS, "Art", "layout.json")) as f:
            _layout = json.load(f)["screens"]
    return _layout[screen]


def entry(screen, sprite_name, nth=0):
    """The nth placement of a sprite (by its last path part) on a layout screen."""
    found = [e for e in layout(screen) if e["sprite"].split("/")[-1] == sprite_name]
    if len(found) <= nth:
        raise KeyError(f"Art/layout.json: screen {screen!r} has no {sprite_name!r} #{nth}")
    return found[nth]


def at(x, y, w, h):
    """Centre position and size of a top-left, y-down placement."""
    return [round(x + w / 2 - W / 2, 2), round(H / 2 - (y + h / 2), 2), 0], [w, h]


def svg_size(path):
    """The native size of a sprite's SVG (its width and height attributes)."""
    with open(os.path.join(ASSETS, path + ".svg")) as f:
        head = f.read(400)
    w = float(re.search(r'width="([0-9.]+)"', head).group(1))
    h = float(re.search(r'height="([0-9.]+)"', head).group(1))
    return [w, h]


def obj(name, position=None, size=None, components=None, children=None, active=True, tag=None,
        scale=None, pivot=None, rotation=None, anchor=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = position
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = scale
    if size is not None or pivot is not None or anchor is not None:
        r = {}
        if size is not None:
            r["size"] = size
        if pivot is not None:
            r["pivot"] = pivot
        if anchor is not None:
            r["anchor"] = anchor
        o["rect"] = r
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def image(sprite, raycast=False, color=None, **extra):
    c = {"type": "Image", "sprite": sprite, "raycastTarget": raycast}
    if color is not None:
        c["color"] = color
    c.update(extra)
    return c


def sprite_obj(name, sprite, screen=None, nth=0, position=None, raycast=False, **kw):
    """An image object placed from the layout (or at `position` with the SVG's size)."""
    if screen:
        e = entry(screen, sprite.split("/")[-1], nth)
        pos, size = at(e["x"], e["y"], e["w"], e["h"])
    else:
        pos, size = position or [0, 0, 0], svg_size(sprite)
    return obj(name, pos, size, [image(sprite, raycast)] + kw.pop("components", []), **kw)


def box_trigger(tag_note=None, enabled=True, size=None):
    c = {"type": "BoxCollider2D", "isTrigger": True}
    if not enabled:
        c["enabled"] = False
    if size is not None:
        c["size"] = size
        c["useRect"] = False
    return c


def bind(target, type_, op, arg=None):
    b = {"target": target, "type": type_, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def tool_events(path, type_):
    """An EventTrigger wired to the five tool handlers of the behaviour `type_` at `path`."""
    return {
        "type": "EventTrigger",
        "pointerDown": [bind(path, type_, "ObjectPointerDown")],
        "pointerUp": [bind(path, type_, "ObjectPointerUp")],
        "beginDrag": [bind(path, type_, "ObjectBeginDrag")],
        "drag": [bind(path, type_, "ObjectDrag")],
        "endDrag": [bind(path, type_, "ObjectEndDrag")],
    }


def pulse(enabled=False):
    """The breathing of a tool in its tray."""
    return {"type": "TweenScale", "enabled": enabled, "from": [1, 1, 1], "to": [1.1, 1.1, 1],
            "duration": 0.6, "style": "pingPong"}


def fade_cover():
    """The full-screen cover every scene has as its last canvas child (it takes
    the art's whole reach when the scene is written, see shapes.py)."""
    return obj("Fade", [0, 0, 0], [W, H],
               [image(None, raycast=True, color=[0, 0, 0, 1]), {"type": "Fade"}])


def camera():
    return obj("Main Camera", [0, 0, -10], components=[{"type": "Camera"}])


def write_scene(name, objects, folder=os.path.join(ASSETS, "scenes")):
    fit(objects, svg_size)
    path = os.path.join(folder, name + ".json")
    with open(path, "w") as f:
        json.dump({"_": "Written by tools/make-scenes; edit the builder, not this file.",
                   "objects": objects}, f, indent=1)
        f.write("\n")
    return path
