// The scene-change overlays: the cover that clears when a scene starts and
// darkens before it hands over, on unscaled time; the self-hiding loading panel
// and its three dots.
#include "foundation/fade.h"

#include "engine/event_system.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "rect": {"size": [1920, 1080]}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Screen", "rect": {"size": [1920, 1080]}, "components": [{"type": "Image"}]},
    {"name": "Fade", "rect": {"size": [1920, 1080]},
     "components": [{"type": "Image", "color": [0, 0, 0, 1]}, {"type": "Fade"}]},
    {"name": "LoadingPanel", "active": false, "components": [{"type": "Loading"}], "children": [
      {"name": "Dots", "components": [
        {"type": "LoadingManager", "GO1": "Canvas/LoadingPanel/Dots/1",
         "GO2": "Canvas/LoadingPanel/Dots/2", "GO3": "Canvas/LoadingPanel/Dots/3"}],
       "children": [{"name": "1", "active": false}, {"name": "2", "active": false},
                    {"name": "3", "active": false}]}]}]}]})";

class FadeTest : public EngineTest {
 protected:
  void SetUp() override {
    Load(kScene);
    Frames(1);
    fade = Get<Fade>("Canvas/Fade");
    cover = Get<Image>("Canvas/Fade");
  }
  float Alpha() const { return cover->alphaMultiplier(); }

  Fade* fade = nullptr;
  Image* cover = nullptr;
};

TEST_F(FadeTest, ANewSceneShowsCoveredThenClearsAndStopsBlockingTouches) {
  EXPECT_NEAR(Alpha(), 1, 0.02);
  EXPECT_TRUE(cover->enabled());
  Seconds(1);
  EXPECT_NEAR(Alpha(), 0.5, 0.03);
  Seconds(0.9);
  EXPECT_TRUE(cover->enabled());  // still blocking in its last moments
  Seconds(0.15);
  EXPECT_NEAR(Alpha(), 0, 1e-4);
  EXPECT_FALSE(cover->enabled());
}

// What a tap in the middle of the screen lands on.
std::string Tapped() {
  GameObject* g = EventSystem::current()->Raycast({960, 540});
  return g ? g->name : "nothing";
}

// A full-screen ad or a dialog that stops the game's clock over a starting
// screen: the cover clears on real time behind it, and once clear lets taps
// through though its switch-off still waits for game time. Whatever covers the
// screen again takes taps at once, and a clearing lets them through at its end.
TEST_F(FadeTest, TheCoverTakesTapsOnlyWhileItShows) {
  engine_.SetTimeScale(0);
  Seconds(1.9);
  EXPECT_EQ(Tapped(), "Fade");
  Seconds(0.2);
  EXPECT_NEAR(Alpha(), 0, 1e-4);
  EXPECT_TRUE(cover->enabled());
  EXPECT_EQ(Tapped(), "Screen");
  engine_.SetTimeScale(1);
  Seconds(2);
  EXPECT_FALSE(cover->enabled());
  EXPECT_EQ(Tapped(), "Screen");

  fade->FadeIn();
  EXPECT_EQ(Tapped(), "Fade");
  Seconds(2);
  EXPECT_EQ(Tapped(), "Fade");
  fade->FadeOut();
  Seconds(0.9);
  EXPECT_EQ(Tapped(), "Fade");
  Seconds(0.2);
  EXPECT_TRUE(cover->enabled());  // left on, as FadeOut does, and clear
  EXPECT_EQ(Tapped(), "Screen");

  engine_.SetTimeScale(0);
  fade->FadeInFadeOut();
  EXPECT_EQ(Tapped(), "Fade");
  Seconds(3);  // held dark while the clock stands still
  EXPECT_EQ(Tapped(), "Fade");
  engine_.SetTimeScale(1);
  Seconds(1.3);
  EXPECT_EQ(Tapped(), "Fade");
  Seconds(1);
  EXPECT_EQ(Tapped(), "Screen");

  // A scene restarted under the cover clears as a new one does.
  fade->FadeIn();
  Seconds(1.1);
  fade->ScreenLoad();
  EXPECT_EQ(Tapped(), "Fade");
  Seconds(2.1);
  EXPECT_EQ(Tapped(), "Screen");
}

