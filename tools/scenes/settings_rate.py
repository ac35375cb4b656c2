"""The settings group and the rate-us popup, for a screen's canvas.

The settings group folds out of its settings button: at rest every button sits
under it (the settings button is the last child, so it is drawn and hit on
top). The rate-us card rests on screen at its place and leaves downwards when
the player answers; it is laid out twice, landscape and portrait, and shows the
one that fits the screen.
"""
from .common import bind, image, obj

PLUM = [0.23, 0.16, 0.29, 1]
SMALL = [100, 100]        # a button of the settings group
SETTINGS = [112, 112]     # the settings button itself
MUSIC_ON = "Art/UI/button_music_on"
MUSIC_OFF = "Art/UI/button_music_off"


def _button(name, sprite, size, target, type_, op, position=None, arg=None):
    return obj(name, position or [0, 0, 0], size,
               [image(sprite, raycast=True),
                {"type": "Button", "onClick": [bind(target, type_, op, arg)]}])


def settings_group(canvas, at, home_scene=None, rate=None):
    """The fanning group (music, rate, the grown-ups' corner and, with `home_scene`,
    home) with its settings button centred at `at` in the canvas at path `canvas`.
    `rate`, a (target, type, operation), hands the rate button to another behaviour."""
    root = f"{canvas}/Settings"
    kind = "SettingButtonsScript2"
    buttons = []
    if home_scene:
        buttons.append(_button("HomeButton", "Art/UI/button_home", SMALL, root, kind,
                               "HomeButtonClick", position=[-6, 0, 0], arg=home_scene))
    buttons += [
        _button("RateButton", "Art/UI/button_rate", SMALL,
                *(rate or (root, kind, "RateButtonClick"))),
        _button("MusicButton", MUSIC_ON, SMALL, root, kind, "MusicBtnClick"),
        _button("ParentsButton", "Art/UI/button_grownups", SMALL, root, kind,
                "ParentsButtonClick"),
        _button("SettingButton", "Art/UI/button_settings", SETTINGS, root, kind,
                "settingBtnClick"),
    ]
    group = {"type": kind, "settingBtn": f"{root}/SettingButton",
             "musicBtn": f"{root}/MusicButton", "rateBtn": f"{root}/RateButton",
             "parentsBtn": f"{root}/ParentsButton",
             "musicOnLocation": MUSIC_ON, "musicOffLocation": MUSIC_OFF}
    if home_scene:
        group["homeBtn"] = f"{root}/HomeButton"
    return obj("Settings", at, SETTINGS, [group], children=buttons)


def _text(text, position, size, font):
    return obj("Text", position, size,
               [{"type": "Text", "text": text, "fontSize": font, "alignment": "MiddleCenter",
                 "color": PLUM}])


def rate_popup(canvas, at, upright=False, anchor=None):
    """The rate-us card at `at` in the canvas at path `canvas`. `upright` gives a
    landscape screen the tall card too, for a place beside a wide layout;
    `anchor` pins the card to a screen edge."""
    root = f"{canvas}/RatePopup"
    panel = f"{root}/Panel"
    kind = "RatePopuUp"
    question = "Like our games? Rate us!"

    def layout(name, sprite, size, text_at, text_size, rate_at, later_at, y=0):
        return obj(name, [0, y, 0], size, [image(sprite)], active=False, children=[
            _text(question, text_at, text_size, 40),
            _button("RateButton", "Art/UI/button_rate", [120, 120], root, kind, "Rate",
                    position=rate_at),
            _button("LaterButton", "Art/UI/button_no", [64, 64], root, kind, "Later",
                    position=later_at),
        ])

    wide = ("Art/UI/rate_panel", [400, 212], [-62, -4, 0], [250, 150], [118, -6, 0],
            [176, 82, 0])
    tall = ("Art/UI/rate_panel_tall", [230, 322], [0, 62, 0], [190, 150], [0, -78, 0],
            [92, 138, 0])
    return obj("RatePopup", at, [10, 10], [{"type": kind, "parent": panel}], anchor=anchor,
               children=[
        obj("Panel", [0, 0, 0], [10, 10], [{
            "type": "RateUsOrientationManager", "LandscapeDialog": f"{panel}/Landscape",
            "PortraitDialog": f"{panel}/Portrait"}], children=[
            layout("Landscape", *(tall if upright else wide)),
            # The tall card hangs from the wide one's top edge, so it stays on screen.
            layout("Portrait", *tall, y=0 if upright else -(322 - 212) / 2),
        ]),
    ])
