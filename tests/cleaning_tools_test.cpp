// The cleaning tools on a small scene: the brush and its stain, the spray and
// its target, the water suction and the mouth water.
#include "gameplay/tools/cleaning_tools.h"

#include "engine/component_tween.h"
#include "engine/input.h"
#include "engine/random.h"
#include "gameplay/gameplay_main_manager.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// The brush is the first step, the spray the second. The stain sits high on the
// left, the spray target high on the right, the water low in the middle. The
// suction rests a little off its dock's origin, where it does not end its work.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main", "components": [{"type": "GameplayMainManager",
    "greenOxygen": "Canvas/Green", "mouthWaterGO": "Canvas/Water", "bar3": "Canvas/Bar3",
    "bottomTools": [null, null, null, "Canvas/Tray/TeethBrushTool", null, "Canvas/Tray/SprayTool",
                    null, null, null, null, null, null, null, "Canvas/Bar3/WaterMouthTool"],
    "scaleDuration": 0.5,
    "sequences": [{"steps": [{"toolsName": "TeethBrush"}, {"toolsName": "Spray"}]}]}]},
  {"name": "Canvas", "rect": {"size": [1920, 1080]}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Stain", "tag": "TeethYellownessCollider", "position": [-300, 200, 0],
     "rect": {"size": [140, 180]}, "components": [{"type": "Image"},
       {"type": "BoxCollider2D", "isTrigger": true},
       {"type": "TeethYellowness", "teethBrushToolGO": "Canvas/Tray/TeethBrushTool",
        "bubbleParticle": "Canvas/Stain/Foam", "finishParticle": "Canvas/Stain/Sparkle"}],
     "children": [{"name": "Foam", "active": false}, {"name": "Sparkle", "active": false}]},
    {"name": "SprayTarget", "tag": "SprayCollider", "position": [300, 200, 0],
     "rect": {"size": [150, 110]}, "components": [{"type": "Image"},
       {"type": "BoxCollider2D", "isTrigger": true}]},
    {"name": "Mist", "active": false}, {"name": "Sparkles", "active": false},
    {"name": "Water", "tag": "MouthWaterCollider", "position": [0, -100, 0],
     "rect": {"size": [600, 200]}, "components": [{"type": "Image"},
       {"type": "BoxCollider2D", "isTrigger": true}]},
    {"name": "Panel", "active": false},
    {"name": "Green"},
    {"name": "Moveable"},
    {"name": "Tray", "position": [0, -400, 0], "children": [
      {"name": "TeethBrushTool", "tag": "TeethBrush", "active": false, "rect": {"size": [100, 160]},
       "components": [{"type": "Image"}, {"type": "TweenScale", "enabled": false},
        {"type": "BoxCollider2D", "isTrigger": true, "enabled": false, "useRect": false,
         "size": [40, 40]},
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "TeethBrushTool", "moveableParent": "Canvas/Moveable",
         "stationaryParent": "Canvas/Tray", "toothPastePanel": "Canvas/Panel"}]},
      {"name": "SprayTool", "active": false, "position": [300, 0, 0], "rect": {"size": [100, 160]},
       "components": [{"type": "Image"}, {"type": "TweenScale", "enabled": false},
        {"type": "BoxCollider2D", "isTrigger": true, "enabled": false, "useRect": false,
         "size": [40, 40]},
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "SprayTool", "moveableParent": "Canvas/Moveable", "stationaryParent": "Canvas/Tray",
         "sprayParticle": "Canvas/Mist", "finishParticle": "Canvas/Sparkles"}]}]},
    {"name": "Bar3", "position": [400, -380, 0], "children": [
      {"name": "WaterMouthTool", "position": [20, 10, 0], "rect": {"size": [100, 160]},
       "components": [{"type": "Image"}, {"type": "TweenScale", "enabled": false},
        {"type": "BoxCollider2D", "isTrigger": true, "enabled": false, "useRect": false,
         "size": [40, 40]},
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "WaterMouthTool", "moveableParent": "Canvas/Moveable",
         "stationaryParent": "Canvas/Tray", "bar3": "Canvas/Bar3", "mouthWaterGO": "Canvas/Water",
         "finishParticle": "Canvas/Sparkles"}]}]}]}]})";

