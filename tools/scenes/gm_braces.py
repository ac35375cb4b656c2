"""The braces tools of "GameplayMain": two front teeth stand crooked in the levels
that fit braces; the cream tube dabs cream on two spots, then the braces go on
the same two teeth, each with a timer bar under its tooth while the tooth turns
and slides straight."""
from .common import at, bind, box_trigger, entry, image, obj, svg_size
from .gm_parts import HINTS, MOUTH, TARGETS, condition, hint_hand, sparkle, target, tool

TEETH = ["u4", "u5"]  # the crooked teeth, left to right; spot i sits on TEETH[i]
CREAM = TARGETS + "/Cream"
BRACES = TARGETS + "/Braces"
# The spots' triggers are narrower than their art, so that a tool tip never
# touches two spots at once (the braces art of the two teeth overlaps).
BRACES_TRIGGER = [100, 56]
# A crooked tooth leans from its root, where it meets the gum (SVG (68.1, 46.7) of
# tooth_u4, (76.1, 46.7) of tooth_u5), and stands a little off its place.
CROOKED = {"u4": {"root": (68.1, 46.7), "lean": -11.3, "off": [-8, -5, 0]},
           "u5": {"root": (76.1, 46.7), "lean": 11.3, "off": [8, -5, 0]}}
# The timer bar's size on screen, as a share of its art (two bars side by side
# under neighbouring teeth must not overlap).
TIMER_SIZE = 0.62
# The slide frame of a timer is scaled so that its slide of 500 units carries the
# bar off the left edge of the screen.
TIMER_FRAME = 2.4


def centre(screen, sprite, nth):
    e = entry(screen, sprite, nth)
    return e["x"] + e["w"] / 2, e["y"] + e["h"] / 2


def crooked_teeth(scene):
    """The two crooked teeth, among the other teeth; returns their straight places."""
    straight = []
    for t in TEETH:
        e = entry("mouth", "tooth_" + t)
        c = CROOKED[t]
        rx, ry = c["root"]
        root = [round(e["x"] + rx - 960, 2), round(540 - (e["y"] + ry), 2), 0]
        pivot = [round(rx / e["w"], 4), round(1 - ry / e["h"], 4)]
        placed = [round(root[i] + c["off"][i], 2) for i in range(3)]
        scene.teeth.append(obj("Crooked_" + t, placed, [e["w"], e["h"]],
                               [image("Art/Mouth/tooth_" + t)], active=False, pivot=pivot,
                               rotation=[0, 0, c["lean"]]))
        straight.append(root)
    # The straight teeth give way to the crooked ones in these levels.
    condition(scene, "Braces", enabled=[MOUTH + "/Crooked_" + t for t in TEETH],
              pre=[bind(MOUTH + "/tooth_" + t, "GameObject", "SetActive", False) for t in TEETH])
    return straight


def hint_parents(scene, group, sprite):
    """Hints/<group>/HintParent1, 2: shown by the tool while held; each holds the
    hand over one spot, which the spot hides for good once served."""
    parents = []
    for i in range(2):
        # The fingertip touches the spot's lower edge: the hand does not hide it.
        e = entry("mouth_braces", sprite, i)
        x, y = e["x"] + e["w"] / 2, e["y"] + e["h"] * 0.85
        parents.append(obj(f"HintParent{i + 1}", [0, 0, 0], [1920, 1080], active=False,
                           children=[hint_hand("hint", x, y, active=True)]))
    scene.hints.append(obj(group, [0, 0, 0], [1920, 1080], children=parents))
    return [f"{HINTS}/{group}/HintParent{i + 1}" for i in range(2)]


def popping(name, sprite):
    """An image on a spot, too small to see until it pops up."""
    return obj(name, [0, 0, 0], svg_size(sprite), [image(sprite)], scale=[0, 0, 1])


def middle_of_spots(sprite):
    (x1, y1), (x2, y2) = centre("mouth_braces", sprite, 0), centre("mouth_braces", sprite, 1)
    return [round((x1 + x2) / 2 - 960, 2), round(540 - (y1 + y2) / 2, 2), 0]


