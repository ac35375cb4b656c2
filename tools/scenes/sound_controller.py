"""The object that carries the game's one sound controller and its sources.

The start-up scene carries it; it is also a scene of its own, which scenarios and
tests that begin in a later scene load first.
"""
import os
import re

from .common import ASSETS, obj

FIELDS = [
    "_bgMusic", "Gp_bgMusic", "_BPcheckSound", "_PlayButtonSound", "_BtnButtonTap",
    "_catchingBugs", "_characterSelection", "_doneEffect", "_heartbeat", "_injection", "_laser",
    "_medicine", "_oxygenMask", "_popupWoosh", "_puttingSkullBack", "_puttingTeethBack",
    "_settingsButtonClicked", "_teethCleaning", "_spray", "_killingGermsPuchuk", "_teethFilling",
    "_teethBrush", "_goodJob", "_cream", "_waterSucking", "playthermometerSound", "ScannerSound",
    "CharacterPop_Sound", "Tweezer_PickGems", "TweezerDrageBegain", "Tweezer_DropGems",
    "_wallBump", "_mazeWon",
]


def looping():
    """Sources whose clip loops, as the sounds' README lists them."""
    with open(os.path.join(ASSETS, "Sounds", "README.md")) as f:
        text = f.read()
    return {m.group(1) for m in re.finditer(r"^- `([^`]+)`.*; loops$", text, re.M)}


def sound_controller():
    loops = looping()
    sources = []
    for f in FIELDS:
        music = f in ("_bgMusic", "Gp_bgMusic")
        sources.append(obj(f, components=[{
            "type": "AudioSource", "clip": "Sounds/" + f, "loop": f in loops,
            # The loops are made at -20 dBFS RMS: a little under, they sit just
            # below the effects and the praise and still carry on a phone.
            "volume": 0.8 if music else 1.0, "playOnAwake": False}]))
    controller = {"type": "SoundController"}
    controller.update({f: "SoundController/" + f for f in FIELDS})
    return obj("SoundController", components=[controller], children=sources)


def build():
    return {"SoundController": [sound_controller()]}
