// The level hub on a small scene of five levels (treatment 1, check-up,
// treatment 2, a mini-game that no build holds, treatment 3): lock state, starting each kind of
// level, the go-on flag after a finished level, and the small popups.
#include <algorithm>

#include "engine/audio.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "foundation/sound_controller.h"
#include "frontend/exit.h"
#include "frontend/level_selection_manager.h"
#include "frontend/popup_parent.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// Builds the JSON for one level object, Ln, by splicing values between raw string pieces. The
// button's interactable flag and the Lock child's active flag both come from open, in opposite
// senses, so the data starts in a state LockState can read. number becomes levelNumber, which is
// separate from the position n: the fourth level has n 4 but number 9.
std::string Level(int n, const char* kind, int number, bool open) {
  std::string p = "Levels/L" + std::to_string(n);
  return R"({"name": "L)" + std::to_string(n) + R"(", "components": [
      {"type": "Button", "interactable": )" +
         (open ? "true" : "false") + R"(},
      {"type": "LevelButtonComponent", "gameplayType": ")" +
         kind + R"(", "levelButton": ")" + p + R"(", "buttonNumber": ")" + p +
         R"(/Number", "locked": ")" + p + R"(/Lock", "levelNumber": )" + std::to_string(number) +
         R"(}],
    "children": [{"name": "Number", "components": [{"type": "Text", "text": "one"}]},
                 {"name": "Lock", "active": )" +
         (open ? "false" : "true") + "}]}";
}

// Only level 1 is open in this data, so when a test sees a later level open, the manager opened
// it. The order of levelButtons gives the zero-based index that currentLevelSelected holds:
// "Levels/L3" is index 2.
std::string Scene() {
  return R"({"objects": [
  {"name": "Loading", "active": false},
  {"name": "Levels", "children": [)" +
         Level(1, "GameplayMain", 1, true) + "," + Level(2, "GameplayCommon", 0, false) + "," +
         Level(3, "GameplayMain", 2, false) + "," + Level(4, "GameplayMini", 9, false) + "," +
         Level(5, "GameplayMain", 3, false) + R"(]},
  {"name": "Manager", "components": [{"type": "LevelSelectionManager", "loading": "Loading",
    "levelButtons": ["Levels/L1", "Levels/L2", "Levels/L3", "Levels/L4", "Levels/L5"]}]}]})";
}

class LevelSelectionTest : public EngineTest {
 protected:
  // These three are statics, so they outlive the scene and the fixture. Without the reset, a go-on
  // flag left by one test would make the next test's hub start a level by itself.
  void TearDown() override {
    LevelSelectionManager::toNextLevelDirectly = false;
    LevelSelectionManager::currentLevelSelected = 0;
    LevelSelectionManager::startedOutsideHub = false;
  }
  // Opens the hub as if the player had just arrived. The stored count and the statics must be in
  // place before Load, because the manager acts on them while the scene loads and runs its first
  // frame. An empty unlocked deletes the key, which is the state of a first run and differs from a
  // stored 0. The returned pointer belongs to the scene loaded here.
  LevelSelectionManager* Open(std::optional<int> unlocked, bool goOn = false, int last = 0) {
    if (unlocked)
      MyUtils::SetInt(MyConstants::Levels_Unlocked, *unlocked);
    else
      PlayerPrefs::DeleteKey(MyConstants::Levels_Unlocked);
    LevelSelectionManager::toNextLevelDirectly = goOn;
    LevelSelectionManager::currentLevelSelected = last;
    Load(Scene());
    Frames(1);
    return Get<LevelSelectionManager>("Manager");
  }
  // Per level: "o" open (button usable, no lock), "l" locked (neither).
  std::string LockState() {
    // A button and a lock that disagree give "?", which no expected string contains, so each
    // comparison also checks that the two were changed together.
    std::string s;
    for (int n = 1; n <= 5; ++n) {
      std::string p = "Levels/L" + std::to_string(n);
      bool usable = Get<Button>(p)->interactable, lock = Find(p + "/Lock")->activeSelf();
      s += usable && !lock ? "o" : !usable && lock ? "l" : "?";
    }
    return s;
  }
  std::string Numbers() {
    std::string s;
    for (int n = 1; n <= 5; ++n)
      s += Get<Text>("Levels/L" + std::to_string(n) + "/Number")->text + " ";
    return s;
  }
  std::string ActiveScene() { return engine_.scenes().activeScene()->name(); }
};

