"""Where the finger holds each tool, and how big a touch on it is.

A held tool follows the finger by its contact box: the code puts the box's centre
(its offset from the tool's pivot) under the pointer. So the box sits on the
tool's working end (tips, bur, bristles, disc, nozzle, cup), taken from the
registration table of assets/STYLE.md, and the working end is where the finger is.

The box is at least a child's fingertip: about 9 mm. On a 6-inch 16:9 phone the
1920 reference units span 6 * 16 / sqrt(16^2 + 9^2) = 5.23 inches, so 367
units an inch and 9 mm = 0.354 inch = 130 units.
"""
from .common import image, obj, svg_size

FINGERTIP = 130  # reference units, the smallest contact a tool may have
CONTACT = (140, 140)  # what the tools use: a fingertip and a little

# Offset (x right, y up, reference units) from the pivot each tool is held by
# (the code sets it at the drag start) to its working end. From STYLE.md: working
# point minus held pivot, in the held look's SVG coordinates with y turned up.
#   tool: (look width, look height), held pivot (0..1, y from the bottom), working point
_REGISTRATION = {
    "TweezerLeafTool": ((400, 400), (0.5, 0.5), (88, 88)),
    "TweezerWoodTool": ((400, 400), (0.5, 0.5), (70, 108)),
    "PlasBlackDirtTool": ((400, 400), (0.5, 0.5), (66, 66)),
    "TeethBrushTool": ((400, 400), (0.5, 0.5), (132, 116)),
    "TeethHoleRemoveTool": ((500, 690), (0.2, 0.7), (15, 17)),
    "SprayTool": ((320, 400), (0.5, 0.5), (40, 138)),
    "BrownDirtRemoverTool": ((400, 400), (0.7, 0.8), (114, 288)),
    "MicroscopeTool": ((400, 400), (0.5, 0.5), (223, 241)),
    "BracesCreamTool": ((400, 400), (0.5, 0.5), (268, 108)),
    "WaterMouthTool": ((240, 300), (0.29, 0.65), (19, 86)),
    "CylinderOxygenTool": ((220, 400), (0.5, 0.8), (110, 80)),
    "OxygenMaskTool": ((440, 400), (0.82, 0.8), (332, 150)),
    "TemperatureTool": ((360, 360), (0.5, 0.5), (100, 90)),
    "HeartTool": ((400, 400), (0.5, 0.5), (180, 206)),
    "StethoTool": ((400, 360), (0.5, 0.5), (321, 130)),
}


def working_end(cls):
    """Offset of a tool's working end from its held pivot; (0, 0) for tools held
    by their middle (the braces, the tooth puzzle, which is tapped)."""
    if cls not in _REGISTRATION:
        return [0, 0]
    (w, h), (px, py), (x, y) = _REGISTRATION[cls]
    return [round(x - px * w, 2), round((1 - py) * h - y, 2)]


def contact(cls, offset=None, size=CONTACT):
    """The tool's contact box: a trigger on its working end, off until it is held."""
    return {"type": "BoxCollider2D", "isTrigger": True, "enabled": False, "size": list(size),
            "useRect": False, "offset": list(offset if offset is not None else working_end(cls))}


def tap_cue(name, at):
    """A hand tapping at `at` (a local point of its parent): where a tap is wanted.
    Its fingertip stays on the spot while the hand presses in and out."""
    return obj(name, [at[0], at[1], 0], svg_size("Art/UI/hint_hand"), [
        image("Art/UI/hint_hand"),
        {"type": "TweenScale", "from": [1, 1, 1], "to": [0.86, 0.86, 1], "duration": 0.35,
         "style": "pingPong"}], active=False, pivot=[0.39, 0.95])
