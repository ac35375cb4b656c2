"""The caries tools of "GameplayMain": the drill with its two black holes, and the
close-up each hole opens, where two medicine pieces kill the bacteria and the
capsule fills the cavity."""
from .common import at, box_trigger, entry, image, obj, tool_events
from .gm_parts import TARGETS, TRAY, group, hands_on, hint_hand, target, tool
from .grips import CONTACT

OVERLAYS = "Canvas/Overlays"
DRILL = TRAY + "/TeethHoleRemoveTool"
HOLES = TARGETS + "/Holes"
# The drop zone pins itself at (4, 467) and a dropped piece sinks to local y 52;
# in a frame of this scale those land at the cavity's top and near its bottom.
DROP_SCALE = 0.2
ZONE_AT = (4, 467)
# How far below the cavity's top edge a dropped piece first lands.
LANDING = 40


def placed(screen, sprite, origin):
    """Position (relative to a canvas point) and size of a layout sprite."""
    e = entry(screen, sprite)
    pos, size = at(e["x"], e["y"], e["w"], e["h"])
    return [round(pos[0] - origin[0], 2), round(pos[1] - origin[1], 2), 0], size


def piece_contact(size):
    """A piece's contact: its picture, and never less than a fingertip on screen."""
    return box_trigger(enabled=False, size=[max(size[0], CONTACT[0] / DROP_SCALE),
                                            max(size[1], CONTACT[1] / DROP_SCALE)])


def scaled(pos, size, frame_pos, s):
    """The same placement inside a frame at `frame_pos` scaled by `s`."""
    return ([round((pos[0] - frame_pos[0]) / s, 2), round((pos[1] - frame_pos[1]) / s, 2), 0],
            [round(size[0] / s, 2), round(size[1] / s, 2)])


def bacterium(name, screen, sprite, origin):
    """A germ that wriggles: two frames, a breath and a rock."""
    pos, size = placed(screen, sprite, origin)
    base = sprite[:-2]
    return obj(name, pos, size, [
        image("Art/Closeup/" + sprite),
        {"type": "Animator", "states": [{"name": "Wriggle", "frameTime": 0.3, "loop": True,
                                         "frames": [f"Art/Closeup/{base}_1",
                                                    f"Art/Closeup/{base}_2"]}]},
        {"type": "TweenScale", "from": [0.92, 0.92, 1], "to": [1.06, 1.06, 1], "duration": 0.7,
         "style": "pingPong"},
        {"type": "TweenRotation", "from": [0, 0, -8], "to": [0, 0, 8], "duration": 1.1,
         "style": "pingPong"},
    ])