// The cases run past both ends of the plain range: no stored count and a count of 0 both still
// leave level 1 open, and a count of 5 gives the same picture as 4, because level 4 can't open in
// either.
TEST_F(LevelSelectionTest, LevelsOpenUpToTheUnlockedCountAndAMissingSceneStaysLocked) {
  struct Case {
    std::optional<int> unlocked;
    const char* state;
  };
  // Level 4 is a mini-game whose scene no build holds (every real one exists).
  // With 4 open, the missing level opens the one after it in its place.
  for (const Case& c : {Case{std::nullopt, "ollll"}, Case{1, "ollll"}, Case{3, "oooll"},
                        Case{4, "ooolo"}, Case{5, "ooolo"}, Case{0, "ollll"}}) {
    SCOPED_TRACE(c.unlocked.value_or(-1));
    Open(c.unlocked);
    EXPECT_EQ(LockState(), c.state);
    // The first level keeps its designed text; the others show their number.
    EXPECT_EQ(Numbers(), "one 2 3 4 5 ");
    // Opening the hub must not write a default count: the key exists afterwards only if the case
    // stored it.
    EXPECT_EQ(PlayerPrefs::HasKey(MyConstants::Levels_Unlocked), c.unlocked.has_value());
  }
}

// Follows LoadLevel by object path: the selected index, the loading panel and stopAtLoading change
// at once, while the level's key is written only when the wait ends and the scene loads. For a
// treatment the stored value is levelNumber less one, so L3 with levelNumber 2 stores 1.
TEST_F(LevelSelectionTest, ALevelStoresWhatItNeedsAndLoadsItsSceneAfterTheLoadingPanel) {
  struct Case {
    const char* button;
    int index;
    const char* scene;
    const char* key;
    int value;
  };
  for (const Case& c :
       {Case{"Levels/L3", 2, "GameplayMain", MyConstants::SEQUENCE_NUMBER, 1},
        Case{"Levels/L1", 0, "GameplayMain", MyConstants::SEQUENCE_NUMBER, 0},
        Case{"Levels/L2", 1, "GameplayCommon", MyConstants::SELECTED_CHARACTER, 1}}) {
    SCOPED_TRACE(c.button);
    // L3 and L1 use the same key, so a value left from the first case would break the HasKey check
    // made during the second case's wait.
    PlayerPrefs::DeleteAll();
    LevelSelectionManager* m = Open(5);
    Exit::stopAtLoading = false;
    m->LoadLevel(std::string(c.button));
    EXPECT_EQ(LevelSelectionManager::currentLevelSelected, c.index);
    EXPECT_TRUE(Find("Loading")->activeSelf());
    EXPECT_TRUE(Exit::stopAtLoading);
    // The two waits bracket the delay: nothing has loaded after 2.45 s, and the scene is there by
    // 2.55 s.
    Seconds(2.45);
    EXPECT_EQ(ActiveScene(), "Test");
    EXPECT_FALSE(PlayerPrefs::HasKey(c.key));
    Seconds(0.1);
    EXPECT_EQ(ActiveScene(), c.scene);
    // The default of -1 tells a missing key from the 0 that level 1 really stores.
    EXPECT_EQ(MyUtils::GetInt(c.key, -1), c.value);
    EXPECT_FALSE(PlayerPrefs::HasKey(MyConstants::SELECTED_LEVEL));
  }
}

// The missing scene is noticed only after the wait, so the level is already selected (index 3)
// when the load is given up. The message counts from one and says level 4. The hub then takes the
// loading panel down and clears isLoadingShown, and no other level starts in its place.
TEST_F(LevelSelectionTest, AMiniGameLevelNamesItsSceneAndIsSkippedWhenTheBuildLacksIt) {
  LevelSelectionManager* m = Open(5);
  LevelButtonComponent* mini = Get<LevelButtonComponent>("Levels/L4");
  EXPECT_EQ(mini->SceneName(), "MiniGame-9");
  m->LoadLevel(mini);
  EXPECT_EQ(LevelSelectionManager::currentLevelSelected, 3);
  Seconds(2.6);
  EXPECT_TRUE(log_.Contains("level 4 needs scene 'MiniGame-9'"));
  EXPECT_EQ(ActiveScene(), "Test");
  EXPECT_FALSE(Find("Loading")->activeSelf());
  EXPECT_FALSE(m->isLoadingShown);
}

