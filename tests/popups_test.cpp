// The shared overlays: the back key's exit popup and its gate, the pause popup
// freezing the game under it, the two together, and the final popup's counts,
// balloons and ways out.
#include <set>
#include <string>

#include "engine/audio.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "foundation/sound_controller.h"
#include "frontend/exit.h"
#include "frontend/final_popup_controller.h"
#include "frontend/level_selection_manager.h"
#include "frontend/pause.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// The pause object is first in its layer, so opening it has a sibling to pass.
constexpr const char* kOverlays = R"({"objects": [
  {"name": "Layer", "children": [
    {"name": "Pause", "components": [{"type": "Pause", "pausePopupParent": "Layer/Pause/Popup",
      "popup": "Layer/Pause/Popup/Panel", "selectionSceneIndex": %INDEX%}],
     "children": [{"name": "Popup", "active": false,
                   "children": [{"name": "Panel", "scale": [0, 0, 0]}]}]},
    {"name": "Other"}]},
  {"name": "ExitLayer", "children": [
    {"name": "Exit", "components": [{"type": "Exit", "exitPopupParent": "ExitLayer/Exit/Popup",
      "popup": "ExitLayer/Exit/Popup/Panel", "exitButtonGO": "ExitButton",
      "isMainMenu": %MENU%}],
     "children": [{"name": "Popup", "active": false,
                   "children": [{"name": "Panel", "scale": [0, 0, 0]}]}]},
    {"name": "Other"}]},
  {"name": "ExitButton"}]})";

std::string Overlays(bool mainMenu = false, int index = 0) {
  std::string s = kOverlays;
  s.replace(s.find("%INDEX%"), 7, std::to_string(index));
  s.replace(s.find("%MENU%"), 6, mainMenu ? "true" : "false");
  return s;
}

class OverlaysTest : public EngineTest {
 protected:
  void SetUp() override {
    Exit::stopAtLoading = true;  // as at the start of a run
    Exit::stopExitPopUp = false;
  }
  void TearDown() override {
    Exit::stopAtLoading = true;
    Exit::stopExitPopUp = false;
  }
  void Start(bool mainMenu = false, int index = 0) {
    Load(Overlays(mainMenu, index));
    Frames(1);
    pause = Get<Pause>("Layer/Pause");
    exit = Get<Exit>("ExitLayer/Exit");
  }
  void Back() {
    Input::PressKey(Key::Escape);
    Frames(1);
  }
  float Scale() const { return engine_.timeScale(); }
  bool Shown(const char* path) { return Find(path)->activeSelf(); }
  float PanelScale(const char* path) { return Find(path)->transform.localScale().x; }

  Pause* pause = nullptr;
  Exit* exit = nullptr;
};

TEST_F(OverlaysTest, TheBackKeyOpensTheExitPopupOnlyOnceTheSceneIsThreeSecondsOld) {
  Start();
  EXPECT_TRUE(log_.Contains("Exit: stopAtLoading is true"));
  Seconds(2.9);
  Back();
  EXPECT_FALSE(Shown("ExitLayer/Exit/Popup"));
  Seconds(0.2);
  EXPECT_FALSE(Exit::stopAtLoading);
  Back();
  EXPECT_TRUE(Shown("ExitLayer/Exit/Popup"));
  EXPECT_EQ(Find("ExitLayer/Exit")->GetSiblingIndex(), 1);  // drawn on top
  EXPECT_EQ(Scale(), 1);                                    // frozen one frame later
  Frames(1);
  EXPECT_EQ(Scale(), 0);
  Seconds(0.25);  // the panel grows on real time
  EXPECT_FLOAT_EQ(PanelScale("ExitLayer/Exit/Popup/Panel"), 1);
}

TEST_F(OverlaysTest, TheBackKeyDoesNothingOnceASceneChangeHasStarted) {
  Start();
  Seconds(3.1);
  Exit::stopAtLoading = true;  // a screen starts its scene change
  Back();
  Seconds(1);
  EXPECT_FALSE(Shown("ExitLayer/Exit/Popup"));
  EXPECT_EQ(Scale(), 1);
}

