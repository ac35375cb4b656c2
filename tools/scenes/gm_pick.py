"""The pick-and-drop dirt of "GameplayMain": three leaf bits, one black dirt piece
and three wood splinters in the mouth, the trays beside the patient that the
tweezers and the scoop drop them into, and the tooth tray shown after the black
dirt."""
from .common import W, at, entry, image, obj, svg_size
from .gm_parts import HINTS, TARGETS, condition, hint_group, hint_hand, sparkle, target, tool

# Where a tray rests when slid in (top-left, y down): on the bar's upper edge at
# the left, below the patient's cheek. The layout's trays sit 40 lower, where
# the bar would cover their bottom.
TRAY_X, TRAY_Y = 20, 640
TRAY_SIZE = (380, 190)
# Local x of a tray out of view (the tools slide it there at the end).
OUT = -615
# The drop collider reaches above the tray: a held piece sits at the tool's
# tips, up and left of the finger, so a finger on the tray must still count.
DROP_SIZE = [420, 330]
DROP_OFFSET = [0, 70]

# Pieces lying in a tray, relative to the tray's top-left: the layout's leaves,
# and the splinters side by side in the same way.
LEAVES_IN_TRAY = [(f"leaf{i + 1}", e["x"] - 20, e["y"] - 680) for i, e in enumerate(
    entry("mouth_trays", f"leaf{i + 1}") for i in range(3))]
WOOD_IN_TRAY = [("wood1", 20, 30), ("wood2", 105, 12), ("wood3", 190, 30)]


# A slot keeps its distance from the screen's left edge, so that a tray slid out
# to local x OUT is out of view on the widest screen too.
SLOT_ANCHOR = [0, 0.5]


def slot_position():
    """The slot's place from the left edge's middle."""
    pos, _ = at(TRAY_X, TRAY_Y, *TRAY_SIZE)
    return [pos[0] + W / 2] + pos[1:]


def in_tray(name, sprite, x, y):
    """A piece shown in a tray once dropped, placed from the tray's top-left."""
    w, h = svg_size(sprite)
    return obj(name, [round(x + w / 2 - TRAY_SIZE[0] / 2, 2), round(TRAY_SIZE[1] / 2 - y - h / 2, 2),
                      0], [w, h], [image(sprite)], active=False)


def slide_in():
    """Played when the first piece is picked: from out of view into the slot."""
    return {"type": "TweenPosition", "enabled": False, "from": [OUT, 0, 0], "to": [0, 0, 0],
            "duration": 0.6, "ease": "easeOutBack", "style": "once"}


def tray(name, art, tag, behaviour, pieces, slide=None, active=True):
    """A tray in its slot (an object at the slid-in place, so that local x OUT is
    out of view), waiting out of view."""
    comps = [image(art)]
    if tag:
        comps.append({"type": "BoxCollider2D", "isTrigger": True, "useRect": False,
                      "size": DROP_SIZE, "offset": DROP_OFFSET})
    comps.append(slide or slide_in())
    if behaviour:
        comps.append(behaviour)
    t = obj(name, [OUT, 0, 0], list(TRAY_SIZE), comps, tag=tag, active=active,
            children=pieces + [sparkle("Sparkle", [120, 90, 0])])
    return obj(name + "Slot", slot_position(), list(TRAY_SIZE), children=[t], anchor=SLOT_ANCHOR)


def hands(sprites):
    """Pointing hands, one a piece, shown together with their group. Each fingertip
    touches the lower part of its piece, so the hand does not hide it."""
    out = []
    for i, s in enumerate(sprites):
        e = entry("mouth_dirt", s)
        out.append(hint_hand(f"hint{i + 1}", e["x"] + e["w"] / 2, e["y"] + e["h"] * 0.85,
                             active=True))
    return out