// last is the index of the finished level, so the next level is last + 1 and the count needed to
// open it is last + 2. In the first case last is 1, and the count rises from 2 to 3. In the
// second, last is 0 and needs only 2, so the stored 5 stays.
TEST_F(LevelSelectionTest, BackWithTheGoOnFlagTheNextLevelOpensAndStartsByItself) {
  struct Case {
    int last;
    int unlockedBefore, unlockedAfter;
    const char* scene;
  };
  // After level 2 (the check-up) comes treatment 2; replaying level 1 keeps the count.
  for (const Case& c : {Case{1, 2, 3, "GameplayMain"}, Case{0, 5, 5, "GameplayCommon"}}) {
    SCOPED_TRACE(c.last);
    PlayerPrefs::DeleteAll();
    Open(c.unlockedBefore, true, c.last);
    EXPECT_EQ(MyUtils::GetInt(MyConstants::Levels_Unlocked), c.unlockedAfter);
    EXPECT_FALSE(LevelSelectionManager::toNextLevelDirectly);
    EXPECT_TRUE(Find("Loading")->activeSelf());
    // Only the levels up to and including the next one are compared. The whole string would not be
    // all "o" in the second case, where level 4 stays locked even with a count of 5.
    EXPECT_EQ(LockState().substr(0, size_t(c.last) + 2), std::string(size_t(c.last) + 2, 'o'));
    Seconds(2.45);
    EXPECT_EQ(ActiveScene(), "Test");
    // The selection moves on only when the wait ends, not when the loading panel appears.
    EXPECT_EQ(LevelSelectionManager::currentLevelSelected, c.last);
    Seconds(0.1);
    EXPECT_EQ(LevelSelectionManager::currentLevelSelected, c.last + 1);
    EXPECT_EQ(ActiveScene(), c.scene);
  }
}

// The count jumps from 3 to 5, since opening the missing level 4 alone would leave the player
// nothing to go on to. Level 5 has levelNumber 3, hence the stored sequence number 2. No "needs
// scene" message may appear: the gap is passed over before a load is tried, unlike when LoadLevel
// is given the mini-game directly.
TEST_F(LevelSelectionTest, AfterALevelTheGoOnFlagPassesOverALevelWhoseSceneIsMissing) {
  Open(3, true, 2);  // back from treatment 2; level 4 is the missing mini-game
  EXPECT_EQ(MyUtils::GetInt(MyConstants::Levels_Unlocked), 5);
  EXPECT_EQ(LockState(), "ooolo");
  Seconds(2.55);
  EXPECT_EQ(LevelSelectionManager::currentLevelSelected, 4);
  EXPECT_EQ(ActiveScene(), "GameplayMain");
  EXPECT_EQ(MyUtils::GetInt(MyConstants::SEQUENCE_NUMBER), 2);
  EXPECT_FALSE(log_.Contains("needs scene"));
}

TEST_F(LevelSelectionTest, AfterTheLastLevelTheHubWaitsAndKeepsTheFlagForTheNextVisit) {
  Open(5, true, 4);
  EXPECT_TRUE(LevelSelectionManager::toNextLevelDirectly);
  EXPECT_FALSE(Find("Loading")->activeSelf());
  Seconds(3);
  EXPECT_EQ(ActiveScene(), "Test");
  // The player starts level 1 and comes back by any path: level 2 starts.
  LevelSelectionManager::currentLevelSelected = 0;
  // Calls Load rather than Open, because Open would overwrite the go-on flag, and its survival
  // from the first visit is what is being checked.
  Load(Scene());
  Frames(1);
  EXPECT_FALSE(LevelSelectionManager::toNextLevelDirectly);
  Seconds(2.6);
  EXPECT_EQ(LevelSelectionManager::currentLevelSelected, 1);
  EXPECT_EQ(ActiveScene(), "GameplayCommon");
}

