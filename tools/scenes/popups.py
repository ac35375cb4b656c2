"""The pause and exit popups that the play scenes share, and the loading panel
of the screens that start a scene change.

The pause button and its popup sit in a layer of the scene's own canvas, under
the fade cover: opening it moves the pause object to the top of that layer
only, so a cover darkening for a scene change still hides it. The exit popup has
a canvas of its own above every other one, the final popup's included, since
the back key may open it over anything.
"""
from .common import bind, build_index, image, obj, svg_size, W, H

DIM = [0.23, 0.16, 0.29, 0.55]
PLUM = [0.23, 0.16, 0.29, 1]
# Above the final popup's canvas (10).
EXIT_SORTING_ORDER = 20
# The pause button's centre: the top-left corner, clear of the done and leave
# buttons on the right.
PAUSE_AT = [-W / 2 + 40 + 80, H / 2 - 40 - 80, 0]


def title(text, y):
    return obj("Title", [0, y, 0], [820, 140],
               [{"type": "Text", "text": text, "fontSize": 96, "alignment": "MiddleCenter",
                 "color": PLUM}])


def button(name, sprite, x, y, target, type_, op):
    return obj(name, [x, y, 0], svg_size(sprite),
               [image(sprite, raycast=True), {"type": "Button",
                                              "onClick": [bind(target, type_, op)]}])


def panel(children):
    """A card that starts shrunk to nothing; the popup grows it."""
    return obj("Panel", [0, 0, 0], svg_size("Art/UI/popup_panel"),
               [image("Art/UI/popup_panel")], scale=[0, 0, 0], children=children)


def pause_layer(canvas, home_scene="LevelSelectionScreen"):
    """The pause button and its popup, for the canvas at path `canvas`; home loads
    `home_scene` by its build position."""
    layer = f"{canvas}/PauseLayer"
    pause = f"{layer}/Pause"
    popup = f"{pause}/PausePopup"
    return obj("PauseLayer", [0, 0, 0], [W, H], children=[
        obj("Pause", [0, 0, 0], [W, H], [{
            "type": "Pause", "pausePopupParent": popup, "popup": f"{popup}/Panel",
            "selectionSceneIndex": build_index(home_scene)}], children=[
            button("PauseButton", "Art/UI/button_pause", *PAUSE_AT[:2], pause, "Pause",
                   "PauseClicked"),
            obj("PausePopup", [0, 0, 0], [W, H], [image(None, raycast=True, color=DIM)],
                active=False, children=[panel([
                    title("Paused", 150),
                    button("ResumeButton", "Art/UI/button_resume", 150, -110, pause, "Pause",
                           "ResumeClick"),
                    button("HomeButton", "Art/UI/button_home", -150, -110, pause, "Pause",
                           "Home"),
                ])]),
        ]),
    ])


def exit_canvas(is_main_menu=False, exit_button=None):
    """A root canvas holding the exit popup; `exit_button` is the path of the
    scene's exit button, shown only on the main menu."""
    root = "ExitCanvas"
    exit_ = f"{root}/Exit"
    popup = f"{exit_}/ExitPopup"
    return obj(root, [0, 0, 0], [W, H],
               [{"type": "Canvas", "sortingOrder": EXIT_SORTING_ORDER}], children=[
        obj("Exit", [0, 0, 0], [W, H], [{
            "type": "Exit", "exitPopupParent": popup, "popup": f"{popup}/Panel",
            "exitButtonGO": exit_button, "isMainMenu": is_main_menu}], children=[
            obj("ExitPopup", [0, 0, 0], [W, H], [image(None, raycast=True, color=DIM)],
                active=False, children=[panel([
                    title("Leave the game?", 150),
                    button("YesButton", "Art/UI/button_yes", -150, -110, exit_, "Exit",
                           "YesClick"),
                    button("NoButton", "Art/UI/button_no", 150, -110, exit_, "Exit",
                           "NoClick"),
                ])]),
        ]),
    ])


def loading_panel():
    """The loading panel a screen shows while the next scene loads."""
    dot = svg_size("Art/UI/loading_dot")
    dots = [obj(f"Dot{i}", [(i - 2) * 90, 0, 0], dot, [image("Art/UI/loading_dot")],
                active=False) for i in (1, 2, 3)]
    return obj("Loading", [0, 0, 0], [W, H], [
        image(None, raycast=True, color=[0.23, 0.16, 0.29, 0.88]), {"type": "Loading"}],
        active=False, children=[
        obj("Title", [0, 80, 0], [900, 140],
            [{"type": "Text", "text": "Loading", "fontSize": 110, "alignment": "MiddleCenter",
              "color": [1, 1, 1, 1]}]),
        obj("Dots", [0, -70, 0], [400, 80],
            [{"type": "LoadingManager", "GO1": "Canvas/Loading/Dots/Dot1",
              "GO2": "Canvas/Loading/Dots/Dot2", "GO3": "Canvas/Loading/Dots/Dot3"}],
            children=dots),
    ])
