// The syringe with its two injection sites and the oxygen cylinder on a small
// treatment scene: the syringe is the first step, the cylinder the second and
// the third.
#include <functional>

#include "engine/component_tween.h"
#include "engine/input.h"
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tools/injection_collider.h"
#include "gameplay/tools/oxygen_injection_tools.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// Sites high on the left and right, the mouth (the cylinder's target) in the
// middle, the tray low in the middle and bar3 low on the right.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main", "components": [{"type": "GameplayMainManager", "bar3": "Canvas/Bar3",
    "bottomTools": [null, null, null, null, null, null, null, "Canvas/Tray/InjectionTool",
                    null, null, null, null, null, null, "Canvas/Bar3/CylinderOxygenTool"],
    "scaleDuration": 0.5,
    "sequences": [{"steps": [{"toolsName": "Injection"}, {"toolsName": "CylinderOxygen"},
                             {"toolsName": "CylinderOxygen"}]}]}]},
  {"name": "Canvas", "rect": {"size": [1920, 1080]}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Site1", "tag": "InjectionCollider", "position": [-300, 200, 0],
     "rect": {"size": [80, 80]}, "components": [{"type": "Image"},
       {"type": "BoxCollider2D", "isTrigger": true},
       {"type": "InjectionCollider", "hint": "Canvas/Hints/hint1"}]},
    {"name": "Site2", "tag": "InjectionCollider", "position": [300, 200, 0],
     "rect": {"size": [80, 80]}, "components": [{"type": "Image"},
       {"type": "BoxCollider2D", "isTrigger": true},
       {"type": "InjectionCollider", "hint": "Canvas/Hints/hint2"}]},
    {"name": "Mouth", "tag": "OxygenCylinderCollider", "position": [0, 0, 0],
     "rect": {"size": [300, 160]}, "components": [{"type": "BoxCollider2D", "isTrigger": true}]},
    {"name": "Stream", "active": false}, {"name": "Sparkle", "active": false},
    {"name": "Moveable"},
    {"name": "Hints", "active": false, "children": [{"name": "hint1"}, {"name": "hint2"}]},
    {"name": "OxygenHint", "active": false},
    {"name": "Tray", "position": [0, -400, 0], "children": [
      {"name": "InjectionTool", "active": false, "rect": {"size": [100, 160]}, "components": [
        {"type": "Image"}, {"type": "TweenScale", "enabled": false},
        {"type": "BoxCollider2D", "isTrigger": true, "enabled": false, "useRect": false,
         "size": [40, 40]},
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "InjectionTool", "moveableParent": "Canvas/Moveable",
         "stationaryParent": "Canvas/Tray", "hint": "Canvas/Hints",
         "stationaryGO": "Canvas/Tray/InjectionTool/Rest",
         "moveableGO": "Canvas/Tray/InjectionTool/Held",
         "syrumGO": "Canvas/Tray/InjectionTool/Held/Serum",
         "injectionHandle": "Canvas/Tray/InjectionTool/Held/Handle",
         "finishParticle": "Canvas/Sparkle"}],
       "children": [{"name": "Rest"}, {"name": "Held", "active": false, "children": [
         {"name": "Serum", "components": [{"type": "Image", "imageType": "Filled",
                                           "fillMethod": "Vertical", "fillAmount": 0}]},
         {"name": "Handle", "position": [0, -46, 0]}]}]}]},
    {"name": "Bar3", "position": [400, -380, 0], "children": [
      {"name": "CylinderOxygenTool", "position": [340, 0, 0], "rect": {"size": [100, 160]},
       "components": [{"type": "Image"}, {"type": "TweenScale", "enabled": false},
        {"type": "BoxCollider2D", "isTrigger": true, "enabled": false, "useRect": false,
         "size": [40, 40]},
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "CylinderOxygenTool", "moveableParent": "Canvas/Moveable",
         "stationaryParent": "Canvas/Tray", "bar3": "Canvas/Bar3", "hint": "Canvas/OxygenHint",
         "oxygenParticles": "Canvas/Stream", "finishParticle": "Canvas/Sparkle"}]}]}]}]})";