TEST_F(OverlaysTest, TheExitButtonShowsOnlyOnTheMainMenu) {
  for (bool menu : {true, false}) {
    SCOPED_TRACE(menu);
    Start(menu);
    EXPECT_EQ(Shown("ExitButton"), menu);
  }
}

TEST_F(OverlaysTest, NoResumesAtOnceAndHidesTheOverlayAfterTheShrink) {
  Start();
  exit->ExitClicked();
  Seconds(0.3);
  ASSERT_EQ(Scale(), 0);
  exit->NoClick();
  EXPECT_EQ(Scale(), 1);
  Seconds(0.19);
  EXPECT_TRUE(Shown("ExitLayer/Exit/Popup"));
  Seconds(0.05);
  EXPECT_FALSE(Shown("ExitLayer/Exit/Popup"));
  EXPECT_FLOAT_EQ(PanelScale("ExitLayer/Exit/Popup/Panel"), 0);
}

TEST_F(OverlaysTest, YesQuits) {
  Start();
  exit->ExitClicked();
  exit->YesClick();
  EXPECT_TRUE(Application::quitRequested());
}

TEST_F(OverlaysTest, PauseFreezesAfterTheGrowAndResumeRestoresTimeAtOnce) {
  Start();
  pause->PauseClicked();
  EXPECT_TRUE(Exit::stopExitPopUp);
  EXPECT_TRUE(Shown("Layer/Pause/Popup"));
  EXPECT_EQ(Find("Layer/Pause")->GetSiblingIndex(), 1);
  Seconds(0.15);
  EXPECT_EQ(Scale(), 1);
  Seconds(0.1);
  EXPECT_EQ(Scale(), 0);
  EXPECT_FLOAT_EQ(PanelScale("Layer/Pause/Popup/Panel"), 1);
  Seconds(5);  // a scaled wait stands still meanwhile: the back key stays shut
  EXPECT_TRUE(Exit::stopAtLoading);

  pause->ResumeClick();
  EXPECT_FALSE(Exit::stopExitPopUp);
  EXPECT_EQ(Scale(), 1);
  Seconds(0.25);
  EXPECT_FLOAT_EQ(PanelScale("Layer/Pause/Popup/Panel"), 0);
  EXPECT_TRUE(Shown("Layer/Pause/Popup"));
  Seconds(0.3);
  EXPECT_FALSE(Shown("Layer/Pause/Popup"));
}

TEST_F(OverlaysTest, QuickTapsNeverLeaveTheGameFrozenWithoutAPopupOrHideAnOpenOne) {
  Start();
  pause->PauseClicked();
  Seconds(0.1);
  pause->ResumeClick();  // before the opening's freeze
  Seconds(1);
  EXPECT_EQ(Scale(), 1);

  pause->PauseClicked();
  Seconds(0.3);
  pause->ResumeClick();
  Seconds(0.2);
  pause->PauseClicked();  // while the resume is still hiding the overlay
  Seconds(1);
  EXPECT_TRUE(Shown("Layer/Pause/Popup"));
  EXPECT_EQ(Scale(), 0);
  pause->ResumeClick();

  exit->ExitClicked();
  exit->NoClick();  // in the very frame it opened
  Seconds(1);
  EXPECT_EQ(Scale(), 1);
}

TEST_F(OverlaysTest, TheExitPopupOverThePauseClosesOnRealTimeAndTheGameStaysPaused) {
  Start();
  Seconds(3.1);
  pause->PauseClicked();
  Seconds(0.3);
  Back();
  EXPECT_TRUE(Shown("ExitLayer/Exit/Popup"));
  Seconds(0.3);
  exit->NoClick();
  EXPECT_EQ(Scale(), 0);
  Seconds(0.45);
  EXPECT_TRUE(Shown("ExitLayer/Exit/Popup"));
  Seconds(0.1);
  EXPECT_FALSE(Shown("ExitLayer/Exit/Popup"));
  EXPECT_TRUE(Shown("Layer/Pause/Popup"));
  EXPECT_EQ(Scale(), 0);
}

