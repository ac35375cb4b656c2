// Pointer routing over UI canvases: press ownership, the drag threshold, the
// order of release events, buttons, raycast order, and the UI's alpha fades.
#include "engine/ui.h"

#include <gmock/gmock.h>

#include "engine/event_system.h"
#include "engine/input.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// A tool-like behaviour whose five handlers are bound by name in scene data.
class PointerProbe : public Behaviour {
 public:
  std::string label;
  static std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
  }
  void Note(const char* what) { Journal().push_back(label + "." + what); }
  void ObjectPointerDown() { Note("Down"); }
  void ObjectPointerUp() { Note("Up"); }
  void ObjectBeginDrag() { Note("BeginDrag"); }
  void ObjectDrag() { Note("Drag"); }
  void ObjectEndDrag() { Note("EndDrag"); }
  void Clicked() { Note("Click"); }
  void Entered() { Note("Enter"); }
  void Exited() { Note("Exit"); }
};

HT_REGISTER(PointerProbe) {
  HT_FIELDS(t, label);
  HT_OPS(t, ObjectPointerDown, ObjectPointerUp, ObjectBeginDrag, ObjectDrag, ObjectEndDrag, Clicked,
         Entered, Exited);
}

// An image at (x, y) in an overlay canvas, whose trigger calls its own probe.
std::string Tool(const std::string& name, int x, int y, const std::string& extra = "") {
  auto bind = [&](const char* op) {
    return R"([{"target": "Canvas/)" + name + R"(", "type": "PointerProbe", "op": ")" + op +
           R"("}])";
  };
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", " +
         std::to_string(y) + R"(, 0], "rect": {"size": [100, 100]}, "components": [
      {"type": "Image"}, {"type": "PointerProbe", "label": ")" +
         name + R"("},
      {"type": "EventTrigger", "pointerDown": )" +
         bind("ObjectPointerDown") + R"(, "pointerUp": )" + bind("ObjectPointerUp") +
         R"(, "beginDrag": )" + bind("ObjectBeginDrag") + R"(, "drag": )" + bind("ObjectDrag") +
         R"(, "endDrag": )" + bind("ObjectEndDrag") + R"(, "pointerClick": )" + bind("Clicked") +
         R"(, "pointerEnter": )" + bind("Entered") + R"(, "pointerExit": )" + bind("Exited") +
         "}]" + extra + "}";
}

class PointerTest : public EngineTest {
 protected:
  void SetUp() override {
    PointerProbe::Journal().clear();
    Load(R"({"objects": [{"name": "Canvas", "rect": {"size": [1920, 1080]},
      "components": [{"type": "Canvas"}], "children": [)" +
         Tool("Tool", -400, 0) + "," + Tool("Target", 400, 0) + R"(,
        {"name": "Button", "position": [0, -300, 0], "rect": {"size": [200, 80]},
         "components": [{"type": "Image"}, {"type": "PointerProbe", "label": "Button"},
           {"type": "Button", "onClick": [{"target": "Canvas/Button", "type": "PointerProbe",
                                          "op": "Clicked"}]}],
         "children": [{"name": "Label", "rect": {"size": [150, 40]},
                       "components": [{"type": "Text", "text": "Play"}]}]}]}]})");
    Frames(1);
  }
  // Canvas units (origin at the screen centre) to reference-screen pixels.
  static Vec2 Screen(float x, float y) { return {x + 960, y + 540}; }
  void At(float x, float y, bool down) {
    Input::SetPointer(Screen(x, y), down);
    Frames(1);
  }
  std::vector<std::string> TakeJournal() {
    std::vector<std::string> j;
    j.swap(PointerProbe::Journal());
    return j;
  }
  // The journal without hover events, for tests about presses and drags.
  std::vector<std::string> Presses() {
    std::vector<std::string> out;
    for (auto& e : TakeJournal())
      if (e.find(".Enter") == std::string::npos && e.find(".Exit") == std::string::npos)
        out.push_back(e);
    return out;
  }
  using V = std::vector<std::string>;
};

