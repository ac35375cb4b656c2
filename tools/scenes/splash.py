"""The start-up scene "SplashScreen", first in the build: the game's one sound
controller and the services manager "Tessivo" (both outlive every later scene),
the manager that writes the launch defaults (its own hand-over, 5 s to build
position 1, never comes: the main menu is at that position and the screen
manager leaves for it after 3 s), the screen manager with the network check's
two panels, the title with its smiling tooth, the fade cover, and the consent dialog for parents on a canvas above
the rest, so the fade cover never lies over its buttons; its yes and no wait
behind the parental gate, which this scene carries for the whole run.
"""
from .common import bind, camera, fade_cover, image, obj, svg_size, W, H
from .parental_gate import grown_ups
from .sound_controller import sound_controller
from .tessivo import tessivo

NAME = "SplashScreen"
PLUM = [0.23, 0.16, 0.29, 1]
SKY = [0x5A / 255, 0xB8 / 255, 0xF0 / 255, 1]
WALL = [0xDF / 255, 0xF4 / 255, 1, 1]
FLOOR = [0xBF / 255, 0xE8 / 255, 0xD8 / 255, 1]
DIM = [0.23, 0.16, 0.29, 0.55]
# Above every other canvas of the scene.
CONSENT_SORTING_ORDER = 30
PRIVACY_POLICY = "https://www.happyteeth-games.com/privacy-policy"

CONSENT = "ConsentCanvas/Consent"
DIALOG = f"{CONSENT}/ConsentDialog"


def text(name, position, size, value, font_size, color=PLUM, alignment="MiddleCenter",
         raycast=False, components=None):
    return obj(name, position, size, [{
        "type": "Text", "text": value, "fontSize": font_size, "alignment": alignment,
        "color": color, "raycastTarget": raycast}] + (components or []))


def answer_button(name, sprite, label, x, op):
    return obj(name, [x, -62, 0], svg_size(sprite), [
        image(sprite, raycast=True),
        {"type": "Button", "onClick": [bind(CONSENT, "ConsentScript", op)]}], children=[
        text("Label", [0, -108, 0], [240, 50], label, 40)])


def link(name, x, value, op, alignment):
    """A small text that is a button of its own."""
    return text(name, [x, -232, 0], [380, 56], value, 34, SKY, alignment, raycast=True,
                components=[{"type": "Button",
                             "onClick": [bind(CONSENT, "ConsentScript", op)]}])


def consent_canvas():
    panel = obj("Panel", [0, 0, 0], svg_size("Art/UI/popup_panel"),
                [image("Art/UI/popup_panel")], children=[
        text("Title", [0, 200, 0], [800, 80], "Hello, grown-ups!", 64),
        text("Message", [0, 88, 0], [780, 130],
             "Happy Teeth is free thanks to ads. May we use this device's data "
             "to show ads that suit you better?", 36),
        answer_button("YesButton", "Art/UI/button_yes", "Yes", -150, "Yes"),
        answer_button("NoButton", "Art/UI/button_no", "No", 150, "No"),
        link("PrivacyLink", -210, "Privacy policy", "openPrivacyPolicy", "MiddleLeft"),
        link("LaterLink", 210, "Ask me later", "Decline", "MiddleRight"),
    ])
    dialog = obj("ConsentDialog", [0, 0, 0], [W, H], [image(None, raycast=True, color=DIM)],
                 active=False, children=[panel])
    return obj("ConsentCanvas", [0, 0, 0], [W, H],
               [{"type": "Canvas", "sortingOrder": CONSENT_SORTING_ORDER}], children=[
        obj("Consent", [0, 0, 0], [W, H], [{
            "type": "ConsentScript", "dialog": DIALOG, "PrivacyPolicy": PRIVACY_POLICY}],
            children=[dialog]),
    ])


NETWORK = "Canvas/Network"
SCREEN_MANAGER = "SplashScreenManager"


def network_panels():
    """The panel shown while the connection is checked, and the one that offers
    try again and leave when there is none. Both start hidden."""
    def card(name, children):
        # The dim overhangs the reference screen, so a wider or taller one stays covered.
        return obj(name, [0, 0, 0], [2560, 1440], [image(None, raycast=True, color=DIM)],
                   active=False, children=[
            obj("Panel", [0, 0, 0], svg_size("Art/UI/popup_panel"),
                [image("Art/UI/popup_panel")], children=children)])

    def button(name, sprite, x, op):
        return obj(name, [x, -110, 0], svg_size(sprite), [
            image(sprite, raycast=True),
            {"type": "Button", "onClick": [bind(SCREEN_MANAGER, SCREEN_MANAGER, op)]}])

    dot = svg_size("Art/UI/loading_dot")
    return obj("Network", [0, 0, 0], [W, H], children=[
        card("TestPanel", [
            text("Title", [0, 150, 0], [800, 100], "Connecting", 72),
            obj("Dots", [0, -60, 0], [400, 80], children=[
                obj(f"Dot{i}", [(i - 2) * 90, 0, 0], dot, [image("Art/UI/loading_dot")])
                for i in (1, 2, 3)]),
        ]),
        card("TryAgainPanel", [
            text("Title", [0, 150, 0], [800, 100], "No internet", 72),
            button("TryAgainButton", "Art/UI/button_next", -150, "NetworkTestTryAgain"),
            button("ExitButton", "Art/UI/button_exit", 150, "NetworkTestExit"),
        ]),
    ])


def build():
    logo = "Art/UI/logo_tooth"
    canvas = obj("Canvas", [0, 0, 0], [W, H], [{"type": "Canvas"}], children=[
        obj("Background", [0, 0, 0], [W, H], [image(None, color=WALL)]),
        obj("Floor", [0, -H / 2 + 90, 0], [W, 180], [image(None, color=FLOOR)]),
        obj("Logo", [0, 110, 0], svg_size(logo), [image(logo)]),
        text("Title", [0, -190, 0], [1400, 160], "Happy Teeth", 130),
        network_panels(),
        fade_cover(),
    ])
    manager = obj("SplashManager", components=[{"type": "SplashManager"}])
    screen = obj(SCREEN_MANAGER, components=[{
        "type": SCREEN_MANAGER, "networkConnectionTestPanel": f"{NETWORK}/TestPanel",
        "networkConnectionTryAgainPanel": f"{NETWORK}/TryAgainPanel"}])
    return {NAME: [camera(), sound_controller(), tessivo(), manager, screen, canvas,
                   consent_canvas(), grown_ups()]}
