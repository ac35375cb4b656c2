"""The grown-ups' layer: the parental gate and the parents' corner, on one canvas
above every other canvas of the game.

The start-up scene carries it and it outlives every later scene; it is also a
scene of its own, "ParentalGate", which the game loads the first time something
asks for the gate in a run that did not begin at the start-up scene.

The gate: a dimmed cover that swallows every tap, a card with a sum in digits,
the digits typed so far, a keypad and a cancel button. The corner: a card with
the music and effects switches, the choice about personalised ads, reset progress
(with its own question), the privacy policy, rating the game, a line on what the
game keeps, and a close button.
"""
from .common import bind, image, obj, W, H

NAME = "ParentalGate"
ROOT = "GrownUps"
GATE = f"{ROOT}/Gate"
CORNER = f"{ROOT}/Corner"
PLUM = [0.23, 0.16, 0.29, 1]
SKY = [0x5A / 255, 0xB8 / 255, 0xF0 / 255, 1]
DIM = [0.23, 0.16, 0.29, 0.72]
# Above every canvas of every scene (the consent card is at 30).
SORTING_ORDER = 100
PRIVACY_POLICY = "https://www.happyteeth-games.com/privacy-policy"
KEY = [136, 136]
# The card's little pop as it opens, on real time (the game may stand still).
POP = {"type": "TweenScale", "enabled": False, "from": [0.85, 0.85, 1], "to": [1, 1, 1],
       "duration": 0.18, "ease": "easeOutBack", "ignoreTimeScale": True}

COLLECTS_WITH_AD_ID = (
    "What the game keeps: your child's progress and settings, on this device only. "
    "The ads may read this device's advertising identifier; they suit you only if you allow it.")
COLLECTS_WITHOUT_AD_ID = (
    "What the game keeps: your child's progress and settings, on this device only. "
    "Ads are never personalised and no advertising identifier is used.")


def text(name, position, size, value, font_size, color=PLUM, alignment="MiddleCenter",
         components=None, raycast=False):
    return obj(name, position, size, [{
        "type": "Text", "text": value, "fontSize": font_size, "alignment": alignment,
        "color": color, "raycastTarget": raycast}] + (components or []))


def button(name, sprite, position, size, target, type_, op, arg=None, children=None):
    return obj(name, position, size, [
        image(sprite, raycast=True),
        {"type": "Button", "onClick": [bind(target, type_, op, arg)]}], children=children)


def gate():
    keys = []
    for i, digit in enumerate([1, 2, 3, 4, 5, 6, 7, 8, 9, 0]):
        row, col = divmod(i, 5)
        keys.append(button(f"Key{digit}", "Art/UI/button_key",
                           [(col - 2) * 160, -20 - row * 160, 0], KEY, ROOT, "ParentalGate",
                           "Key", digit, children=[
                               text("Digit", [0, 4, 0], KEY, str(digit), 72)]))
    card = obj("Card", [0, 0, 0], [940, 700], [image("Art/UI/popup_panel", raycast=True), POP],
               children=[
        obj("Lock", [-380, 262, 0], [96, 96], [image("Art/UI/button_grownups")]),
        text("Caption", [0, 262, 0], [620, 60], "For grown-ups: type the answer", 38),
        text("Question", [-110, 150, 0], [460, 120], "", 100, alignment="MiddleRight"),
        text("Equals", [190, 150, 0], [80, 120], "=", 100),
        text("Typed", [320, 150, 0], [200, 120], "", 100, SKY, alignment="MiddleLeft"),
        button("CancelButton", "Art/UI/button_no", [400, 282, 0], [110, 110], ROOT,
               "ParentalGate", "Cancel"),
        obj("Keys", [0, 0, 0], [900, 400], children=keys),
    ])
    # The cover swallows every tap, so nothing under the gate answers.
    return obj("Gate", [0, 0, 0], [W, H], [image(None, raycast=True, color=DIM)],
               active=False, children=[card])


