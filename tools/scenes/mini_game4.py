"""The glass shuffle game "MiniGame-4": three friendly upturned cups on a table,
a ball they hide, one life marker per turn at the top right, the right and wrong
marks above the cups, and the won and lost cards with restart and ok.

Children are drawn after their parent, so each glass is a clear tap area whose
own child is the cup picture: the ball, put first among the glass's children
when it is hidden, is drawn before the cup and so behind it.
"""
from .common import bind, camera, fade_cover, image, obj, svg_size, W, H
from .mini_game_parts import result_popup
from .rewarded import with_watch_to_win
from .popups import PLUM, exit_canvas, pause_layer

MANAGER = "MiniGame4Manager"
ART = "Art/MiniGame4"
TABLE = "Canvas/Table"
ROW = f"{TABLE}/GlassRow"
# The ball's hiding places, and so the glasses' columns.
COLUMNS_X = (-250, 0, 250)
CUPS = ("cup_sky", "cup_coral", "cup_lavender")
# The table's top edge is 150 under the middle of the screen; a cup that stands
# on it has its middle 122 higher, the ball its middle 55 higher.
TABLE_Y = -150 + 122
BALL_Y = -150 + 55 - TABLE_Y
# How high the raised row waits, bobbing a little, while no turn runs.
RAISED = 200
LIVES = 5
WON_POPUP = "Canvas/YouWonPopup"
LOST_POPUP = "Canvas/GameOverPopUp"


def glass(i, x):
    name = f"Glass{i + 1}"
    size = svg_size(f"{ART}/{CUPS[i]}")
    return obj(name, [x, 0, 0], size, [
        image(None, raycast=True, color=[1, 1, 1, 0]),
        {"type": "EventTrigger", "pointerDown": [bind(f"{ROW}/{name}", "Glass",
                                                      "ObjectPointerDown")]},
        {"type": "Glass", "miniGame4Manager": MANAGER},
    ], children=[obj("Cup", [0, 0, 0], size, [
        image(f"{ART}/{CUPS[i]}"),
        # Breathes while the child may choose this cup (the manager turns it on).
        {"type": "TweenScale", "enabled": False, "from": [1, 1, 1], "to": [1.06, 1.06, 1],
         "duration": 0.5, "style": "pingPong", "ease": "easeInOutSine"},
    ])])


def lives():
    size = svg_size(f"{ART}/life")
    # Top right, in turn order from left to right; the pause button has the left corner.
    return [obj(f"Life{i + 1}", [W / 2 - 90 - (LIVES - 1 - i) * 110, H / 2 - 90, 0], size,
                [image(f"{ART}/life")]) for i in range(LIVES)]


def mark(name, art):
    # Beside the cups, clear of a lifted one; scaled up when shown.
    return obj(name, [620, 60, 0], svg_size(f"{ART}/{art}"), [image(f"{ART}/{art}")],
               scale=[0, 0, 0])


def build():
    canvas = obj("Canvas", [0, 0, 0], [W, H], [{"type": "Canvas"}], children=[
        obj("Background", [0, 0, 0], [W, H], [image(f"{ART}/background")]),
        obj("Title", [0, 440, 0], [1000, 110],
            [{"type": "Text", "text": "Find the ball!", "fontSize": 80,
              "alignment": "MiddleCenter", "color": PLUM}]),
        obj("Lives", [0, 0, 0], [W, H], children=lives()),
        obj("Table", [0, TABLE_Y, 0], [900, 300], children=[
            # First, so the ball back on the table is drawn behind the cups.
            obj("BallParent", [0, BALL_Y, 0], [10, 10], children=[
                obj("Ball", [0, 0, 0], svg_size(f"{ART}/ball"), [image(f"{ART}/ball")]),
            ]),
            obj("GlassRow", [0, RAISED, 0], [900, 300], [
                {"type": "TweenPosition", "from": [0, RAISED, 0], "to": [0, RAISED + 25, 0],
                 "duration": 1.2, "style": "pingPong", "ease": "easeInOutSine"},
            ], children=[glass(i, x) for i, x in enumerate(COLUMNS_X)]),
        ]),
        # A hand tapping under the table while a tap would start the next turn.
        obj("TapHint", [160, -330, 0], svg_size("Art/UI/hint_hand"), [
            image("Art/UI/hint_hand"),
            {"type": "TweenScale", "from": [1, 1, 1], "to": [0.82, 0.82, 1], "duration": 0.45,
             "style": "pingPong", "ease": "easeInOutSine"},
        ], active=False),
        mark("RightChoice", "mark_right"),
        mark("WrongChoice", "mark_wrong"),
        # Under the cards, so that a decided game offers no pause.
        pause_layer("Canvas"),
        result_popup("YouWonPopup", "You won!", "A new friend is free to play",
                     "GameCompleteOk", MANAGER),
        with_watch_to_win(result_popup("GameOverPopUp", "Try again!",
                                       "Find the ball 3 times to win", "GameOverOk", MANAGER),
                          "Canvas/GameOverPopUp", "Canvas/YouWonPopup"),
        fade_cover(),
    ])
    manager = obj(MANAGER, components=[{
        "type": MANAGER,
        "glass": [f"{ROW}/Glass{i + 1}" for i in range(len(COLUMNS_X))],
        "animTime": 0.3,
        "maxSwitch": 15,
        "glassParent": ROW,
        "_tweenPosGlassParent": ROW,
        "ball": f"{TABLE}/BallParent/Ball",
        "ballParent": f"{TABLE}/BallParent",
        "rightChoice": "Canvas/RightChoice",
        "wrongChoice": "Canvas/WrongChoice",
        "lives": [f"Canvas/Lives/Life{i + 1}" for i in range(LIVES)],
        "gameOverPopUp": LOST_POPUP,
        "youWonPopUp": WON_POPUP,
        "tapHint": "Canvas/TapHint",
        "chooseCues": [f"{ROW}/Glass{i + 1}/Cup" for i in range(len(COLUMNS_X))],
    }])
    return {"MiniGame-4": [camera(), manager, canvas, exit_canvas()]}
