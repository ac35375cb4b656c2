"""The services layer's own dialogs, for the services manager's canvas, so they
outlive every scene load with it:

- the rating dialog: five big wordless stars a child can tap, with the question
  and the one button ("Not Now" until a star is chosen, then "Submit") for the
  grown-up;
- the no-internet dialog, laid out for landscape and for portrait, with a
  retry and a quit button.

Both start hidden; the manager opens them.
"""
from .common import bind, image, obj, svg_size
from .shapes import FULL

PLUM = [0.23, 0.16, 0.29, 1]
WHITE = [1, 1, 1, 1]
DIM = [0.23, 0.16, 0.29, 0.55]
STAR_GAP = 160


def _text(name, position, size, value, font_size, color=PLUM):
    return obj(name, position, size, [{
        "type": "Text", "text": value, "fontSize": font_size, "alignment": "MiddleCenter",
        "color": color, "raycastTarget": False}])


def _dim(name, components=None, children=None):
    """A shade over the whole of a screen of any shape that also keeps taps off
    whatever lies below."""
    return obj(name, [0, 0, 0], list(FULL), [image(None, raycast=True, color=DIM)] +
               (components or []), active=False, children=children)


def rate_us_dialog(canvas):
    root = f"{canvas}/RateUsDialog"
    panel = f"{root}/Panel"
    stars = []
    for i in range(1, 6):
        stars.append(obj(f"Star{i}", [(i - 3) * STAR_GAP, 20, 0], svg_size("Art/UI/star_empty"), [
            image("Art/UI/star_empty", raycast=True),
            {"type": "Button"},
            {"type": "EmptyStarModel", "manager": root, "currentIndex": i}], children=[
            obj("Filled", [0, 0, 0], svg_size("Art/UI/star_filled"),
                [image("Art/UI/star_filled")], active=False)]))
    button = obj("Button", [0, -165, 0], svg_size("Art/UI/button_pill"), [
        image("Art/UI/button_pill", raycast=True), {"type": "Button"}], children=[
        _text("Label", [0, 4, 0], [340, 90], "Not Now", 44, WHITE)])
    manager = {"type": "RateUSManager",
               "filledStars": [f"{panel}/Star{i}/Filled" for i in range(1, 6)],
               "NotNowButtonTxt": f"{panel}/Button/Label", "NotNowBtn": f"{panel}/Button",
               "parentObj": root}
    return _dim("RateUsDialog", [manager], [
        obj("Panel", [0, 0, 0], svg_size("Art/UI/popup_panel"), [image("Art/UI/popup_panel")],
            children=[_text("Title", [0, 200, 0], [800, 80], "Enjoying Happy Teeth?", 60),
                      *stars, button])])


def no_internet_dialog(canvas):
    root = f"{canvas}/NoInternetDialog"
    kind = "NoInternetDialog"

    def buttons(y, gap, size, label_y):
        return [
            obj("RetryButton", [-gap, y, 0], size, [
                image("Art/UI/button_retry", raycast=True),
                {"type": "Button", "onClick": [bind(root, kind, "retry")]}], children=[
                _text("Label", [0, label_y, 0], [240, 44], "Try again", 32)]),
            obj("QuitButton", [gap, y, 0], size, [
                image("Art/UI/button_leave", raycast=True),
                {"type": "Button", "onClick": [bind(root, kind, "quite")]}], children=[
                _text("Label", [0, label_y, 0], [240, 44], "Quit", 32)]),
        ]

    def message(y, width, height):
        return _text("Message", [0, y, 0], [width, height],
                     "No internet connection. Please check it and try again.", 36)

    # The wide card (900 x 600) keeps everything between its top band (252 above
    # the middle) and its bottom strip (200 below): picture, two lines, the
    # buttons and their words under them.
    picture = svg_size("Art/UI/no_network")
    landscape = obj("Landscape", [0, 0, 0], svg_size("Art/UI/popup_panel"),
                    [image("Art/UI/popup_panel")], active=False, children=[
        obj("Picture", [0, 170, 0], [picture[0] * 0.7, picture[1] * 0.7],
            [image("Art/UI/no_network")]),
        message(52, 780, 90), *buttons(-72, 150, [140, 140], -100)])
    portrait = obj("Portrait", [0, 0, 0], [640, 896],
                   [image("Art/UI/rate_panel_tall")], active=False, children=[
        obj("Picture", [0, 260, 0], picture, [image("Art/UI/no_network")]),
        message(90, 560, 110), *buttons(-150, 120, svg_size("Art/UI/button_retry"), -100)])
    return _dim("NoInternetDialog", [{"type": kind, "landscape": f"{root}/Landscape",
                                "portrait": f"{root}/Portrait"}], [landscape, portrait])
