// The microscope and the tongue screen on a small scene: the microscope opens
// the screen and slips home under it, germs squash on a tap and report once, the
// fourth report closes the screen and moves the bar on.
#include <cmath>

#include "engine/component_tween.h"
#include "engine/input.h"
#include "engine/sprite_renderer.h"
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tools/microscope_tools.h"
#include "gameplay/tools/tongue_screen.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// The microscope is the first of three steps. The tongue spot sits high up, the
// tray low. The tongue screen holds five germs, the fifth wiggling by its own
// routine instead of an animator.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main", "components": [{"type": "GameplayMainManager",
    "bottomTools": [null, null, null, null, null, "Canvas/Tray/Spray", null, null, null,
                    "Canvas/Tray/MicroscopeTool"],
    "scaleDuration": 0.5,
    "sequences": [{"steps": [{"toolsName": "Microscope"}, {"toolsName": "Spray"},
                             {"toolsName": "Spray"}]}]}]},
  {"name": "Canvas", "rect": {"size": [1920, 1080]}, "components": [{"type": "Canvas"}], "children": [
    {"name": "TongueSpot", "tag": "MicroscopeCollider", "position": [50, 100, 0],
     "rect": {"size": [180, 110]}, "components": [{"type": "BoxCollider2D", "isTrigger": true}]},
    {"name": "Hint", "active": false},
    {"name": "Moveable"},
    {"name": "Tray", "position": [0, -400, 0], "children": [
      {"name": "Spray", "active": false},
      {"name": "MicroscopeTool", "active": false, "position": [20, 10, 0],
       "rect": {"size": [100, 160]}, "components": [{"type": "Image"},
        {"type": "TweenScale", "enabled": false},
        {"type": "BoxCollider2D", "isTrigger": true, "enabled": false, "useRect": false,
         "size": [40, 40]},
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "MicroscopeTool", "moveableParent": "Canvas/Moveable",
         "stationaryParent": "Canvas/Tray", "hint": "Canvas/Hint",
         "panelTongueScreen": "Canvas/Screen"}]}]},
    {"name": "Screen", "active": false, "components": [{"type": "TongueScreenManager",
      "bgTongue": "Canvas/Screen/Bg", "tongueScreenPanel": "Canvas/Screen"}], "children": [
      {"name": "Bg"},
      {"name": "Germ1", "components": [{"type": "Image", "sprite": "Gameplay/ToungZoom/Bactaria1/1_1"},
        {"type": "Animator", "states": [{"name": "Idle", "frameTime": 0.25,
          "frames": ["Gameplay/ToungZoom/Bactaria1/1_1", "Gameplay/ToungZoom/Bactaria1/1_2"]}]},
        {"type": "TongueBacteria", "strOfPuchukBacteria": "Gameplay/ToungZoom/Bactaria1/1_puchuk"}]},
      {"name": "Germ2", "components": [{"type": "Image"}, {"type": "Animator"},
        {"type": "TongueBacteria", "strOfPuchukBacteria": "Gameplay/ToungZoom/Bactaria2/2_puchuk"}]},
      {"name": "Germ3", "components": [{"type": "Image"}, {"type": "Animator"},
        {"type": "TongueBacteria", "strOfPuchukBacteria": "Gameplay/ToungZoom/Bactaria3/3_puchuk"}]},
      {"name": "Germ4", "components": [{"type": "Image"}, {"type": "Animator"},
        {"type": "TongueBacteria", "strOfPuchukBacteria": "Gameplay/ToungZoom/Bactaria1/1_puchuk"}]},
      {"name": "Germ5", "components": [{"type": "Image"}, {"type": "BacteriaAnimation"},
        {"type": "TongueBacteria", "strOfPuchukBacteria": "Gameplay/ToungZoom/Bactaria4/4_puchuk"}]}
    ]}]}]})";

constexpr const char* kScreen = "Canvas/Screen";

