"""The cleaning tools of "GameplayMain": the toothbrush with its stained teeth and
the toothpaste panel it opens first, the spray with its target, and the water
suction with the water in the mouth."""
from .common import at, bind, entry, image, obj, pulse, svg_size
from .gm_parts import (BAR3, HINTS, MANAGER, TARGETS, TRAY, centre_of, condition, hint_group,
                       hint_hand, sparkle, target, tool)

STAINED = ["u3", "u6", "l3", "l6"]
BRUSH = TRAY + "/TeethBrushTool"
PANEL = "Canvas/Overlays/ToothPastePanel"
CONTENT = PANEL + "/Content"
SHELF = CONTENT + "/Shelf"
BOWL = PANEL + "/Bowl"
BAR = CONTENT + "/RecipeBar"


def layout_at(sprite, origin=(0, 0)):
    """Position and size of a toothpaste-screen sprite, relative to a canvas point."""
    e = entry("toothpaste", sprite.split("/")[-1])
    pos, size = at(e["x"], e["y"], e["w"], e["h"])
    return [round(pos[0] - origin[0], 2), round(pos[1] - origin[1], 2), 0], size


def hands(sprites, screen):
    """Pointing hands, shown whenever their group is. Each fingertip touches the
    lower edge of its target, so the hand does not hide what it points at."""
    out = []
    for i, s in enumerate(sprites):
        e = entry(screen, s)
        out.append(hint_hand(f"hint{i + 1}", e["x"] + e["w"] / 2, e["y"] + e["h"] * 0.85,
                             active=True))
    return out


def brush_and_stains(scene):
    stains = []
    for t in STAINED:
        s = target("Yellow_" + t, "TeethYellownessCollider", "Art/Mouth/yellow_" + t, "mouth_yellow")
        path = f"{TARGETS}/Stains/Yellow_{t}"
        s["components"].append({"type": "TeethYellowness", "teethBrushToolGO": BRUSH,
                                "bubbleParticle": path + "/Foam",
                                "finishParticle": path + "/Sparkle"})
        s["children"] = [obj("Foam", [0, 0, 0], svg_size("Art/Mouth/foam"),
                             [image("Art/Mouth/foam")], active=False),
                         sparkle("Sparkle")]
        stains.append(s)
    scene.targets.append(obj("Stains", [0, 0, 0], [1920, 1080], children=stains, active=False))
    condition(scene, "TeethBrush", enabled=[TARGETS + "/Stains"])
    scene.hints.append(hint_group("Stains", hands(["yellow_" + t for t in STAINED], "mouth_yellow"),
                                  [f"{TARGETS}/Stains/Yellow_{t}" for t in STAINED]))
    brush = tool(scene, "TeethBrushTool", "TeethBrush", "Gameplay/Tray/3",
                 {"hint": HINTS + "/Stains", "toothPastePanel": PANEL})
    # The stains know the brush by this tag.
    brush["tag"] = "TeethBrush"


def spray(scene):
    e = entry("mouth_targets", "spray_target")
    pos, _ = at(e["x"], e["y"], e["w"], e["h"])
    group = TARGETS + "/Spray"
    scene.targets.append(obj("Spray", [0, 0, 0], [1920, 1080], active=False, children=[
        target("SprayTarget", "SprayCollider", "Art/Mouth/spray_target", "mouth_targets"),
        obj("SprayMist", pos, svg_size("Art/Mouth/spray_mist"), [image("Art/Mouth/spray_mist")],
            active=False),
        sparkle("SpraySparkle", pos),
    ]))
    condition(scene, "Spray", enabled=[group])
    scene.hints.append(obj("Spray", [0, 0, 0], [1920, 1080], active=False,
                           children=hands(["spray_target"], "mouth_targets")))
    tool(scene, "SprayTool", "Spray", "Gameplay/Tray/5",
         {"hint": HINTS + "/Spray", "sprayParticle": group + "/SprayMist",
          "finishParticle": group + "/SpraySparkle"})


