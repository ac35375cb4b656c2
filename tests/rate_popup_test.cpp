// The rate-us popup's visits: away and back again after a later, away for good
// after a rate (also in scenes loaded afterwards), the long pause counted on game
// time; and the dialog that shows its layout for the screen's orientation.
#include "frontend/rate_popup.h"

#include <set>
#include <string>

#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/time.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "frontend/store_links.h"
#include "tests/gate_kit.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

constexpr const char* kPopup = R"({"objects": [
  {"name": "Popup", "components": [{"type": "RatePopuUp", "parent": "Popup/Panel"}],
   "children": [{"name": "Panel"}]}]})";

// From the answer until the panel has left and the come-back has drawn its pause:
// 0.5 + 0.15 + 0.5 s of leaving, then 1 s before the check.
constexpr double kUntilPause = 2.15;

class RatePopupTest : public EngineTest {
 protected:
  void SetUp() override { Open(); }
  void Open() {
    Load(kPopup);
    Frames(1);
    popup = Get<RatePopuUp>("Popup");
    ASSERT_NE(popup, nullptr);
  }
  float Y() { return Find("Popup/Panel")->transform.localPosition().y; }
  Vec3 Pos() { return Find("Popup/Panel")->transform.localPosition(); }
  // Runs game time in coarse steps (no wait of the popup ends inside them).
  void Coarse(double seconds) {
    for (double t = 0; t < seconds; t += 0.5) engine_.Step(0.5);
  }

  RatePopuUp* popup = nullptr;
};

TEST_F(RatePopupTest, LaterSendsThePopupBelowTheScreenAndBringsItBackAfterThePause) {
  EXPECT_EQ(Pos(), (Vec3{0, 0, 0}));  // on screen from the start; nothing moves it
  Seconds(5);
  EXPECT_EQ(Pos(), (Vec3{0, 0, 0}));

  popup->Later();
  Seconds(0.45);
  EXPECT_EQ(Y(), 0);  // it waits half a second first
  Seconds(0.17);
  EXPECT_GT(Y(), 30);  // the little hop up before the drop
  Seconds(0.6);
  EXPECT_EQ(Pos(), (Vec3{0, -1200, 0}));
  EXPECT_TRUE(popup->appear);

  Coarse(100);
  EXPECT_EQ(Y(), -1200);  // never back before 100 s
  Coarse(52);
  EXPECT_EQ(Pos(), (Vec3{0, 0, 0}));  // by 149 s (and its 0.5 s glide) it is home again
  EXPECT_FALSE(popup->appear);

  popup->Later();  // a later press starts the cycle again
  Seconds(1.2);
  EXPECT_EQ(Y(), -1200);
}

TEST_F(RatePopupTest, TheComeBackPauseIsAWholeNumberOfSecondsFrom100To149) {
  std::set<int> pauses;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    Random::Seed(seed);
    Open();
    popup->Later();
    Seconds(kUntilPause + 0.1);
    Coarse(99);
    double away = kUntilPause + 0.1 + 99;
    while (Y() == -1200 && away < 160) {
      engine_.Step(0.05);
      away += 0.05;
    }
    const double pause = away - kUntilPause;
    EXPECT_GE(pause, 100) << "back after " << pause << " s";
    EXPECT_LE(pause, 149.2) << "back after " << pause << " s";
    pauses.insert(int(pause));
  }
  // The draw spreads over the range rather than sitting at one end.
  EXPECT_LT(*pauses.begin(), 110);
  EXPECT_GE(*pauses.rbegin(), 140);
  EXPECT_GE(pauses.size(), 20u);
}