TEST_F(PointerTest, DragEventsGoOnlyToTheObjectThatTookThePress) {
  At(-400, 0, true);
  // Across the other tool, release over it: it hears none of this press.
  for (float x = -380; x <= 400; x += 130) At(x, 0, true);
  At(400, 0, false);
  EXPECT_EQ(Presses(),
            (V{"Tool.Down", "Tool.BeginDrag", "Tool.Drag", "Tool.Drag", "Tool.Drag", "Tool.Drag",
               "Tool.Drag", "Tool.Drag", "Tool.Drag", "Tool.Up", "Tool.EndDrag"}));
  // A held pointer that does not move drags nothing more.
  At(-400, 0, true);
  At(-350, 0, true);
  Frames(3);
  At(-350, 0, false);
  EXPECT_EQ(Presses(), (V{"Tool.Down", "Tool.BeginDrag", "Tool.Drag", "Tool.Up", "Tool.EndDrag"}));
}

TEST_F(PointerTest, NoDragBeginsBelowTheThreshold) {
  struct Case {
    std::vector<Vec2> moves;  // offsets from the press, one per frame
    bool drags;
  };
  const Case cases[] = {
      {{{9.9f, 0}}, false},
      {{{6, 7}}, false},  // 9.2 from the press
      {{{10, 0}}, true},
      {{{0, -10}}, true},
      {{{4, 0}, {8, 0}, {9, 0}, {3, 0}}, false},  // wobbling never reaches 10 from the press
      {{{4, 0}, {8, 0}, {12, 0}}, true},          // small steps that add up do
  };
  for (const Case& c : cases) {
    At(-400, 0, true);
    for (Vec2 m : c.moves) At(-400 + m.x, m.y, true);
    At(-400 + c.moves.back().x, c.moves.back().y, false);
    V j = Presses();
    bool began = std::count(j.begin(), j.end(), "Tool.BeginDrag") == 1;
    EXPECT_EQ(began, c.drags) << Join(j);
    // A press that never dragged over its own object is a click.
    EXPECT_EQ(std::count(j.begin(), j.end(), "Tool.Click"), c.drags ? 0 : 1) << Join(j);
    if (c.drags) {
      EXPECT_EQ(j.back(), "Tool.EndDrag");
    }
  }
}

TEST_F(PointerTest, PressAndReleaseInOneFrameIsATapAndReleaseThenPressIsTwo) {
  Input::SetPointer(Screen(-400, 0), true);
  Input::SetPointer(Screen(-400, 0), false);
  Frames(1);
  EXPECT_EQ(Presses(), (V{"Tool.Down", "Tool.Up", "Tool.Click"}));
  Frames(1);
  EXPECT_TRUE(Presses().empty());

  // Held on the tool, then released and pressed again on the target before one frame.
  At(-400, 0, true);
  Input::SetPointer(Screen(-400, 0), false);
  Input::SetPointer(Screen(400, 0), true);
  Frames(1);
  EXPECT_EQ(Presses(), (V{"Tool.Down", "Tool.Up", "Tool.Click", "Target.Down"}));
  At(400, 0, false);
  EXPECT_EQ(Presses(), (V{"Target.Up", "Target.Click"}));
}

TEST_F(PointerTest, HoverFollowsThePointerAndDuringAPressOnlyThePressObject) {
  At(-400, 0, false);
  At(400, 0, false);
  EXPECT_EQ(TakeJournal(), (V{"Tool.Enter", "Tool.Exit", "Target.Enter"}));
  At(400, 0, true);
  At(-400, 0, true);  // the tool under a press that belongs to the target: no enter
  At(400, 0, true);
  At(400, 0, false);
  EXPECT_EQ(TakeJournal(), (V{"Target.Down", "Target.Exit", "Target.BeginDrag", "Target.Drag",
                              "Target.Enter", "Target.Drag", "Target.Up", "Target.EndDrag"}));
}

