"""The treatment scene "GameplayMain": the patient's open mouth, the targets of
every treatment tool, the tool bar with its three layouts, and the controller
with its sequences (one per treatment level).

Tools and targets that belong to one tool group are described by a section
(SECTIONS below); each section adds its objects to the named containers.
"""
from .common import (at, bind, box_trigger, camera, entry, fade_cover, image, layout, obj,
                     pulse, svg_size, tool_events, W, H)
from .grips import CONTACT, contact
from .popups import exit_canvas, pause_layer

PATIENTS = ["Emma", "Marrie", "Mason", "Jason"]  # Character1..Character4

# ToolsName values; a tool's bar index is its value + 1.
TOOLS = ["TweezerLeaf", "PlasBlackDirt", "TeethBrush", "TeethHoleRemove", "Spray",
         "BrownDirtRemover", "Injection", "TeethPuzzle", "Microscope", "TweezerWood",
         "BracesCream", "Braces", "WaterMouth", "CylinderOxygen"]

# One sequence per treatment level: the patient and the tools in playing order.
# The oxygen cylinder can be used again and again and each use ends a step, so it
# comes last, where the final popup covers the bar after its use.
SEQUENCES = [
    ("Character1", ["TweezerLeaf", "Spray", "TeethBrush"]),
    ("Character2", ["TeethHoleRemove", "Injection", "WaterMouth"]),
    ("Character3", ["BrownDirtRemover", "PlasBlackDirt", "TeethBrush"]),
    ("Character4", ["Microscope", "TweezerWood", "Spray"]),
    ("Character1", ["WaterMouth", "BracesCream", "Braces"]),
    ("Character2", ["TeethPuzzle", "TeethHoleRemove", "CylinderOxygen"]),
    ("Character3", ["TweezerLeaf", "TeethHoleRemove", "WaterMouth", "TeethBrush"]),
    ("Character4", ["Injection", "BrownDirtRemover", "Microscope", "Spray"]),
]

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


def dock_cover(name, tool_path, position):
    """Closes a dock whose tool is not in the bar, so it does not gape white."""
    return obj(name, position, svg_size("Art/UI/dock_slot"),
               [image("Art/UI/dock_slot", color=[0.35, 0.72, 0.94, 1], enabled=False),
                {"type": "SlotGhost", "tool": tool_path, "outline": False}])


def condition(scene, tools_name, enabled=(), pre=(), not_used=()):
    scene.conditions.append({"toolsName": tools_name, "enabledObjects": list(enabled),
                             "preconditions": list(pre), "notUsedConditions": list(not_used)})


def base_mouth(scene):
    """Patients (the face behind the open mouth), the mouth and its water."""
    mouth = []
    for i, p in enumerate(PATIENTS):
        mouth.append(obj(f"Character{i + 1}", [0, 0, 0], [W, H],
                         [image(f"Art/Mouth/face_{p}")], active=False))
    for e in [e for e in layout("mouth")
              if not e["sprite"].endswith(("face_Emma", "water", "lips"))]:
        name = e["sprite"].split("/")[-1]
        if name == "gum_upper":
            mouth += scene.teeth
        pos, size = at(e["x"], e["y"], e["w"], e["h"])
        mouth.append(obj(name, pos, size, [image(e["sprite"])]))
    water = entry("mouth", "water")
    pos, size = at(water["x"], water["y"], water["w"], water["h"])
    # Water stands in the mouth only in the levels that drain it.
    mouth.append(obj("MouthWater", pos, size, [image("Art/Mouth/water"), box_trigger()],
                     tag="MouthWaterCollider", active=False))
    condition(scene, "WaterMouth", enabled=[MOUTH + "/MouthWater"])
    lips = entry("mouth", "lips")
    pos, size = at(lips["x"], lips["y"], lips["w"], lips["h"])
    mouth.append(obj("lips", pos, size, [image("Art/Mouth/lips")]))
    scene.mouth = mouth + scene.mouth