class MicroscopeTest : public EngineTest {
 protected:
  void SetUp() override {
    ASSERT_NE(engine_.scenes().LoadSceneNow("SoundController"), nullptr);
    Load(kScene, "Treatment", LoadSceneMode::Additive);
    Frames(1);
    main = Get<GameplayMainManager>("Main");
    microscope = Get<MicroscopeTool>("Canvas/Tray/MicroscopeTool");
    sound = SoundController::Instance();
  }
  void PointAt(float x, float y) {
    Input::SetPointer({x + 960, y + 540}, true);
    Frames(1);
  }
  // Carries the microscope from its tray onto the tongue spot.
  void LayOnTongue() {
    Vec3 from = microscope->transform().position();
    PointAt(from.x, from.y);
    microscope->ObjectBeginDrag();
    PointAt(50, 100);
    microscope->ObjectDrag();
    Frames(2);
  }
  void OpenScreen() {
    Find(kScreen)->SetActive(true);
    Frames(1);
  }
  TongueBacteria* Germ(int n) {
    return Get<TongueBacteria>("Canvas/Screen/Germ" + std::to_string(n));
  }
  bool Active(std::string_view path) {
    GameObject* g = Find(path);
    return g && g->activeInHierarchy();
  }
  int Count() { return Get<TongueScreenManager>(kScreen)->count; }

  GameplayMainManager* main = nullptr;
  MicroscopeTool* microscope = nullptr;
  SoundController* sound = nullptr;
};

// Laid on the tongue, the microscope opens the screen at once, takes the spot
// away and is back in its slot 2 s later, still open on screen; it ends nothing.
TEST_F(MicroscopeTest, OpensTheTongueScreenAndGoesHomeUnderIt) {
  ASSERT_TRUE(Active("Canvas/Tray/MicroscopeTool"));
  EXPECT_FALSE(Active(kScreen));
  LayOnTongue();
  EXPECT_TRUE(Active(kScreen));
  EXPECT_TRUE(sound->_puttingTeethBack->isPlaying());
  EXPECT_TRUE(sound->_popupWoosh->isPlaying());
  EXPECT_EQ(Find("Canvas/TongueSpot"), nullptr);
  EXPECT_TRUE(main->toolSelected);
  EXPECT_FALSE(microscope->canMove);
  EXPECT_FALSE(Active("Canvas/Hint"));
  EXPECT_EQ(microscope->gameObject()->parent()->name, "Moveable");

  Seconds(1.1);
  Vec3 on = microscope->transform().localPosition();
  EXPECT_NEAR(on.x, 50, 0.5);
  EXPECT_NEAR(on.y, 100, 0.5);
  // Just before the 2 s it is still on the tongue.
  Seconds(0.8);
  EXPECT_EQ(microscope->gameObject()->parent()->name, "Moveable");
  Seconds(0.35);
  EXPECT_EQ(microscope->gameObject()->parent()->name, "Tray");
  Vec3 home = microscope->transform().localPosition();
  EXPECT_NEAR(home.x, 20, 0.01);
  EXPECT_NEAR(home.y, 10, 0.01);
  EXPECT_EQ(microscope->imgOfTool->sprite.path(), "Gameplay/Tray/9");
  EXPECT_FALSE(microscope->_boxCollider2D->enabled());
  EXPECT_FALSE(microscope->_tweenScaleOfTool->enabled());
  EXPECT_TRUE(Active(kScreen));
  EXPECT_EQ(main->currentStep, 0);
  EXPECT_FALSE(sound->_doneEffect->isPlaying());
  // Back home for good: a new drag does nothing.
  PointAt(20, -390);
  microscope->ObjectBeginDrag();
  EXPECT_FALSE(microscope->isBegin);
}

// A tap stops the idle animation at once and resets the scale before the
// squash; the squashed look comes at 0.3 s, the report at 0.9 s, the germ is
// gone at 1.9 s. More taps on a germ on its way add nothing.
TEST_F(MicroscopeTest, AGermSquashesAndReportsOnce) {
  OpenScreen();
  TongueBacteria* germ = Germ(1);
  ASSERT_TRUE(germ->anim->enabled());
  germ->transform().SetLocalScale({1.4f, 1.4f, 1});
  germ->ObjectPointerDown();
  EXPECT_FALSE(germ->anim->enabled());
  EXPECT_EQ(germ->transform().localScale().x, 1);
  Seconds(0.25);
  EXPECT_NE(germ->imgOfObject->sprite.path(), "Gameplay/ToungZoom/Bactaria1/1_puchuk");
  germ->ObjectPointerDown();
  Seconds(0.1);
  EXPECT_EQ(germ->imgOfObject->sprite.path(), "Gameplay/ToungZoom/Bactaria1/1_puchuk");
  Seconds(0.5);
  EXPECT_NEAR(germ->transform().localScale().x, 3, 0.05);
  EXPECT_EQ(Count(), 0);
  Seconds(0.1);
  EXPECT_EQ(Count(), 1);
  EXPECT_TRUE(sound->_killingGermsPuchuk->isPlaying());
  germ->ObjectPointerDown();
  Seconds(0.5);
  EXPECT_LT(germ->imgOfObject->alphaMultiplier(), 0.6);
  Seconds(0.35);
  EXPECT_NE(Find("Canvas/Screen/Germ1"), nullptr);
  Seconds(0.15);
  EXPECT_EQ(Find("Canvas/Screen/Germ1"), nullptr);
  EXPECT_EQ(Count(), 1);
  EXPECT_TRUE(Active(kScreen));
}