def tweezers(scene, cls, tools_name, group, kind, tray_cls, tray_field, shown):
    """Three pieces named "1", "2", "3", their tray and hands, and the tool."""
    pieces = [target(str(i + 1), kind.capitalize() + "Collider", f"Art/Dirt/{kind}{i + 1}",
                     "mouth_dirt") for i in range(3)]
    base = f"{TARGETS}/{group}/{tray_cls}Slot/{tray_cls}"
    behaviour = {"type": tray_cls, **{f"leaf{i + 1}": f"{base}/{n}" for i, (n, _, _) in
                                      enumerate(shown)}}
    inside = [in_tray(n, f"Art/Dirt/{n}", x, y) for n, x, y in shown]
    t = tray(tray_cls, f"Art/Dirt/tray_{kind}", kind.capitalize() + "TrayCollider", behaviour,
             inside)
    scene.targets.append(obj(group, [0, 0, 0], [1920, 1080], children=pieces + [t], active=False))
    condition(scene, tools_name, enabled=[f"{TARGETS}/{group}"])
    scene.hints.append(hint_group(group, hands([f"{kind}{i + 1}" for i in range(3)]),
                                  [f"{TARGETS}/{group}/{i + 1}" for i in range(3)]))
    hp = f"{HINTS}/{group}"
    tool(scene, cls, tools_name, f"Gameplay/Tray/{'1' if kind == 'leaf' else '10'}",
         {"hintParent": hp, "hint1": hp + "/hint1", "hint2": hp + "/hint2",
          "hint3": hp + "/hint3", tray_field: base, "finishParticle": base + "/Sparkle"})


def teeth_tray():
    """The tooth tray shown once the black dirt is in its tray. It slides in as it
    appears; the loose tooth "5Teeth" on it is what the tooth attach takes."""
    tray_e = entry("mouth_trays", "tooth_tray")
    tooth_e = entry("mouth_trays", "loose_tooth")
    w, h = tooth_e["w"], tooth_e["h"]
    x, y = tooth_e["x"] - tray_e["x"], tooth_e["y"] - tray_e["y"]
    tooth = obj("5Teeth", [round(x + w / 2 - TRAY_SIZE[0] / 2, 2),
                           round(TRAY_SIZE[1] / 2 - y - h / 2, 2), 0], [w, h],
                [image("Art/Puzzle/loose_tooth", raycast=True)])
    slide = slide_in()
    slide["enabled"] = True
    t = obj("TeethTray", [OUT, 0, 0], list(TRAY_SIZE), [image("Art/Puzzle/tooth_tray"), slide],
            active=False, children=[tooth])
    return obj("TeethTraySlot", slot_position(), list(TRAY_SIZE), children=[t],
               anchor=SLOT_ANCHOR)


def black_dirt(scene):
    group = "BlackDirt"
    base = f"{TARGETS}/{group}/BlackDirtTraySlot/BlackDirtTray"
    piece = target("BlackDirt", "BlackDirtCollider", "Art/Dirt/black_dirt", "mouth_dirt")
    e = entry("mouth_trays", "black_dirt")
    inside = [in_tray("Dirt", "Art/Dirt/black_dirt", e["x"] - 20, e["y"] - 680)]
    t = tray("BlackDirtTray", "Art/Dirt/tray_black", "BlackDirtTrayCollider",
             {"type": "BlackDirtTray", "dirt": base + "/Dirt"}, inside)
    scene.targets.append(obj(group, [0, 0, 0], [1920, 1080], children=[piece, t, teeth_tray()],
                             active=False))
    condition(scene, "PlasBlackDirt", enabled=[f"{TARGETS}/{group}"])
    scene.hints.append(hint_group(group, hands(["black_dirt"]), [f"{TARGETS}/{group}/BlackDirt"]))
    tool(scene, "PlasBlackDirtTool", "PlasBlackDirt", "Gameplay/Tray/2",
         {"hint": f"{HINTS}/{group}", "blackDirtTrayGO": base,
          "finishParticle": base + "/Sparkle",
          "teethTray": f"{TARGETS}/{group}/TeethTraySlot/TeethTray"})


def pick_tools(scene):
    tweezers(scene, "TweezerLeafTool", "TweezerLeaf", "Leaves", "leaf", "LeafDirtTray",
             "leafDirtTrayGO", LEAVES_IN_TRAY)
    black_dirt(scene)
    tweezers(scene, "TweezerWoodTool", "TweezerWood", "Woods", "wood", "WoodDirtTray",
             "woodDirtTrayGO", WOOD_IN_TRAY)

