"""The medical tools of "GameplayMain": the syringe with its two injection sites on
the upper gum, and the oxygen cylinder in the third bar layout with the mouth it
gives oxygen to."""
from .common import at, bind, box_trigger, entry, image, obj, svg_size
from .gm_parts import (BAR3, CYLINDER_DOCK, HINTS, MANAGER, TARGETS, TRAY, WATER_DOCK, condition,
                       hint_group, hint_hand, sparkle, tool)
from .grips import tap_cue

INJECTION = TRAY + "/InjectionTool"
# The syringe's rig (Gameplay/Injection/*, see assets/STYLE.md): the tool's origin
# is the point 0.74 up the held look, so the held look's centre sits below it;
# the needle tip is 179 above that centre. At the contact move (site + (-47, -76),
# turned to 330 degrees) the tip then lands on the site.
HELD = svg_size("Gameplay/Injection/moveable")
HELD_CENTRE = [0, round(-(0.74 - 0.5) * HELD[1], 2), 0]
NEEDLE_TIP = [0, round(HELD_CENTRE[1] + HELD[1] / 2 - 8, 2)]
HANDLE_REST = [0, -46, 0]
SERUM_AT = [0, 25, 0]
# Where the cylinder's valve goes: just under the upper front teeth, so the
# oxygen rises over the teeth and the cylinder hangs in the open mouth.
OXYGEN_AT = (960, 430)


def site_hand(name, e):
    """A hand whose fingertip touches the lower edge of a site, so it does not hide it."""
    return hint_hand(name, e["x"] + e["w"] / 2, e["y"] + e["h"] * 0.85, active=True)


def injection(scene):
    sites, hands = [], []
    for i in range(2):
        e = entry("mouth_targets", "injection_spot", i)
        pos, size = at(e["x"], e["y"], e["w"], e["h"])
        sites.append(obj(f"InjectionSite{i + 1}", pos, size, [
            image("Art/Mouth/injection_spot"), box_trigger(),
            {"type": "InjectionCollider", "hint": f"{HINTS}/Injection/hint{i + 1}"},
        ], tag="InjectionCollider"))
        hands.append(site_hand(f"hint{i + 1}", e))
    scene.targets.append(obj("Injection", [0, 0, 0], [1920, 1080], children=sites, active=False))
    condition(scene, "Injection", enabled=[TARGETS + "/Injection"])
    scene.hints.append(hint_group("Injection", hands,
                                  [f"{TARGETS}/Injection/InjectionSite{i + 1}" for i in range(2)]))

    # The held look carries the serum column and the plunger; the serum fills
    # from the hub down as the plunger travels.
    # The plunger's thumb pad (the handle's lower end) is where the syringe is pressed.
    thumb = (0, HANDLE_REST[1] - svg_size("Gameplay/Injection/handle")[1] / 2 - 6)
    held = obj("moveableGO", HELD_CENTRE, HELD, [image("Gameplay/Injection/moveable", raycast=True)],
               active=False, children=[
                   obj("Serum", SERUM_AT, svg_size("Gameplay/Injection/serum"),
                       [image("Gameplay/Injection/serum", imageType="Filled", fillMethod="Vertical",
                              fillOrigin=1, fillAmount=0)]),
                   obj("Handle", HANDLE_REST, svg_size("Gameplay/Injection/handle"),
                       [image("Gameplay/Injection/handle")]),
                   tap_cue("TapHint", thumb),
               ])
    rest = svg_size("Gameplay/Injection/stationary")
    looks = [obj("stationaryGO", [0, 0, 0], rest,
                 [image("Gameplay/Injection/stationary", raycast=True)]),
             held,
             sparkle("Sparkle", NEEDLE_TIP + [0])]
    syringe = tool(scene, "InjectionTool", "Injection", None, {
        "hint": HINTS + "/Injection",
        "stationaryGO": INJECTION + "/stationaryGO",
        "moveableGO": INJECTION + "/moveableGO",
        "syrumGO": INJECTION + "/moveableGO/Serum",
        "injectionHandle": INJECTION + "/moveableGO/Handle",
        "finishParticle": INJECTION + "/Sparkle",
        "tapHint": INJECTION + "/moveableGO/TapHint",
    }, children=looks, working=NEEDLE_TIP)
    # The syringe has no sprite of its own: its looks are its children. Its own
    # image only catches touches in the tray.
    syringe["rect"]["size"] = rest
    for c in syringe["components"]:
        if c["type"] == "Image":
            c["color"] = [1, 1, 1, 0]


def oxygen_cylinder(scene):
    pos, size = at(OXYGEN_AT[0] - 150, OXYGEN_AT[1] - 80, 300, 160)
    stream = [f"Art/Devices/oxygen_stream{i}" for i in (1, 2, 3)]
    rise = svg_size(stream[0])
    group = TARGETS + "/Oxygen"
    scene.targets.append(obj("Oxygen", [0, 0, 0], [1920, 1080], active=False, children=[
        obj("OxygenTarget", pos, size, [image(None, color=[1, 1, 1, 0]), box_trigger()],
            tag="OxygenCylinderCollider"),
        # Bubbles rise from the valve.
        obj("OxygenStream", [pos[0], pos[1] + rise[1] / 2, 0], rise, [
            image(stream[0]),
            {"type": "Animator", "states": [
                {"name": "Rise", "frames": stream, "frameTime": 0.2, "loop": True}]}],
            active=False),
        sparkle("OxygenSparkle", pos),
    ]))
    condition(scene, "CylinderOxygen", enabled=[group],
              pre=[bind(MANAGER, "GameplayMainManager", "ActivateBar3")])
    scene.hints.append(obj("Oxygen", [0, 0, 0], [1920, 1080], active=False, children=[
        hint_hand("hint1", OXYGEN_AT[0], OXYGEN_AT[1] + 60, active=True)]))
    dock = [CYLINDER_DOCK[0] - WATER_DOCK[0], WATER_DOCK[1] - CYLINDER_DOCK[1], 0]
    tool(scene, "CylinderOxygenTool", "CylinderOxygen", "Gameplay/ToolsMove/15",
         {"hint": HINTS + "/Oxygen", "bar3": BAR3, "oxygenParticles": group + "/OxygenStream",
          "finishParticle": group + "/OxygenSparkle"}, parent=BAR3, position=dock)


def medical_tools(scene):
    injection(scene)
    oxygen_cylinder(scene)