TEST_F(FadeTest, LeavingMidClearingTakesOverFromClearAndTheCoverStays) {
  Seconds(1);
  fade->FadeIn();
  EXPECT_TRUE(cover->enabled());
  EXPECT_NEAR(Alpha(), 0, 0.02);
  Seconds(0.5);
  EXPECT_NEAR(Alpha(), 0.5, 0.03);
  // Past the moment the clearing would have switched the cover off.
  Seconds(1.5);
  EXPECT_NEAR(Alpha(), 1, 1e-4);
  EXPECT_TRUE(cover->enabled());
}

TEST_F(FadeTest, ThePausedGameStillSeesTheCoverMoveButItsWaitsStandStill) {
  Seconds(2.1);
  engine_.SetTimeScale(0);
  fade->FadeIn();
  Seconds(0.5);
  EXPECT_NEAR(Alpha(), 0.5, 0.03);
  Seconds(0.55);
  EXPECT_NEAR(Alpha(), 1, 1e-4);
  // The round trip's final switch-off waits on game time.
  fade->FadeInFadeOut();
  Seconds(4);
  EXPECT_NEAR(Alpha(), 1, 1e-4);
  EXPECT_TRUE(cover->enabled());
  engine_.SetTimeScale(1);
  Seconds(1.3);
  EXPECT_LT(Alpha(), 0.95f);
}

TEST_F(FadeTest, RoundTripAndFadeOutTimings) {
  Seconds(2.1);
  fade->FadeInFadeOut();
  EXPECT_TRUE(cover->enabled());
  EXPECT_NEAR(Alpha(), 0, 0.02);
  Seconds(1.1);
  EXPECT_NEAR(Alpha(), 1, 1e-4);  // held for 1.2 s after the start
  Seconds(0.6);
  EXPECT_NEAR(Alpha(), 0.5, 0.03);  // clearing from 1.2 s
  Seconds(0.45);
  EXPECT_TRUE(cover->enabled());  // blocking until it is clear
  Seconds(0.1);
  EXPECT_NEAR(Alpha(), 0, 1e-4);
  EXPECT_FALSE(cover->enabled());

  cover->SetEnabled(true);
  fade->FadeOut();
  EXPECT_NEAR(Alpha(), 1, 0.02);
  Seconds(1.05);
  EXPECT_NEAR(Alpha(), 0, 1e-4);
  Seconds(2);
  EXPECT_TRUE(cover->enabled());  // FadeOut leaves the cover switched on
}

TEST_F(FadeTest, TheLoadingPanelCyclesItsDotsAndHidesItselfAfterFiveSeconds) {
  GameObject* panel = Find("Canvas/LoadingPanel");
  panel->SetActive(true);
  Frames(1);  // started; the first dot shows
  auto shown = [&] {
    std::string s;
    for (const char* d : {"1", "2", "3"})
      s += Find(std::string("Canvas/LoadingPanel/Dots/") + d)->activeSelf() ? d : "-";
    return s;
  };
  std::vector<std::string> seen;
  for (int step = 0; step < 5; ++step) {
    seen.push_back(shown());
    Seconds(0.2);
  }
  EXPECT_EQ(Join(seen), "1-- 12- 123 --- 1--");
  Seconds(5 - 1.0 - 0.05);
  EXPECT_TRUE(panel->activeSelf());
  Seconds(0.1);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(FadeTest, ALoadingRowWithoutItsMarksSaysWhichIsMissing) {
  Load(R"({"objects": [{"name": "Dots", "components": [
    {"type": "LoadingManager", "GO1": "Dots/A", "GO3": "Dots/A"}],
    "children": [{"name": "A"}]}]})");
  Frames(2);
  EXPECT_TRUE(log_.Contains("LoadingManager on 'Dots': GO2 is not set"));
}

}  // namespace
}  // namespace ht::test
