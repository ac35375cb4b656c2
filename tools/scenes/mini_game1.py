"""The catch game "MiniGame-1": a bucket at the bottom of a sunny playground,
good things (toothbrush, apple, water) and sweets falling in three lanes from
above the top edge, the score and the time left in two badges, and the won and
lost cards with restart and ok.

Everything lives on the canvas, whose units are world units: the lanes are 250
apart (0 and either side), the items fall under physics onto the bucket or, past
it, onto a floor just under the screen's bottom edge.
"""
from .common import camera, fade_cover, image, obj, svg_size, W, H
from .shapes import FULL_H
from .mini_game_parts import SCORE_X, badge, result_popup
from .rewarded import with_watch_to_win
from .popups import PLUM, exit_canvas, pause_layer

MANAGER = "MiniGame1Manager"
ART = "Art/MiniGame1"
FIELD = "Canvas/Playfield"
BUCKET_Y = -340
# The swipe hand's centre: its fingertip, at its top, on the bucket's middle.
HINT_Y = BUCKET_Y - 100
# Above the top edge of every screen (anchored to it), so that an item slides
# into view; the floor likewise just under the bottom edge.
SPAWNER_ABOVE = 90
FLOOR_BELOW = 60
# The templates wait beyond the tallest screen's top.
PARKED_Y = FULL_H / 2 + SPAWNER_ABOVE
# (name, art, tag)
ITEMS = [("Toothbrush", "toothbrush", "Mini1Target"),
         ("Apple", "apple", "Mini1Target"),
         ("Water", "water", "Mini1Target"),
         ("Candy", "candy", "Mini1NotTarget"),
         ("Lollipop", "lollipop", "Mini1NotTarget"),
         ("Cupcake", "cupcake", "Mini1NotTarget")]
WON_POPUP = "Canvas/YouWon"
LOST_POPUP = "Canvas/GameOverPopUp"
WHITE = [1, 1, 1, 1]


def item(name, art, tag):
    return obj(name, [0, PARKED_Y, 0], svg_size(f"{ART}/{art}"), [
        image(f"{ART}/{art}"),
        {"type": "Rigidbody2D", "gravityScale": 0.6, "freezeRotation": True},
        {"type": "CircleCollider2D", "radius": 60},
    ], active=False, tag=tag)


def playfield():
    return obj("Playfield", [0, 0, 0], [W, H], children=[
        obj("Templates", [0, 0, 0], [W, H], children=[item(*i) for i in ITEMS]),
        obj("ItemSpawner", [0, SPAWNER_ABOVE, 0], [10, 10], [
            {"type": "ItemSpawner", "items": [f"{FIELD}/Templates/{n}" for n, _, _ in ITEMS]}],
            anchor=[0.5, 1]),
        obj("Bucket", [0, BUCKET_Y, 0], svg_size(f"{ART}/bucket"), [
            image(f"{ART}/bucket"),
            {"type": "Rigidbody2D", "bodyType": "Kinematic"},
            {"type": "BoxCollider2D", "size": [220, 150], "useRect": False,
             "offset": [0, -20]},
            {"type": "Bucket", "Speed": 0.2, "swipeHint": f"{FIELD}/SwipeHint"},
        ]),
        # A hand sliding from lane to lane across the bucket, its fingertip on
        # the bucket, until the child first moves it.
        obj("SwipeHint", [-250, HINT_Y, 0], svg_size("Art/UI/hint_hand"), [
            image("Art/UI/hint_hand"),
            {"type": "TweenPosition", "from": [-250, HINT_Y, 0], "to": [250, HINT_Y, 0],
             "duration": 1.2, "style": "pingPong", "ease": "easeInOutSine"},
        ]),
        obj("BottomCollider", [0, -FLOOR_BELOW, 0], [W + 400, 40], [
            {"type": "BoxCollider2D"},
            {"type": "BottomCollider"},
        ], anchor=[0.5, 0]),
    ])


def build():
    canvas = obj("Canvas", [0, 0, 0], [W, H], [{"type": "Canvas"}], children=[
        obj("Background", [0, 0, 0], [W, H], [image(f"{ART}/background")]),
        badge("ScoreBadge", "score_badge", SCORE_X, "0", ART, WHITE),
        badge("TimeBadge", "timer_badge", W / 2 - 60 - 150, "1:00", ART, WHITE),
        playfield(),
        # Over the playfield, so that falling items pass behind the words; high
        # enough to stay clear of the cards' and exit card's top edges (300).
        obj("Title", [0, 450, 0], [1000, 100],
            [{"type": "Text", "text": "Catch the good things!", "fontSize": 72,
              "alignment": "MiddleCenter", "color": PLUM}]),
        obj("Hint", [0, 370, 0], [1000, 60],
            [{"type": "Text", "text": "Swipe to move the bucket", "fontSize": 44,
              "alignment": "MiddleCenter", "color": PLUM}]),
        # Under the cards, so that a decided game offers no pause.
        pause_layer("Canvas"),
        result_popup("YouWon", "You won!", "A new friend is free to play", "GameCompleteOk",
                     manager=MANAGER),
        with_watch_to_win(result_popup("GameOverPopUp", "Oh, a sweet!",
                                       "Catch 5 good things first", "GameOverOk", manager=MANAGER),
                          "Canvas/GameOverPopUp", "Canvas/YouWon"),
        fade_cover(),
    ])
    manager = obj(MANAGER, components=[{
        "type": MANAGER,
        "timeLeftTxt": "Canvas/TimeBadge/Text",
        "scoreValueTxt": "Canvas/ScoreBadge/Text",
        "targetScore": 50,
        "gameOverPopUp": LOST_POPUP,
        "youWon": WON_POPUP,
        "bucket": f"{FIELD}/Bucket",
    }])
    return {"MiniGame-1": [camera(), manager, canvas, exit_canvas()]}