class CleaningToolsTest : public EngineTest {
 protected:
  void SetUp() override {
    ASSERT_NE(engine_.scenes().LoadSceneNow("SoundController"), nullptr);
    Load(kScene, "Treatment", LoadSceneMode::Additive);
    Frames(1);
    main = Get<GameplayMainManager>("Main");
    brush = Get<TeethBrushTool>("Canvas/Tray/TeethBrushTool");
    stain = Get<TeethYellowness>("Canvas/Stain");
    sound = SoundController::Instance();
  }
  void PointAt(float x, float y) {
    Input::SetPointer({x + 960, y + 540}, true);
    Frames(1);
  }
  // The paste is on the brush and it is held (its collider on), away from the stain.
  void HoldBrush() {
    brush->SetToothpaste();
    PointAt(0, 0);
    ASSERT_TRUE(brush->BeginDrag());
  }
  // The held brush passes across the stain once: on, then off again.
  void Stroke() {
    PointAt(-300, 200);
    brush->ObjectDrag();
    Frames(1);
    PointAt(0, 0);
    brush->ObjectDrag();
    Frames(1);
  }
  bool Brushing() const { return sound->_teethBrush->isPlaying(); }

  GameplayMainManager* main = nullptr;
  TeethBrushTool* brush = nullptr;
  TeethYellowness* stain = nullptr;
  SoundController* sound = nullptr;
};

TEST_F(CleaningToolsTest, TheFirstPressOpensTheToothpastePanelAndTheBrushWaitsForThePaste) {
  ASSERT_EQ(main->currentSelectedTool, 3);
  ASSERT_TRUE(brush->_tweenScaleOfTool->enabled());
  PointAt(0, 0);
  brush->ObjectBeginDrag();
  EXPECT_FALSE(brush->isBegin);  // no paste yet: no drag
  brush->ObjectPointerDown();
  EXPECT_TRUE(Find("Canvas/Panel")->activeSelf());
  EXPECT_TRUE(main->toolSelected);
  EXPECT_FALSE(Find("Canvas/Green")->activeSelf());
  EXPECT_FALSE(brush->_tweenScaleOfTool->enabled());
  EXPECT_TRUE(sound->_popupWoosh->isPlaying());
  Seconds(3.9);
  EXPECT_TRUE(brush->isFirst);
  Seconds(0.2);
  EXPECT_FALSE(brush->isFirst);
  EXPECT_EQ(brush->imgOfTool->sprite.path(), "Gameplay/Tray/3-1");
  brush->ObjectBeginDrag();
  EXPECT_TRUE(brush->isBegin);
}

TEST_F(CleaningToolsTest, APressOutOfTurnOpensNothing) {
  main->currentSelectedTool = 5;
  brush->ObjectPointerDown();
  EXPECT_FALSE(Find("Canvas/Panel")->activeSelf());
  EXPECT_FALSE(main->toolSelected);
}

TEST_F(CleaningToolsTest, AStainStaysForTwentyStrokesAndClearsAtTheTwentyFirst) {
  HoldBrush();
  for (int i = 0; i < 20; ++i) Stroke();
  EXPECT_EQ(stain->collisionCount, 20);
  EXPECT_FALSE(stain->isFinished);
  EXPECT_NEAR(stain->imgOfGO->color.a, 1 - 20 * 0.007f, 1e-4);
  EXPECT_TRUE(Find("Canvas/Stain/Foam")->activeSelf());
  EXPECT_FALSE(brush->canMove == false);  // the brush is never locked onto a stain
  Stroke();
  EXPECT_TRUE(stain->isFinished);
  EXPECT_EQ(stain->collisionCount, 22);
  EXPECT_EQ(stain->imgOfGO->color.a, 0);
  EXPECT_TRUE(log_.Contains("21"));
  // Strokes while it sparkles do not bring the colour back.
  Stroke();
  EXPECT_EQ(stain->imgOfGO->color.a, 0);
  Seconds(0.55);
  EXPECT_TRUE(Find("Canvas/Stain/Sparkle")->activeSelf());
  EXPECT_FALSE(brush->_boxCollider2D->enabled());  // the clean tooth is counted once
  Seconds(1.0);
  EXPECT_TRUE(brush->_boxCollider2D->enabled());
  EXPECT_EQ(brush->processedTeethCount, 1);
  EXPECT_TRUE(log_.Contains("processed 1"));
  Seconds(1.1);
  EXPECT_EQ(Find("Canvas/Stain"), nullptr);
}

