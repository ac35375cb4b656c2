"""The check-up scene "GameplayCommon": the patient in the chair of the check-up
room, the four check-up tools resting in the bar in their fixed order (oxygen
mask, thermometer, heart monitor, pressure pump), their targets on the patient,
the devices that appear beside the patient while a tool works, hints, finish
sparkles, the leave button and the fade cover.

Where a tool lands: at contact the code puts the tool's pivot on its target plus
a fixed offset; the targets below are placed so that each tool's working point
(assets/STYLE.md, registration table) lands on the spot named beside it.
"""
from .common import at, bind, box_trigger, camera, entry, fade_cover, image, obj, pulse, svg_size, \
    tool_events, W, H
from .gm_parts import slot_outline
from .grips import contact, tap_cue
from .popups import exit_canvas, pause_layer

PATIENTS = ["Emma", "Marrie", "Mason", "Jason"]  # character1..character4
FACES = [("Happy", "happy", "happyGO"), ("Normal", "normal", "normalGO"),
         ("Pain", "pain", "painGO"), ("Simple", "simple", "simpleGO"),
         ("PainExtreme", "painextreme", "painExtreme")]

# The patient's 900 x 1000 frame on the screen (the chair of Art/layout.json) and
# its layers inside it (tools/make-patients): top-left, y down.
FRAME = (510, 70)
LAYERS = {"head": (230, 20, 440, 460), "eyes": (330, 215, 240, 100),
          "face": (300, 190, 300, 250)}

# Tray slots of Art/UI/bar4 (x centres, y 205 within the bar; the bar covers
# y 740..1080 of the screen), one per turn.
BAR_TOP = 740
SLOTS = [555, 825, 1095, 1365]
SLOT_Y = 205

CANVAS = "Canvas"
TRAY = "Canvas/ToolBar/Tray"
MOVEABLE = "Canvas/Moveable"
DEVICES = "Canvas/Devices"
HINTS = "Canvas/Hints"
TARGETS = "Canvas/Targets"
FINISH = "Canvas/Finish"
MANAGER = "GameplayCommonManager"

# The devices' parent sits left of the centre so that the parking places the
# code slides them to (local positions, the farthest right 771 - 220 = 551 left
# of the parent) lie off the left edge of the widest screen (1280 left of the
# centre at 21:9): a finished device slides away instead of parking under the
# pause button, over the eye chart or at a wide screen's edge.
DEVICES_AT = (-800, 0)

# Each tool: class, tray sprite, target tag and name, the spot its working point
# goes to (screen, y down), the tool's offset from its working point to its pivot
# as the code parks it (target = spot + offset).
TOOLS = [
    # The mask's cup (29 left of and 70 below its pivot) over nose and mouth.
    ("OxygenMaskTool", "Common/tray-oxygen", "OxygenMaskCollider", "Nose", (960, 455), (29, -70)),
    # The thermometer's tip (80 left of, 90 above its centre), which the code
    # parks 41 right of and 72 below the target, in the corner of the mouth.
    ("TemperatureTool", "Common/tray-tempreture", "TemperatureToolCollider", "MouthCorner",
     (1010, 450), (39, 18)),
    # The sensor's heart (20 left of, 6 below its centre) on the chest.
    ("HeartTool", "Common/tray-heart-machine", "HeartToolCollider", "Chest", (930, 650), (20, -6)),
    # The cuff (121 right of, 50 above its centre; parked 121 left of the
    # target) round the upper arm.
    ("StethoTool", "Common/tray-bp", "StethoToolCollider", "UpperArm", (1150, 610), (0, 50)),
]


def screen(x, y):
    """Canvas position of a top-left, y-down screen point."""
    return [x - W / 2, H / 2 - y, 0]


def layer(name, sprite, key, components=(), active=True, image_enabled=True):
    """A patient layer: its frame-relative placement as a child of the patient."""
    x, y, w, h = LAYERS[key]
    pos, size = at(FRAME[0] + x, FRAME[1] + y, w, h)
    img = image(sprite) if image_enabled else image(sprite, enabled=False)
    return obj(name, pos, size, [img] + list(components), active=active)


def patient(i, name):
    path = f"{CANVAS}/Patients/Character{i + 1}"
    base = f"Art/Patients/{name}/"
    faces = [layer(go, base + prefix + "1", "face",
                   [{"type": "CharacterExpressionAnim", "spriteLocation": base + prefix}],
                   active=go == "Happy")
             for go, prefix, _ in FACES]
    body_pos, body_size = at(FRAME[0], FRAME[1], 900, 1000)
    children = [
        obj("Body", body_pos, body_size, [image(base + "body")]),
        layer("Head", base + "head", "head"),
        layer("Eyes", base + "eyes_open", "eyes"),
        # The closed-eyes overlay shows only for the moment of a blink.
        layer("Blink", base + "blink", "eyes", [{"type": "EyeBlinkCanvas"}], image_enabled=False),
    ] + faces
    expression = {"type": "SetExpression"}
    expression.update({field: f"{path}/{go}" for go, _, field in FACES})
    return obj(f"Character{i + 1}", [0, 0, 0], [W, H], [expression], children=children,
               active=False)