// Plays the syringe and the oxygen cylinder in a running engine by calling their pointer and drag
// methods directly, then reads the tools' state, the scene tree, the sounds and the log. SetUp
// leaves the syringe as the current tool. DragTo carries a tool from where it stands to a canvas
// point, InjectAt adds the press and the wait for the way home, and RunUntil steps the engine
// until a stage ends. The tools work over many frames, so the order of waits and checks is part of
// each test.
class OxygenInjectionTest : public EngineTest {
 protected:
  // The sound scene goes in first because the tests read SoundController::Instance(), and the
  // treatment scene is then added beside it. The two frames give the manager time to select the
  // first step's tool before the last check reads it.
  void SetUp() override {
    ASSERT_NE(engine_.scenes().LoadSceneNow("SoundController"), nullptr);
    Load(kScene, "Treatment", LoadSceneMode::Additive);
    Frames(2);
    main = Get<GameplayMainManager>("Main");
    syringe = Get<InjectionTool>("Canvas/Tray/InjectionTool");
    cylinder = Get<CylinderOxygenTool>("Canvas/Bar3/CylinderOxygenTool");
    sound = SoundController::Instance();
    ASSERT_NE(syringe, nullptr);
    // Tool numbers are places in bottomTools, counted from 0: seven nulls stand before the
    // syringe, so it is 7, and the cylinder is 14.
    ASSERT_EQ(main->currentSelectedTool, 7);
  }
  // Canvas points count from the centre and pointer positions from a corner, so half of 1920 x
  // 1080 is added: the first site at (-300, 200) becomes the pointer position (660, 740).
  void PointAt(float x, float y) {
    Input::SetPointer({x + 960, y + 540}, true);
    Frames(1);
  }
  // Picks a tool up in its home and drags it to a canvas point.
  template <class Tool>
  void DragTo(Tool* tool, float x, float y) {
    // The home is read afresh on each call, so a tool still on its way back would be picked up at
    // a passing point.
    Vec3 home = tool->transform().position();
    PointAt(home.x, home.y);
    tool->ObjectBeginDrag();
    PointAt(x, y);
    tool->ObjectDrag();
    // Callers read isCollided and canMove right after DragTo, so this frame is needed for the
    // contact with the target to be noticed.
    Frames(1);
  }
  // Runs frames until `done` holds; false when `limit` seconds pass first.
  bool RunUntil(const std::function<bool()>& done, double limit) {
    // The condition is tested before the clock and before any frame, so one that already holds
    // returns true at once. The limit is in engine seconds and can be overrun by about one frame.
    double end = engine_.time() + limit;
    while (!done()) {
      if (engine_.time() > end) return false;
      Frames(1);
    }
    return true;
  }
  // The plunger's height inside the held syringe: -46 at rest, as the scene places it, and lower
  // as the injection goes on.
  float HandleY() { return syringe->injectionHandle->transform.localPosition().y; }
  // The fill the player sees on the serum image. The tests check it apart from fillAmountSyrum,
  // the tool's own number, because both have to return to 0.
  float Fill() { return syringe->imgOfSyrum->fillAmount; }
  // Places the syringe on a site, presses it and waits until it is home again.
  void InjectAt(float x, float y) {
    DragTo(syringe, x, y);
    // A failed ASSERT in here leaves only this helper, not the test that called it.
    ASSERT_TRUE(syringe->isCollided);
    // Lets the move onto the site and its bounce finish before the press.
    Seconds(1.0);
    syringe->ObjectPointerDown();
    ASSERT_TRUE(syringe->isPressed);
    ASSERT_TRUE(RunUntil([&] { return !syringe->isPressed; }, 10));
  }

  // Borrowed from the loaded scenes and looked up again by SetUp for each test; nothing here is
  // deleted by the fixture.
  GameplayMainManager* main = nullptr;
  InjectionTool* syringe = nullptr;
  CylinderOxygenTool* cylinder = nullptr;
  SoundController* sound = nullptr;
};

