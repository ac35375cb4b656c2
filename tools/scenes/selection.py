"""The patient selection "SelectionScreen": under the smiling tooth, the four
patients of the treatment, happy in their chairs, pop in one by one from the left; a locked one wears a
padlock badge. A tap on a patient goes to the manager; a locked patient's popup
shows that patient beside the mini-game that frees them, with a play button
into that game and a close button. A home button in the top-left corner leads
back to the main menu; the loading panel, the fade cover and the exit popup
(the back key) complete the screen. Wordless throughout.
"""
from .common import bind, camera, fade_cover, image, obj, svg_size, W, H
from .popups import DIM, exit_canvas, loading_panel

NAME = "SelectionScreen"
MANAGER = "SelectionManager"
WALL = [0xDF / 255, 0xF4 / 255, 1, 1]
FLOOR = [0xBF / 255, 0xE8 / 255, 0xD8 / 255, 1]
BACK_W, BACK_H = 2560, 1440
CORNER = 100
SCALE = 0.48
STEP = 460
LOGO_Y = 265
PATIENTS = "Canvas/Patients"
POPUPS = "Canvas/Popups"
# (name, tap handler, the mini-game that frees the patient and the pictures
# that stand for it in the popup); Mason is always free.
PATIENT_LIST = [
    ("Emma", "EmmaMethod", "MiniGame-4",
     [("Art/MiniGame4/cup_coral", [-40, 10]), ("Art/MiniGame4/ball", [80, -60])]),
    ("Marrie", "MarrieMethod", "MiniGame-1",
     [("Art/MiniGame1/bucket", [0, -40]), ("Art/MiniGame1/apple", [0, 110])]),
    ("Mason", "MasonMethod", None, []),
    ("Jason", "JasonMethod", "MiniGame-3",
     [("Art/MiniGame3/germ_lime", [-50, 0]), ("Art/MiniGame3/germ_purple", [70, 20])]),
]


def scaled(sprite, factor):
    return [round(s * factor, 1) for s in svg_size(sprite)]


def patient(i, name, op, locked):
    size = [900 * SCALE, 1000 * SCALE]
    children = []
    if locked:
        children.append(obj("Locked", [130, 160, 0], svg_size("Art/UI/patient_lock"),
                            [image("Art/UI/patient_lock")]))
    return obj(name, [(i - 1.5) * STEP, -90, 0], size, [
        image(f"Art/Patients/{name}/full", raycast=True),
        {"type": "Button", "onClick": [bind(MANAGER, MANAGER, op)]},
        # Pops up from nothing when the manager shows it.
        {"type": "TweenScale", "from": [0, 0, 1], "to": [1, 1, 1], "duration": 0.3,
         "style": "once", "ease": "easeOutBack"},
    ], active=False, children=children)


def popup(name, scene, pictures):
    """The locked patient's popup: a PopupParent whose panel pops in whenever it
    is shown; close hides it again, play leaves for the mini-game."""
    root = f"{POPUPS}/{name}Popup"
    panel_sprite = "Art/UI/popup_panel"
    game = [obj(f"Game{k + 1}", [230 + at[0] * 0.8, 60 + at[1] * 0.8, 0], scaled(sprite, 0.8),
                [image(sprite)]) for k, (sprite, at) in enumerate(pictures)]
    kind = "PopupParent"
    return obj(f"{name}Popup", [0, 0, 0], [BACK_W, BACK_H], [
        image(None, raycast=True, color=DIM),
        {"type": kind, "popUp": f"{root}/Panel", "parent": root}], active=False, children=[
        obj("Panel", [0, 0, 0], svg_size(panel_sprite), [image(panel_sprite)], scale=[0, 0, 0],
            children=[
            obj("Patient", [-210, 10, 0], [900 * 0.44, 1000 * 0.44],
                [image(f"Art/Patients/{name}/full")]),
            obj("Game", [0, 0, 0], [10, 10], children=game),
            obj("PlayButton", [230, -180, 0], svg_size("Art/UI/button_next"), [
                image("Art/UI/button_next", raycast=True),
                {"type": "Button", "onClick": [bind(root, kind, "PlayButton", scene)]}]),
            obj("CloseButton", [400, 250, 0], [110, 110], [
                image("Art/UI/button_no", raycast=True),
                {"type": "Button", "onClick": [bind(root, kind, "CloseButton")]}]),
        ]),
    ])


def build():
    patients = [patient(i, name, op, scene is not None)
                for i, (name, op, scene, _) in enumerate(PATIENT_LIST)]
    popups = [popup(name, scene, pictures) for name, _, scene, pictures in PATIENT_LIST
              if scene]
    canvas = obj("Canvas", [0, 0, 0], [W, H], [{"type": "Canvas"}], children=[
        obj("Background", [0, 0, 0], [BACK_W, BACK_H], [image(None, color=WALL)]),
        obj("Floor", [0, -H / 2 + 110 - (BACK_H - H) / 4, 0], [BACK_W, 220 + (BACK_H - H) / 2],
            [image(None, color=FLOOR)]),
        # Low enough to stay clear of a top banner, just over the patients' heads.
        obj("Logo", [0, LOGO_Y, 0], scaled("Art/UI/logo_tooth", 0.5), [image("Art/UI/logo_tooth")]),
        obj("Patients", [0, 0, 0], [W, H], children=patients),
        obj("HomeButton", [-W / 2 + CORNER, H / 2 - CORNER, 0], [140, 140], [
            image("Art/UI/button_home", raycast=True),
            {"type": "Button", "onClick": [bind(MANAGER, MANAGER, "HomeButton")]}]),
        obj("Popups", [0, 0, 0], [W, H], children=popups),
        loading_panel(),
        fade_cover(),
    ])
    p = {name: f"{PATIENTS}/{name}" for name, *_ in PATIENT_LIST}
    manager = obj(MANAGER, components=[{
        "type": MANAGER,
        "characters": [p[name] for name, *_ in PATIENT_LIST],
        "EmmaGO": p["Emma"], "MarrieGO": p["Marrie"], "MasonGO": p["Mason"],
        "JasonGO": p["Jason"],
        "emmaMinigameGO": f"{p['Emma']}/Locked", "marrieMinigameGO": f"{p['Marrie']}/Locked",
        "jasonMinigameGO": f"{p['Jason']}/Locked",
        "emmaMiniPopUp": f"{POPUPS}/EmmaPopup", "marrieMiniPopUp": f"{POPUPS}/MarriePopup",
        "jasonMiniPopUp": f"{POPUPS}/JasonPopup",
        "loadingGO": "Canvas/Loading"}])
    return {NAME: [camera(), manager, canvas, exit_canvas()]}