def target_of(tag, name, spot, offset):
    x, y = spot[0] + offset[0], spot[1] + offset[1]
    return obj(name, screen(x, y), [120, 120],
               [image(None, color=[1, 1, 1, 0]), box_trigger()], tag=tag)


def hint_hand(name, spot):
    size = svg_size("Art/UI/hint_hand")
    return obj(name, screen(*spot), size, [image("Art/UI/hint_hand")], active=False,
               pivot=[0.39, 0.95])


def sparkles(name, spot):
    """Finish sparkles round a spot: three stars that swell and turn."""
    size = svg_size("Art/UI/sparkle2")
    stars = []
    for j, (dx, dy, s) in enumerate([(-120, -60, 0.9), (110, -90, 0.7), (20, 90, 0.8)]):
        stars.append(obj(f"Sparkle{j + 1}", [dx, dy, 0], size, [
            image(f"Art/UI/sparkle{j % 3 + 1}"),
            {"type": "TweenScale", "from": [s * 0.6, s * 0.6, 1], "to": [s, s, 1],
             "duration": 0.35 + 0.1 * j, "style": "pingPong"},
            {"type": "TweenRotation", "from": [0, 0, 0], "to": [0, 0, 360],
             "duration": 2.5, "style": "loop"}]))
    return obj(name, screen(*spot), [W, H], children=stars, active=False)


def tool(cls, sprite, turn, fields):
    path = f"{TRAY}/{cls}"
    x = SLOTS[turn - 1] - SLOTS[0]
    behaviour = {"type": cls, "moveableParent": MOVEABLE, "stationaryParent": TRAY}
    behaviour.update(fields)
    return obj(cls, [x, 0, 0], svg_size(sprite), [
        image(sprite, raycast=True), pulse(enabled=turn == 1),
        contact(cls),
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        tool_events(path, cls), behaviour])


def devices():
    """The devices as they show while their tool works, right of the patient;
    local positions within DEVICES."""
    def local(x, y):
        p = screen(x, y)
        return [p[0] - DEVICES_AT[0], p[1] - DEVICES_AT[1], 0]

    display = svg_size("Art/Devices/thermometer_display")
    # The reading's screen is x 110..410, y 50..250 of the display: its centre is
    # 40 right of and 0 off the display's centre.
    reading = {"type": "Text", "text": "50", "fontSize": 130, "alignment": "MiddleCenter",
               "color": [0.23, 0.16, 0.29, 1]}
    # The thermometer's display and the heart monitor stand below the leave
    # button's corner (its lower edge is 200 down at 16:9) over the window.
    thermometer = obj("TemperatureMachine", local(1540, 370), display,
                      [image("Art/Devices/thermometer_display"), {
                          "type": "MachineOfThermometer",
                          "txtValue": f"{CANVAS}/Hints/TemperatureValue/Value",
                          "txtValueThermometer": f"{DEVICES}/TemperatureMachine/Reading"}],
                      children=[obj("Reading", [40, 0, 0], [300, 200], [reading])], active=False)
    monitor = svg_size("Art/Devices/heart_monitor")
    trace = svg_size("Common/heart-machine-4")
    # The trace fills the monitor's screen at (34, 34) of the 480 x 360 body.
    trace_at = [34 + trace[0] / 2 - monitor[0] / 2, monitor[1] / 2 - (34 + trace[1] / 2), 0]
    heart = obj("HeartMachine", local(1560, 400), monitor, [image("Art/Devices/heart_monitor")],
                children=[obj("Trace", trace_at, trace,
                              [image("Common/heart-machine-4"), {"type": "HeartbeatAnimation"}])],
                active=False)
    gauge = svg_size("Art/Devices/bp_gauge")
    needle = svg_size("Art/Devices/bp_needle")
    # The needle turns about the dial's hub, (170, 170) of the 340 x 400 dial; at
    # -180 it rests on the scale's zero.
    hub = [170 - gauge[0] / 2, gauge[1] / 2 - 170, 0]
    pump = obj("StethoMachine", local(1580, 330), gauge, [image("Art/Devices/bp_gauge")],
               children=[obj("Needle", hub, needle, [image("Art/Devices/bp_needle")],
                             pivot=[0.12, 0.5], rotation=[0, 0, -180])], active=False)
    return obj("Devices", [DEVICES_AT[0], DEVICES_AT[1], 0], [W, H],
               children=[thermometer, heart, pump])


def oxygen_stream(spot):
    """Oxygen rising from the mask while it works."""
    size = svg_size("Art/Devices/oxygen_stream1")
    x, y = screen(*spot)[:2]
    return obj("OxygenParticle", [x + 150, y + 60, 0], size, [
        image("Art/Devices/oxygen_stream1"),
        {"type": "TweenPosition", "from": [x + 150, y + 30, 0], "to": [x + 150, y + 110, 0],
         "duration": 1.2, "style": "loop"},
        {"type": "TweenScale", "from": [0.8, 0.8, 1], "to": [1.1, 1.1, 1], "duration": 0.6,
         "style": "pingPong"}], active=False)


