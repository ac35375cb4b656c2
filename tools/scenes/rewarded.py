"""The video button beside a mini-game's lost card: a rewarded video watched to
its end frees the patient as a win would and opens the won card."""
from .common import bind, image, obj, svg_size

SPRITE = "Art/UI/button_video"


def watch_to_win(card, won):
    """The button for the lost card at path `card`, whose reward opens `won`."""
    holder = f"{card}/WatchToWin"
    return obj("WatchToWin", [590, -170, 0], svg_size(SPRITE), [{
        "type": "WatchToWin", "lostPopup": card, "wonPopup": won,
        "button": f"{holder}/VideoButton"}], children=[
        obj("VideoButton", [0, 0, 0], svg_size(SPRITE), [
            image(SPRITE, raycast=True),
            {"type": "TweenScale", "enabled": True, "from": [1, 1, 1], "to": [1.08, 1.08, 1],
             "duration": 0.7, "style": "pingPong"},
            {"type": "Button", "onClick": [bind(holder, "WatchToWin", "Watch")]}])])


def with_watch_to_win(card_obj, card, won):
    """`card_obj` (a lost card built at path `card`) with the video button added."""
    card_obj.setdefault("children", []).append(watch_to_win(card, won))
    return card_obj