// Follows one injection from contact to rest: snap to the site, press, fade and fill, site
// removed, sparkle, way home, reset. Each RunUntil waits for the end of one stage, and its limit
// bounds how long that stage may take.
TEST_F(OxygenInjectionTest, TheSyringeSitsOnASiteAndThePressInjectsAndSendsItHomeReady) {
  DragTo(syringe, -300, 200);
  EXPECT_TRUE(syringe->isCollided);
  EXPECT_EQ(syringe->count, 1);
  EXPECT_FALSE(syringe->canMove);
  EXPECT_TRUE(main->toolSelected);
  EXPECT_EQ(syringe->otherGO.get(), Find("Canvas/Site1"));
  EXPECT_TRUE(sound->_puttingTeethBack->isPlaying());
  EXPECT_TRUE(syringe->moveableGO->activeSelf());
  // The site's own hand goes for good; the other site's stays.
  Frames(1);
  // Find also reaches inactive objects, as hint2 under the hidden Hints shows, so a null here
  // means the hint is gone and not just hidden.
  EXPECT_EQ(Find("Canvas/Hints/hint1"), nullptr);
  EXPECT_NE(Find("Canvas/Hints/hint2"), nullptr);
  EXPECT_FALSE(Find("Canvas/Hints")->activeSelf());
  Seconds(1.0);
  Vec3 at = syringe->transform().localPosition();
  // The syringe does not centre on the site but rests beside it: (-300, 200) shifted by (-47, -76)
  // gives (-347, 124). Its tilt of -30 degrees reads as 330, since the angle is given between 0
  // and 360.
  EXPECT_NEAR(at.x, -347, 1e-2);
  EXPECT_NEAR(at.y, 124, 1e-2);
  EXPECT_NEAR(syringe->transform().localEulerAngles().z, 330, 1e-2);
  EXPECT_NEAR(syringe->transform().localScale().x, 1, 1e-3);  // the arrival bounce is over

  syringe->ObjectPointerDown();
  EXPECT_TRUE(syringe->isPressed);
  EXPECT_TRUE(sound->_injection->isPlaying());
  // The site fades on unscaled time: a paused game does not hold it.
  engine_.SetTimeScale(0);
  engine_.RunFor(2.05);
  engine_.SetTimeScale(1);
  EXPECT_NEAR(Get<Image>("Canvas/Site1")->alphaMultiplier(), 0, 1e-3);
  // The image rises by 0.01 a tick, and the 1e-4 of slack accepts a float sum that ends just under
  // the target. At the end the serum stands at 0.85 and the plunger has gone down 85, from -46 to
  // -131.
  ASSERT_TRUE(RunUntil([&] { return Fill() >= InjectionTool::kTicks * 0.01f - 1e-4f; }, 5));
  EXPECT_NEAR(syringe->fillAmountSyrum, 0.85f, 1e-4);
  EXPECT_NEAR(HandleY(), -46 - 85, 1e-3);
  // The site is already invisible but has to outlast the filling; it is removed only afterwards,
  // within the 1.2 seconds allowed next.
  ASSERT_NE(Find("Canvas/Site1"), nullptr);
  ASSERT_TRUE(RunUntil([&] { return Find("Canvas/Site1") == nullptr; }, 1.2));
  EXPECT_TRUE(Find("Canvas/Sparkle")->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return !Find("Canvas/Sparkle")->activeSelf(); }, 2.1));
  EXPECT_TRUE(syringe->stationaryGO->activeSelf());
  EXPECT_FALSE(syringe->moveableGO->activeSelf());
  EXPECT_EQ(syringe->gameObject()->parent()->name, "Tray");
  // isPressed stays true past the sparkle and through the way home, so it marks the whole
  // injection and not just the finger's touch. InjectAt relies on this to know when the syringe is
  // back.
  ASSERT_TRUE(RunUntil([&] { return !syringe->isPressed; }, 1.1));
  EXPECT_FALSE(syringe->isCollided);
  EXPECT_FALSE(syringe->_boxCollider2D->enabled());
  EXPECT_TRUE(sound->_doneEffect->isPlaying());
  EXPECT_NEAR(syringe->transform().localPosition().x, 0, 1e-3);
  EXPECT_NEAR(syringe->transform().localEulerAngles().z, 0, 1e-2);
  // Ready for the other site, from an empty syringe.
  EXPECT_TRUE(syringe->canMove);
  EXPECT_EQ(syringe->fillAmountSyrum, 0);
  EXPECT_EQ(Fill(), 0);
  EXPECT_EQ(HandleY(), -46);
  // One site of two is done, so the step must not have ended yet.
  EXPECT_EQ(main->currentStep, 0);
  EXPECT_FALSE(log_.Contains("Tool done"));
}