TEST_F(CleaningToolsTest, TheBrushingSoundOutlastsShortLiftsAndStopsOneSecondOff) {
  HoldBrush();
  PointAt(-300, 200);
  brush->ObjectDrag();
  Frames(1);
  ASSERT_TRUE(brush->isCollidedWithTeeth);
  ASSERT_TRUE(Brushing());
  EXPECT_EQ(brush->imgOfTool->sprite.path(), "Gameplay/ToolsMove/3-1");
  // Off for 0.5 s, back on for 0.3 s, off again: the first lift's second is up
  // at 1.0 s, while the brush has been off only 0.2 s.
  PointAt(0, 0);
  brush->ObjectDrag();
  Seconds(0.5);
  PointAt(-300, 200);
  brush->ObjectDrag();
  Seconds(0.3);
  PointAt(0, 0);
  brush->ObjectDrag();
  Seconds(0.4);
  EXPECT_TRUE(Brushing());
  Seconds(0.7);
  EXPECT_FALSE(Brushing());
}

TEST_F(CleaningToolsTest, TheFoamStaysWhileTheBrushIsBackOnTheStainAndGoesTwoSecondsAfter) {
  HoldBrush();
  Stroke();  // off the stain at once: the foam is due to go 2 s from now
  Seconds(1.5);
  PointAt(-300, 200);
  brush->ObjectDrag();
  Seconds(1.0);  // still scrubbing when the first lift's 2 s are up
  EXPECT_TRUE(Find("Canvas/Stain/Foam")->activeSelf());
  PointAt(0, 0);
  brush->ObjectDrag();
  Seconds(1.9);
  EXPECT_TRUE(Find("Canvas/Stain/Foam")->activeSelf());
  Seconds(0.2);
  EXPECT_FALSE(Find("Canvas/Stain/Foam")->activeSelf());
}

TEST_F(CleaningToolsTest, TheFourthCleanToothSendsTheBrushHome) {
  HoldBrush();
  PointAt(-300, 200);
  brush->ObjectDrag();
  Frames(1);
  for (int tooth = 1; tooth <= 3; ++tooth) {
    brush->OneTeethProcess();
    Seconds(1.05);
  }
  EXPECT_EQ(brush->processedTeethCount, 3);
  EXPECT_EQ(brush->gameObject()->parent()->name, "Moveable");
  EXPECT_EQ(main->currentStep, 0);
  brush->OneTeethProcess();
  Seconds(1.05);
  EXPECT_FALSE(brush->canMove);
  EXPECT_EQ(brush->gameObject()->parent()->name, "Tray");
  Seconds(0.25);
  EXPECT_NEAR(brush->transform().localPosition().x, 0, 1e-3);
  EXPECT_TRUE(sound->_doneEffect->isPlaying());
  EXPECT_FALSE(Brushing());
  EXPECT_EQ(main->currentStep, 1);
  // The finger is still down, but the brush no longer follows it.
  PointAt(100, 100);
  brush->ObjectDrag();
  EXPECT_NEAR(brush->transform().localPosition().x, 0, 1e-3);
}