TEST_F(OverlaysTest, HomeResetsTheFlagsAndTheSoundsAndLoadsTheSceneAtItsBuildPosition) {
  MyUtils::SetInt(MyConstants::KEY_SOUND, 1);
  ASSERT_NE(engine_.scenes().LoadSceneNow("SoundController"), nullptr);
  SoundController* sound = SoundController::Instance();
  int popupIndex = engine_.scenes().BuildIndexOf("FinalPopup");
  ASSERT_GE(popupIndex, 0);
  Start(false, popupIndex);
  sound->PlayGamePlayBgMusic();
  pause->PauseClicked();
  Seconds(0.3);
  Exit::stopAtLoading = false;
  pause->Home();
  EXPECT_FALSE(Exit::stopExitPopUp);
  EXPECT_TRUE(Exit::stopAtLoading);
  EXPECT_EQ(Scale(), 1);
  EXPECT_FALSE(sound->Gp_bgMusic->isPlaying());
  EXPECT_TRUE(sound->_bgMusic->isPlaying());
  Frames(1);
  EXPECT_EQ(engine_.scenes().activeScene()->name(), "FinalPopup");
  EXPECT_EQ(engine_.scenes().GetSceneByName("Test"), nullptr);
}

// The build position in the scene data goes stale whenever the build list changes.
TEST_F(OverlaysTest, ThePlayScenesPauseHomeLeadsToTheLevelHub) {
  for (const char* scene : {"GameplayMain", "GameplayCommon"}) {
    SCOPED_TRACE(scene);
    ASSERT_NE(engine_.scenes().LoadSceneNow(scene), nullptr);
    Pause* p = Get<Pause>("Canvas/PauseLayer/Pause");
    ASSERT_NE(p, nullptr);
    const auto& build = engine_.scenes().buildList();
    ASSERT_LT(size_t(p->selectionSceneIndex), build.size());
    EXPECT_EQ(build[size_t(p->selectionSceneIndex)], "LevelSelectionScreen");
    EXPECT_NE(Get<Exit>("ExitCanvas/Exit"), nullptr);
  }
}

TEST_F(OverlaysTest, MissingPopupReferencesAreNamedAndTheButtonsDoNothing) {
  Load(R"({"objects": [{"name": "P", "components": [{"type": "Pause"}]},
                       {"name": "E", "components": [{"type": "Exit", "isMainMenu": true}]}]})");
  Frames(1);
  EXPECT_TRUE(log_.Contains("Pause on 'P': pausePopupParent is not set"));
  EXPECT_TRUE(log_.Contains("Exit on 'E': isMainMenu is set but exitButtonGO is not"));
  EXPECT_TRUE(log_.Contains("Exit on 'E': exitPopupParent is not set"));
  Get<Pause>("P")->PauseClicked();
  Get<Exit>("E")->ExitClicked();
  Seconds(0.5);
  EXPECT_EQ(Scale(), 1);
}

// ---- final popup ----------------------------------------------------------

constexpr const char* kFinalPopup = R"({"objects": [
  {"name": "Controller", "components": [{"type": "FinalPopupController", "loading": "Loading",
    "valueTexts": [%TEXTS%], "ballons": ["B1", "B2", "B3"],
    "moveRange1": [300, 200], "moveRange2": [-300, 100],
    "durationRange1": 1, "durationRange2": 2}]},
  {"name": "Loading", "active": false},
  {"name": "Texts", "children": [%TEXTOBJECTS%]},
  {"name": "B1", "position": [0, -700, 0]}, {"name": "B2", "position": [0, -700, 0]},
  {"name": "B3", "position": [0, -700, 0]}]})";