def tool_bar(scene):
    slot = screen_point(SLOT[0], BAR_TOP + SLOT[1])
    dock = screen_point(WATER_DOCK[0], BAR_TOP + WATER_DOCK[1])
    bar_centre = screen_point(W / 2, BAR_TOP + 260)  # the bar art runs 180 on below the screen
    bar3_art = [bar_centre[0] - dock[0], bar_centre[1] - dock[1], 0]
    cylinder = [CYLINDER_DOCK[0] - WATER_DOCK[0], WATER_DOCK[1] - CYLINDER_DOCK[1], 0]
    covers = [dock_cover(n + "DockCover", scene.tool_paths.get(t, BAR3 + "/" + n), p)
              for n, t, p in (("WaterMouthTool", "WaterMouth", [0, 0, 0]),
                              ("CylinderOxygenTool", "CylinderOxygen", cylinder))]
    return obj("ToolBar", [0, 0, 0], [W, H], children=[
        obj("Bar1", bar_centre, [W, 520], [image("Art/UI/bar1")]),
        obj("Bar2", bar_centre, [W, 520], [image("Art/UI/bar2")], active=False),
        obj("Bar3", dock, [280, 300], active=False,
            children=[obj("Art", bar3_art, [W, 520], [image("Art/UI/bar3")])] + covers
            + scene.outlines[BAR3] + scene.bar3),
        obj("Tray", slot, [250, 220], children=scene.outlines[TRAY] + scene.tray),
    ])


def manager(scene):
    bottom = [None] * (len(TOOLS) + 1)
    for name, path in scene.tool_paths.items():
        bottom[TOOLS.index(name) + 1] = path
    return obj(MANAGER, components=[{
        "type": "GameplayMainManager",
        "greenOxygen": "Canvas/GreenOxygen",
        "bottomTools": bottom,
        "mouthWaterGO": MOUTH + "/MouthWater",
        "character1": MOUTH + "/Character1",
        "character2": MOUTH + "/Character2",
        "character3": MOUTH + "/Character3",
        "character4": MOUTH + "/Character4",
        "bar1": "Canvas/ToolBar/Bar1",
        "bar2": "Canvas/ToolBar/Bar2",
        "bar3": BAR3,
        "particle": "Canvas/Particle",
        "scaleDuration": 0.5,
        "sequences": [{"character": c, "steps": [{"toolsName": t} for t in steps]}
                      for c, steps in SEQUENCES],
        "toolConditions": scene.conditions,
    }])


def build():
    from . import gm_tools
    scene = Scene()
    for section in gm_tools.SECTIONS:
        section(scene)
    base_mouth(scene)
    done = svg_size("Art/UI/button_done")
    canvas = obj("Canvas", [0, 0, 0], [W, H], [{"type": "Canvas"}], children=[
        obj("Mouth", [0, 0, 0], [W, H], children=scene.mouth),
        obj("Targets", [0, 0, 0], [W, H], children=scene.targets),
        obj("GreenOxygen", screen_point(960, 420), svg_size("Art/Devices/oxygen_stream1"),
            [image("Art/Devices/oxygen_stream1", color=[0.55, 0.9, 0.45, 1])], active=False),
        tool_bar(scene),
        # Under the panels and close-ups: not to be tapped in the middle of one.
        obj("DoneButton", screen_point(1920 - 40 - done[0] / 2, 40 + done[1] / 2), done,
            [image("Art/UI/button_done", raycast=True),
             {"type": "Button", "onClick": [bind(MANAGER, "GameplayMainManager",
                                                  "DoneButtonMethod")]}]),
        # Over the bar, so a hand pointing at a low tooth is never cut by it, and
        # under the held tool.
        obj("Hints", [0, 0, 0], [W, H], children=scene.hints),
        # A tool at work sits above the bar, so a tooth low in the mouth never hides it.
        obj("Moveable", [0, 0, 0], [W, H]),
        obj("Overlays", [0, 0, 0], [W, H], children=scene.overlays),
        obj("Particle", [0, 0, 0], [W, H], [{"type": "ParticleSystem", "playOnAwake": True}],
            active=False),
        pause_layer("Canvas"),
        fade_cover(),
    ])
    return {"GameplayMain": [camera(), manager(scene), canvas, exit_canvas()]}