def water(scene):
    x, y = centre_of("mouth", "water")
    pos = [x - 960, 540 - y, 0]
    # The sparkle that ends the draining grows in once; as it finishes, the water
    # starts to come back.
    grow = {"type": "TweenScale", "from": [0.6, 0.6, 1], "to": [1, 1, 1], "duration": 0.4,
            "style": "once",
            "onFinished": [bind(MANAGER, "GameplayMainManager", "ResetMouthWater")]}
    scene.targets.append(obj("Water", [0, 0, 0], [1920, 1080], active=False,
                             children=[sparkle("WaterSparkle", pos, [grow])]))
    scene.hints.append(obj("Water", [0, 0, 0], [1920, 1080], active=False,
                           children=[hint_hand("hint1", x, y, active=True)]))
    condition(scene, "WaterMouth", enabled=[TARGETS + "/Water"],
              pre=[bind(MANAGER, "GameplayMainManager", "ActivateBar3")])
    tool(scene, "WaterMouthTool", "WaterMouth", "Gameplay/ToolsMove/13Animation/13",
         {"hint": HINTS + "/Water", "bar3": BAR3, "mouthWaterGO": "Canvas/Mouth/MouthWater",
          "finishParticle": TARGETS + "/Water/WaterSparkle"},
         parent=BAR3, position=[1, 1, 1])


# ---- the toothpaste panel -----------------------------------------------------------

VEGETABLES = [("Tomato_Shelf", "Tomato", "tomato"), ("Cucumber_shelf", "Cucumber", "cucumber"),
              ("Carrot_Shelf", "Carrot", "carrot")]


def drag_events(path):
    return {"type": "EventTrigger",
            "beginDrag": [bind(path, "MoveObjects_Script", "BeginDrag")],
            "drag": [bind(path, "MoveObjects_Script", "Drag")],
            "endDrag": [bind(path, "MoveObjects_Script", "EndDrag")]}


def fx(name):
    """The ingredient's particles and sound while it hovers over the bowl."""
    return obj(name, [0, 0, 0], components=[
        {"type": "ParticleSystem", "playOnAwake": False, "emissionRate": 25, "startLifetime": 0.8,
         "startSpeed": 120, "startSize": 18, "startColor": [1, 1, 1, 1], "spread": 360,
         "shapeRadius": 40, "fadeOut": True},
        {"type": "AudioSource", "clip": "Sounds/_medicine", "playOnAwake": False}])


def hidden_image(name, sprite, tag):
    return obj(name, [0, 0, 0], svg_size(sprite), [image(sprite, enabled=False)], tag=tag)


def shelf(shelf_centre):
    items = []
    for name, tag, art in VEGETABLES:
        pos, size = layout_at("Art/Toothpaste/" + art, shelf_centre)
        path = SHELF + "/" + name
        items.append(obj(name, pos, size, [
            image("Art/Toothpaste/" + art, raycast=True),
            {"type": "BoxCollider2D", "isTrigger": True, "enabled": False},
            drag_events(path),
            {"type": "MoveObjects_Script", "returnPosition": pos, "bowl": BOWL},
        ], tag="ShelfObjects", children=[
            hidden_image(tag + "Icon", "Art/Toothpaste/icon_" + art, tag),
            hidden_image(tag + "Bowl", "Art/Toothpaste/" + art + "_bowl", tag),
            fx(tag + "Fx"),
        ]))
    pos, size = layout_at("Art/Toothpaste/honey_jar", shelf_centre)
    jar = SHELF + "/Honey_Shelf"
    stick = obj("Honey_Stick", [0, 0, 0], svg_size("Art/Toothpaste/honey_stick"), [
        image("Art/Toothpaste/honey_stick", enabled=False),
        {"type": "BoxCollider2D", "isTrigger": True, "enabled": False},
    ], children=[hidden_image("HoneyBowl", "Art/Toothpaste/honey_bowl", "Honey"), fx("HoneyFx")])
    items.append(obj("Honey_Shelf", pos, size, [
        image("Art/Toothpaste/honey_jar", raycast=True), drag_events(jar),
        {"type": "MoveObjects_Script", "returnPosition": pos, "bowl": BOWL},
    ], children=[stick, hidden_image("HoneyIcon", "Art/Toothpaste/icon_honey", "Honey")]))
    return items


