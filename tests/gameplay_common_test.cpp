// The check-up controller on a small scene: the patient shown, the turn passing
// with the pulse over the bar, the final popup after the fourth tool, leaving.
#include "engine/audio.h"
#include "engine/component_tween.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "foundation/fade.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "foundation/sound_controller.h"
#include "frontend/exit.h"
#include "frontend/level_selection_manager.h"
#include "gameplay/gameplay_common_manager.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// Patient 3 is left active by the scene data.
constexpr const char* kScene = R"({"objects": [
  {"name": "P1", "active": false}, {"name": "P2", "active": false},
  {"name": "P3"}, {"name": "P4", "active": false},
  {"name": "Bar", "children": [
    {"name": "T1", "components": [{"type": "TweenScale", "enabled": true}]},
    {"name": "T2", "components": [{"type": "TweenScale", "enabled": false}]},
    {"name": "T3", "components": [{"type": "TweenScale", "enabled": false}]},
    {"name": "T4", "components": [{"type": "TweenScale", "enabled": false}]},
    {"name": "Leave", "components": [{"type": "TweenScale", "enabled": false}]}]},
  {"name": "Manager", "components": [{"type": "GameplayCommonManager",
    "character1": "P1", "character2": "P2", "character3": "P3", "character4": "P4",
    "bottomBarTools": [null, "Bar/T1", "Bar/T2", "Bar/T3", "Bar/T4", "Bar/Leave"]}]},
  {"name": "Canvas", "rect": {"size": [1920, 1080]}, "components": [{"type": "Canvas"}],
   "children": [{"name": "Fade", "rect": {"size": [1920, 1080]},
                 "components": [{"type": "Image", "color": [0, 0, 0, 1]}, {"type": "Fade"}]}]}]})";

// Start puts the stored choice in place and loads the scene; Patients and Pulsing then turn the
// scene's state into one string, so a single comparison checks both what is on and that nothing
// else is.
class GameplayCommonTest : public EngineTest {
 protected:
  // The choice is stored before the scene loads, and the frame after loading lets the manager act
  // on it. No value means the key is deleted, so one stored by an earlier case cannot carry over.
  GameplayCommonManager* Start(std::optional<int> character) {
    if (character)
      MyUtils::SetInt(MyConstants::SELECTED_CHARACTER, *character);
    else
      PlayerPrefs::DeleteKey(MyConstants::SELECTED_CHARACTER);
    Load(kScene);
    Frames(1);
    return Get<GameplayCommonManager>("Manager");
  }
  // Joins the names of all active patients in scene order: P1 shown without hiding P3 would read
  // "P1P3" and fail against "P1".
  std::string Patients() {
    std::string s;
    for (const char* p : {"P1", "P2", "P3", "P4"})
      if (Find(p)->activeSelf()) s += p;
    return s;
  }
  // Looks at whether the tween component is enabled, not at the scale, so the answer holds without
  // a frame having run.
  std::string Pulsing() {
    std::string s;
    for (const char* t : {"T1", "T2", "T3", "T4", "Leave"})
      if (Get<TweenScale>(std::string("Bar/") + t)->enabled()) s += t;
    return s;
  }
};

TEST_F(GameplayCommonTest, ShowsTheStoredPatientOrLeavesThePatientsAlone) {
  struct Case {
    std::optional<int> stored;
    const char* shown;
  };
  // 0 and 5 lie outside the four patients, so P3 stays as the scene data left it. The cases 1, 2
  // and 4 also show that P3 is switched off.
  for (const Case& c : {Case{1, "P1"}, Case{2, "P2"}, Case{4, "P4"}, Case{0, "P3"}, Case{5, "P3"},
                        Case{std::nullopt, "P3"}}) {
    SCOPED_TRACE(c.stored.value_or(-1));
    GameplayCommonManager* m = Start(c.stored);
    EXPECT_EQ(Patients(), c.shown);
    EXPECT_EQ(m->characterSelected, c.stored.value_or(0));
    EXPECT_EQ(m->processedTool, 1);
    EXPECT_NE(m->_fade.get(), nullptr);
  }
}