// A press counts only when the syringe sits on a site, is the current tool and is not already
// injecting. Each condition is broken in turn while the others are left as they are.
TEST_F(OxygenInjectionTest, PressesOffASiteDuringAnInjectionOrOutOfTurnAreIgnored) {
  syringe->ObjectPointerDown();  // still in the tray
  EXPECT_FALSE(syringe->isPressed);
  DragTo(syringe, -300, 200);
  // Any number but the syringe's own 7 would do; place 8 in bottomTools is empty.
  main->currentSelectedTool = 8;
  syringe->ObjectPointerDown();
  EXPECT_FALSE(syringe->isPressed);
  main->currentSelectedTool = 7;
  syringe->ObjectPointerDown();
  ASSERT_TRUE(syringe->isPressed);
  Seconds(0.5);
  syringe->ObjectPointerDown();  // a second press does not start a second injection
  ASSERT_TRUE(RunUntil([&] { return Find("Canvas/Site1") == nullptr; }, 5));
  // A second injection running beside the first would carry the serum past 0.85 or the plunger
  // below -131, so the unchanged end values show that only one ran.
  EXPECT_NEAR(syringe->fillAmountSyrum, 0.85f, 1e-4);
  EXPECT_NEAR(HandleY(), -46 - 85, 1e-3);
  ASSERT_TRUE(RunUntil([&] { return !syringe->isPressed; }, 10));
  EXPECT_EQ(HandleY(), -46);
}

// The two sites are used one after the other, with a failed drag between them. The failed drag
// must wake the pulse without counting as a site, so count is 2 at the end and not 3.
TEST_F(OxygenInjectionTest, TheSecondSiteEndsTheStepAndThePulseWakesOnlyOnAnEarlyRelease) {
  InjectAt(-300, 200);
  TweenScale* pulse = syringe->_tweenScaleOfTool.get();
  EXPECT_FALSE(pulse->enabled());
  // A pulse started late by the finished injection would show up within this idle time.
  Seconds(3);
  EXPECT_FALSE(pulse->enabled());
  // A drag let go short of the site: the family release wakes the pulse.
  DragTo(syringe, 0, 0);
  syringe->ObjectPointerUp();
  EXPECT_TRUE(pulse->enabled());
  EXPECT_FALSE(syringe->moveableGO->activeSelf());
  // The release gets time to play out, because the next DragTo takes the syringe's position of
  // that moment as its home.
  Seconds(0.3);

  InjectAt(300, 200);
  EXPECT_EQ(syringe->count, 2);
  EXPECT_FALSE(syringe->canMove);
  EXPECT_FALSE(pulse->enabled());
  EXPECT_TRUE(log_.Contains("Tool done"));
  EXPECT_EQ(main->currentStep, 1);
  // The syringe's turn is over: it no longer follows the finger.
  DragTo(syringe, 0, 0);
  EXPECT_NEAR(syringe->transform().localPosition().x, 0, 1e-3);
}

