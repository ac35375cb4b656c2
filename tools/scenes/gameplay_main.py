"""The treatment scene "GameplayMain": the patient's open mouth, the targets of
every treatment tool, the tool bar with its three layouts, and the controller
with its sequences (one per treatment level).

Tools and targets that belong to one tool group are described by a section
(SECTIONS below, one module gm_<group> each); each section adds its objects to
the containers of a gm_parts.Scene, whose helpers all sections share.
"""
from .common import (at, bind, box_trigger, camera, entry, fade_cover, image, layout, obj, svg_size,
                     W, H)
from .gm_braces import braces_tools
from .gm_brown_dirt import brown_dirt_tools
from .gm_caries import caries_tools
from .gm_cleaning import cleaning_tools
from .gm_medical import medical_tools
from .gm_microscope import microscope_tools
from .gm_parts import (BAR3, BAR_TOP, CYLINDER_DOCK, MANAGER, MOUTH, SLOT, TRAY, WATER_DOCK, Scene,
                       condition, dock_cover, screen_point)
from .gm_pick import pick_tools
from .gm_puzzle import puzzle_tools, tooth_attach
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

# The dirt to pick lies on the teeth, so it comes after the cleaning, caries,
# brown dirt and braces targets and is drawn above them.
# The tooth attach takes the loose tooth on the black-dirt section's tooth tray.
SECTIONS = [cleaning_tools, caries_tools, medical_tools, brown_dirt_tools, braces_tools,
            pick_tools, puzzle_tools, microscope_tools, tooth_attach]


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
    tray_tools = [p for p in scene.tool_paths.values() if p.startswith(TRAY + "/")]
    covers = [dock_cover(n + "DockCover", [scene.tool_paths.get(t, BAR3 + "/" + n)], p)
              for n, t, p in (("WaterMouthTool", "WaterMouth", [0, 0, 0]),
                              ("CylinderOxygenTool", "CylinderOxygen", cylinder))]
    return obj("ToolBar", [0, 0, 0], [W, H], children=[
        obj("Bar1", bar_centre, [W, 520], [image("Art/UI/bar1")]),
        obj("Bar2", bar_centre, [W, 520], [image("Art/UI/bar2")], active=False),
        obj("Bar3", dock, [280, 300], active=False,
            children=[obj("Art", bar3_art, [W, 520], [image("Art/UI/bar3")])] + covers
            + scene.outlines[BAR3] + scene.bar3),
        # The slot is closed while none of its tools is in the bar (the third
        # bar's own tools at work, or the level's tools all used).
        obj("Tray", slot, [250, 220], children=[
            dock_cover("TrayCover", tray_tools, [0, 0, 0], "Art/UI/tray_slot")]
            + scene.outlines[TRAY] + scene.tray),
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
    scene = Scene()
    for section in SECTIONS:
        section(scene)
    base_mouth(scene)
    done = svg_size("Art/UI/button_done")
    canvas = obj("Canvas", [0, 0, 0], [W, H], [{"type": "Canvas"}], children=[
        obj("Mouth", [0, 0, 0], [W, H], children=scene.mouth),
        obj("Targets", [0, 0, 0], [W, H], children=scene.targets),
        obj("GreenOxygen", screen_point(960, 420), svg_size("Art/Devices/oxygen_stream1"),
            [image("Art/Devices/oxygen_stream1", color=[0.55, 0.9, 0.45, 1])], active=False),
        tool_bar(scene),
        # Under the panels and close-ups: not to be tapped in the middle of one,
        # and hidden while one is open rather than peeking out beside it.
        obj("DoneButton", screen_point(1920 - 40 - done[0] / 2, 40 + done[1] / 2), done,
            [image("Art/UI/button_done", raycast=True),
             {"type": "Button", "onClick": [bind(MANAGER, "GameplayMainManager",
                                                  "DoneButtonMethod")]},
             {"type": "ClearOfPanels", "panels": "Canvas/Overlays"}]),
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
