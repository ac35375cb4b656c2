"""The main menu "Mainmenu", where the start-up scene hands over: the title with
its smiling tooth between two waving patients, the big pulsing play button (to
the level hub), the mini-games and patients buttons under it (the patients
button leads to the patient selection), the settings
group with the music switch and rate us in the top-left corner, the grown-ups'
buttons (more games, privacy policy, leave the game) in the top-right corner,
the loading panel, the fade cover and the exit popup, whose back key is the
device's. Backdrops overhang the 1920 x 1080 reference screen so any screen
shape stays filled; corner buttons sit at their corners.
"""
from .common import bind, camera, fade_cover, image, obj, svg_size, W, H
from .popups import PLUM, exit_canvas, loading_panel
from .settings_rate import settings_group

NAME = "Mainmenu"
MANAGER = "MainmenuManager"
WALL = [0xDF / 255, 0xF4 / 255, 1, 1]
FLOOR = [0xBF / 255, 0xE8 / 255, 0xD8 / 255, 1]
# Backdrops cover the widest and tallest screens the canvas may extend to.
BACK_W, BACK_H = 2560, 1440
CORNER = 90          # a corner button's centre, from both edges
SMALL = [110, 110]   # a grown-ups' button: small, out of a child's way
PATIENT_SCALE = 0.42
GROWN_UPS = "Canvas/GrownUps"
EXIT_BUTTON = f"{GROWN_UPS}/ExitButton"


def button(name, sprite, position, op, size=None, components=None, **kw):
    return obj(name, position, size or svg_size(sprite), [
        image(sprite, raycast=True),
        {"type": "Button", "onClick": [bind(MANAGER, MANAGER, op)], **kw}] + (components or []))


def patient(name, x):
    size = [900 * PATIENT_SCALE, 1000 * PATIENT_SCALE]
    return obj(name, [x, -H / 2 + size[1] / 2 + 40, 0], size,
               [image(f"Art/Patients/{name}/full")])


def grown_ups():
    """More games, privacy and leave, in a row from the top-right corner inwards.
    The leave button belongs to the exit popup, which shows it on this screen."""
    y = H / 2 - CORNER
    x = W / 2 - CORNER
    return obj("GrownUps", [0, 0, 0], [W, H], children=[
        obj("ExitButton", [x, y, 0], SMALL, [
            image("Art/UI/button_exit", raycast=True),
            {"type": "Button", "onClick": [bind("ExitCanvas/Exit", "Exit", "ExitClicked")]}],
            active=False),
        button("PrivacyButton", "Art/UI/button_privacy", [x - 140, y, 0], "PrivacyPolicy",
               SMALL),
        button("MoreGamesButton", "Art/UI/button_more_games", [x - 280, y, 0],
               "MoreGamesButtonMethod", SMALL),
    ])


def build():
    logo = "Art/UI/logo_tooth"
    canvas = obj("Canvas", [0, 0, 0], [W, H], [{"type": "Canvas"}], children=[
        obj("Background", [0, 0, 0], [BACK_W, BACK_H], [image(None, color=WALL)]),
        obj("Floor", [0, -H / 2 + 90 - (BACK_H - H) / 4, 0], [BACK_W, 180 + (BACK_H - H) / 2],
            [image(None, color=FLOOR)]),
        obj("Logo", [-420, 330, 0], [s * 0.55 for s in svg_size(logo)], [image(logo)]),
        obj("Title", [120, 330, 0], [1000, 170],
            [{"type": "Text", "text": "Happy Teeth", "fontSize": 130,
              "alignment": "MiddleCenter", "color": PLUM}]),
        patient("Emma", -640),
        patient("Mason", 640),
        # Not interactable until the pulse starts, 6 s in.
        button("PlayButton", "Art/UI/button_play_big", [0, 20, 0], "PlayButtonMethod",
               interactable=False),
        button("MiniGamesButton", "Art/UI/button_minigames", [-170, -330, 0], "MiniGamesGames"),
        button("PatientsButton", "Art/UI/button_patients", [170, -330, 0],
               "PatientsButtonMethod"),
        settings_group("Canvas", [-W / 2 + CORNER, H / 2 - CORNER, 0],
                       rate=(MANAGER, MANAGER, "RateUsButtonMethod")),
        grown_ups(),
        loading_panel(),
        fade_cover(),
    ])
    manager = obj(MANAGER, components=[{
        "type": MANAGER, "playBtnGO": "Canvas/PlayButton",
        "moreGameBtnGO": f"{GROWN_UPS}/MoreGamesButton",
        "rateUsBtnGO": "Canvas/Settings/RateButton", "loadingGO": "Canvas/Loading",
        "patientsBtnGO": "Canvas/PatientsButton", "selectionScene": "SelectionScreen"}])
    return {NAME: [camera(), manager, canvas,
                   exit_canvas(is_main_menu=True, exit_button=EXIT_BUTTON)]}
