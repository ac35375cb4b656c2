"""The brown dirt remover of "GameplayMain": eight brown stains on the teeth, each
fading under the scrubber, their hints, and the sparkles when all are gone."""
from .common import entry, obj
from .gm_parts import (HINTS, TARGETS, TRAY, centre_of, group, hint_hand, screen_point, sparkle,
                       target, tool)

TOOL = TRAY + "/BrownDirtRemoverTool"
# Each stain of the "mouth_brown" layout: (sprite, nth placement of that sprite).
SPOTS = [(f"brown{i % 3 + 1}", i // 3) for i in range(8)]


def brown_dirt_tools(scene):
    spots = []
    for i, (sprite, nth) in enumerate(SPOTS):
        s = target(f"BrownDirt{i + 1}", "BrownDirtCollider", "Art/Mouth/" + sprite, "mouth_brown",
                   nth=nth)
        s["components"].append({"type": "BrownDirtCollider",
                                "hint": f"{HINTS}/BrownDirt/hint{i + 1}",
                                "brownDirtRemoverToolGO": TOOL})
        spots.append(s)
    # One hand at a time, on the next stain; a clean stain hides its own hand.
    hands = []
    for i, (sprite, nth) in enumerate(SPOTS):
        e = entry("mouth_brown", sprite, nth)
        hands.append(hint_hand(f"hint{i + 1}", e["x"] + e["w"] / 2, e["y"] + e["h"] * 0.85,
                               active=True))
    sparkles = []
    for i, (sprite, nth) in enumerate(SPOTS):
        spark = sparkle(f"Sparkle{i + 1}", screen_point(*centre_of("mouth_brown", sprite, nth)))
        del spark["active"]  # the group around them is the finish effect
        sparkles.append(spark)
    finish = obj("Sparkles", [0, 0, 0], [1920, 1080], children=sparkles, active=False)
    hp = group(scene, "BrownDirt", "BrownDirtRemover", spots + [finish], hands)
    # The finger holds the scrubber by its disc (tools/scenes/grips.py).
    tool(scene, "BrownDirtRemoverTool", "BrownDirtRemover", "Gameplay/Tray/6",
         {"hintParent": hp, "finishParticle": TARGETS + "/BrownDirt/Sparkles"})
