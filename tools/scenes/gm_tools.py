"""The treatment tools of "GameplayMain", one section per tool group: the tool in
its home, its targets (shown only when its tool is in the sequence) and its hints."""
from .common import at, bind, entry, image, obj, svg_size
from .gameplay_main import (BAR3, CYLINDER_DOCK, HINTS, MANAGER, TARGETS, WATER_DOCK, condition,
                            hint_group, hint_hand, target, tool)


def centre_of(screen, sprite, nth=0):
    e = entry(screen, sprite, nth)
    return e["x"] + e["w"] / 2, e["y"] + e["h"] / 2


def group(scene, name, tools_name, children, hints=()):
    """A target group enabled by its tool's condition, and its hint group: hand i
    points at child i."""
    scene.targets.append(obj(name, [0, 0, 0], [1920, 1080], children=children, active=False))
    condition(scene, tools_name, enabled=[TARGETS + "/" + name])
    if hints:
        scene.hints.append(hint_group(name, hints, [f"{TARGETS}/{name}/{c['name']}"
                                                    for c in children[:len(hints)]]))
    return HINTS + "/" + name


def hands_on(screen, sprites):
    """One hint hand on each (sprite, nth) of a layout screen, named hint1, hint2, ..."""
    return [hint_hand(f"hint{i + 1}", *centre_of(screen, s, n), active=True)
            for i, (s, n) in enumerate(sprites)]


# Sections in modules of their own (they use the helpers above).
from .gm_braces import braces_tools  # noqa: E402
from .gm_brown_dirt import brown_dirt_tools  # noqa: E402
from .gm_caries import caries_tools  # noqa: E402
from .gm_cleaning import cleaning_tools  # noqa: E402
from .gm_medical import medical_tools  # noqa: E402
from .gm_microscope import microscope_tools  # noqa: E402
from .gm_pick import pick_tools  # noqa: E402
from .gm_puzzle import puzzle_tools, tooth_attach  # noqa: E402

# The dirt to pick lies on the teeth, so it comes after the cleaning, caries,
# brown dirt and braces targets and is drawn above them.
# The tooth attach takes the loose tooth on the black-dirt section's tooth tray.
SECTIONS = [cleaning_tools, caries_tools, medical_tools, brown_dirt_tools, braces_tools,
            pick_tools, puzzle_tools, microscope_tools, tooth_attach]