TEST_F(PointerTest, ButtonClicksOnlyWhenInteractableAndReleasedOverIt) {
  auto* button = Get<Button>("Canvas/Button");
  auto clicks = [&] {
    V j = TakeJournal();
    return std::count(j.begin(), j.end(), "Button.Click");
  };
  At(0, -300, true);
  At(0, -300, false);
  EXPECT_EQ(clicks(), 1);
  // The label is hit first and hands the press to the button above it.
  At(60, -290, true);
  At(60, -290, false);
  EXPECT_EQ(clicks(), 1);
  // Released elsewhere, or dragged off and back: no click.
  At(0, -300, true);
  At(0, 0, false);
  EXPECT_EQ(clicks(), 0);
  At(0, -300, true);
  At(50, -300, true);
  At(0, -300, false);
  EXPECT_EQ(clicks(), 0);

  button->SetInteractable(false);
  At(0, -300, true);
  At(0, -300, false);
  EXPECT_EQ(clicks(), 0);
  // A non-interactable button still takes the press: nothing beneath it clicks.
  EXPECT_EQ(EventSystem::current()->Raycast(Screen(0, -300)), Find("Canvas/Button/Label"));
  button->SetInteractable(true);
  At(0, -300, true);
  At(0, -300, false);
  EXPECT_EQ(clicks(), 1);
}

TEST_F(PointerTest, AnObjectDeactivatedDuringItsPressGetsNothingAndThePressEnds) {
  At(-400, 0, true);
  At(-380, 0, true);
  Find("Canvas/Tool")->SetActive(false);
  At(-300, 0, true);
  At(-300, 0, false);
  EXPECT_EQ(Presses(), (V{"Tool.Down", "Tool.BeginDrag", "Tool.Drag"}));
  EXPECT_FALSE(EventSystem::current()->pressing());
  At(400, 0, true);
  At(400, 0, false);
  EXPECT_EQ(Presses(), (V{"Target.Down", "Target.Up", "Target.Click"}));
}

// Names of what the raycast finds at canvas points, over a scene built to make
// each ordering rule decide one point.
class RaycastTest : public EngineTest {
 protected:
  std::string At(Vec2 screen) {
    GameObject* g = EventSystem::current()->Raycast(screen);
    return g ? g->Path() : "-";
  }
};

TEST_F(RaycastTest, TopmostTargetWins) {
  auto img = [](const char* name, int x, int y, const char* more = "", const char* kids = "") {
    return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(, 0], "rect": {"size": [100, 100]}, )" + more +
           R"( "components": [{"type": "Image"}], "children": [)" + kids + "]}";
  };
  Load(R"({"objects": [
    {"name": "Back", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [)" +
       img("High", 600, 0) + R"(]},
    {"name": "UI", "components": [{"type": "Canvas"}], "children": [)" +
       img("Early", 0, 0) + "," + img("Late", 50, 0) + "," +
       img("Parent", 300, 0, "", img("Child", 0, 0).c_str()) + "," + img("Low", 600, 0) + "," +
       img("Flat", -300, 0, R"("scale": [0, 1, 1],)") + "," +
       img("Turned", -600, 0, R"("rotation": 45,)") + "," +
       R"({"name": "Ghost", "position": [300, 0, 0], "rect": {"size": [100, 100]},
           "components": [{"type": "Image", "raycastTarget": false}]},
          {"name": "Off", "position": [0, 300, 0], "rect": {"size": [100, 100]},
           "components": [{"type": "Image", "enabled": false}]},
          {"name": "Hidden", "active": false, "position": [0, 300, 0], "rect": {"size": [100, 100]},
           "components": [{"type": "Image"}]},
          {"name": "Inner", "components": [{"type": "Canvas", "sortingOrder": -1}], "children": [)" +
       img("Below", 0, -300) + R"(]},)" + img("Cover", 0, -300) + "," +
       R"({"name": "Nested", "components": [{"type": "Canvas"}], "children": [)" +
       img("Above", 0, 300) + "]}," + img("Under", 0, 300) + R"(]},
    {"name": "Loose", "position": [0, -500, 0], "rect": {"size": [100, 100]},
     "components": [{"type": "Image"}]}]})");
  Frames(1);
  struct Case {
    float x, y;
    const char* hit;
  };
  const Case cases[] = {
      {10, 0, "UI/Late"},           // later sibling over earlier
      {-40, 0, "UI/Early"},         // only the earlier one there
      {300, 0, "UI/Parent/Child"},  // child over parent; the later Ghost is no target
      {340, 40, "UI/Parent/Child"},
      {600, 0, "Back/High"},        // higher sorting order wins over hierarchy and load order
      {-300, 0, "-"},               // scaled to nothing in x: no hit, not everywhere
      {0, 300, "UI/Nested/Above"},  // a nested canvas lies above its parent's graphics
      {0, -300, "UI/Cover"},        // ... unless its sorting order puts it below
      {-600, 68, "UI/Turned"},      // inside the turned square's corner
      {-550, 50, "-"},              // inside its unturned box, outside the square
      {0, -500, "-"},               // a graphic outside every canvas
      {0, 51, "-"},                 // just outside Early's edge
      {-10, 50, "UI/Early"},        // edges count
  };
  for (const Case& c : cases) EXPECT_EQ(At({c.x + 960, c.y + 540}), c.hit) << c.x << "," << c.y;

  // At equal order the later-loaded canvas is on top.
  Load(R"({"objects": [{"name": "Popup", "components": [{"type": "Canvas"}], "children": [)" +
           img("Sheet", 0, 0) + "]}]}",
       "Popup", LoadSceneMode::Additive);
  EXPECT_EQ(At({960, 540}), "Popup/Sheet");
  Find("Popup")->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(At({960, 540}), "UI/Late");
}