def close_up(name, screen, hole):
    """One tooth's close-up, inactive until the drill has drilled its hole."""
    root = f"{OVERLAYS}/{name}"
    popup = root + "/PopupParent"
    tray = popup + "/TrayParent"
    slots = tray + "/Slots"
    frame = popup + "/DropFrame"
    capsule = slots + "/Capsule"
    filling = popup + "/TeethFillingAnim"
    hint = popup + "/Hint"

    panel_pos, panel_size = placed(screen, "backdrop", (0, 0))
    cavity_pos, cavity_size = placed(screen, "cavity", panel_pos)
    zone = [cavity_pos[0], cavity_pos[1] + cavity_size[1] / 2 - LANDING, 0]
    frame_pos = [round(zone[0] - DROP_SCALE * ZONE_AT[0], 2),
                 round(zone[1] - DROP_SCALE * ZONE_AT[1], 2), 0]
    # The zone catches a piece anywhere over the cavity.
    zone_size = [cavity_size[0] / DROP_SCALE, (cavity_size[1] + 50) / DROP_SCALE]

    tray_pos, tray_size = placed(screen, "medicine_tray", panel_pos)
    pieces = []
    for i in (1, 2):
        pos, size = scaled(*placed(screen, f"medicine{i}", panel_pos), tray_pos, DROP_SCALE)
        path = f"{slots}/Medicine{i}"
        pieces.append(obj(f"Medicine{i}", pos, size, [
            image(f"Art/Closeup/medicine{i}", raycast=True),
            piece_contact(size),
            {"type": "Rigidbody2D", "bodyType": "Kinematic"},
            tool_events(path, "Medicine"),
            {"type": "Medicine", "moveableParent": frame + "/Moveable", "stationaryParent": slots,
             "hint": hint, "puchukSpriteLocation": f"Art/Closeup/puchuk{i}",
             "bacteriaGO": f"{popup}/Bacteria{i}", "capsuleGO": capsule}]))
    pos, size = scaled(*placed(screen, "capsule", panel_pos), tray_pos, DROP_SCALE)
    pieces.append(obj("Capsule", pos, size, [
        image("Art/Closeup/capsule", raycast=True),
        piece_contact(size),
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        tool_events(capsule, "Capsule"),
        {"type": "Capsule", "moveableParent": frame + "/Moveable", "stationaryParent": slots,
         "hint": hint, "teethFillingAnimGO": filling}]))

    tooth = screen.split("_")[1]
    tooth_pos, tooth_size = placed(screen, "tooth_" + tooth, panel_pos)
    filling_pos, filling_size = placed(screen, "filling", panel_pos)
    hand = hint_hand("Hint", 0, 0)
    hand["position"] = [zone[0], zone[1] - 20, 0]
    popup_obj = obj("PopupParent", panel_pos, panel_size, [
        image("Art/Closeup/backdrop"),
        # Opens with a small pop while the capsule's woosh plays.
        {"type": "TweenScale", "from": [0.6, 0.6, 1], "to": [1, 1, 1], "duration": 0.35,
         "style": "once", "ease": "easeOutBack"},
    ], children=[
        obj("Tooth", tooth_pos, tooth_size, [image("Art/Closeup/tooth_" + tooth)]),
        obj("Cavity", cavity_pos, cavity_size, [image("Art/Closeup/cavity")]),
        bacterium("Bacteria1", screen, "bacteria1_1", panel_pos),
        bacterium("Bacteria2", screen, "bacteria2_1", panel_pos),
        obj("TeethFillingAnim", filling_pos, filling_size, [
            image("Art/Closeup/filling", imageType="Filled", fillMethod="Vertical", fillOrigin=0,
                  fillAmount=0),
            {"type": "TeethFillingAnim", "trayParent": tray, "popupParent": popup,
             "transparent": root + "/Transparent", "teethHole": f"{HOLES}/{hole}",
             "parentInnveViewTeeth": root, "teethHoleRemoveToolGO": DRILL}], active=False),
        obj("DropFrame", frame_pos, [100, 100], scale=[DROP_SCALE, DROP_SCALE, 1], children=[
            obj("MedicineCollider", [ZONE_AT[0], ZONE_AT[1], 0], zone_size,
                [image(None, color=[1, 1, 1, 0]), box_trigger(), {"type": "MedicineCollider"}],
                tag="MedicineCollider"),
            obj("Moveable", [0, 0, 0], [100, 100]),
        ]),
        # Below the tray, so that the hand never hides the piece being carried.
        dict(hand, active=False),
        obj("TrayParent", tray_pos, tray_size, [image("Art/Closeup/medicine_tray")], children=[
            obj("Slots", [0, 0, 0], [100, 100], scale=[DROP_SCALE, DROP_SCALE, 1],
                children=pieces)]),
    ])
    return obj(name, [0, 0, 0], [1920, 1080], children=[
        obj("Transparent", [0, 0, 0], [1920, 1080], [image("Art/Closeup/dim", raycast=True)]),
        popup_obj,
    ], active=False)


def caries_tools(scene):
    holes = [target(str(i + 1), "BlackHoleCollider", f"Art/Mouth/hole{i + 1}", "mouth_holes")
             for i in range(2)]
    hp = group(scene, "Holes", "TeethHoleRemove", holes,
                  hands_on("mouth_holes", [("hole1", 0), ("hole2", 0)]))
    scene.overlays.append(close_up("LeftInnerViewTeeth", "closeup_left", "1"))
    scene.overlays.append(close_up("RightInnerViewTeeth", "closeup_right", "2"))
    tool(scene, "TeethHoleRemoveTool", "TeethHoleRemove", "Gameplay/Tray/4",
         {"hintParent": hp, "hint1": hp + "/hint1", "hint2": hp + "/hint2",
          "leftInnerViewTeeth": f"{OVERLAYS}/LeftInnerViewTeeth",
          "rightInnerViewTeeth": f"{OVERLAYS}/RightInnerViewTeeth"})