// A mini-game or check-up started from the main menu's screens comes back with
// the go-on flag too; it was not the hub's level, so nothing opens or starts,
// until the hub starts a level again.
TEST_F(LevelSelectionTest, AGoOnFlagFromAGameTheMenuStartedOpensAndStartsNothing) {
  LevelSelectionManager::startedOutsideHub = true;
  Open(2, true, 1);
  EXPECT_FALSE(LevelSelectionManager::toNextLevelDirectly);
  EXPECT_EQ(MyUtils::GetInt(MyConstants::Levels_Unlocked), 2);
  EXPECT_FALSE(Find("Loading")->activeSelf());
  Seconds(3);
  EXPECT_EQ(ActiveScene(), "Test");
  Get<LevelSelectionManager>("Manager")->LoadLevel("Levels/L1");
  Seconds(2.6);
  EXPECT_EQ(ActiveScene(), "GameplayMain");
  EXPECT_FALSE(LevelSelectionManager::startedOutsideHub);
}

TEST_F(LevelSelectionTest, BadLevelDataIsNamed) {
  LevelSelectionManager* m = Open(1);
  m->LoadLevel(std::string("Levels/Nowhere"));
  m->LoadLevel(std::string("Loading"));
  EXPECT_TRUE(log_.Contains("LoadLevel names 'Levels/Nowhere', which is no object"));
  EXPECT_TRUE(log_.Contains("LoadLevel names 'Loading', which is no level button"));
  EXPECT_FALSE(Find("Loading")->activeSelf());
  // A button outside the list still starts; the last selected level stays.
  LevelSelectionManager::currentLevelSelected = 2;
  // With L1 out of the list it has no index, so LoadLevel has nothing to put in
  // currentLevelSelected and leaves the 2 set above.
  m->levelButtons.erase(m->levelButtons.begin());
  m->LoadLevel(Get<LevelButtonComponent>("Levels/L1"));
  EXPECT_EQ(LevelSelectionManager::currentLevelSelected, 2);
  Seconds(2.6);
  EXPECT_EQ(ActiveScene(), "GameplayMain");

  // Leaves out the loading panel and the button's references, and puts a null between two entries
  // for the same button. The null must be reported by its index and must not stop the start-up.
  Load(R"({"objects": [{"name": "B", "components": [{"type": "LevelButtonComponent"}]},
    {"name": "Manager", "components": [{"type": "LevelSelectionManager",
     "levelButtons": ["B", null, "B"]}]}]})");
  Frames(1);
  EXPECT_TRUE(log_.Contains("LevelSelectionManager on 'Manager': loading is not set"));
  EXPECT_TRUE(log_.Contains("levelButtons[1] is not set"));
  EXPECT_TRUE(log_.Contains("LevelButtonComponent on 'B': buttonNumber is not set"));
  EXPECT_TRUE(log_.Contains("LevelButtonComponent on 'B': levelButton is not set"));
}

// Holder starts inactive, so the popup's entrance runs only when a test shows it. Holder is also
// the popup's parent, the object that closing hides.
constexpr const char* kPopupScene = R"({"objects": [
  {"name": "Holder", "active": false, "children": [
    {"name": "Popup", "components": [{"type": "PopupParent", "popUp": "Holder/Popup/Panel",
                                      "parent": "Holder"}],
     "children": [{"name": "Panel"}]}]},
  {"name": "Nurse", "position": [0, 0, 0], "components": [{"type": "NurseStory",
                                                            "nurse": "Nurse/Walker"}],
   "children": [{"name": "Walker", "position": [-300, -200, 0]}]},
  {"name": "Canvas", "rect": {"size": [1920, 1080]}, "components": [{"type": "Canvas"}],
   "children": [{"name": "Fade", "rect": {"size": [1920, 1080]},
                 "components": [{"type": "Image", "color": [0, 0, 0, 1]}, {"type": "Fade"}]}]}]})";

