// Whether a window must draw again: every change the renderer would show moves
// the picture's fingerprint, what it would not show leaves it alone, whatever
// animates keeps frames coming, and the real idle screens settle.
#include "engine/picture.h"

#include <functional>
#include <limits>

#include "engine/behaviour.h"
#include "engine/camera.h"
#include "engine/component_tween.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/sprite_renderer.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// The fixture gives this sprite to both Rock and Panel, and the sprite-swap cases load the other
// one. The two must be different art, or those swaps would change nothing.
constexpr const char* kSpriteA = "Art/UI/button_home";
constexpr const char* kSpriteB = "Art/UI/button_no";

// A camera, a world sprite, a stopped particle system, and a canvas with a
// panel image, a filled bar inside it and a label.
const char* kFixture = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Rock", "position": [10, 20, 0],
   "components": [{"type": "SpriteRenderer", "sprite": "Art/UI/button_home"}]},
  {"name": "Sparks", "components": [{"type": "ParticleSystem", "playOnAwake": false,
                                     "loop": false, "burstCount": 5, "emissionRate": 0}]},
  {"name": "Canvas", "rect": {"size": [1920, 1080]}, "components": [{"type": "Canvas"}],
   "children": [
    {"name": "Panel", "rect": {"size": [400, 300]},
     "components": [{"type": "Image", "sprite": "Art/UI/button_home"}, {"type": "Button"}],
     "children": [
      {"name": "Bar", "position": [0, -100, 0], "rect": {"size": [200, 20]},
       "components": [{"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal",
                       "fillAmount": 0.5}]},
      {"name": "Label", "position": [0, 100, 0], "rect": {"size": [300, 60]},
       "components": [{"type": "Text", "text": "1", "fontSize": 40}]}]}]}]})";

// Public, so that the tables' cases can reach the fixture.
class PictureTest : public EngineTest {
 public:
  using EngineTest::engine_;
  using EngineTest::Find;
  using EngineTest::Frames;
  using EngineTest::Get;
  using EngineTest::Load;
  // These accessors look the component up by path on each call and keep no pointer, so a case run
  // after another Load gets the component of the newly loaded fixture.
  Image* Panel() { return Get<Image>("Canvas/Panel"); }
  Image* Bar() { return Get<Image>("Canvas/Panel/Bar"); }
  Text* Label() { return Get<Text>("Canvas/Panel/Label"); }
  SpriteRenderer* Rock() { return Get<SpriteRenderer>("Rock"); }
  Camera* Cam() { return Get<Camera>("Main Camera"); }
  // Whether `change` followed by a frame moves the fingerprint.
  bool Shows(const std::function<void()>& change) {
    // Samples, applies the change, runs one frame and samples again. The frame counts as well as
    // the change: if something is already animating, this returns true whatever `change` does, so
    // callers let the picture settle first. An empty `change` asks whether a frame alone moves the
    // fingerprint.
    uint64_t before = SamplePicture().fingerprint;
    change();
    Frames(1);
    return SamplePicture().fingerprint != before;
  }
};

// One table row, shared by the changes that must show and the animations that must keep frames
// coming. `what` names the row in failure messages; `apply` is handed the running test and does
// the change.
struct Change {
  const char* what;
  std::function<void(PictureTest&)> apply;
};

