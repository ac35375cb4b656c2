"""The popup "FinalPopup", loaded over a finished treatment or check-up: a card
with three reward counts drawn at random, next (on to the next level) and home
(back to the level hub, behind the loading panel), and balloons that rise from
below the screen a second after it opens and come to rest in a band above the
card, each at its own pace."""
from .common import image, obj, svg_size, W, H
from .popups import DIM, PLUM, button, loading_panel, title

CONTROLLER = "FinalPopupController"
PANEL = "Canvas/Panel"
REWARDS = ["reward_star", "reward_tooth", "reward_heart"]
BALLOONS = ["coral", "sky", "sun", "lavender", "mint", "coral", "sky"]
# The balloons wait under the bottom edge, spread across it.
BALLOON_START_Y = -720 - 200  # under the tallest screen's bottom edge
# The box their resting places are drawn from (anchored positions), and how long
# each takes to get there.
MOVE_RANGE = ([-840, 250], [840, 390])
DURATIONS = (2.0, 4.0)


def reward(i, sprite):
    icon = svg_size(f"Art/UI/{sprite}")
    # A clear gap between each icon and its count, and between the rewards.
    return obj(f"Reward{i + 1}", [(i - 1) * 280, 20, 0], [250, 150], children=[
        obj("Icon", [-60, 0, 0], [c * 120 / 140 for c in icon], [image(f"Art/UI/{sprite}")]),
        obj("Value", [84, 0, 0], [120, 120],
            [{"type": "Text", "text": "1x", "fontSize": 72, "alignment": "MiddleLeft",
              "color": PLUM}]),
    ])


def balloons():
    size = svg_size("Art/UI/balloon_sky")
    step = (W - 300) / (len(BALLOONS) - 1)
    return obj("Balloons", [0, 0, 0], [W, H], children=[
        obj(f"Balloon{i + 1}", [-W / 2 + 150 + i * step, BALLOON_START_Y, 0], size,
            [image(f"Art/UI/balloon_{colour}")], anchor=[0.5, 0.5])
        for i, colour in enumerate(BALLOONS)])


def build():
    star = svg_size("Art/UI/sparkle2")
    card = obj("Panel", [0, -40, 0], svg_size("Art/UI/popup_panel"),
               [image("Art/UI/popup_panel")], children=[
        obj("Star", [0, 300, 0], star, [image("Art/UI/sparkle2")]),
        title("Good job!", 180),
        obj("Rewards", [0, 0, 0], [900, 200],
            children=[reward(i, s) for i, s in enumerate(REWARDS)]),
        button("HomeButton", "Art/UI/button_home", -150, -170, CONTROLLER, CONTROLLER,
               "OnClickHome"),
        button("NextButton", "Art/UI/button_next", 150, -170, CONTROLLER, CONTROLLER,
               "OnClickNext"),
    ])
    canvas = obj("Canvas", [0, 0, 0], [W, H], [{"type": "Canvas", "sortingOrder": 10}],
                 children=[
        obj("Dim", [0, 0, 0], [W, H], [image(None, raycast=True, color=DIM)]),
        balloons(),
        card,
        loading_panel(),
    ])
    controller = obj(CONTROLLER, components=[{
        "type": CONTROLLER,
        "loading": "Canvas/Loading",
        "valueTexts": [f"{PANEL}/Rewards/Reward{i + 1}/Value" for i in range(len(REWARDS))],
        "ballons": [f"Canvas/Balloons/Balloon{i + 1}" for i in range(len(BALLOONS))],
        "moveRange1": MOVE_RANGE[0], "moveRange2": MOVE_RANGE[1],
        "durationRange1": DURATIONS[0], "durationRange2": DURATIONS[1],
    }])
    return {"FinalPopup": [controller, canvas]}