// The syringe's step is never played here. The manager's step starts at 0 and moves on with each
// finished use, so the first use leaves it at 1 and the second at 2.
TEST_F(OxygenInjectionTest, TheCylinderGivesOxygenEachTimeItIsUsedAndEachUseEndsAStep) {
  // Set by hand because the scene still stands at the syringe's step.
  cylinder->canMove = true;
  main->toolSelected = true;  // another tool is busy
  DragTo(cylinder, 0, 0);
  EXPECT_FALSE(cylinder->_boxCollider2D->enabled());
  // Move is the coroutine behind the waiting pulse. A drag that takes hold stops it, as the loop
  // below checks, so finding it still running means this drag was turned away.
  EXPECT_TRUE(cylinder->IsRunning("Move"));
  main->toolSelected = false;

  for (int use = 1; use <= 2; ++use) {
    SCOPED_TRACE(use);
    DragTo(cylinder, 0, 0);
    ASSERT_FALSE(cylinder->canMove);
    EXPECT_FALSE(cylinder->IsRunning("Move"));
    EXPECT_TRUE(main->toolSelected);
    EXPECT_EQ(cylinder->imgOfTool->sprite.path(), "Gameplay/ToolsMove/14");
    EXPECT_TRUE(Find("Canvas/Mouth")->GetComponent<BoxCollider2D>()->enabled());
    Seconds(0.3);
    EXPECT_TRUE(sound->_oxygenMask->isPlaying());
    EXPECT_TRUE(Find("Canvas/Stream")->activeSelf());
    // Together the waits look at the use about 0.3, 7.3 and 10.3 seconds after contact: oxygen
    // flowing, then stream off and sparkle on, then sparkle and sound both over.
    Seconds(7.0);
    EXPECT_FALSE(Find("Canvas/Stream")->activeSelf());
    EXPECT_TRUE(Find("Canvas/Sparkle")->activeSelf());
    Seconds(3.0);
    EXPECT_FALSE(Find("Canvas/Sparkle")->activeSelf());
    EXPECT_FALSE(sound->_oxygenMask->isPlaying());
    // It returns to Bar3, where it started, and not to the Tray that its stationaryParent names.
    EXPECT_EQ(cylinder->gameObject()->parent()->name, "Bar3");
    EXPECT_EQ(cylinder->imgOfTool->sprite.path(), "Gameplay/ToolsMove/15");
    // The flag stays up until the cylinder is home, which keeps other tools from being picked up
    // during the way back.
    EXPECT_TRUE(main->toolSelected);
    ASSERT_TRUE(RunUntil([&] { return cylinder->canMove; }, 1.1));
    EXPECT_FALSE(main->toolSelected);
    EXPECT_FALSE(cylinder->_boxCollider2D->enabled());
    EXPECT_TRUE(sound->_doneEffect->isPlaying());
    EXPECT_TRUE(cylinder->IsRunning("Move"));
    EXPECT_EQ(main->currentStep, use);
    Vec3 at = cylinder->transform().localPosition();
    EXPECT_NEAR(at.x, 340, 1e-3);
    EXPECT_NEAR(at.y, 0, 1e-3);
    Seconds(1.1);  // the bar's transition
  }
}

// The rhythm is five seconds of rest and two of pulsing. The checks fall just beside its edges:
// off at 4.9 seconds, on at 5.1 and off again at 7.1.
TEST_F(OxygenInjectionTest, TheCylinderPulsesTwoSecondsInSevenAndATapKeepsTheRhythmSingle) {
  TweenScale* pulse = cylinder->_tweenScaleOfTool.get();
  cylinder->ObjectPointerUp();  // a tap: a release without a drag
  cylinder->ObjectPointerUp();
  int before = log_.Count("move");
  Seconds(4.9);
  EXPECT_FALSE(pulse->enabled());
  Seconds(0.2);
  EXPECT_TRUE(pulse->enabled());
  Seconds(2.0);
  EXPECT_FALSE(pulse->enabled());
  // Two taps must leave one rhythm; a second one running alongside would log its own move line and
  // make this 2.
  EXPECT_EQ(log_.Count("move") - before, 1);
}

// The tool is loaded with no references set at all. Every missing one is named in the log with its
// object, and the first complaint must not keep the later ones from being reported.
TEST_F(OxygenInjectionTest, ASyringeWithoutItsSerumOrPlungerSaysSo) {
  Load(R"({"objects": [{"name": "Bare", "components": [{"type": "Image"},
        {"type": "InjectionTool"}]}]})",
       "Other", LoadSceneMode::Additive);
  Frames(1);
  EXPECT_TRUE(log_.Contains("InjectionTool on Bare: syrumGO is not an object with an Image"));
  EXPECT_TRUE(log_.Contains("InjectionTool on Bare: injectionHandle is not set"));
  EXPECT_TRUE(log_.Contains("InjectionTool on Bare: stationaryGO and moveableGO must be set"));
}

}  // namespace
}  // namespace ht::test
