// The tablet maze on a small scene of its own (a tablet between two walls, an
// untagged block, a camera that follows it) and on its real scene data: the
// joystick axes steer the tablet, wall contact colours it, the win line frees
// the chosen patient once, the two-minute clock runs out into the lost card,
// the camera follows only within its band, and the ways out.
#include "minigames/mini_game2.h"

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "foundation/sound_controller.h"
#include "frontend/exit.h"
#include "frontend/level_selection_manager.h"
#include "minigames/mini_game_palette.h"
#include "tests/mini_game_kit.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// Walls 100 wide stand with their inner faces at x -200 and 200; the tablet
// (radius 50) starts between them at `y`. An untagged block lies above it.
std::string Maze(float y) {
  auto box = [](const char* name, float x, float by, const char* tag) {
    return std::string(R"({"name": ")") + name + R"(", "tag": ")" + tag + R"(", "position": [)" +
           std::to_string(x) + ", " + std::to_string(by) +
           R"(, 0], "components": [{"type": "BoxCollider2D", "size": [100, 6000], "useRect": false}]})";
  };
  return R"({"objects": [
  {"name": "Cam", "position": [0, 0, -10], "components": [{"type": "Camera"},
    {"type": "SmoothCamera2D", "target": "Tablet"}]},
  {"name": "Time", "components": [{"type": "Text"}]},
  {"name": "Won", "active": false},
  {"name": "Lost", "active": false},
  )" + box("Left", -250, 0, "PipeCollider") +
         "," + box("Right", 250, 0, "PipeCollider") + "," +
         R"({"name": "Block", "position": [0, )" + std::to_string(y + 300) +
         R"(, 0], "components": [{"type": "BoxCollider2D", "size": [300, 100], "useRect": false}]},
  {"name": "Tablet", "position": [0, )" +
         std::to_string(y) + R"(, 0], "components": [
    {"type": "SpriteRenderer"},
    {"type": "Rigidbody2D", "gravityScale": 0, "freezeRotation": true},
    {"type": "CircleCollider2D", "radius": 50},
    {"type": "Tablet", "Speed": 400}]},
  {"name": "Manager", "components": [{"type": "MiniGame2Manager", "timeLeftTxt": "Time",
    "youWon": "Won", "gameOver": "Lost"}]}]})";
}

constexpr double kIntro = 5.0;
constexpr Color kRed = mini_palette::kCoral;
constexpr Color kWhite{1, 1, 1, 1};

class MiniGame2Test : public EngineTest {
 protected:
  void SetUp() override { Exit::stopAtLoading = false; }
  void TearDown() override {
    Exit::stopAtLoading = true;
    LevelSelectionManager::toNextLevelDirectly = false;
    LevelSelectionManager::currentLevelSelected = 0;
  }
  MiniGame2Manager* Open(float y = 500) {
    Load(Maze(y));
    Frames(1);
    return Get<MiniGame2Manager>("Manager");
  }
  void Stick(float x, float y) {
    Input::SetAxis("Horizontal", x);
    Input::SetAxis("Vertical", y);
  }
  Tablet* Pill() { return Get<Tablet>("Tablet"); }
  Vec3 At() { return Find("Tablet")->transform.position(); }
  Color Colour() { return Get<SpriteRenderer>("Tablet")->color; }
  static bool Same(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  }
};

TEST_F(MiniGame2Test, TheStickSetsTheVelocityAndReleaseStopsTheTablet) {
  Open();
  Stick(0.5f, -0.25f);
  Seconds(0.5);
  EXPECT_NEAR(At().x, 100, 8);
  EXPECT_NEAR(At().y, 450, 8);
  EXPECT_FLOAT_EQ(Pill()->movex, 0.5f);
  EXPECT_FLOAT_EQ(Pill()->movey, -0.25f);
  Stick(0, 0);
  Frames(2);
  const Vec3 still = At();
  Seconds(0.5);
  EXPECT_TRUE(NearlyEqual(At(), still, 0.01f));
}

