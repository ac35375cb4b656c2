// The parents' corner: opened only past the gate; while open its own links need
// no second answer, once closed they do again; the music and effects switches;
// reset only after its confirm, back to a fresh install's progress; the choice
// about personalised ads, and what the corner says the game keeps, following the
// kids-store profile.
#include "frontend/parents_corner.h"

#include <string>

#include "engine/prefs.h"
#include "engine/scene.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "foundation/sound_controller.h"
#include "frontend/parental_gate.h"
#include "frontend/splash.h"
#include "monetization/kids_profile.h"
#include "tests/gate_kit.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// Fixture for the corner's tests: SetUp brings in the scene that supplies the sound controller,
// and each test then gets a corner through OpenCorner. The path helpers read the live object tree,
// so a path has to name an existing object.
class ParentsCornerTest : public EngineTest {
 protected:
  void SetUp() override {
    ASSERT_NE(engine_.scenes().LoadSceneNow("SoundController"), nullptr);
    Frames(1);
  }
  // The current profile is static state that outlives a test, so the default one is put back here;
  // otherwise the last row of the consent test would still apply in whichever test runs next.
  void TearDown() override { KidsProfile::SetCurrent({}); }
  // Show only raises the gate's question; the corner opens once AnswerGate has answered it. The
  // checks are EXPECT because the ASSERT macros cannot be used in a function that returns a value.
  ParentsCorner* OpenCorner() {
    ParentsCorner::Show();
    EXPECT_TRUE(AnswerGate(engine_));
    ParentsCorner* corner = ParentsCorner::Instance();
    EXPECT_NE(corner, nullptr);
    EXPECT_TRUE(corner && corner->isOpen());
    return corner;
  }
  // True only when the object and all its ancestors are active, so a child of a closed corner also
  // reads as inactive.
  bool Active(const char* path) { return Find(path)->activeInHierarchy(); }
  std::string Sprite(const char* path) { return Get<Image>(path)->sprite.path(); }

  static constexpr const char* kCard = "GrownUps/Corner/Card";
};

TEST_F(ParentsCornerTest, OnlyAGrownUpOpensItAndItsLinksAskAgainOnceItIsClosed) {
  ParentsCorner::Show();
  ASSERT_NE(AskingGate(engine_), nullptr);
  ParentalGate::Instance()->Cancel();
  EXPECT_FALSE(Active("GrownUps/Corner"));

  ParentsCorner* corner = OpenCorner();
  EXPECT_TRUE(Active("GrownUps/Corner"));
  corner->PrivacyClick();
  corner->RateClick();
  // The log count is cumulative: one link from PrivacyClick and one from RateClick. It must still
  // be 2 after the click on the closed corner, which shows that click raised the gate instead of
  // opening a link.
  EXPECT_EQ(log_.Count("OpenURL: "), 2);  // no second answer while a grown-up is here
  EXPECT_EQ(MyUtils::GetInt(MyConstants::RATE_CLICKED), 1);

  corner->Close();
  EXPECT_FALSE(Active("GrownUps/Corner"));
  corner->PrivacyClick();
  EXPECT_NE(AskingGate(engine_), nullptr);
  EXPECT_EQ(log_.Count("OpenURL: "), 2);
}

TEST_F(ParentsCornerTest, TheSwitchesTurnMusicAndEffectsOffAndOnAgain) {
  // Both settings start on and the music is really playing, so the first click on each switch has
  // something to turn off.
  MyUtils::SetBool(MyConstants::KEY_SOUND, true);
  MyUtils::SetBool(MyConstants::SFX_KEY_SOUND, true);
  SoundController* sound = SoundController::Instance();
  sound->PlayBgMusic();
  ParentsCorner* corner = OpenCorner();
  EXPECT_EQ(Sprite("GrownUps/Corner/Card/Music/Button"), "Art/UI/button_music_on");
  EXPECT_EQ(Sprite("GrownUps/Corner/Card/Effects/Button"), "Art/UI/button_sound_on");

  corner->MusicClick();
  EXPECT_FALSE(SoundController::MusicOn());
  EXPECT_FALSE(sound->_bgMusic->isPlaying());
  EXPECT_EQ(Sprite("GrownUps/Corner/Card/Music/Button"), "Art/UI/button_music_off");
  corner->MusicClick();
  EXPECT_TRUE(SoundController::MusicOn());
  EXPECT_TRUE(sound->_bgMusic->isPlaying());

  corner->EffectsClick();
  EXPECT_FALSE(SoundController::EffectsOn());
  EXPECT_EQ(Sprite("GrownUps/Corner/Card/Effects/Button"), "Art/UI/button_sound_off");
  corner->EffectsClick();
  EXPECT_TRUE(SoundController::EffectsOn());
}

