"""The popup shown over a finished treatment or check-up. Its buttons and their
flow come with the pause and exit screens; for now it congratulates."""
from .common import image, obj, svg_size, W, H


def build():
    star = svg_size("Art/UI/sparkle2")
    return {"FinalPopup": [obj("Canvas", [0, 0, 0], [W, H], [{"type": "Canvas", "sortingOrder": 10}],
                               children=[
        obj("Dim", [0, 0, 0], [W, H], [image(None, raycast=True, color=[0.23, 0.16, 0.29, 0.55])]),
        obj("Panel", [0, 40, 0], [820, 560], [image(None, color=[1, 1, 1, 1])], children=[
            obj("Star", [0, 90, 0], star, [image("Art/UI/sparkle2")]),
            obj("Title", [0, -140, 0], [760, 140],
                [{"type": "Text", "text": "Good job!", "fontSize": 96,
                  "alignment": "MiddleCenter", "color": [0.23, 0.16, 0.29, 1]}]),
        ]),
    ])]}