// The fourth report closes the screen: a pop, the background goes, the bar moves
// on 0.13 s after the report while the screen shrinks, and it is hidden 0.93 s
// after it. A fifth germ squashed meanwhile does not move the bar again.
TEST_F(MicroscopeTest, TheFourthSquashClosesTheScreenOnce) {
  LayOnTongue();
  for (int n = 1; n <= 3; ++n) Germ(n)->ObjectPointerDown();
  Seconds(1);
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(main->currentStep, 0);
  Germ(4)->ObjectPointerDown();
  Seconds(0.2);
  Germ(5)->ObjectPointerDown();
  // The fourth report lands 0.9 s after its tap; from it on, time is counted.
  Seconds(0.65);
  EXPECT_EQ(Count(), 3);
  for (int frames = 0; Count() < 4 && frames < 10; ++frames) Frames(1);
  ASSERT_EQ(Count(), 4);
  Seconds(0.1);
  EXPECT_TRUE(Active("Canvas/Screen/Bg"));
  EXPECT_EQ(main->currentStep, 0);
  EXPECT_GT(Find(kScreen)->transform.localScale().x, 1.15);
  Seconds(0.05);
  EXPECT_FALSE(Active("Canvas/Screen/Bg"));
  EXPECT_EQ(main->currentStep, 1);
  Seconds(0.1);  // the fifth report
  EXPECT_EQ(Count(), 5);
  EXPECT_EQ(main->currentStep, 1);
  Seconds(0.6);
  EXPECT_TRUE(Active(kScreen));
  Seconds(0.1);
  EXPECT_FALSE(Active(kScreen));
  EXPECT_NEAR(Find(kScreen)->transform.localScale().x, 0, 0.01);
  Seconds(2);
  EXPECT_EQ(main->currentStep, 1);
}

// The wiggling picture swaps its two frames every 0.2 s; a tap lets the current
// pair end on the second frame, then it stays still.
TEST_F(MicroscopeTest, TheWiggleStopsAfterItsPair) {
  OpenScreen();
  auto* wiggle = Get<BacteriaAnimation>("Canvas/Screen/Germ5");
  Image* img = wiggle->imgOfObject.get();
  const std::string one = "Gameplay/ToungZoom/Bactaria4/4_1",
                    two = "Gameplay/ToungZoom/Bactaria4/4_2";
  EXPECT_EQ(img->sprite.path(), one);
  Seconds(0.25);
  EXPECT_EQ(img->sprite.path(), two);
  Seconds(0.2);
  EXPECT_EQ(img->sprite.path(), one);
  wiggle->ObjectPointerDown();
  Seconds(0.2);
  EXPECT_EQ(img->sprite.path(), two);
  Seconds(1);
  EXPECT_EQ(img->sprite.path(), two);
  EXPECT_FALSE(wiggle->IsRunning("BacteriaAnimE"));
}

// Scene data that would leave the step stuck, or a germ unable to squash, says
// which object and field are wrong.
TEST_F(MicroscopeTest, MissingSceneDataIsNamed) {
  microscope->panelTongueScreen = nullptr;
  Germ(2)->strOfPuchukBacteria.clear();
  Germ(2)->Start();
  EXPECT_TRUE(
      log_.Contains("TongueBacteria on 'Canvas/Screen/Germ2': strOfPuchukBacteria is empty"));
  LayOnTongue();
  EXPECT_TRUE(
      log_.Contains("MicroscopeTool on 'Canvas/Moveable/MicroscopeTool': "
                    "panelTongueScreen is empty"));
}

}  // namespace
}  // namespace ht::test