TEST_F(RatePopupTest, RateOpensTheSiblingPageAndEndsTheComeBackForGood) {
  popup->Rate();
  ASSERT_TRUE(AnswerGate(engine_));
  EXPECT_EQ(log_.Count(std::string("OpenURL: ") + StoreLinks::SIBLING_APP_PAGE), 1)
      << log_.Joined();
  EXPECT_EQ(PlayerPrefs::GetInt(MyConstants::RATE_CLICKED, 0), 1);
  Seconds(1.2);
  EXPECT_EQ(Y(), -1200);  // it still leaves
  Coarse(300);
  EXPECT_EQ(Y(), -1200);
  EXPECT_TRUE(log_.Contains("RatePopuUp: rated; the popup stays away"));

  Open();  // the hub met again: the key persists, the panel starts away
  EXPECT_EQ(Y(), -1200);
  Coarse(300);
  EXPECT_EQ(Y(), -1200);
}

TEST_F(RatePopupTest, ARateWhileThePanelLeavesStillCountsAndASecondLaterAddsNoVisit) {
  popup->Later();
  Seconds(0.3);
  popup->Later();
  Seconds(kUntilPause);
  EXPECT_EQ(log_.Count("RatePopuUp: back in"), 1);

  Open();
  popup->Later();
  Seconds(0.3);
  popup->Rate();  // pressed before the panel got away
  ASSERT_TRUE(AnswerGate(engine_));
  EXPECT_EQ(PlayerPrefs::GetInt(MyConstants::RATE_CLICKED, 0), 1);
  Seconds(kUntilPause);
  Coarse(200);
  EXPECT_EQ(Y(), -1200);
}

TEST_F(RatePopupTest, ThePauseStandsStillWhileTheGameIsPaused) {
  popup->Later();
  Seconds(kUntilPause + 0.1);
  Time::SetTimeScale(0);
  for (int i = 0; i < 400; ++i) engine_.Step(0.5);  // 200 s with the pause popup open
  EXPECT_EQ(Y(), -1200);
  Time::SetTimeScale(1);
  Coarse(90);
  EXPECT_EQ(Y(), -1200);  // the paused 200 s did not count
  Coarse(60);
  EXPECT_EQ(Pos(), (Vec3{0, 0, 0}));
}

// ---- orientation -------------------------------------------------------------

constexpr const char* kDialog = R"({"objects": [
  {"name": "Dialog", "active": false,
   "components": [{"type": "RateUsOrientationManager", "LandscapeDialog": "Dialog/Landscape",
                   "PortraitDialog": "Dialog/Portrait"}],
   "children": [{"name": "Landscape", "active": false}, {"name": "Portrait", "active": false}]}]})";

class RateOrientationTest : public EngineTest {
 protected:
  void Show(ScreenOrientation o) {
    Application::SetScreenOrientation(o);
    Find("Dialog")->SetActive(true);
  }
  bool Active(const char* path) { return Find(path)->activeSelf(); }
};

TEST_F(RateOrientationTest, TheScreenOrientationPicksTheLayout) {
  struct Case {
    ScreenOrientation orientation;
    bool portrait;
  } cases[] = {{ScreenOrientation::Portrait, true},
               {ScreenOrientation::PortraitUpsideDown, true},
               {ScreenOrientation::LandscapeLeft, false},
               {ScreenOrientation::LandscapeRight, false},
               {ScreenOrientation::AutoRotation, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ScreenOrientationName(c.orientation));
    Load(kDialog);
    Show(c.orientation);
    EXPECT_EQ(Active("Dialog/Portrait"), c.portrait);
    EXPECT_EQ(Active("Dialog/Landscape"), !c.portrait);
  }
}

TEST_F(RateOrientationTest, TurningTheScreenShowsTheOtherLayoutWithoutHidingTheFirst) {
  Load(kDialog);
  Show(ScreenOrientation::LandscapeLeft);
  Find("Dialog")->SetActive(false);
  Show(ScreenOrientation::Portrait);
  EXPECT_TRUE(Active("Dialog/Portrait"));
  EXPECT_TRUE(Active("Dialog/Landscape"));
}

}  // namespace
}  // namespace ht::test