def cream(scene):
    hints = hint_parents(scene, "Cream", "cream")
    spots = []
    for i in range(2):
        s = target(f"CreamSpot{i + 1}", "BracesCreamCollider", "Art/Mouth/cream", "mouth_braces",
                   nth=i, visible=False)
        s["components"].append({"type": "BracesCreamCollider",
                                "creamImageGO": f"{CREAM}/CreamSpot{i + 1}/Cream",
                                "hint": hints[i] + "/hint"})
        s["children"] = [popping("Cream", "Art/Mouth/cream")]
        spots.append(s)
    scene.targets.append(obj("Cream", [0, 0, 0], [1920, 1080], active=False,
                             children=spots + [sparkle("CreamSparkle", middle_of_spots("cream"))]))
    condition(scene, "BracesCream", enabled=[CREAM])
    # Held by its nozzle (tools/scenes/grips.py).
    tool(scene, "BracesCreamTool", "BracesCream", "Gameplay/Tray/11",
         {"hintParent1": hints[0], "hintParent2": hints[1],
          "finishParticle": CREAM + "/CreamSparkle"})


def timer(i):
    """TimerSlot<i> (the slide's frame) > TimerParent<i> (slid away) > Timer<i>
    (shown when the braces go on) > Fill."""
    e = entry("mouth_braces", "timer_back", i)
    pos, size = at(e["x"], e["y"], e["w"], e["h"])
    n = i + 1
    path = f"{BRACES}/TimerSlot{n}/TimerParent{n}/Timer{n}"
    bar = obj(f"Timer{n}", [0, 0, 0], size, [
        image("Art/Mouth/timer_back"),
        {"type": "BracesTimer", "imgOfTimer": path + "/Fill", "fill": 0,
         "parent": f"{BRACES}/TimerSlot{n}/TimerParent{n}"},
    ], active=False, children=[
        obj("Fill", [0, 0, 0], size, [image("Art/Mouth/timer_fill", imageType="Filled",
                                            fillMethod="Horizontal", fillOrigin=0,
                                            fillAmount=0)])])
    s = round(TIMER_SIZE / TIMER_FRAME, 4)
    return obj(f"TimerSlot{n}", pos, size, scale=[TIMER_FRAME, TIMER_FRAME, 1], children=[
        obj(f"TimerParent{n}", [0, 0, 0], size, scale=[s, s, 1], children=[bar])]), path


def braces(scene, straight):
    hints = hint_parents(scene, "Braces", "braces")
    spots, timers = [], []
    for i in range(2):
        slot, timer_path = timer(i)
        timers.append(slot)
        s = target(f"BracesSpot{i + 1}", "BracesCollider", "Art/Mouth/braces", "mouth_braces",
                   nth=i, visible=False)
        s["components"] = [c if c["type"] != "BoxCollider2D" else box_trigger(size=BRACES_TRIGGER)
                           for c in s["components"]]
        s["components"].append({"type": "BracesCollider",
                                "bracesCreamGO": f"{CREAM}/CreamSpot{i + 1}/Cream",
                                "bracesImageGO": f"{BRACES}/BracesSpot{i + 1}/Braces",
                                "hint": hints[i] + "/hint",
                                "teethToCorrect": f"{MOUTH}/Crooked_{TEETH[i]}",
                                "correctPos": straight[i], "timer": timer_path})
        s["children"] = [popping("Braces", "Art/Mouth/braces")]
        spots.append(s)
    scene.targets.append(obj("Braces", [0, 0, 0], [1920, 1080], active=False,
                             children=spots + timers
                             + [sparkle("BracesSparkle", middle_of_spots("braces"))]))
    condition(scene, "Braces", enabled=[BRACES])
    tool(scene, "BracesTool", "Braces", "Gameplay/Tray/12",
         {"hintParent1": hints[0], "hintParent2": hints[1],
          "finishParticle": BRACES + "/BracesSparkle"})


def braces_tools(scene):
    straight = crooked_teeth(scene)
    cream(scene)
    braces(scene, straight)
