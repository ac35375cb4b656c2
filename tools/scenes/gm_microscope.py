"""The microscope of "GameplayMain": the spot on the tongue it is laid on, and the
tongue screen it opens, whose four germs are squashed by tapping them."""
from .common import at, bind, entry, image, layout, obj
from .gm_parts import centre_of, group, hint_hand, target, tool

OVERLAYS = "Canvas/Overlays"
SCREEN = OVERLAYS + "/TongueScreen"
TONGUE = SCREEN + "/Tongue"
GERMS = "Gameplay/ToungZoom/Bactaria"
# The germ whose picture wiggles by its own two-frame routine; the others by an animator.
WIGGLER = 4


def germ(n, tongue_pos):
    """Germ n on the tongue, with its idle look and its squash on a tap."""
    e = entry("tongue", f"{n}_1")
    pos, size = at(e["x"], e["y"], e["w"], e["h"])
    pos = [round(pos[0] - tongue_pos[0], 2), round(pos[1] - tongue_pos[1], 2), 0]
    path = f"{TONGUE}/Germ{n}"
    down = [bind(path, "TongueBacteria", "ObjectPointerDown")]
    comps = [image(f"{GERMS}{n}/{n}_1", raycast=True)]
    if n == WIGGLER:
        comps.append({"type": "BacteriaAnimation"})
        down.append(bind(path, "BacteriaAnimation", "ObjectPointerDown"))
    else:
        comps.append({"type": "Animator", "states": [
            {"name": "Idle", "frameTime": 0.25 + 0.03 * n, "loop": True,
             "frames": [f"{GERMS}{n}/{n}_1", f"{GERMS}{n}/{n}_2"]}]})
    comps += [{"type": "EventTrigger", "pointerDown": down},
              {"type": "TongueBacteria", "strOfPuchukBacteria": f"{GERMS}{n}/{n}_puchuk"}]
    return obj(f"Germ{n}", pos, size, comps)


def tongue_screen():
    """Full-screen, inactive until the microscope reaches the tongue. The
    background takes every tap that misses a germ."""
    bg = entry("tongue", "background")
    bg_pos, bg_size = at(bg["x"], bg["y"], bg["w"], bg["h"])
    t = entry("tongue", "tongue")
    tongue_pos, tongue_size = at(t["x"], t["y"], t["w"], t["h"])
    germs = [germ(n, tongue_pos) for n in range(1, 5)]
    assert len([e for e in layout("tongue") if "ToungZoom" in e["sprite"]]) == len(germs)
    return obj("TongueScreen", [0, 0, 0], [1920, 1080], [
        {"type": "TongueScreenManager", "bgTongue": SCREEN + "/bgTongue",
         "tongueScreenPanel": SCREEN},
    ], children=[
        obj("bgTongue", bg_pos, bg_size, [image("Art/Tongue/background", raycast=True)]),
        obj("Tongue", tongue_pos, tongue_size, [
            image("Art/Tongue/tongue"),
            # Opens with a small pop while the woosh plays.
            {"type": "TweenScale", "from": [0.6, 0.6, 1], "to": [1, 1, 1], "duration": 0.35,
             "style": "once", "ease": "easeOutBack"},
        ], children=germs),
    ], active=False)


def microscope_tools(scene):
    spot = [target("TongueSpot", "MicroscopeCollider", "Art/Mouth/tongue_spot", "mouth_targets")]
    # The hand, shown with its group while the microscope is held, points at the spot.
    hp = group(scene, "Tongue", "Microscope", spot,
                  [hint_hand("hint1", *centre_of("mouth_targets", "tongue_spot"), active=True)])
    scene.overlays.append(tongue_screen())
    tool(scene, "MicroscopeTool", "Microscope", "Gameplay/Tray/9",
         {"hint": hp, "panelTongueScreen": SCREEN, "bgTongueScreen": SCREEN + "/bgTongue"})
