// The sound controller as the game's scenes wire it: every source found, the two
// switches read on every play, the keyboard shortcuts, life across scene loads.
#include "foundation/sound_controller.h"

#include "engine/audio.h"
#include "engine/input.h"
#include "foundation/developer_keys.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

class SoundControllerTest : public EngineTest {
 protected:
  void SetUp() override {
    ASSERT_NE(engine_.scenes().LoadSceneNow("SoundController"), nullptr);
    sc = SoundController::Instance();
    ASSERT_NE(sc, nullptr);
  }
  SoundController* sc = nullptr;
};

TEST_F(SoundControllerTest, EverySourceOfTheSceneIsWired) {
  const TypeInfo* info = Registry::Find("SoundController");
  int sources = 0;
  for (const FieldInfo& f : info->fields) {
    Json path = ReadFieldValue(*sc, f.name);
    EXPECT_TRUE(path.is_string()) << f.name << " has no audio source";
    ++sources;
  }
  EXPECT_EQ(sources, 33);
}

TEST_F(SoundControllerTest, EffectsPlayOnlyWhileTheirSwitchIsOn) {
  // Absent switches count as on, except for the praise, which reads absent as off.
  sc->PlayButtonTapSound();
  sc->PlayGoodJobSound();
  EXPECT_TRUE(sc->_PlayButtonSound->isPlaying());
  EXPECT_FALSE(sc->_goodJob->isPlaying());
  MyUtils::SetBool(MyConstants::SFX_KEY_SOUND, true);
  sc->PlayGoodJobSound();
  EXPECT_TRUE(sc->_goodJob->isPlaying());

  sc->PlayHeartbeatSound();
  MyUtils::SetBool(MyConstants::SFX_KEY_SOUND, false);  // read again on the next play
  sc->PlaySpraySound();
  EXPECT_FALSE(sc->_spray->isPlaying());
  sc->StopHeartbeatSound();  // stopping works whatever the switch says
  EXPECT_FALSE(sc->_heartbeat->isPlaying());
}

TEST_F(SoundControllerTest, TheMusicSwitchStopsBothTunesAndIsRemembered) {
  sc->PlayBgMusic();
  sc->PlayGamePlayBgMusic();
  sc->DisableBgMusic();
  EXPECT_FALSE(sc->_bgMusic->isPlaying() || sc->Gp_bgMusic->isPlaying());
  EXPECT_FALSE(MyUtils::GetBool(MyConstants::KEY_SOUND, 1));
  sc->PlayBgMusic();
  EXPECT_FALSE(sc->_bgMusic->isPlaying());
  sc->EnableBgMusic();
  EXPECT_TRUE(sc->_bgMusic->isPlaying() && sc->Gp_bgMusic->isPlaying());
}

// A toddler at a laptop: without the developer switch the keys do nothing.
TEST_F(SoundControllerTest, KeysDoNothingWithoutTheDeveloperSwitch) {
  MyUtils::SetBool(MyConstants::SFX_KEY_SOUND, true);
  for (Key k : {Key::S, Key::A}) {
    Input::PressKey(k);
    Frames(1);
  }
  EXPECT_TRUE(MyUtils::GetBool(MyConstants::SFX_KEY_SOUND, 1));
  EXPECT_FALSE(sc->_PlayButtonSound->isPlaying());
}

TEST_F(SoundControllerTest, KeysSwitchEffectsAndTapBehindTheDeveloperSwitch) {
  DeveloperKeys::Set(true);
  struct Back {
    ~Back() { DeveloperKeys::Reset(); }
  } back;
  Input::PressKey(Key::S);
  Frames(1);
  EXPECT_FALSE(MyUtils::GetBool(MyConstants::SFX_KEY_SOUND, 1));
  Input::PressKey(Key::A);
  Frames(1);
  EXPECT_FALSE(sc->_PlayButtonSound->isPlaying());
  Input::PressKey(Key::D);
  Frames(1);
  Input::PressKey(Key::A);
  Frames(1);
  EXPECT_TRUE(sc->_PlayButtonSound->isPlaying());
}

// Every screen has its music from its first second: the menu tune on the front
// end, the gameplay tune in play; a popup loaded over a scene changes nothing.
TEST_F(SoundControllerTest, EachSceneStartsItsOwnMusic) {
  constexpr const char* kEmpty = R"({"objects": [{"name": "Thing"}]})";
  struct Step {
    const char* scene;
    LoadSceneMode mode;
    bool menu, gameplay;
  } steps[] = {
      {"Mainmenu", LoadSceneMode::Single, true, false},
      {"LevelSelectionScreen", LoadSceneMode::Single, true, false},
      {"GameplayMain", LoadSceneMode::Single, false, true},
      {"FinalPopup", LoadSceneMode::Additive, false, true},
      {"GameplayCommon", LoadSceneMode::Single, false, true},
      {"MiniGameSelection", LoadSceneMode::Single, true, false},
      {"MiniGame-2", LoadSceneMode::Single, false, true},
      {"CharacterSelection", LoadSceneMode::Single, true, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.scene);
    Load(kEmpty, s.scene, s.mode);
    EXPECT_EQ(sc->_bgMusic->isPlaying(), s.menu);
    EXPECT_EQ(sc->Gp_bgMusic->isPlaying(), s.gameplay);
  }
  // Off stays off.
  sc->DisableBgMusic();
  Load(kEmpty, "GameplayMain", LoadSceneMode::Single);
  EXPECT_FALSE(sc->_bgMusic->isPlaying() || sc->Gp_bgMusic->isPlaying());
}

TEST_F(SoundControllerTest, MusicKeepsPlayingAcrossASceneLoad) {
  sc->PlayGamePlayBgMusic();
  Load(R"({"objects": [{"name": "Other"}]})", "MiniGame-1", LoadSceneMode::Single);
  Frames(2);
  ASSERT_EQ(SoundController::Instance(), sc);
  EXPECT_TRUE(sc->Gp_bgMusic->isPlaying());
  // StopAllSounds ends the effects and starts the menu music again.
  sc->PlayTeethBrushSound();
  sc->StopAllSounds();
  EXPECT_FALSE(sc->_teethBrush->isPlaying() || sc->Gp_bgMusic->isPlaying());
  EXPECT_TRUE(sc->_bgMusic->isPlaying());
}

}  // namespace
}  // namespace ht::test
