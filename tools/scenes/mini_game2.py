"""The tablet maze "MiniGame-2": a friendly tablet at the bottom of a colourful
winding pipe, a smiling tooth waiting at its top, and the on-screen joystick, the
time left, and the won and lost cards on the screen.

The pipe lives in the world, seen by a camera that follows the tablet upwards;
its walls are two edge chains tagged "PipeCollider" (and a cap across the
bottom) offset from one centre line with rounded bends, and tools/make-maze-art
draws the pipe's picture from the same line, so picture and walls agree. World
units are reference pixels, 100 to the physics metre: the top of the pipe lies
above the win line at 2650 and the camera follows from 0 to 2000.

The joystick's area is the whole screen under the buttons: a press anywhere
takes the stick there.
"""
import math

from .common import fade_cover, image, obj, svg_size, W, H
from .mini_game_parts import badge, result_popup
from .popups import exit_canvas, pause_layer
from .rewarded import with_watch_to_win

MANAGER = "MiniGame2Manager"
ART = "Art/MiniGame2"
# What a screen of any shape may show of the backdrop, in reference pixels.
WIDE = [2560, 1440]
# The camera shows 1800 world units top to bottom (540 is one unit a pixel).
VIEW_HALF_HEIGHT = 900
# The centre line's corners, bottom to top; the bends are rounded with BEND.
CORNERS = [(0, -700), (0, -250), (-600, 200), (-600, 600), (560, 1150), (560, 1550),
           (-450, 2050), (-450, 2350), (0, 2600), (0, 2950)]
HALF_WIDTH = 180
BEND = 240
# The coloured wall band outside the walls, in the picture.
WALL = 44
TABLET_START = (0, -520)
TABLET_RADIUS = 75
GOAL_AT = (0, 2760)
GOAL_SCALE = 0.55
WON_POPUP = "Canvas/YouWon"
LOST_POPUP = "Canvas/GameOver"
STICK = "Canvas/Joystick"
BASE_AT = [-620, -290, 0]
WHITE = [1, 1, 1, 1]


def _unit(dx, dy):
    n = math.hypot(dx, dy)
    return dx / n, dy / n


def centre_line(step=24):
    """The centre line as points every ~`step` units, its bends turned into arcs."""
    pts = [CORNERS[0]]
    for i in range(1, len(CORNERS) - 1):
        (ax, ay), (bx, by), (cx, cy) = CORNERS[i - 1], CORNERS[i], CORNERS[i + 1]
        d1, d2 = _unit(bx - ax, by - ay), _unit(cx - bx, cy - by)
        turn = math.acos(max(-1.0, min(1.0, d1[0] * d2[0] + d1[1] * d2[1])))
        cut = BEND * math.tan(turn / 2)
        p1 = (bx - d1[0] * cut, by - d1[1] * cut)
        p2 = (bx + d2[0] * cut, by + d2[1] * cut)
        _straight(pts, p1, step)
        # The arc's centre is BEND from both tangent points, on the inside of the bend.
        side = 1 if d1[0] * d2[1] - d1[1] * d2[0] > 0 else -1
        ox, oy = p1[0] - d1[1] * BEND * side, p1[1] + d1[0] * BEND * side
        a0 = math.atan2(p1[1] - oy, p1[0] - ox)
        a1 = math.atan2(p2[1] - oy, p2[0] - ox)
        sweep = (a1 - a0 + math.pi) % (2 * math.pi) - math.pi
        n = max(2, int(abs(sweep) * BEND / step))
        for k in range(1, n + 1):
            a = a0 + sweep * k / n
            pts.append((ox + BEND * math.cos(a), oy + BEND * math.sin(a)))
    _straight(pts, CORNERS[-1], step)
    return [(round(x, 1), round(y, 1)) for x, y in pts]


def _straight(pts, to, step):
    fx, fy = pts[-1]
    n = max(1, int(math.hypot(to[0] - fx, to[1] - fy) / step))
    for k in range(1, n + 1):
        pts.append((fx + (to[0] - fx) * k / n, fy + (to[1] - fy) * k / n))


def offset(line, distance):
    """The line moved sideways by `distance` (positive: to its left)."""
    out = []
    for i, (x, y) in enumerate(line):
        a = line[max(0, i - 1)]
        b = line[min(len(line) - 1, i + 1)]
        tx, ty = _unit(b[0] - a[0], b[1] - a[1])
        out.append((round(x - ty * distance, 1), round(y + tx * distance, 1)))
    return out