TEST_F(MiniGame2Test, TheTabletIsRedWhileItTouchesAnyWallAndOnlyAWall) {
  Open();
  EXPECT_TRUE(Same(Colour(), kWhite));
  Stick(1, 0);  // into the right wall: it stops there, red
  Seconds(0.6);
  EXPECT_NEAR(At().x, 150, 3);
  EXPECT_TRUE(Same(Colour(), kRed));
  EXPECT_EQ(Pill()->wallsTouching(), 1);
  Stick(-1, 0);  // off it, white across the pipe, red at the left wall
  Seconds(0.2);
  EXPECT_TRUE(Same(Colour(), kWhite));
  Seconds(1);
  EXPECT_TRUE(Same(Colour(), kRed));
  Stick(0, 1);  // sliding up the wall into the untagged block: still red from the wall
  Seconds(1);
  EXPECT_TRUE(Same(Colour(), kRed));
  Stick(1, 0);  // along the block, off the wall: the block does not colour it
  Seconds(0.3);
  EXPECT_TRUE(Same(Colour(), kWhite));
  EXPECT_EQ(Pill()->wallsTouching(), 0);
}

TEST_F(MiniGame2Test, InACornerOfTwoWallsItStaysRedUntilItLeavesTheLast) {
  Open();
  Find("Block")->tag = "PipeCollider";
  Stick(-1, 0);  // against the left wall
  Seconds(0.6);
  Stick(0, 1);  // up into the corner under the block
  Seconds(0.7);
  EXPECT_EQ(Pill()->wallsTouching(), 2);
  Stick(1, 0);  // off the left wall, still under the block
  Seconds(0.3);
  EXPECT_EQ(Pill()->wallsTouching(), 1);
  EXPECT_TRUE(Same(Colour(), kRed));
  Stick(0, -1);
  Seconds(0.3);
  EXPECT_EQ(Pill()->wallsTouching(), 0);
  EXPECT_TRUE(Same(Colour(), kWhite));
}

TEST_F(MiniGame2Test, ATriggerWallColoursAndLogsToo) {
  Open();
  Get<BoxCollider2D>("Right")->SetIsTrigger(true);
  Stick(1, 0);
  Seconds(0.6);
  EXPECT_EQ(log_.Count("Collided with Pipe"), 1);
  EXPECT_TRUE(Same(Colour(), kRed));
  Stick(-1, 0);
  Seconds(0.5);
  EXPECT_EQ(log_.Count("exit"), 1);
  EXPECT_TRUE(Same(Colour(), kWhite));
}

TEST_F(MiniGame2Test, AboveTheWinLineTheChosenPatientIsFreedOnceAndTheClockStops) {
  struct Case {
    int selected;
    const char* key;  // null: nobody is freed
  };
  for (const Case& c :
       {Case{1, MyConstants::EMMA}, Case{2, MyConstants::MARRIE}, Case{3, MyConstants::MASON},
        Case{4, MyConstants::JASON}, Case{0, nullptr}, Case{5, nullptr}}) {
    SCOPED_TRACE(c.selected);
    Stick(0, 0);
    PlayerPrefs::DeleteAll();
    MyUtils::SetInt(MyConstants::SELECTED_CHARACTER, c.selected);
    MiniGame2Manager* m = Open(2600);
    Seconds(kIntro + 2.5);
    EXPECT_EQ(m->timeLeft, 117);
    Stick(0, 1);
    Seconds(0.1);
    EXPECT_LT(At().y, 2650);
    EXPECT_FALSE(m->decided());
    Seconds(0.1);  // 400 a second: over 2650 within the second tenth
    EXPECT_GT(At().y, 2650);
    EXPECT_TRUE(Pill()->cleardLevel);
    EXPECT_TRUE(Find("Won")->activeSelf());
    for (const char* k :
         {MyConstants::EMMA, MyConstants::MARRIE, MyConstants::MASON, MyConstants::JASON})
      EXPECT_EQ(MyUtils::GetInt(k), c.key && std::string(k) == c.key ? 1 : 0) << k;
    // Steering ends, the top is reached once, and the clock never runs out.
    const Vec3 won = At();
    Seconds(0.5);
    EXPECT_LT(At().y - won.y, 2.0f);
    Seconds(120);
    EXPECT_EQ(m->timeLeft, 117);
    EXPECT_FALSE(Find("Lost")->activeSelf());
  }
  EXPECT_EQ(log_.Count("COMPLETE"), 6);
}