TEST_F(RaycastTest, CameraCanvasFollowsItsCamera) {
  Load(R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [1000, 200, -10],
     "components": [{"type": "Camera", "orthographicSize": 1080}]},
    {"name": "UI", "components": [{"type": "Canvas", "renderMode": "ScreenSpaceCamera",
                                   "worldCamera": "Cam"}],
     "children": [{"name": "Corner", "position": [800, 400, 0], "rect": {"size": [100, 100]},
                   "components": [{"type": "Image"}]},
                  {"name": "Inner", "components": [{"type": "Canvas"}],
                   "children": [{"name": "Mid", "rect": {"size": [100, 100]},
                                 "components": [{"type": "Image"}]}]}]}]})");
  Frames(1);
  // The canvas keeps its reference-pixel layout on screen wherever the camera is
  // and whatever its size; the nested canvas sees the pointer the same way.
  EXPECT_EQ(At({960 + 800, 540 + 400}), "UI/Corner");
  EXPECT_EQ(At({960, 540}), "UI/Inner/Mid");
  Find("Cam")->transform.SetLocalPosition({-5000, 0, -10});
  EXPECT_EQ(At({960 + 800, 540 + 400}), "UI/Corner");
  EXPECT_EQ(At({960 + 800, 540 - 400}), "-");
}