TEST_F(ParentsCornerTest, ResetWaitsForItsConfirmAndBringsBackAFreshInstallsProgress) {
  // Progress is saved before the hub loads, so Level2 starts unlocked; without that, finding it
  // locked at the end would prove nothing about the reset.
  MyUtils::SetInt(MyConstants::Levels_Unlocked, 7);
  MyUtils::SetInt(MyConstants::SEQUENCE_NUMBER, 4);
  for (const char* patient : {MyConstants::EMMA, MyConstants::MARRIE, MyConstants::JASON})
    MyUtils::SetBool(patient, true);
  ASSERT_NE(engine_.scenes().LoadSceneNow("LevelSelectionScreen"), nullptr);
  Frames(2);
  ASSERT_FALSE(Active("Canvas/Levels/Level2/Locked"));
  ParentsCorner* corner = OpenCorner();

  corner->ResetClick();
  EXPECT_TRUE(Active("GrownUps/Corner/Card/Confirm"));
  corner->ResetCancel();
  EXPECT_FALSE(Active("GrownUps/Corner/Card/Confirm"));
  EXPECT_EQ(MyUtils::GetInt(MyConstants::Levels_Unlocked), 7);

  corner->ResetClick();
  corner->ResetConfirm();
  EXPECT_FALSE(Active("GrownUps/Corner/Card/Confirm"));
  // The keys must be gone, not merely hold low values. The patients are checked by value instead:
  // MASON is available after a reset, the other three are not.
  EXPECT_FALSE(PlayerPrefs::HasKey(MyConstants::Levels_Unlocked));
  EXPECT_FALSE(PlayerPrefs::HasKey(MyConstants::SEQUENCE_NUMBER));
  EXPECT_TRUE(MyUtils::GetBool(MyConstants::MASON));
  for (const char* patient : {MyConstants::EMMA, MyConstants::MARRIE, MyConstants::JASON})
    EXPECT_FALSE(MyUtils::GetBool(patient)) << patient;
  // The hub is met again and shows only the first level open.
  Frames(2);
  EXPECT_TRUE(Active("Canvas/Levels/Level2/Locked"));
  EXPECT_FALSE(Active("Canvas/Levels/Level1/Locked"));
  EXPECT_TRUE(corner->isOpen());  // the corner outlives the hub
}

// Each row runs the same steps under another profile. The middle row separates the two
// expectations: the store profile changes the text, yet the choice is still offered.
TEST_F(ParentsCornerTest, TheConsentChoiceAndWhatTheGameKeepsFollowTheProfile) {
  const std::string collects = std::string(kCard) + "/Collects";
  struct Case {
    const char* name;
    KidsProfile profile;
    bool choice;  // the consent row is offered
  } cases[] = {
      {"profile off", KidsProfile{}, true},
      {"kids, a grown-up may allow", KidsProfile{.kidsStore = true, .nonPersonalisedOnly = false},
       true},
      {"kids, never personalised", KidsProfile{.kidsStore = true, .nonPersonalisedOnly = true},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KidsProfile::SetCurrent(c.profile);
    // Wipes the answer saved by the row before; the first row ends on yes, and the second expects
    // its button to start at no.
    PlayerPrefs::DeleteAll();
    ParentsCorner* corner = OpenCorner();
    EXPECT_EQ(Active("GrownUps/Corner/Card/Consent"), c.choice);
    EXPECT_EQ(Sprite("GrownUps/Corner/Card/Consent/Button"), "Art/UI/button_no");
    const std::string says = Get<Text>(collects)->text;
    // Compares two truth values, so the phrase must be present under the kids-store profile and
    // absent without it.
    EXPECT_EQ(says.find("no advertising identifier") != std::string::npos, c.profile.kidsStore)
        << says;

    // Called directly even where the row is hidden: in the third case the handler itself must
    // leave consent at no and the question unsettled.
    corner->ConsentClick();
    EXPECT_EQ(ConsentScript::getuserconsent(), c.choice);
    EXPECT_EQ(ConsentScript::showConsent(), !c.choice);  // an answer settles the start-up card
    EXPECT_EQ(Sprite("GrownUps/Corner/Card/Consent/Button"),
              c.choice ? "Art/UI/button_yes" : "Art/UI/button_no");
    corner->Close();
  }
}

}  // namespace
}  // namespace ht::test