// processedTool indexes bottomBarTools, whose entry 0 is null, so counting starts at 1. Three
// reports take it to 4, and the fourth takes it to 5, the Leave entry.
TEST_F(GameplayCommonTest, ThePulseMovesOverTheBarAndThePopupOpensAfterTheFourthTool) {
  GameplayCommonManager* m = Start(1);
  EXPECT_EQ(Pulsing(), "T1");
  for (const char* next : {"T2", "T3", "T4"}) {
    m->NextTool();
    Frames(1);
    EXPECT_EQ(Pulsing(), next);
    EXPECT_EQ(engine_.scenes().GetSceneByName("FinalPopup"), nullptr);
  }
  m->NextTool();
  EXPECT_EQ(m->processedTool, 5);
  // Checked before any frame runs: the pulse moves within the NextTool call, while the popup scene
  // is looked for one frame later.
  EXPECT_EQ(Pulsing(), "Leave");
  Frames(1);
  EXPECT_NE(engine_.scenes().GetSceneByName("FinalPopup"), nullptr);
  EXPECT_EQ(engine_.scenes().activeScene()->name(), "Test");  // over the check-up
  // A late report once everything is done opens no second popup.
  m->NextTool();
  Frames(1);
  EXPECT_EQ(m->processedTool, 5);
  EXPECT_EQ(Pulsing(), "Leave");
  int popups = 0;
  // Counts every loaded scene of that name, since a lookup by name alone would not tell one popup
  // from two.
  for (Scene* s : engine_.scenes().loadedScenes()) popups += s->name() == "FinalPopup";
  EXPECT_EQ(popups, 1);
}

TEST_F(GameplayCommonTest, ABarEntryWithoutAPulseIsNamed) {
  GameplayCommonManager* m = Start(1);
  // Entries 0 to 2 remain. The first report moves to 2, which exists; the second moves to 3, past
  // the end, and must log instead of reading there.
  m->bottomBarTools.resize(3);
  m->NextTool();
  m->NextTool();
  EXPECT_TRUE(log_.Contains("bottomBarTools[3] has no pulse"));
  EXPECT_EQ(m->processedTool, 3);
}

TEST_F(GameplayCommonTest, LeavingFadesAtOneSecondAndLoadsTheLevelsAtTwo) {
  MyUtils::SetInt(MyConstants::SFX_KEY_SOUND, 1);
  ASSERT_NE(engine_.scenes().LoadSceneNow("SoundController"), nullptr);
  // This flag and Exit::stopAtLoading are static and outlive a scene, so both are set to a known
  // value before the checks rely on them.
  LevelSelectionManager::toNextLevelDirectly = false;
  GameplayCommonManager* m = Start(2);
  Image* cover = Get<Image>("Canvas/Fade");
  // The cover starts out enabled over the scene; only once it is off can its return be put down to
  // leaving.
  Seconds(2.1);  // the scene-start clearing is over
  ASSERT_FALSE(cover->enabled());
  Exit::stopAtLoading = false;
  m->GamePlayEnd();
  m->GamePlayEnd();  // a second press while leaving starts nothing more
  EXPECT_TRUE(Exit::stopAtLoading);
  // The waits bracket each moment: 0.95 and 1.05 seconds around the fade, then 1.95 and 2.05
  // around the load.
  Seconds(0.95);
  EXPECT_FALSE(cover->enabled());
  Seconds(0.1);
  EXPECT_TRUE(cover->enabled());
  EXPECT_GT(cover->alphaMultiplier(), 0.0f);
  EXPECT_TRUE(SoundController::Instance()->_goodJob->isPlaying());
  EXPECT_FALSE(LevelSelectionManager::toNextLevelDirectly);
  Seconds(0.9);
  EXPECT_FALSE(log_.Contains("Game play end , message from enumerator"));
  Seconds(0.1);
  // Exactly one message shows that the second GamePlayEnd call started no second countdown.
  EXPECT_EQ(log_.Count("Game play end , message from enumerator"), 1);
  EXPECT_EQ(engine_.scenes().activeScene()->name(), "LevelSelectionScreen");
  // The hub took the go-on flag: it opened the level after the one played last.
  EXPECT_FALSE(LevelSelectionManager::toNextLevelDirectly);
  EXPECT_EQ(MyUtils::GetInt(MyConstants::Levels_Unlocked),
            LevelSelectionManager::currentLevelSelected + 2);
}

}  // namespace
}  // namespace ht::test