TEST_F(MiniGame2Test, TheClockShowsTwoMinutesFromTheEndOfTheIntroAndRunningOutLoses) {
  MyUtils::SetInt(MyConstants::SELECTED_CHARACTER, 1);
  MiniGame2Manager* m = Open();
  // Steering already works in the intro.
  Stick(0, 1);
  Seconds(0.25);
  EXPECT_GT(At().y, 550);
  Stick(0, 0);
  Seconds(kIntro - 0.3);
  EXPECT_EQ(Get<Text>("Time")->text, "");
  Seconds(0.1);
  EXPECT_EQ(Get<Text>("Time")->text, "2:00");
  Seconds(1);
  EXPECT_EQ(Get<Text>("Time")->text, "1:59");
  Seconds(118);
  EXPECT_EQ(Get<Text>("Time")->text, "0:01");
  EXPECT_FALSE(Find("Lost")->activeSelf());
  Seconds(1);
  EXPECT_EQ(m->timeLeft, 0);
  EXPECT_TRUE(Find("Lost")->activeSelf());
  EXPECT_TRUE(m->decided());
  // Behind the lost card the tablet no longer steers, and the top wins nothing.
  Stick(0, 1);
  const Vec3 lost = At();
  Seconds(1);
  EXPECT_TRUE(NearlyEqual(At(), lost, 0.5f));
  Find("Tablet")->transform.SetPosition({0, 2700, 0});
  Seconds(0.2);
  EXPECT_FALSE(Find("Won")->activeSelf());
  EXPECT_EQ(MyUtils::GetInt(MyConstants::EMMA), 0);
  EXPECT_EQ(log_.Count("COMPLETE"), 0);
}

TEST_F(MiniGame2Test, TheCameraFollowsUpwardsOnlyWithinItsBandAndNeverSideways) {
  Open(-300);
  Seconds(1);
  EXPECT_TRUE(NearlyEqual(Find("Cam")->transform.position(), {0, 0, -10}));  // below the band
  Find("Tablet")->transform.SetPosition({120, 1000, 0});
  Seconds(1);
  EXPECT_TRUE(NearlyEqual(Find("Cam")->transform.position(), {0, 1000, -10}, 1));
  Find("Tablet")->transform.SetPosition({120, 1100, 0});
  Frames(2);
  const float moving = Find("Cam")->transform.position().y;
  EXPECT_GT(moving, 1000);
  EXPECT_LT(moving, 1100);                              // it eases, it does not jump
  Find("Tablet")->transform.SetPosition({0, 2300, 0});  // above the band: it stays put
  Frames(1);
  const Vec3 stopped = Find("Cam")->transform.position();
  Seconds(1);
  EXPECT_TRUE(NearlyEqual(Find("Cam")->transform.position(), stopped, 0.01f));
}

