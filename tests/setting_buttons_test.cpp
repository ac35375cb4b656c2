// The two settings groups: the fold move and its gate on the settings button,
// the tween components living only for one move, the music button's picture,
// stored switch and music, and the home and rate buttons.
#include "frontend/setting_buttons.h"

#include <string>

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "foundation/sound_controller.h"
#include "frontend/exit.h"
#include "frontend/store_links.h"
#include "tests/gate_kit.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// Every button rests under the settings button, home a little to its left, as
// the fold-in leaves them. %TYPE% is the group's behaviour; %RATE% names the
// rate button for the second group.
constexpr const char* kGroup = R"({"objects": [
  {"name": "Canvas", "rect": {"size": [1920, 1080]}, "components": [{"type": "Canvas"}],
   "children": [
    {"name": "Group", "components": [{"type": "%TYPE%", "settingBtn": "Canvas/Group/Setting",
      "homeBtn": "Canvas/Group/Home", "musicBtn": "Canvas/Group/Music", %RATE%
      "musicOnLocation": "Art/UI/button_music_on", "musicOffLocation": "Art/UI/button_music_off"}],
     "children": [
      {"name": "Home", "position": [-6, 10, 0], "rect": {"size": [100, 100]},
       "components": [{"type": "Image", "sprite": "Art/UI/button_home"}]},
      {"name": "Music", "position": [20, 10, 0], "rect": {"size": [100, 100]},
       "components": [{"type": "Image", "sprite": "Art/UI/button_music_on"}]},
      {"name": "Rate", "position": [20, 10, 0], "rect": {"size": [100, 100]},
       "components": [{"type": "Image", "sprite": "Art/UI/button_rate"}]},
      {"name": "Setting", "position": [20, 10, 0], "rect": {"size": [100, 100]},
       "components": [{"type": "Image", "sprite": "Art/UI/button_settings", "raycastTarget": true},
                      {"type": "Button", "onClick": [{"target": "Canvas/Group", "type": "%TYPE%",
                                                      "op": "settingBtnClick"}]}]}]}]}]})";

constexpr const char* kOn = "Art/UI/button_music_on";
constexpr const char* kOff = "Art/UI/button_music_off";

class SettingButtonsTest : public EngineTest {
 protected:
  void SetUp() override {
    ASSERT_NE(engine_.scenes().LoadSceneNow("SoundController"), nullptr);
    sound = SoundController::Instance();
    ASSERT_NE(sound, nullptr);
    Exit::stopAtLoading = false;
  }
  void TearDown() override { Exit::stopAtLoading = true; }
  void Open(bool second) {
    std::string s = kGroup;
    const std::string type = second ? "SettingButtonsScript2" : "SettingButtonsScript";
    for (size_t at; (at = s.find("%TYPE%")) != std::string::npos;) s.replace(at, 6, type);
    s.replace(s.find("%RATE%"), 6, second ? R"("rateBtn": "Canvas/Group/Rate",)" : "");
    Load(s, "Group", LoadSceneMode::Additive);
    Frames(1);
  }
  // A press and release on the settings button, as a finger makes it.
  void TapSettings() {
    const Vec3 at = Find("Canvas/Group/Setting")->transform.position();
    Input::SetPointer({at.x + 960, at.y + 540}, true);
    Frames(1);
    Input::SetPointer({at.x + 960, at.y + 540}, false);
    Frames(1);
  }
  Vec3 Pos(const char* name) {
    return Find(std::string("Canvas/Group/") + name)->transform.localPosition();
  }
  bool Open() { return Get<Button>("Canvas/Group/Setting")->interactable; }
  int Tweens() {
    int n = 0;
    for (const char* b : {"Home", "Music", "Rate"})
      n += int(Find(std::string("Canvas/Group/") + b)->GetComponents<TweenPosition>().size());
    return n;
  }
  std::string Picture() { return Get<Image>("Canvas/Group/Music")->sprite.path(); }

  SoundController* sound = nullptr;
};

struct Fold {
  bool second;
  double outTime, inTime;  // until the last button lands
  Vec3 homeOut, musicOut, rateOut;
  Vec3 homeIn, musicIn, rateIn;
};

TEST_F(SettingButtonsTest, EachPressFoldsTheGroupOnceAndTheButtonWaitsForTheMove) {
  const Vec3 rest{20, 10, 0};
  const Fold folds[] = {
      // Straight down, one after the other; back under the settings button.
      {false, 0.4, 0.6, {-6, -97, 0}, {20, -202, 0}, rest, rest, rest, rest},
      // All at once, fanning down and to the side; home back a little left.
      {true, 0.2, 0.2, {-6, -115, 0}, {110, -82, 0}, {143, 10, 0}, {-6, 10, 0}, rest, rest},
  };
  for (const Fold& f : folds) {
    SCOPED_TRACE(f.second ? "SettingButtonsScript2" : "SettingButtonsScript");
    Open(f.second);
    TapSettings();
    EXPECT_FALSE(Open());
    EXPECT_GT(Tweens(), 0);
    TapSettings();  // a press during the move is not taken
    Seconds(f.outTime + 0.05);
    EXPECT_EQ(Pos("Home"), f.homeOut);
    EXPECT_EQ(Pos("Music"), f.musicOut);
    EXPECT_EQ(Pos("Rate"), f.rateOut);
    EXPECT_TRUE(Open());
    Frames(1);
    EXPECT_EQ(Tweens(), 0);  // gone with the move that needed them

    TapSettings();
    Seconds(f.inTime * 0.5);
    EXPECT_FALSE(Open());
    Seconds(f.inTime * 0.5 + 0.05);
    EXPECT_EQ(Pos("Home"), f.homeIn);
    EXPECT_EQ(Pos("Music"), f.musicIn);
    EXPECT_EQ(Pos("Rate"), f.rateIn);
    EXPECT_TRUE(Open());
    Frames(1);
    EXPECT_EQ(Tweens(), 0);

    TapSettings();  // out again, from where the buttons are now
    Seconds(f.outTime + 0.05);
    EXPECT_EQ(Pos("Music"), f.musicOut);
    engine_.scenes().UnloadScene(engine_.scenes().GetSceneByName("Group"));
  }
}