TEST_F(PictureTest, EveryChangeTheRendererWouldShowMovesTheFingerprint) {
  // The rows capture this lambda by reference, which holds because the table is local and is used
  // up before the function returns.
  auto obj = [](PictureTest& t, const char* path) { return t.engine_.Find(path); };
  const std::vector<Change> changes = {
      {"position",
       [&](PictureTest& t) {
         auto& tr = obj(t, "Canvas/Panel")->transform;
         // An offset from the current position, so the value differs from the old one wherever the
         // panel stands.
         tr.SetLocalPosition(tr.localPosition() + Vec3{1, 0, 0});
       }},
      {"rotation",
       [&](PictureTest& t) {
         auto& tr = obj(t, "Canvas/Panel")->transform;
         // Only z gets a new angle; x and y are written back as they were, so the rotation in the
         // plane is the one thing that differs.
         tr.SetLocalEulerAngles({tr.localEulerAngles().x, tr.localEulerAngles().y, 5});
       }},
      {"scale",
       [&](PictureTest& t) {
         auto& tr = obj(t, "Canvas/Panel")->transform;
         tr.SetLocalScale({tr.localScale().x, 0.9f, tr.localScale().z});
       }},
      {"a parent's move",
       [&](PictureTest& t) {
         // The change is to the canvas's x scale, and Panel, Bar and Label all hang beneath it.
         auto& tr = obj(t, "Canvas")->transform;
         tr.SetLocalScale({2, tr.localScale().y, tr.localScale().z});
       }},
      {"rect size",
       [&](PictureTest& t) {
         // One unit wider than the fixture's 200 by 20, so a difference that small has to count.
         obj(t, "Canvas/Panel/Bar")->transform.SetSize({201, 20});
       }},
      {"rect pivot",
       [&](PictureTest& t) {
         // The fixture names no pivot for Bar, so this row relies on the default being something
         // other than (0, 0.5). The anchor row below relies on its default in the same way.
         obj(t, "Canvas/Panel/Bar")->transform.SetPivot({0, 0.5f});
       }},
      {"rect anchor",
       [&](PictureTest& t) {
         obj(t, "Canvas/Panel/Bar")->transform.SetAnchor({0, 0});
       }},
      {"image colour", [](PictureTest& t) { t.Panel()->color.g = 0.5f; }},
      {"image alpha fade jump", [](PictureTest& t) { t.Panel()->CrossFadeAlpha(0.3f, 0, true); }},
      {"image sprite", [](PictureTest& t) { t.Panel()->sprite = Resources::LoadSprite(kSpriteB); }},
      {"image sprite cleared", [](PictureTest& t) { t.Panel()->sprite = Sprite(); }},
      {"preserve aspect", [](PictureTest& t) { t.Panel()->preserveAspect = true; }},
      {"fill amount", [](PictureTest& t) { t.Bar()->fillAmount = 0.51f; }},
      {"fill method", [](PictureTest& t) { t.Bar()->fillMethod = FillMethod::Radial360; }},
      {"fill origin", [](PictureTest& t) { t.Bar()->fillOrigin = 1; }},
      {"fill direction", [](PictureTest& t) { t.Bar()->fillClockwise = false; }},
      {"image type", [](PictureTest& t) { t.Bar()->type = ImageType::Simple; }},
      {"text", [](PictureTest& t) { t.Label()->SetText("2"); }},
      {"font size", [](PictureTest& t) { t.Label()->fontSize = 41; }},
      {"alignment", [](PictureTest& t) { t.Label()->alignment = TextAnchor::LowerRight; }},
      {"text colour", [](PictureTest& t) { t.Label()->color.a = 0.5f; }},
      {"component disabled", [](PictureTest& t) { t.Label()->SetEnabled(false); }},
      {"component added", [&](PictureTest& t) { obj(t, "Canvas")->AddComponent<Image>(); }},
      {"component destroyed", [](PictureTest& t) { Destroy(t.Bar()); }},
      {"object deactivated", [&](PictureTest& t) { obj(t, "Canvas/Panel/Bar")->SetActive(false); }},
      {"object destroyed", [&](PictureTest& t) { Destroy(obj(t, "Canvas/Panel/Label")); }},
      {"object created", [&](PictureTest& t) { obj(t, "Canvas/Panel")->CreateChild("New"); }},
      {"object copied", [&](PictureTest& t) { Instantiate(obj(t, "Canvas/Panel/Bar")); }},
      {"sibling order", [&](PictureTest& t) { obj(t, "Canvas/Panel/Bar")->SetAsLastSibling(); }},
      {"re-parented",
       [&](PictureTest& t) { obj(t, "Canvas/Panel/Bar")->SetParent(obj(t, "Canvas")); }},
      {"sprite renderer sprite",
       [](PictureTest& t) { t.Rock()->sprite = Resources::LoadSprite(kSpriteB); }},
      {"sprite renderer colour", [](PictureTest& t) { t.Rock()->color.r = 0.2f; }},
      {"sprite renderer flip", [](PictureTest& t) { t.Rock()->flipX = true; }},
      {"sorting order", [](PictureTest& t) { t.Rock()->sortingOrder = 4; }},
      {"sorting layer", [](PictureTest& t) { t.Rock()->sortingLayerName = "Foreground"; }},
      {"draw mode", [](PictureTest& t) { t.Rock()->drawMode = SpriteDrawMode::Sliced; }},
      {"world object moved",
       [&](PictureTest& t) {
         // Rock keeps its x and y and goes from z 0 to 1, so depth alone must move the
         // fingerprint.
         auto& tr = obj(t, "Rock")->transform;
         tr.SetLocalPosition({tr.localPosition().x, tr.localPosition().y, 1});
       }},
      {"camera moved",
       [](PictureTest& t) {
         auto& tr = t.Cam()->transform();
         tr.SetLocalPosition({30, tr.localPosition().y, tr.localPosition().z});
       }},
      {"camera size", [](PictureTest& t) { t.Cam()->orthographicSize = 600; }},
      {"camera background", [](PictureTest& t) { t.Cam()->backgroundColor.b = 1; }},
      {"canvas order", [](PictureTest& t) { t.Get<Canvas>("Canvas")->sortingOrder = 3; }},
      {"particles emitted", [](PictureTest& t) { t.Get<ParticleSystem>("Sparks")->Play(); }},
      {"screen resized", [](PictureTest&) { Screen::SetSize(1000, 1000); }},
      {"scene loaded",
       [](PictureTest& t) {
         // The new scene is added beside the fixture and holds one object with no components, so a
         // load must count even when it brings nothing to draw.
         t.Load(R"({"objects": [{"name": "Other"}]})", "Other", LoadSceneMode::Additive);
       }},
      {"redraw requested", [](PictureTest&) { RequestRedraw(); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    // Reloading for every row keeps the rows independent: an object destroyed or disabled by one
    // is back for the next.
    Load(kFixture);
    // These frames run before the first sample, so that what follows from loading is not mistaken
    // for the effect of the change.
    Frames(2);
    EXPECT_TRUE(Shows([&] { c.apply(*this); })) << c.what << " left the picture as it was";
  }
}

TEST_F(PictureTest, WhatTheRendererWouldNotShowLeavesTheFingerprint) {
  // `setup` may change the picture; only `change` and the frames after it count.
  struct Quiet {
    // A row here has two steps, because some changes go unseen only once something has been
    // hidden. `setup` does the hiding and `change` is what gets measured.
    const char* what;
    std::function<void(PictureTest&)> setup, change;
  };
  auto none = [](PictureTest&) {};
  const std::vector<Quiet> quiet = {
      {"a frame with nothing moving", none, none},
      {"a value written again", none, [](PictureTest& t) { t.Bar()->fillAmount = 0.5f; }},
      {"a text set to itself", none, [](PictureTest& t) { t.Label()->SetText("1"); }},
      {"a button made inactive", none,
       [](PictureTest& t) { t.Get<Button>("Canvas/Panel")->interactable = false; }},
      {"a raycast flag", none, [](PictureTest& t) { t.Panel()->raycastTarget = false; }},
      {"a tag", none, [](PictureTest& t) { t.engine_.Find("Canvas/Panel")->tag = "Player"; }},
      {"a disabled image recoloured", [](PictureTest& t) { t.Bar()->SetEnabled(false); },
       [](PictureTest& t) { t.Bar()->color.r = 0; }},
      {"an inactive object moved",
       [](PictureTest& t) { t.engine_.Find("Canvas/Panel/Label")->SetActive(false); },
       [](PictureTest& t) {
         // The object was deactivated in `setup`, so this needs Find to return inactive objects
         // too: the result is used without a null check.
         auto& tr = t.engine_.Find("Canvas/Panel/Label")->transform;
         tr.SetLocalPosition({99, tr.localPosition().y, tr.localPosition().z});
       }},
  };
  for (const Quiet& q : quiet) {
    Load(kFixture);
    Frames(2);
    q.setup(*this);
    // Absorbs the effect of `setup` before Shows takes its first sample. Without it, disabling Bar
    // could be counted against the recolouring that follows.
    Frames(1);
    EXPECT_FALSE(Shows([&] { q.change(*this); })) << q.what << " asked for a redraw";
    Frames(3);
    // An empty change after three more frames catches an effect that arrives late or goes on
    // repeating, which the single frame above would miss.
    EXPECT_FALSE(Shows([] {})) << q.what << ": the picture kept changing";
    EXPECT_FALSE(SamplePicture().moving) << q.what;
  }
}

TEST_F(PictureTest, WhateverAnimatesKeepsFramesComingEvenWhileItLooksStill) {
  const std::vector<Change> movers = {
      {"a tween waiting out its delay",
       [](PictureTest& t) {
         // With a delay of 5 seconds the tween has not begun to move Rock when the check is made
         // two frames later, yet it must already count as moving.
         Tween::MoveTo(t.engine_.Find("Rock"),
                       TweenArgs{{"position", Vec3{50, 0, 0}}, {"time", 1.0f}, {"delay", 5.0f}});
       }},
      {"a looping component tween",
       [](PictureTest& t) {
         auto* pulse = t.engine_.Find("Canvas/Panel")->AddComponent<TweenScale>();
         pulse->to = {1.1f, 1.1f, 1};
         pulse->style = TweenStyle::pingPong;
       }},
      {"a cross-fade", [](PictureTest& t) { t.Panel()->CrossFadeAlpha(0, 2, false); }},
      {"a playing animator",
       [](PictureTest& t) {
         auto* a = t.engine_.Find("Rock")->AddComponent<Animator>();
         AnimatorState s;
         s.name = "Blink";
         s.frames = {Resources::LoadSprite(kSpriteA), Resources::LoadSprite(kSpriteB)};
         s.frameTime = 10;  // one frame shown for long: still, yet playing
         a->states = {s};
         // The animator was added before it had any states. Switching it off and on gives it an
         // enable with Blink already in its list.
         a->SetEnabled(false);
         a->SetEnabled(true);
       }},
      {"live particles", [](PictureTest& t) { t.Get<ParticleSystem>("Sparks")->Play(); }},
  };
  // A baseline before any mover is started, showing that the flag is not simply always set.
  EXPECT_FALSE(SamplePicture().moving);
  for (const Change& c : movers) {
    Load(kFixture);
    Frames(2);
    c.apply(*this);
    // The check comes two frames after the start, so the animation must still be reported once it
    // is under way. Sparks emits one burst of 5 and does not loop, so its particles have to
    // outlive these frames.
    Frames(2);
    EXPECT_TRUE(SamplePicture().moving) << c.what;
  }
  // Once the tween is over the screen is still again.
  Load(kFixture);
  Frames(2);
  Tween::MoveTo(Find("Rock"), Vec3{50, 0, 0}, 0.2f);
  // Halfway through the 0.2 second tween. The next wait brings the total to 0.3 seconds, past its
  // end, so the flag must have dropped by then.
  Seconds(0.1);
  EXPECT_TRUE(SamplePicture().moving);
  Seconds(0.2);
  EXPECT_FALSE(SamplePicture().moving);
}

// The screens a child rests on. A perpetual animation here keeps the window
// drawing at the full rate; one added on purpose belongs with the busy screens.
TEST_F(PictureTest, TheIdleHubAndMiniGameMenuSettle) {
  for (const char* name : {"LevelSelectionScreen", "MiniGameSelection"}) {
    SCOPED_TRACE(name);
    // These are the game's own scenes, loaded by name. A failed load ends the whole test here, so
    // the second screen is not tried if the first is absent.
    ASSERT_NE(engine_.scenes().LoadSceneNow(name), nullptr);
    // Eight seconds for whatever plays on arrival to finish; anything still running at the later
    // sample, ten seconds in, fails the test.
    Seconds(8);
    PictureState first = SamplePicture();
    Seconds(2);
    PictureState later = SamplePicture();
    // `mover` is the component to blame and may be null. In that case the message puts it down to
    // a tween, which has no component to name.
    EXPECT_FALSE(later.moving) << (later.mover ? later.mover->gameObject()->Path() + " " +
                                                     later.mover->typeName() + " keeps moving"
                                               : "a tween keeps running");
    // Complements the flag: it catches a picture that changed between the two samples though
    // nothing reports itself as moving.
    EXPECT_EQ(first.fingerprint, later.fingerprint) << name << " keeps changing";
  }
}

}  // namespace
}  // namespace ht::test
