"""The mini-game selection screen "MiniGameSelection": a row of four mini-game
tiles under a title; each loads its game by scene name. A tile whose game this
build leaves out is shut by the manager, which shows its lock."""
from .common import bind, camera, fade_cover, image, obj, svg_size, W, H
from .popups import PLUM, exit_canvas

MANAGER = "MiniGameSelectionManager"
TILE = "Art/UI/level_minigame"
STEP = 340
CORNER = 100  # the home button's centre, from the top and left edges, as on the patients screen
# (scene, what the tile says)
GAMES = [("MiniGame-1", "Catch"), ("MiniGame-2", "Maze"), ("MiniGame-3", "Tap"),
         ("MiniGame-4", "Shuffle")]


def tile(index, scene, label):
    size = svg_size(TILE)
    veil = [image("Art/UI/level_veil", color=[1, 1, 1, 0.4])]
    return obj(f"Game{index + 1}", [(index - (len(GAMES) - 1) / 2) * STEP, 0, 0], size, [
        image(TILE, raycast=True),
        {"type": "Button", "onClick": [bind(MANAGER, MANAGER, "MiniGameSelected", scene)]},
    ], children=[
        obj("Number", [0, -32, 0], [144, 96],
            [{"type": "Text", "text": str(index + 1), "fontSize": 76,
              "alignment": "MiddleCenter", "color": PLUM}]),
        obj("Label", [0, -size[1] / 2 - 50, 0], [300, 70],
            [{"type": "Text", "text": label, "fontSize": 54, "alignment": "MiddleCenter",
              "color": PLUM}]),
        obj("Locked", [0, 0, 0], size, veil, active=False, children=[
            obj("Padlock", [62, -72, 0], [91, 105], [image("Art/UI/level_lock")])]),
    ])


def build():
    canvas = obj("Canvas", [0, 0, 0], [W, H], [{"type": "Canvas"}], children=[
        obj("Background", [0, 0, 0], [W, H], [image("Art/MiniGame3/background")]),
        # On the meadow, clear of the sun and the clouds in the sky.
        obj("Title", [0, 170, 0], [1200, 120],
            [{"type": "Text", "text": "Pick a game!", "fontSize": 96,
              "alignment": "MiddleCenter", "color": PLUM}]),
        obj("Games", [0, -120, 0], [W, 400], children=[tile(i, *g) for i, g in enumerate(GAMES)]),
        # The way back to the menu for a child who came here and wants something else.
        obj("HomeButton", [-W / 2 + CORNER, H / 2 - CORNER, 0], [140, 140], [
            image("Art/UI/button_home", raycast=True),
            {"type": "Button", "onClick": [bind(MANAGER, MANAGER, "HomeButton")]}]),
        fade_cover(),
    ])
    manager = obj(MANAGER, components=[{"type": MANAGER}])
    return {"MiniGameSelection": [camera(), manager, canvas, exit_canvas()]}