def value_label(spot):
    """The reading in a bubble beside the patient's head while the thermometer
    measures; the bubble's tail points down at the thermometer."""
    x, y = spot
    size = svg_size("Art/Devices/reading_bubble")
    label = {"type": "Text", "text": "50", "fontSize": 80, "alignment": "MiddleCenter",
             "color": [0.23, 0.16, 0.29, 1]}
    # The text sits in the bubble's body (y 8..128 of 160), 12 above its centre.
    return obj("TemperatureValue", screen(x - 370, y - 200), size,
               [image("Art/Devices/reading_bubble")],
               children=[obj("Value", [0, 12, 0], [200, 110], [label])], active=False)


def build():
    targets, hints, finish, tools = [], [], [], []
    fields = {}
    for turn, (cls, sprite, tag, name, spot, offset) in enumerate(TOOLS, start=1):
        targets.append(target_of(tag, name, spot, offset))
        hint = f"hint{turn}"
        hints.append(hint_hand(hint, spot))
        finish.append(sparkles(cls.replace("Tool", ""), spot))
        fields[cls] = {hint: f"{HINTS}/{hint}",
                       "finishParticle": f"{FINISH}/{cls.replace('Tool', '')}"}
    fields["OxygenMaskTool"]["oxygenParticle"] = f"{CANVAS}/OxygenParticle"
    fields["TemperatureTool"].update({"temperatureMachine": f"{DEVICES}/TemperatureMachine",
                                      "temperatureValue": f"{HINTS}/TemperatureValue"})
    fields["HeartTool"]["heartMachine"] = f"{DEVICES}/HeartMachine"
    fields["StethoTool"].update({"stethoMachine": f"{DEVICES}/StethoMachine",
                                 "niddleOfStethoMachine": f"{DEVICES}/StethoMachine/Needle",
                                 "tapHint": f"{TRAY}/StethoTool/TapHint"})
    outlines = []
    for turn, (cls, sprite, *_) in enumerate(TOOLS, start=1):
        tools.append(tool(cls, sprite, turn, fields[cls]))
        outlines.append(slot_outline(cls, f"{TRAY}/{cls}", sprite, tools[-1]["position"]))
    # The pump's bulb (Common/bp: centre (92, 296) of 400 x 360, 108 left of and 116
    # below the middle the tool is held by) is pressed again and again.
    tools[-1]["children"] = [tap_cue("TapHint", (-108, -150))]
    hints.append(value_label(TOOLS[1][4]))

    room = entry("checkup_room", "checkup_room")
    room_pos, room_size = at(room["x"], room["y"], room["w"], room["h"])
    bar_centre = screen(W / 2, BAR_TOP + 260)  # the bar art runs 180 on below the screen
    tray = screen(SLOTS[0], BAR_TOP + SLOT_Y)
    leave = svg_size("Art/UI/button_leave")
    leave_pulse = pulse()
    canvas = obj(CANVAS, [0, 0, 0], [W, H], [{"type": "Canvas"}], children=[
        obj("Room", room_pos, room_size, [image("Art/Rooms/checkup_room")]),
        obj("Patients", [0, 0, 0], [W, H],
            children=[patient(i, p) for i, p in enumerate(PATIENTS)]),
        obj("Targets", [0, 0, 0], [W, H], children=targets),
        devices(),
        oxygen_stream(TOOLS[0][4]),
        obj("Moveable", [0, 0, 0], [W, H]),
        obj("Finish", [0, 0, 0], [W, H], children=finish),
        obj("ToolBar", [0, 0, 0], [W, H], children=[
            obj("Bar", bar_centre, [W, 520], [image("Art/UI/bar4")]),
            obj("Tray", tray, [250, 220], children=outlines + tools),
        ]),
        # Over the bar, so a hand pointing low on the patient is never cut by it.
        obj("Hints", [0, 0, 0], [W, H], children=hints),
        # Pulses once the four checks are done (the last entry of the bar list).
        obj("LeaveButton", screen(W - 40 - leave[0] / 2, 40 + leave[1] / 2), leave,
            [image("Art/UI/button_leave", raycast=True), leave_pulse,
             {"type": "Button", "onClick": [bind(MANAGER, MANAGER, "GamePlayEnd")]}]),
        pause_layer("Canvas"),
        fade_cover(),
    ])
    manager = obj(MANAGER, components=[{
        "type": MANAGER,
        "character1": f"{CANVAS}/Patients/Character1",
        "character2": f"{CANVAS}/Patients/Character2",
        "character3": f"{CANVAS}/Patients/Character3",
        "character4": f"{CANVAS}/Patients/Character4",
        "bottomBarTools": [None] + [f"{TRAY}/{t[0]}" for t in TOOLS] + [f"{CANVAS}/LeaveButton"],
    }])
    return {"GameplayCommon": [camera(), manager, canvas, exit_canvas()]}