class LevelPopupsTest : public EngineTest {
 protected:
  void SetUp() override {
    MyUtils::SetInt(MyConstants::SFX_KEY_SOUND, 1);
    ASSERT_NE(engine_.scenes().LoadSceneNow("SoundController"), nullptr);
    // Loaded additively so that the sound controller's scene stays loaded beside the popups, which
    // play their sounds through it.
    Load(kPopupScene, "Test", LoadSceneMode::Additive);
    Frames(1);
  }
  float PanelScale() { return Find("Holder/Popup/Panel")->transform.localScale().x; }
};

TEST_F(LevelPopupsTest, ThePopupSwellsPastFullSizeAndSettlesEachTimeItIsShown) {
  for (int shown = 0; shown < 2; ++shown) {
    SCOPED_TRACE(shown);
    // Zero scale and, at the end of each round, a stopped sound make the second showing prove
    // itself: neither a panel left at full size nor a sound still playing can pass for a new
    // entrance.
    Find("Holder/Popup/Panel")->transform.SetLocalScale({0, 0, 0});
    Find("Holder")->SetActive(true);
    EXPECT_TRUE(SoundController::Instance()->_popupWoosh->isPlaying());
    float widest = 0;
    for (int frame = 0; frame < 45; ++frame) {
      Frames(1);
      widest = std::max(widest, PanelScale());
    }
    EXPECT_GT(widest, 1.1f);
    EXPECT_LT(widest, 1.3f);
    EXPECT_FLOAT_EQ(PanelScale(), 1.0f);
    Find("Holder")->SetActive(false);
    SoundController::Instance()->_popupWoosh->Stop();
  }
}

// The close comes 0.1 s into the entrance, while the panel is still growing. Holder must stay
// active for 0.6 s after the click and be hidden by 0.7 s, whatever the entrance was doing.
TEST_F(LevelPopupsTest, ClosingDuringTheEntranceStillEndsHidden) {
  Find("Holder")->SetActive(true);
  Seconds(0.1);
  Get<PopupParent>("Holder/Popup")->CloseButton();
  EXPECT_TRUE(SoundController::Instance()->_PlayButtonSound->isPlaying());
  Seconds(0.6);
  EXPECT_TRUE(Find("Holder")->activeSelf());
  Seconds(0.1);
  EXPECT_FALSE(Find("Holder")->activeSelf());
}

TEST_F(LevelPopupsTest, PlayFadesAndLoadsItsSceneAfterOneAndAHalfSeconds) {
  Find("Holder")->SetActive(true);
  // The cover also clears the screen at scene start and is disabled when done. Waiting for that
  // first means that finding it enabled later can only come from PlayButton.
  Seconds(2.1);  // the scene-start clearing is over
  Image* cover = Get<Image>("Canvas/Fade");
  ASSERT_FALSE(cover->enabled());
  PopupParent* p = Get<PopupParent>("Holder/Popup");
  Exit::stopAtLoading = false;
  p->PlayButton("FinalPopup");
  EXPECT_TRUE(Exit::stopAtLoading);
  EXPECT_EQ(p->sceneToLoad, "FinalPopup");
  EXPECT_TRUE(cover->enabled());
  Seconds(1.45);
  EXPECT_EQ(engine_.scenes().GetSceneByName("FinalPopup"), nullptr);
  Seconds(0.1);
  EXPECT_EQ(engine_.scenes().activeScene()->name(), "FinalPopup");
}

// The walker must not move before the intro time. Within 0.45 s after it, the walker stands
// exactly on its end position and the whole Nurse object is switched off; Find still reaches the
// walker under its inactive parent.
TEST_F(LevelPopupsTest, TheNurseWalksOffAfterTheIntroTimeAndTheIntroEnds) {
  Seconds(MyConstants::NURSE_ANIM_TIME - 0.05);
  EXPECT_EQ(Find("Nurse/Walker")->transform.localPosition(), (Vec3{-300, -200, 0}));
  EXPECT_TRUE(Find("Nurse")->activeSelf());
  Seconds(0.5);
  EXPECT_EQ(Find("Nurse/Walker")->transform.localPosition(), (Vec3{384, -363, 0}));
  EXPECT_FALSE(Find("Nurse")->activeSelf());
}

}  // namespace
}  // namespace ht::test