TEST_F(MiniGame2Test, AWallBumpsOnceATouchNotWhileRubbingAndTheWinRings) {
  ASSERT_NE(engine_.scenes().LoadSceneNow("SoundController"), nullptr);
  Load(Maze(2200), "Test", LoadSceneMode::Additive);
  Frames(1);
  SoundController* sound = SoundController::Instance();
  ASSERT_NE(sound, nullptr);
  AudioSource* bump = sound->_wallBump.get();
  ASSERT_NE(bump, nullptr);
  ASSERT_NE(sound->_mazeWon.get(), nullptr);
  Stick(1, 0);
  for (int i = 0; i < 60 && !bump->isPlaying(); ++i) Frames(1);
  EXPECT_TRUE(bump->isPlaying());
  Seconds(0.3);
  EXPECT_FALSE(bump->isPlaying());
  Stick(0.3f, 1);  // rubbing up along the wall: no more bumps
  bool again = false;
  for (int i = 0; i < 60 && Pill()->wallsTouching() > 0 && !Pill()->cleardLevel; ++i) {
    Frames(1);
    again = again || bump->isPlaying();
  }
  EXPECT_FALSE(again);
  Find("Tablet")->transform.SetPosition({0, 2700, 0});
  Frames(2);
  EXPECT_TRUE(Pill()->cleardLevel);
  EXPECT_TRUE(sound->_mazeWon->isPlaying());
}

TEST_F(MiniGame2Test, ThePopupButtonsLeaveWithTheirFlags) {
  ExpectPopupButtonsLeaveWithTheirFlags<MiniGame2Manager>(engine_, "MiniGame-2",
                                                          [this] { return Open(); });
}

TEST_F(MiniGame2Test, MissingPiecesAreNamed) {
  Load(R"({"objects": [{"name": "Manager", "components": [{"type": "MiniGame2Manager"}]},
    {"name": "Tablet", "components": [{"type": "Tablet"}]}]})");
  Frames(1);
  for (const char* what :
       {"MiniGame2Manager on 'Manager': timeLeftTxt is not set", "youWon is not set",
        "gameOver is not set", "Tablet on 'Tablet': no Rigidbody2D to move",
        "no SpriteRenderer to colour"})
    EXPECT_TRUE(log_.Contains(what)) << what << "\n" << log_.Joined();
  // The clock still runs out into nothing.
  Seconds(kIntro + 121);
  EXPECT_TRUE(Get<MiniGame2Manager>("Manager")->decided());
}

// The scene data: the walls are tagged edge chains on both sides of the tablet,
// closed at the bottom, open above the win line; the camera follows the tablet.
TEST_F(MiniGame2Test, TheRealSceneClosesThePipeAroundTheTabletUpToAboveTheWinLine) {
  ASSERT_NE(engine_.scenes().LoadSceneNow("MiniGame-2"), nullptr);
  Frames(2);
  EXPECT_FALSE(log_.Contains("MiniGame2Manager on")) << log_.Joined();
  EXPECT_FALSE(log_.Contains("Tablet on")) << log_.Joined();
  auto* left = Get<EdgeCollider2D>("Maze/LeftWall");
  auto* right = Get<EdgeCollider2D>("Maze/RightWall");
  auto* cap = Get<EdgeCollider2D>("Maze/BottomCap");
  ASSERT_TRUE(left && right && cap);
  for (const char* w : {"Maze/LeftWall", "Maze/RightWall", "Maze/BottomCap"}) {
    EXPECT_EQ(Find(w)->tag, "PipeCollider");
    EXPECT_TRUE(Find(w)->GetComponent<Collider2D>()->inWorld()) << w;
  }
  EXPECT_GT(left->points().back().y, 2650 + 150);
  EXPECT_GT(right->points().back().y, 2650 + 150);
  const Vec3 t = Find("Maze/Tablet")->transform.position();
  EXPECT_LT(left->points().front().x, t.x);
  EXPECT_GT(right->points().front().x, t.x);
  EXPECT_LT(cap->points().front().y, t.y);
  EXPECT_EQ(Get<SmoothCamera2D>("Main Camera")->target.get(), Find("Maze/Tablet"));
  EXPECT_FALSE(Find("Canvas/YouWon")->activeSelf());
  EXPECT_FALSE(Find("Canvas/GameOver")->activeSelf());
  EXPECT_TRUE(Find("Canvas/Joystick/Base/Hint")->activeSelf());
}

}  // namespace
}  // namespace ht::test