TEST_F(CleaningToolsTest, FourPuffsBlowTheSprayTargetAwayAndTheSprayGoesHome) {
  main->currentSelectedTool = 5;
  auto* spray = Get<SprayTool>("Canvas/Tray/SprayTool");
  spray->gameObject()->SetActive(true);
  Frames(1);
  PointAt(300, -300);
  spray->ObjectBeginDrag();
  PointAt(300, 200);
  spray->ObjectDrag();
  Frames(1);
  ASSERT_FALSE(spray->canMove);
  ASSERT_EQ(spray->otherGO.get(), Find("Canvas/SprayTarget"));
  EXPECT_TRUE(main->toolSelected);
  EXPECT_FALSE(spray->_boxCollider2D->enabled());
  // Count the working looks shown while the target lasts.
  int puffs = 0;
  bool working = false;
  while (Find("Canvas/SprayTarget") && engine_.time() < 10) {
    bool now = spray->imgOfTool->sprite.path() == "Gameplay/ToolsMove/5-1";
    puffs += now && !working;
    working = now;
    Frames(1);
  }
  EXPECT_EQ(puffs, SprayTool::kPuffs);
  EXPECT_FALSE(Find("Canvas/Mist")->activeSelf());
  EXPECT_TRUE(Find("Canvas/Sparkles")->activeSelf());
  Seconds(2.0);
  EXPECT_EQ(main->currentStep, 0);
  Seconds(0.25);
  EXPECT_EQ(spray->gameObject()->parent()->name, "Tray");
  EXPECT_NEAR(spray->transform().localPosition().x, 300, 1e-3);
  EXPECT_TRUE(sound->_doneEffect->isPlaying());
  EXPECT_EQ(main->currentStep, 1);
}

TEST_F(CleaningToolsTest, TheWaterIsDrainedTheToolEndsOnItsDockAndTheWaterComesBack) {
  auto* water = Get<WaterMouthTool>("Canvas/Bar3/WaterMouthTool");
  main->toolSelected = true;  // another tool is busy: the suction waits
  PointAt(400, -300);
  water->ObjectBeginDrag();
  EXPECT_FALSE(water->_boxCollider2D->enabled());
  main->toolSelected = false;
  water->ObjectBeginDrag();
  PointAt(0, -100);
  water->ObjectDrag();
  Frames(1);
  ASSERT_FALSE(water->canMove);
  EXPECT_TRUE(water->used);
  EXPECT_TRUE(main->toolSelected);
  EXPECT_TRUE(sound->_waterSucking->isPlaying());
  Seconds(4.3);
  EXPECT_FALSE(sound->_waterSucking->isPlaying());
  Seconds(2.0);
  EXPECT_EQ(Find("Canvas/Water")->transform.localScale(), (Vec3{0, 0, 0}));
  Seconds(5.0);
  EXPECT_FALSE(main->toolSelected);
  EXPECT_EQ(main->currentStep, 1);
  EXPECT_EQ(water->gameObject()->parent()->name, "Bar3");
  Vec3 at = water->transform().localPosition();
  EXPECT_NEAR(at.x, 1, 1e-3);
  EXPECT_NEAR(at.y, 1, 1e-3);
  EXPECT_NEAR(at.z, 1, 1e-3);
  EXPECT_NEAR(water->transform().localEulerAngles().z, 0, 1e-3);

  // The regrowth starts 10 to 14 s after the controller is asked for it, lasts
  // 15 s and wakes the suction's pulse, which still cannot be picked up.
  main->ResetMouthWater();
  Seconds(9.9);
  EXPECT_EQ(Find("Canvas/Water")->transform.localScale(), (Vec3{0, 0, 0}));
  Seconds(5.2);
  EXPECT_GT(Find("Canvas/Water")->transform.localScale().x, 0.0f);
  Seconds(15);
  EXPECT_EQ(Find("Canvas/Water")->transform.localScale(), (Vec3{1, 1, 1}));
  EXPECT_FALSE(water->used);
  EXPECT_TRUE(water->IsRunning("Move"));
  EXPECT_FALSE(water->canMove);
}

TEST_F(CleaningToolsTest, AStainWithoutItsBrushSaysSo) {
  Load(R"({"objects": [{"name": "Lonely", "components": [{"type": "Image"},
        {"type": "TeethYellowness"}]}]})",
       "Other", LoadSceneMode::Additive);
  Frames(1);
  EXPECT_TRUE(log_.Contains(
      "TeethYellowness on Lonely: teethBrushToolGO is not an object with a TeethBrushTool"));
}

}  // namespace
}  // namespace ht::test
