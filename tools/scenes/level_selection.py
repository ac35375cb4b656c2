"""The level hub "LevelSelectionScreen": numbered level tiles in unlock order,
each a button that starts its level through the manager, a lock over every level
not yet open, the loading panel that covers the hub while a level loads, and the
fade cover.

The levels: the eight treatment sequences of the treatment scene in their order,
with a check-up after every second treatment, then the four mini-games.
"""
from .common import bind, camera, fade_cover, image, obj, svg_size, W, H
from .gameplay_main import SEQUENCES
from .popups import exit_canvas, loading_panel
from .settings_rate import rate_popup, settings_group

MANAGER = "LevelSelectionManager"
GRID = "Canvas/Levels"
COLUMNS = 5
# Tile centre to tile centre: the grid leaves a column at the right for the
# rate-us card.
STEP = (290, 290)
TOP_ROW_Y = 230
# The upright rate-us card's centre, from the screen's right edge.
RATE_MARGIN = 130
PLUM = [0.23, 0.16, 0.29, 1]
WALL = [0xDF / 255, 0xF4 / 255, 1, 1]
TILES = {"GameplayMain": "Art/UI/level_treatment", "GameplayCommon": "Art/UI/level_checkup",
         "GameplayMini": "Art/UI/level_minigame"}


def levels():
    """(gameplayType, levelNumber) of every level in unlock order."""
    out = []
    for n in range(1, len(SEQUENCES) + 1):
        out.append(("GameplayMain", n))
        if n % 2 == 0 and n < len(SEQUENCES):
            out.append(("GameplayCommon", 0))
    out += [("GameplayMini", n) for n in range(1, 5)]
    return out


def tile(index, kind, number):
    """Level button `index` (from 0). The first is open as designed; the others
    get their number and lock state from the manager."""
    name = f"Level{index + 1}"
    path = f"{GRID}/{name}"
    row, col = divmod(index, COLUMNS)
    rows = (len(levels()) + COLUMNS - 1) // COLUMNS
    x = (col - (COLUMNS - 1) / 2) * STEP[0]
    y = TOP_ROW_Y - row * STEP[1] if rows > 1 else 0
    size = svg_size(TILES[kind])
    first = index == 0
    veil = [image("Art/UI/level_veil", color=[1, 1, 1, 0.4])]
    return obj(name, [x, y, 0], size, [
        image(TILES[kind], raycast=True),
        {"type": "Button", "interactable": first,
         "onClick": [bind(MANAGER, "LevelSelectionManager", "LoadLevel", path)]},
        {"type": "LevelButtonComponent", "gameplayType": kind, "levelButton": path,
         "buttonNumber": path + "/Number", "locked": path + "/Locked", "levelNumber": number},
        # A locked tile answers a touch too (its button takes none).
        {"type": "EventTrigger", "pointerDown": [bind(path, "LevelButtonComponent",
                                                      "LockedTap")]},
    ], children=[
        obj("Number", [0, -32, 0], [144, 96],
            [{"type": "Text", "text": str(index + 1) if first else "", "fontSize": 76,
              "alignment": "MiddleCenter", "color": PLUM}]),
        obj("Locked", [0, 0, 0], size, veil, active=not first, children=[
            # In the tile's top-right corner, clear of both digits of the number.
            obj("Padlock", [80, 90, 0], [78, 90], [image("Art/UI/level_lock")])]),
    ])


def build():
    tiles = [tile(i, kind, number) for i, (kind, number) in enumerate(levels())]
    canvas = obj("Canvas", [0, 0, 0], [W, H], [{"type": "Canvas"}], children=[
        obj("Background", [0, 0, 0], [W, H], [image(None, color=WALL)]),
        obj("Floor", [0, -H / 2 + 90, 0], [W, 180],
            [image(None, color=[0xBF / 255, 0xE8 / 255, 0xD8 / 255, 1])]),
        obj("Title", [0, 440, 0], [1400, 140],
            [{"type": "Text", "text": "Choose a level", "fontSize": 96,
              "alignment": "MiddleCenter", "color": PLUM}]),
        obj("Levels", [0, -40, 0], [W, 900], children=tiles),
        # Home leads back to the main menu.
        settings_group("Canvas", [-W / 2 + 90, H / 2 - 90, 0], home_scene="Mainmenu"),
        # Upright in the column right of the tiles, kept by the right edge: a
        # top banner, which moves what is pinned to the top down, never brings it
        # over a level.
        rate_popup("Canvas", [-RATE_MARGIN, -40, 0], upright=True, anchor=[1, 0.5]),
        loading_panel(),
        fade_cover(),
    ])
    manager = obj(MANAGER, components=[{
        "type": "LevelSelectionManager", "loading": "Canvas/Loading",
        "levelButtons": [f"{GRID}/Level{i + 1}" for i in range(len(tiles))]}])
    return {"LevelSelectionScreen": [camera(), manager, canvas, exit_canvas()]}