class FinalPopupTest : public EngineTest {
 protected:
  static constexpr int kTexts = 120;
  void Start() {
    std::string texts, objects;
    for (int i = 0; i < kTexts; ++i) {
      texts += std::string(i ? ", " : "") + "\"Texts/T" + std::to_string(i) + "\"";
      objects += std::string(i ? ", " : "") + R"({"name": "T)" + std::to_string(i) +
                 R"(", "components": [{"type": "Text"}]})";
    }
    std::string s = kFinalPopup;
    s.replace(s.find("%TEXTS%"), 7, texts);
    s.replace(s.find("%TEXTOBJECTS%"), 13, objects);
    Load(s);
    Frames(1);
    popup = Get<FinalPopupController>("Controller");
  }
  Vec3 At(const char* path) { return Find(path)->transform.localPosition(); }

  FinalPopupController* popup = nullptr;
};

TEST_F(FinalPopupTest, RewardCountsRunFromOneToSixAndSevenNeverShows) {
  Random::Seed(7);
  Start();
  std::set<std::string> seen;
  for (int i = 0; i < kTexts; ++i) seen.insert(Get<Text>("Texts/T" + std::to_string(i))->text);
  EXPECT_EQ(seen, (std::set<std::string>{"1x", "2x", "3x", "4x", "5x", "6x"}));
}

TEST_F(FinalPopupTest, BalloonsWaitTheDelayThenEachComesToRestInsideTheBox) {
  Start();
  Seconds(0.95);
  for (const char* b : {"B1", "B2", "B3"}) EXPECT_FLOAT_EQ(At(b).y, -700) << b;
  Seconds(0.2);
  for (const char* b : {"B1", "B2", "B3"}) EXPECT_GT(At(b).y, -700) << b;
  Seconds(2);
  std::set<float> xs;
  for (const char* b : {"B1", "B2", "B3"}) {
    Vec3 p = At(b);
    EXPECT_GE(p.x, -300) << b;
    EXPECT_LE(p.x, 300) << b;
    EXPECT_GE(p.y, 100) << b;
    EXPECT_LE(p.y, 200) << b;
    xs.insert(p.x);
  }
  EXPECT_EQ(xs.size(), 3u);  // each draws its own place
}

TEST_F(FinalPopupTest, NextStartsTheNextLevelAndHomeReturnsWithoutIt) {
  LevelSelectionManager::toNextLevelDirectly = false;
  Start();
  Exit::stopAtLoading = false;
  popup->OnClickHome();
  EXPECT_TRUE(Exit::stopAtLoading);  // the back key stays shut while the hub loads
  EXPECT_TRUE(Find("Loading")->activeSelf());
  Seconds(0.95);
  EXPECT_EQ(engine_.scenes().activeScene()->name(), "Test");
  Seconds(0.1);
  EXPECT_EQ(engine_.scenes().activeScene()->name(), "LevelSelectionScreen");
  EXPECT_FALSE(LevelSelectionManager::toNextLevelDirectly);

  Start();
  Exit::stopAtLoading = false;
  popup->OnClickNext();
  EXPECT_TRUE(Exit::stopAtLoading);
  EXPECT_TRUE(LevelSelectionManager::toNextLevelDirectly);
  Frames(1);
  EXPECT_EQ(engine_.scenes().activeScene()->name(), "LevelSelectionScreen");
  LevelSelectionManager::toNextLevelDirectly = false;
}

TEST_F(FinalPopupTest, KeyKReloadsThePopupAlone) {
  Start();
  Input::PressKey(Key::K);
  Frames(2);
  EXPECT_EQ(engine_.scenes().activeScene()->name(), "FinalPopup");
  EXPECT_EQ(engine_.scenes().GetSceneByName("Test"), nullptr);
}

TEST_F(FinalPopupTest, CountBoundsWithNothingBetweenThemAreNamed) {
  Load(R"({"objects": [{"name": "C", "components": [{"type": "FinalPopupController",
    "randomValueToTextsMin": 4, "randomValueToTextsMax": 4}]}]})");
  EXPECT_TRUE(log_.Contains("randomValueToTextsMax (4) must be above randomValueToTextsMin (4)"));
}

}  // namespace
}  // namespace ht::test