def _row(name, y, sprite, op, label, x=-360):
    return obj(name, [x, y, 0], [560, 120], children=[
        button("Button", sprite, [-200, 0, 0], [110, 110], ROOT, "ParentsCorner", op),
        text("Label", [80, 0, 0], [420, 110], label, 40, alignment="MiddleLeft"),
    ])


def corner():
    confirm = obj("Confirm", [0, 0, 0], [W, H], [image(None, raycast=True, color=DIM)],
                  active=False, children=[
        obj("Card", [0, 0, 0], [900, 520], [image("Art/UI/popup_panel", raycast=True)],
            children=[
            text("Question", [0, 120, 0], [800, 200],
                 "Start again from the first level? Every level and patient your child "
                 "has opened will be locked again.", 42),
            button("YesButton", "Art/UI/button_yes", [-150, -110, 0], [150, 150], ROOT,
                   "ParentsCorner", "ResetConfirm"),
            button("NoButton", "Art/UI/button_no", [150, -110, 0], [150, 150], ROOT,
                   "ParentsCorner", "ResetCancel"),
        ]),
    ])
    privacy = text("PrivacyLink", [0, 0, 0], [420, 70], "Privacy policy", 40, SKY,
                   raycast=True, components=[{
                       "type": "Button",
                       "onClick": [bind(ROOT, "ParentsCorner", "PrivacyClick")]}])
    card = obj("Card", [0, 0, 0], [1500, 900], [image("Art/UI/popup_panel", raycast=True), POP],
               children=[
        obj("Lock", [-640, 330, 0], [100, 100], [image("Art/UI/button_grownups")]),
        text("Title", [0, 320, 0], [900, 100], "For grown-ups", 72),
        button("CloseButton", "Art/UI/button_no", [650, 340, 0], [120, 120], ROOT,
               "ParentsCorner", "Close"),
        _row("Music", 180, "Art/UI/button_music_on", "MusicClick", "Music"),
        _row("Effects", 40, "Art/UI/button_sound_on", "EffectsClick", "Sound effects"),
        _row("Consent", -100, "Art/UI/button_yes", "ConsentClick", "Ads that suit you"),
        _row("Reset", 180, "Art/UI/button_reset", "ResetClick", "Start again", x=360),
        _row("Rate", 40, "Art/UI/button_rate", "RateClick", "Rate this game", x=360),
        obj("Privacy", [360, -100, 0], [560, 120], children=[privacy]),
        text("Collects", [0, -250, 0], [1300, 160], COLLECTS_WITHOUT_AD_ID, 36),
        confirm,
    ])
    return obj("Corner", [0, 0, 0], [W, H], [image(None, raycast=True, color=DIM)],
               active=False, children=[card])


def grown_ups():
    c = f"{CORNER}/Card"
    return obj(ROOT, [0, 0, 0], [W, H], [
        {"type": "Canvas", "sortingOrder": SORTING_ORDER},
        {"type": "ParentalGate", "panel": GATE, "question": f"{GATE}/Card/Question",
         "typed": f"{GATE}/Card/Typed"},
        {"type": "ParentsCorner", "panel": CORNER, "confirm": f"{c}/Confirm",
         "musicImage": f"{c}/Music/Button", "effectsImage": f"{c}/Effects/Button",
         "consentImage": f"{c}/Consent/Button", "consentRow": f"{c}/Consent",
         "musicOnLocation": "Art/UI/button_music_on",
         "musicOffLocation": "Art/UI/button_music_off",
         "effectsOnLocation": "Art/UI/button_sound_on",
         "effectsOffLocation": "Art/UI/button_sound_off",
         "consentOnLocation": "Art/UI/button_yes", "consentOffLocation": "Art/UI/button_no",
         "collectsText": f"{c}/Collects", "collectsWithAdId": COLLECTS_WITH_AD_ID,
         "collectsWithoutAdId": COLLECTS_WITHOUT_AD_ID, "PrivacyPolicy": PRIVACY_POLICY},
    ], children=[gate(), corner()])


def build():
    return {NAME: [grown_ups()]}
