"""The mini-game selection screen "MiniGameSelection": a row of four mini-game
tiles under a title; each loads its game by scene name. A tile whose game this
build leaves out is shut by the manager, which shows its lock."""
from .common import bind, camera, fade_cover, image, obj, svg_size, W, H
from .popups import PLUM, exit_canvas

MANAGER = "MiniGameSelectionManager"
TILE = "Art/UI/level_minigame"
STEP = 340
CORNER = 100  # the home button's centre, from the top and left edges, as on the patients screen
# (scene, what the tile says, the pictures under it that show the game to a
# child who cannot read: sprite, centre from the pictures' middle, scale)
GAMES = [
    ("MiniGame-1", "Catch", [("Art/MiniGame1/bucket", [0, -20], 0.5),
                             ("Art/MiniGame1/apple", [0, 55], 0.45)]),
    ("MiniGame-2", "Maze", [("Art/MiniGame2/tablet", [0, 0], 0.75)]),
    ("MiniGame-3", "Tap", [("Art/MiniGame3/germ_lime", [0, 0], 0.5)]),
    ("MiniGame-4", "Shuffle", [("Art/MiniGame4/cup_coral", [-20, 5], 0.45),
                               ("Art/MiniGame4/ball", [45, -35], 0.45)]),
]
# The pictures' middle, under the tile's.
PICTURES_Y = -215


def tile(index, scene, label, pictures):
    size = svg_size(TILE)
    # Part of the tile's button: a tap on a picture starts the game too.
    shown = [obj(f"Picture{k + 1}", at + [0], [round(v * scale, 1) for v in svg_size(sprite)],
                 [image(sprite, raycast=True)]) for k, (sprite, at, scale) in enumerate(pictures)]
    veil = [image("Art/UI/level_veil", color=[1, 1, 1, 0.4])]
    return obj(f"Game{index + 1}", [(index - (len(GAMES) - 1) / 2) * STEP, 0, 0], size, [
        image(TILE, raycast=True),
        {"type": "Button", "onClick": [bind(MANAGER, MANAGER, "MiniGameSelected", scene)]},
    ], children=[
        obj("Number", [0, -32, 0], [144, 96],
            [{"type": "Text", "text": str(index + 1), "fontSize": 76,
              "alignment": "MiddleCenter", "color": PLUM}]),
        obj("Pictures", [0, PICTURES_Y, 0], [10, 10], children=shown),
        obj("Label", [0, PICTURES_Y - 110, 0], [300, 60],
            [{"type": "Text", "text": label, "fontSize": 44, "alignment": "MiddleCenter",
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
        obj("Games", [0, -70, 0], [W, 400], children=[tile(i, *g) for i, g in enumerate(GAMES)]),
        # The way back to the menu for a child who came here and wants something else.
        obj("HomeButton", [-W / 2 + CORNER, H / 2 - CORNER, 0], [140, 140], [
            image("Art/UI/button_home", raycast=True),
            {"type": "Button", "onClick": [bind(MANAGER, MANAGER, "HomeButton")]}]),
        fade_cover(),
    ])
    manager = obj(MANAGER, components=[{"type": MANAGER}])
    return {"MiniGameSelection": [camera(), manager, canvas, exit_canvas()]}
