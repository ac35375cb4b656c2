"""The pop-up tap game "MiniGame-3": six holes in two rows on a meadow, germs
(to tap) and tooth friends (to spare) that pop out of them, the score and the
time left in two badges at the top, and the won and lost cards with restart and
ok.

The engine has no masks, so a hole hides what is below it by drawing order: each
hole is its back (the dark opening), then the spot the manager puts new objects
in, then its front (the near rim and the grass under it), so an object sunk
under the rim is covered by the front; a clear cover takes the taps there. The
lower row comes after the upper one and so stands in front of it.
"""
from .common import bind, camera, fade_cover, image, obj, svg_size, W, H
from .rewarded import with_watch_to_win
from .mini_game_parts import SCORE_X, badge, result_popup
from .popups import PLUM, exit_canvas, pause_layer

MANAGER = "MiniGame3Manager"
HOLES = "Canvas/Holes"
TEMPLATES = "Canvas/Templates"
ART = "Art/MiniGame3"
# Hole centres (the middle of the opening): two rows of three.
ROWS_Y = (40, -270)
COLUMNS_X = (-540, 0, 540)
# Where an object rests, above the middle of the opening: its feet stay behind
# the near rim. The rim's lowest point is 36 under the middle.
SPOT_Y = 20
# The front's rim runs through the middle of the opening, 20 under its top edge.
FRONT_Y = -(svg_size(f"{ART}/hole_front")[1] / 2 - 20)
# The part of a hole that keeps taps off what is under its rim: from just under
# the middle of the opening down past the deepest a hidden object reaches (and
# to the screen's bottom edge below the lower row).
COVER_TOP = -20
COVER = [300, 250]
# Objects are drawn a little smaller than their art so that one sunk to the
# hidden depth (160 under its spot) is wholly under the rim.
OBJECT_SIZE = [170, 200]
# (name, art, tag): two kinds of germ to tap, the tooth friend to spare.
OBJECTS = [("GermLime", "germ_lime", "Mini3_Target"),
           ("GermPurple", "germ_purple", "Mini3_Target"),
           ("ToothFriend", "tooth_friend", "Mini3_NotTarget")]
WON_POPUP = "Canvas/YouWonPopup"
LOST_POPUP = "Canvas/GameOverPopUp"


def holes():
    out = []
    for r, y in enumerate(ROWS_Y):
        for c, x in enumerate(COLUMNS_X):
            out.append(obj(f"Hole{r * len(COLUMNS_X) + c + 1}", [x, y, 0], [300, 80], children=[
                obj("Back", [0, 0, 0], svg_size(f"{ART}/hole"), [image(f"{ART}/hole")]),
                obj("Spot", [0, SPOT_Y, 0], [10, 10]),
                obj("Front", [0, FRONT_Y, 0], svg_size(f"{ART}/hole_front"),
                    [image(f"{ART}/hole_front")]),
                # Taps go by rectangle: this clear one takes those below the rim,
                # where an object is out of sight, and leaves the part of an
                # object that shows above it to the object.
                obj("Cover", [0, COVER_TOP - COVER[1] / 2, 0], COVER,
                    [image(None, raycast=True, color=[1, 1, 1, 0])]),
            ]))
    return out


def spots():
    return [f"{HOLES}/{h['name']}/Spot" for h in holes()]


def template(name, art, tag):
    path = f"{TEMPLATES}/{name}"
    return obj(name, [0, -160, 0], OBJECT_SIZE, [
        image(f"{ART}/{art}", raycast=True),
        {"type": "EventTrigger",
         "pointerDown": [bind(path, "M3_HiddenObjects", "ObjectPointerDown")]},
        {"type": "M3_HiddenObjects", "gameManager": MANAGER},
    ], active=False, tag=tag)


def build():
    canvas = obj("Canvas", [0, 0, 0], [W, H], [{"type": "Canvas"}], children=[
        obj("Background", [0, 0, 0], [W, H], [image(f"{ART}/background")]),
        # Above the result and exit cards' top edges (300), under the sun.
        obj("Title", [0, 340, 0], [1000, 90],
            [{"type": "Text", "text": "Tap the germs!", "fontSize": 66,
              "alignment": "MiddleCenter", "color": PLUM}]),
        badge("ScoreBadge", "score_badge", SCORE_X, "0", ART),
        badge("TimeBadge", "timer_badge", W / 2 - 60 - 150, "1:00", ART),
        obj("Holes", [0, 0, 0], [W, H], children=holes()),
        obj("Templates", [0, 0, 0], [W, H], children=[template(*o) for o in OBJECTS]),
        # Under the cards, so that a decided game offers no pause.
        pause_layer("Canvas"),
        # Taps still reach the objects that are out when a card opens.
        result_popup("YouWonPopup", "You won!", "A new friend is free to play", "GameCompleteOk",
                     MANAGER),
        with_watch_to_win(result_popup("GameOverPopUp", "Time's up!", "Tap 3 germs to win",
                                       "GameOverOk", MANAGER),
                          "Canvas/GameOverPopUp", "Canvas/YouWonPopup"),
        fade_cover(),
    ])
    manager = obj(MANAGER, components=[{
        "type": MANAGER,
        "scoreText": "Canvas/ScoreBadge/Text",
        "objectParent": spots(),
        "objectToAppear": [f"{TEMPLATES}/{name}" for name, _, _ in OBJECTS],
        "timeLeftTxt": "Canvas/TimeBadge/Text",
        "targetScore": 30,
        "gameOverPopUp": LOST_POPUP,
        "youWonPopup": WON_POPUP,
    }])
    return {"MiniGame-3": [camera(), manager, canvas, exit_canvas()]}
