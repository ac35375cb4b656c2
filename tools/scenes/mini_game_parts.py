"""Parts the mini-games share: the badges at the top of the screen and the won
and lost cards with restart and ok."""
from .common import bind, image, obj, svg_size, W
from .popups import DIM, PAUSE_AT, PLUM

# The score badge sits right of the pause button in the top-left corner.
SCORE_X = PAUSE_AT[0] + 80 + 30 + 150
# What a screen of any shape may show, in reference pixels.
WIDE = [2560, 1440]
RETRY = "Art/MiniGame3/button_retry"


def badge(name, art, x, text, art_dir, color=PLUM):
    """A badge at the top of the screen with a number (the score, the time left) on
    it, anchored to the top corner on its side (x is its reference centre)."""
    size = svg_size(f"{art_dir}/{art}")
    side = 0 if x < 0 else 1
    return obj(name, [x - (side - 0.5) * W, -40 - size[1] / 2, 0], size,
               [image(f"{art_dir}/{art}")], anchor=[side, 1], children=[
        obj("Text", [58, 0, 0], [180, 110],
            [{"type": "Text", "text": text, "fontSize": 78, "alignment": "MiddleCenter",
              "color": color}]),
    ])


def result_popup(name, title, line, ok_op, manager):
    """The won or lost card over a dimmed screen; restart and ok call `manager`."""
    retry = svg_size(RETRY)
    ok = svg_size("Art/UI/button_yes")
    # The star sits on the card's top band rather than above it, so the card
    # keeps clear of the title behind it.
    star = [s * 0.6 for s in svg_size("Art/UI/sparkle2")]
    # Only a won card celebrates: a lost one (its ok leaves without the go-on
    # flag) has no sparkle.
    won = ok_op != "GameOverOk"
    return obj(name, [0, 0, 0], WIDE, [image(None, color=DIM)], active=False, children=[
        obj("Panel", [0, -20, 0], svg_size("Art/UI/popup_panel"),
            [image("Art/UI/popup_panel", raycast=True)], children=[
            *([obj("Star", [0, 255, 0], star, [image("Art/UI/sparkle2")])] if won else []),
            obj("Title", [0, 160, 0], [820, 130],
                [{"type": "Text", "text": title, "fontSize": 104, "alignment": "MiddleCenter",
                  "color": PLUM}]),
            obj("Line", [0, 40, 0], [820, 90],
                [{"type": "Text", "text": line, "fontSize": 60, "alignment": "MiddleCenter",
                  "color": PLUM}]),
            obj("RestartButton", [-150, -150, 0], retry,
                [image(RETRY, raycast=True),
                 {"type": "Button", "onClick": [bind(manager, manager, "RestartLevel")]}]),
            obj("OkButton", [150, -150, 0], ok,
                [image("Art/UI/button_yes", raycast=True),
                 {"type": "Button", "onClick": [bind(manager, manager, ok_op)]}]),
        ]),
    ])