TEST_F(RaycastTest, AnchoredUiKeepsToTheScreenEdgesAtEveryShape) {
  Load(R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographicSize": 1080}]},
    {"name": "UI", "components": [{"type": "Canvas", "renderMode": "ScreenSpaceCamera",
                                   "worldCamera": "Cam"}],
     "children": [
       {"name": "Panel", "rect": {"size": [400, 400]}, "components": [{"type": "Image"}]},
       {"name": "Pause", "position": [80, -80, 0], "rect": {"size": [120, 120], "anchor": [0, 1]},
        "components": [{"type": "Image"}]},
       {"name": "Layer", "rect": {"size": [1920, 1080], "anchor": "stretch"}, "children": [
         {"name": "Done", "position": [-80, 80, 0],
          "rect": {"size": [120, 120], "anchorMin": [1, 0], "anchorMax": [1, 0]},
          "components": [{"type": "Image"}],
          "children": [{"name": "Tick", "position": [0, 100, 0], "rect": {"size": [60, 60]},
                        "components": [{"type": "Image"}]}]}]}]}]})");
  Frames(1);
  for (auto [w, h] : {std::pair{1920, 1080}, {2560, 1080}, {2340, 1080}, {2048, 1536}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Screen::SetSize(w, h);
    Vec2 lo = Screen::viewMin(), hi = lo + Screen::viewSize();
    EXPECT_EQ(Find("UI")->transform.size(), Screen::viewSize());
    EXPECT_EQ(At({lo.x + 80, hi.y - 80}), "UI/Pause");
    EXPECT_EQ(Find("UI/Layer")->transform.size(), Screen::viewSize())
        << "a stretched layer fills it";
    EXPECT_EQ(At({hi.x - 80, lo.y + 80}), "UI/Layer/Done") << "anchored inside the layer";
    EXPECT_EQ(At({hi.x - 80, lo.y + 180}), "UI/Layer/Done/Tick") << "children move with it";
    EXPECT_EQ(At({960, 540}), "UI/Panel");
    // The anchored position is the offset from the corner, whatever the screen.
    EXPECT_EQ(Find("UI/Pause")->transform.anchoredPosition(), (Vec2{80, -80}));
    // The camera shows more of the world at the sides, never less: the screen's
    // left edge is further out than the reference area's.
    Camera* cam = Camera::main();
    EXPECT_FLOAT_EQ(cam->ScreenToWorldPoint({lo.x, 540, 0}).x, (lo.x - 960) * 2);
    EXPECT_FLOAT_EQ(cam->ViewportToScreenPoint({0, 1, 0}).y, hi.y);
  }
  // Placing an anchored object by its world position, or moving it to another
  // parent, keeps it where it is and its anchored position follows.
  GameObject* pause = Find("UI/Pause");
  Vec3 was = pause->transform.position();
  pause->transform.SetPosition(was + Vec3{20, 0, 0});
  EXPECT_NEAR(pause->transform.anchoredPosition().x, 90, 1e-3) << "the canvas is scaled by 2";
  pause->SetParent(Find("UI/Panel"));
  EXPECT_NEAR(pause->transform.position().x, was.x + 20, 1e-2);
  pause->transform.SetAnchor({0.5f, 0.5f});
  EXPECT_NEAR(pause->transform.position().x, was.x + 20, 1e-2);
}

TEST_F(RaycastTest, AnchorsOutsideTheParentOrPartStretchesAreLoadErrors) {
  auto errors = [&](const std::string& rect) {
    return Join(LoadErrors(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}],
      "children": [{"name": "B", "rect": )" +
                           rect + "}]}]}"));
  };
  EXPECT_THAT(errors(R"({"anchor": [1.5, 0]})"), ::testing::HasSubstr("outside the parent"));
  EXPECT_THAT(errors(R"({"anchorMin": [0, 0], "anchorMax": [1, 0.5]})"),
              ::testing::HasSubstr("only one point or the whole parent"));
  EXPECT_THAT(errors(R"({"anchorMin": [0, 0]})"), ::testing::HasSubstr("needs \"anchorMax\""));
}

class CrossFadeTest : public EngineTest {
 protected:
  Graphic* Cover() {
    Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
      {"name": "Cover", "components": [{"type": "Image"}]}]}]})");
    return Get<Image>("UI/Cover");
  }
};

TEST_F(CrossFadeTest, UnscaledFadeRunsAtTimeScaleZeroAndAScaledOneWaits) {
  Graphic* g = Cover();
  engine_.SetTimeScale(0);
  g->CrossFadeAlpha(0, 1, true);
  Seconds(0.5);
  EXPECT_NEAR(g->alphaMultiplier(), 0.5f, 0.02f);
  g->CrossFadeAlpha(1, 1, false);  // takes over from 0.5
  Seconds(0.5);
  EXPECT_NEAR(g->alphaMultiplier(), 0.5f, 0.02f);
  engine_.SetTimeScale(1);
  Seconds(0.5);
  EXPECT_NEAR(g->alphaMultiplier(), 0.75f, 0.02f);
  Seconds(0.55);
  EXPECT_EQ(g->alphaMultiplier(), 1.0f);
  EXPECT_FALSE(g->isCrossFading());
}

TEST_F(CrossFadeTest, AFadeRestartedAfterAJumpInTheSameFrameRunsOnce) {
  Graphic* g = Cover();
  g->CrossFadeAlpha(0, 1, true);
  Frames(1);
  g->CrossFadeAlpha(0, 0, true);  // jumps; the old entry is still listed this frame
  g->CrossFadeAlpha(1, 1, true);
  Seconds(0.5);
  EXPECT_NEAR(g->alphaMultiplier(), 0.5f, 0.02f);
}

}  // namespace
}  // namespace ht::test
