"""Parts the sections of the treatment scene "GameplayMain" share: the scene's
containers, the paths and bar geometry, and the helpers that make a tool, a
target, a hint and a condition. It imports only the leaves (common, grips), so
each section can be built and imported on its own.
"""
from .common import at, box_trigger, entry, image, obj, pulse, svg_size, tool_events, W, H
from .grips import CONTACT, contact

# Bar geometry (Art/UI/bar*.svg): the bar covers y 740..1080 of the screen.
BAR_TOP = 740
SLOT = (960, 205)        # the tray slot of bar1 and bar3
WATER_DOCK = (1300, 175)  # bar3; the Bar3 object sits here
CYLINDER_DOCK = (1640, 175)

MOUTH = "Canvas/Mouth"
TARGETS = "Canvas/Targets"
MOVEABLE = "Canvas/Moveable"
HINTS = "Canvas/Hints"
TRAY = "Canvas/ToolBar/Tray"
BAR3 = "Canvas/ToolBar/Bar3"
MANAGER = "GameplayMainManager"


def screen_point(x, y):
    """Canvas position of a top-left, y-down screen point."""
    return [x - W / 2, H / 2 - y, 0]


class Scene:
    """Containers the sections fill, and the controller's tool conditions."""

    def __init__(self):
        self.mouth = []        # under Canvas/Mouth, drawn in order
        self.teeth = []        # under Canvas/Mouth among the teeth, beneath the gums
        self.targets = []      # under Canvas/Targets (above the mouth)
        self.hints = []        # under Canvas/Hints
        self.overlays = []     # full-screen panels above the bar (close-ups, stations)
        self.tray = []         # tools resting in the tray slot
        self.bar3 = []         # tools resting in bar3's docks
        self.outlines = {TRAY: [], BAR3: []}  # each tool's outline in its slot
        self.conditions = []   # GameplayMainManager.toolConditions
        self.tool_paths = {}   # ToolsName -> path of its bar object


def hint_hand(name, x, y, active=False):
    """A pointing hand whose fingertip is on the screen point (x, y)."""
    size = svg_size("Art/UI/hint_hand")
    return obj(name, screen_point(x, y), size, [image("Art/UI/hint_hand")], active=active,
               pivot=[0.39, 0.95])


def hint_group(name, hands, targets=()):
    """A tool's hint hands, shown one at a time: the first whose target (the same
    place in `targets`) still waits."""
    return obj(name, [0, 0, 0], [W, H], [{"type": "HintSequence", "targets": list(targets)}],
               children=list(hands), active=False)


def target(name, tag, sprite, screen, nth=0, visible=True):
    """A trigger target placed from the layout; `visible` False draws nothing."""
    e = entry(screen, sprite.split("/")[-1], nth)
    pos, size = at(e["x"], e["y"], e["w"], e["h"])
    comps = [image(sprite)] if visible else [image(None, color=[1, 1, 1, 0])]
    return obj(name, pos, size, comps + [box_trigger()], tag=tag)


def tool(scene, cls, tools_name, sprite, fields=None, parent=TRAY, position=None,
         tip=CONTACT, children=None, working=None):
    """A tool resting in its home: image, pulse, trigger on its working end (which
    the finger holds), the five pointer handlers and its behaviour."""
    name = cls
    path = parent + "/" + name
    size = svg_size(sprite) if sprite else [200, 200]
    behaviour = {"type": cls, "moveableParent": MOVEABLE, "stationaryParent": TRAY}
    behaviour.update(fields or {})
    comps = [image(sprite, raycast=True), pulse(),
             contact(cls, working, tip),
             {"type": "Rigidbody2D", "bodyType": "Kinematic"},
             tool_events(path, cls), behaviour]
    o = obj(name, position or [0, 0, 0], size, comps, active=False, children=children)
    (scene.bar3 if parent == BAR3 else scene.tray).append(o)
    scene.outlines[BAR3 if parent == BAR3 else TRAY].append(
        slot_outline(name, path, sprite or "Gameplay/Injection/stationary", position))
    if tools_name is not None:
        scene.tool_paths[tools_name] = path
    return o


# A carried tool's outline in its slot: the tray look in plum, faint.
OUTLINE = [0.23, 0.16, 0.29, 0.28]


def slot_outline(name, tool_path, sprite, position=None):
    return obj(name + "Outline", position or [0, 0, 0], svg_size(sprite),
               [image(sprite, color=OUTLINE, enabled=False),
                {"type": "SlotGhost", "tool": tool_path}])


def dock_cover(name, tool_paths, position, sprite="Art/UI/dock_slot"):
    """Closes a slot none of whose tools is in the bar, so it does not gape white."""
    first, *others = tool_paths
    ghost = {"type": "SlotGhost", "tool": first, "outline": False}
    if others:
        ghost["tools"] = others
    return obj(name, position, svg_size(sprite),
               [image(sprite, color=[0.35, 0.72, 0.94, 1], enabled=False), ghost])


def condition(scene, tools_name, enabled=(), pre=(), not_used=()):
    scene.conditions.append({"toolsName": tools_name, "enabledObjects": list(enabled),
                             "preconditions": list(pre), "notUsedConditions": list(not_used)})


def centre_of(screen, sprite, nth=0):
    e = entry(screen, sprite, nth)
    return e["x"] + e["w"] / 2, e["y"] + e["h"] / 2


def group(scene, name, tools_name, children, hints=()):
    """A target group enabled by its tool's condition, and its hint group: hand i
    points at child i."""
    scene.targets.append(obj(name, [0, 0, 0], [1920, 1080], children=children, active=False))
    condition(scene, tools_name, enabled=[TARGETS + "/" + name])
    if hints:
        scene.hints.append(hint_group(name, hints, [f"{TARGETS}/{name}/{c['name']}"
                                                    for c in children[:len(hints)]]))
    return HINTS + "/" + name


def hands_on(screen, sprites):
    """One hint hand on each (sprite, nth) of a layout screen, named hint1, hint2, ..."""
    return [hint_hand(f"hint{i + 1}", *centre_of(screen, s, n), active=True)
            for i, (s, n) in enumerate(sprites)]


def sparkle(name, position=(0, 0, 0), components=()):
    """Finish sparkles: the three sparkle frames, looping."""
    frames = [f"Art/UI/sparkle{i}" for i in (1, 2, 3)]
    return obj(name, list(position), svg_size(frames[0]),
               [image(frames[0]), {"type": "Animator", "states": [
                   {"name": "Sparkle", "frames": frames, "frameTime": 0.15, "loop": True}]}]
               + list(components), active=False)