TEST_F(SettingButtonsTest, TheMusicButtonShowsTheSwitchAndOnlyTheSecondGroupStopsOrStartsMusic) {
  for (bool second : {false, true}) {
    SCOPED_TRACE(second ? "SettingButtonsScript2" : "SettingButtonsScript");
    PlayerPrefs::DeleteKey(MyConstants::KEY_SOUND);  // absent reads as on
    sound->PlayBgMusic();
    Open(second);
    EXPECT_EQ(Picture(), kOn);
    auto click = [&] {
      if (second)
        Get<SettingButtonsScript2>("Canvas/Group")->MusicBtnClick();
      else
        Get<SettingButtonsScript>("Canvas/Group")->MusicBtnClick();
    };

    click();
    EXPECT_EQ(Picture(), kOff);
    EXPECT_EQ(PlayerPrefs::GetInt(MyConstants::KEY_SOUND, -1), 0);
    EXPECT_EQ(sound->_bgMusic->isPlaying(), !second);  // the first group leaves it playing

    sound->StopBgMusic();
    click();
    EXPECT_EQ(Picture(), kOn);
    EXPECT_EQ(PlayerPrefs::GetInt(MyConstants::KEY_SOUND, -1), 1);
    EXPECT_EQ(sound->_bgMusic->isPlaying(), second);  // also here, in any scene

    MyUtils::SetBool(MyConstants::KEY_SOUND, false);  // a group met with music off
    engine_.scenes().UnloadScene(engine_.scenes().GetSceneByName("Group"));
    Open(second);
    EXPECT_EQ(Picture(), kOff);
    engine_.scenes().UnloadScene(engine_.scenes().GetSceneByName("Group"));
  }
  EXPECT_EQ(log_.Count("music on sprite Art/UI/button_music_on"), 4);
}

TEST_F(SettingButtonsTest, HomeLoadsItsSceneAndTheRateButtonOpensThisGamesPage) {
  Open(true);
  auto* group = Get<SettingButtonsScript2>("Canvas/Group");
  group->RateButtonClick();
  ASSERT_TRUE(AnswerGate(engine_));
  EXPECT_EQ(log_.Count(std::string("OpenURL: ") + StoreLinks::THIS_APP_PAGE), 1);

  group->HomeButtonClick("NoSuchScene");
  Frames(1);
  EXPECT_TRUE(log_.Contains("home scene 'NoSuchScene' is not in the build")) << log_.Joined();
  EXPECT_FALSE(Exit::stopAtLoading);

  sound->_teethBrush->Play();
  group->HomeButtonClick("FinalPopup");
  EXPECT_FALSE(sound->_teethBrush->isPlaying());  // every sound stops
  EXPECT_TRUE(sound->_bgMusic->isPlaying());      // and the menu music comes back
  EXPECT_TRUE(Exit::stopAtLoading);               // the back key waits for the new scene
  Frames(1);
  EXPECT_EQ(engine_.scenes().activeScene()->name(), "FinalPopup");
}

TEST_F(SettingButtonsTest, AGroupWithoutHomeFoldsTheRestAndMissingPicturesAreNamed) {
  std::string s = kGroup;
  for (size_t at; (at = s.find("%TYPE%")) != std::string::npos;)
    s.replace(at, 6, "SettingButtonsScript2");
  s.replace(s.find("%RATE%"), 6, R"("rateBtn": "Canvas/Group/Rate",)");
  const std::string home = R"("homeBtn": "Canvas/Group/Home",)";
  s.replace(s.find(home), home.size(), "");
  const std::string off = "Art/UI/button_music_off";
  s.replace(s.find(off), off.size(), "Art/UI/no_such_picture");
  Load(s, "Group", LoadSceneMode::Additive);
  Frames(1);
  EXPECT_TRUE(log_.Contains("musicOffLocation 'Art/UI/no_such_picture' does not load"))
      << log_.Joined();
  EXPECT_FALSE(log_.Contains("homeBtn"));
  TapSettings();
  Seconds(0.25);
  EXPECT_EQ(Pos("Rate"), (Vec3{143, 10, 0}));
  EXPECT_EQ(Pos("Home"), (Vec3{-6, 10, 0}));
  EXPECT_TRUE(Open());
  auto* group = Get<SettingButtonsScript2>("Canvas/Group");
  group->MusicBtnClick();  // no off picture: the button keeps the one it has
  EXPECT_EQ(Picture(), kOn);
  EXPECT_EQ(PlayerPrefs::GetInt(MyConstants::KEY_SOUND, -1), 0);
}

}  // namespace
}  // namespace ht::test