def walls():
    line = centre_line()
    return offset(line, HALF_WIDTH), offset(line, -HALF_WIDTH)


def picture_box():
    """The pipe picture's world rectangle: left, bottom, right, top."""
    left, right = walls()
    xs = [p[0] for p in left + right]
    margin = WALL + 20
    return (min(xs) - margin, CORNERS[0][1] - margin, max(xs) + margin, CORNERS[-1][1])


def wall(name, points):
    return obj(name, [0, 0, 0], components=[
        {"type": "EdgeCollider2D", "points": [list(p) for p in points]}], tag="PipeCollider")


def sprite(art, order=0, color=None):
    c = {"type": "SpriteRenderer", "sprite": f"{ART}/{art}" if "/" not in art else art,
         "sortingOrder": order}
    if color is not None:
        c["color"] = color
    return c


def maze():
    left, right = walls()
    x0, y0, x1, y1 = picture_box()
    return obj("Maze", [0, 0, 0], children=[
        obj("Pipe", [(x0 + x1) / 2, (y0 + y1) / 2, 0], components=[sprite("pipe")]),
        obj("Goal", [GOAL_AT[0], GOAL_AT[1], 0], scale=[GOAL_SCALE, GOAL_SCALE, 1],
            components=[sprite("Art/UI/logo_tooth", 2)]),
        wall("LeftWall", left),
        wall("RightWall", right),
        wall("BottomCap", [left[0], right[0]]),
        obj("Tablet", [TABLET_START[0], TABLET_START[1], 0], components=[
            sprite("tablet", 5, WHITE),
            {"type": "Rigidbody2D", "gravityScale": 0, "freezeRotation": True},
            {"type": "CircleCollider2D", "radius": TABLET_RADIUS},
            {"type": "Tablet", "Speed": 450},
        ]),
    ])


def world_camera():
    k = VIEW_HALF_HEIGHT / (H / 2)
    return obj("Main Camera", [0, 0, -10], tag="MainCamera", components=[
        {"type": "Camera", "orthographicSize": VIEW_HALF_HEIGHT},
        {"type": "SmoothCamera2D", "dampTime": 0.15, "target": "Maze/Tablet"},
    ], children=[
        # Moves with the camera, behind everything, as big as any screen shows.
        obj("Backdrop", [0, 0, 10], scale=[k, k, 1], components=[sprite("background", -10)]),
    ])


def joystick():
    base = svg_size(f"{ART}/joystick_base")
    hand = svg_size("Art/UI/hint_hand")
    return obj("Joystick", [0, 0, 0], WIDE, [
        image(None, raycast=True, color=[1, 1, 1, 0]),
        {"type": "Joystick", "handle": f"{STICK}/Base/Knob", "background": f"{STICK}/Base",
         "radius": 110, "deadZone": 0.15, "springTime": 0.15},
    ], children=[
        obj("Base", BASE_AT, base, [image(f"{ART}/joystick_base")], children=[
            obj("Knob", [0, 0, 0], svg_size(f"{ART}/joystick_knob"),
                [image(f"{ART}/joystick_knob")]),
            # A hand pushing the knob up, until the child takes the stick.
            obj("Hint", [30, -150, 0], hand, [
                image("Art/UI/hint_hand"),
                {"type": "TweenPosition", "from": [30, -150, 0], "to": [30, -30, 0],
                 "duration": 0.8, "style": "pingPong", "ease": "easeInOutSine"},
            ]),
        ]),
    ])


def build():
    canvas = obj("Canvas", [0, 0, 0], [W, H], [{"type": "Canvas"}], children=[
        joystick(),
        badge("TimeBadge", "timer_badge", W / 2 - 60 - 150, "2:00", "Art/MiniGame1", WHITE),
        # Above the stick, under the cards.
        pause_layer("Canvas"),
        result_popup("YouWon", "You won!", "A new friend is free to play", "GameCompleteOk",
                     manager=MANAGER),
        with_watch_to_win(result_popup("GameOver", "Time's up!", "Steer up to the tooth to win",
                                       "GameOverOk", manager=MANAGER),
                          "Canvas/GameOver", "Canvas/YouWon"),
        fade_cover(),
    ])
    manager = obj(MANAGER, components=[{
        "type": MANAGER,
        "timeLeftTxt": "Canvas/TimeBadge/Text",
        "youWon": WON_POPUP,
        "gameOver": LOST_POPUP,
        "joystickHint": f"{STICK}/Base/Hint",
        "joystick": STICK,
    }])
    return {"MiniGame-2": [world_camera(), manager, maze(), canvas, exit_canvas()]}
