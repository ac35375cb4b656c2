"""The tooth puzzle and the tooth attach of "GameplayMain".

Puzzle: the puzzle tool is tapped, not dragged; the tap opens a full-screen panel
with eight pieces waiting on the left and their outlines on the right. A piece
snaps onto the outline of its own name.

Tooth attach: in the levels that pick the black dirt, the patient misses a lower
tooth (the dirt sits in its gap). The black-dirt section shows a tooth tray
afterwards with the loose tooth "5Teeth" on it; dropped on the socket, the tooth
shows there and the session moves on.
"""
from .common import at, bind, box_trigger, entry, image, layout, obj
from .gm_parts import MOUTH, condition, tool

OVERLAYS = "Canvas/Overlays"
PANEL = OVERLAYS + "/TeethPuzzlePanel"
PIECES = 8
# A piece snaps once its centre is over its outline, not at the first touch of
# its edge, so a child sees it land where it belongs.
PIECE_GRIP = [60, 60]
# The tooth left out of the row, and its socket among the teeth.
MISSING_TOOTH = "tooth_l5"
SOCKET = "ToothSocket"
TOOTH = "5Teeth"
# The tooth goes in once its middle is over the socket.
TOOTH_GRIP = [70, 70]


def placed(sprite):
    """Position and size of a sprite of the puzzle screen, by its last path part."""
    e = entry("puzzle", sprite)
    return at(e["x"], e["y"], e["w"], e["h"])


def rigid():
    return {"type": "Rigidbody2D", "bodyType": "Kinematic"}


def piece_events(path, type_):
    """The three pointer handlers a dragged piece has."""
    return {"type": "EventTrigger",
            "pointerUp": [bind(path, type_, "ObjectPointerUp")],
            "beginDrag": [bind(path, type_, "ObjectBeginDrag")],
            "drag": [bind(path, type_, "ObjectDrag")]}


def puzzle_panel():
    names = [str(i + 1) for i in range(PIECES)]
    outlines = []
    for n in names:
        pos, size = placed("outline" + n)
        outlines.append(obj(n, pos, size, [image("Art/Puzzle/outline" + n), box_trigger()],
                            tag="PuzzleBig"))
    pieces = []
    for n in names:
        pos, size = placed(n)
        path = f"{PANEL}/Pieces/{n}"
        pieces.append(obj(n, pos, size, [
            image("Gameplay/TeethPuzzle/PuzzleSmall/" + n, raycast=True),
            box_trigger(enabled=False, size=PIECE_GRIP), rigid(),
            piece_events(path, "PuzzleSmall"),
            {"type": "PuzzleSmall", "spriteNumber": n, "puzzleManagerGO": PANEL}]))
    board_pos, board_size = placed("board")
    back_pos, back_size = placed("progress_back")
    fill_pos, fill_size = placed("progress_fill")
    # The praise pops in the middle of the pieces' tray (x 80..540, y 255..1000 of
    # the board), empty by then, so it never hides the finished row of teeth.
    pop_pos, pop_size = at(310 - 210, 628 - 210, 420, 420)
    return obj("TeethPuzzlePanel", [0, 0, 0], [1920, 1080], [
        # Opens with a small pop.
        {"type": "TweenScale", "from": [0.6, 0.6, 1], "to": [1, 1, 1], "duration": 0.35,
         "style": "once", "ease": "easeOutBack"},
        {"type": "PuzzleManager", "popUp": PANEL + "/PopUp", "filledImageGO": PANEL + "/Progress"},
    ], children=[
        # Catches every touch, so the bar beneath cannot be used while it is open.
        obj("Board", board_pos, board_size, [image("Art/Puzzle/board", raycast=True)]),
        obj("ProgressBack", back_pos, back_size, [image("Art/Puzzle/progress_back")]),
        obj("Progress", fill_pos, fill_size, [
            image("Art/Puzzle/progress_fill", imageType="Filled", fillMethod="Horizontal",
                  fillOrigin=0, fillAmount=0)]),
        obj("Outlines", [0, 0, 0], [1920, 1080], children=outlines),
        obj("Pieces", [0, 0, 0], [1920, 1080], children=pieces),
        obj("PopUp", pop_pos, pop_size, [image("Art/Puzzle/good_job")], scale=[0, 0, 0]),
    ], active=False)


def puzzle_tools(scene):
    scene.overlays.append(puzzle_panel())
    tool(scene, "TeethPuzzleTool", "TeethPuzzle", "Gameplay/Tray/8",
         {"teethPuzzlePanel": PANEL})


def find(objects, name, path):
    """(path, parent path, object) of the first object called `name` below `objects`."""
    for o in objects:
        here = f"{path}/{o['name']}"
        if o["name"] == name:
            return here, path, o
        found = find(o.get("children", []), name, here)
        if found:
            return found
    return None


def tooth_attach(scene):
    """The socket, and the loose tooth's handling on the tooth tray that the
    black-dirt section builds (so this runs after it)."""
    found = find(scene.targets, TOOTH, "Canvas/Targets")
    if not found:
        raise KeyError(f"tooth attach: no object {TOOTH!r} under Canvas/Targets "
                       "(the black-dirt section's tooth tray)")
    tooth_path, tray_path, tooth = found
    comps = tooth.setdefault("components", [])
    if not any(c["type"] == "TeethAttachBack" for c in comps):
        comps += [box_trigger(size=TOOTH_GRIP), rigid(), piece_events(tooth_path, "TeethAttachBack"),
                  {"type": "TeethAttachBack"}]

    e = next(e for e in layout("mouth") if e["sprite"].endswith("/" + MISSING_TOOTH))
    pos, size = at(e["x"], e["y"], e["w"], e["h"])
    scene.teeth.append(obj(SOCKET, pos, size, [
        image(e["sprite"], enabled=False), box_trigger(),
        {"type": "TeethAttach", "tray": tray_path}], tag="TeethAttach", active=False))
    condition(scene, "PlasBlackDirt", enabled=[f"{MOUTH}/{SOCKET}"],
              pre=[bind(f"{MOUTH}/{MISSING_TOOTH}", "GameObject", "SetActive", False)])