def toothpaste_panel(scene):
    shelf_pos, shelf_size = layout_at("Art/Toothpaste/shelf")
    bowl_pos, bowl_size = layout_at("Art/Toothpaste/bowl")
    paste_pos, paste_size = layout_at("Art/Toothpaste/paste", bowl_pos)
    bar_pos, bar_size = layout_at("Art/Toothpaste/recipe_bar")
    stir = [f"Art/Toothpaste/stick_stir{i}" for i in (1, 2, 3, 2)]
    # The stick lies flat inside the bowl, behind the bowl's front, which takes
    # every touch meant for it until the bowl is full and the stick stands up.
    stick = obj("Stick", [90, 40, 0], svg_size(stir[0]), [
        image(stir[1], raycast=True), pulse(),
        {"type": "Animator", "enabled": False,
         "states": [{"name": "Stir", "frames": stir, "frameTime": 0.12, "loop": True}]},
        {"type": "AudioSource", "clip": "Sounds/_teethBrush", "loop": True, "playOnAwake": False},
        {"type": "EventTrigger",
         "pointerDown": [bind(BOWL + "/Stick", "BowlStick", "ObjectPointerDown")]},
        {"type": "BowlStick", "anim": BOWL + "/Stick", "pasteGO": BOWL + "/Paste",
         "parent": CONTENT, "toothPastePanel": PANEL, "teethBrushGO": BRUSH,
         "MakeingToothPast": BOWL + "/Stick", "_tweenScale": BOWL + "/Stick"},
    ], rotation=[0, 0, 90], pivot=[0.5, 0.18])
    bowl = obj("Bowl", bowl_pos, bowl_size, [
        image("Art/Toothpaste/bowl"),
        {"type": "BoxCollider2D", "isTrigger": True, "size": [380, 220]},
        {"type": "BowlCollider", "bar": BAR, "shelf_object": SHELF + "/Tomato_Shelf",
         "Honey_Shelf": SHELF + "/Honey_Shelf", "newParent": CONTENT,
         "bowlStickGO": BOWL + "/Stick"},
    ], children=[
        obj("Paste", paste_pos, paste_size, [image("Art/Toothpaste/paste")]),
        stick,
        obj("BowlFront", [0, 0, 0], bowl_size, [image("Art/Toothpaste/bowl_front", raycast=True)]),
    ])
    recipe = obj("RecipeBar", [0, 820, 0], bar_size, [
        image("Art/Toothpaste/recipe_bar"),
        {"type": "Bar_Script", "honey_shelf": SHELF + "/Honey_Shelf",
         "honey_stick": SHELF + "/Honey_Shelf/Honey_Stick",
         "honey_bar": SHELF + "/Honey_Shelf/HoneyIcon",
         "honey_bowl": SHELF + "/Honey_Shelf/Honey_Stick/HoneyBowl"},
    ])
    content = obj("Content", [0, 0, 0], [1920, 1080], children=[
        recipe,
        obj("Shelf", shelf_pos, shelf_size, [image("Art/Toothpaste/shelf")],
            children=shelf(shelf_pos)),
    ])
    scene.overlays.append(obj("ToothPastePanel", [0, 0, 0], [1920, 1080],
                              [image("Art/Toothpaste/panel", raycast=True)],
                              children=[bowl, content], active=False))


def cleaning_tools(scene):
    brush_and_stains(scene)
    toothpaste_panel(scene)
    spray(scene)
    water(scene)
