// The start-up scene over several launches of the game on one preference file:
// the fresh-install defaults and the switches every launch turns on again, the
// hand-over 5 s after start that an unanswered consent dialog holds still, and
// what each answer leaves for the next launch.
#include "frontend/splash.h"

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/audio.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "foundation/sound_controller.h"
#include "monetization/platform/services.h"
#include "monetization/platform/simulation.h"
#include "tests/gate_kit.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

constexpr const char* kDialog = "ConsentCanvas/Consent/ConsentDialog";

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ::testing::TempDir() + "/splash_prefs_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
    Forget();
  }
  void TearDown() override { Forget(); }
  void Forget() { std::filesystem::remove(path_); }

  // One run of the game from the first scene of its build, as the app starts it;
  // `before` writes to the store ahead of the scene, `play` acts once it has started.
  void Launch(const std::function<void(Engine&)>& play,
              const std::function<void()>& before = nullptr) {
    EngineConfig c;
    c.headless = true;
    c.offline = true;
    c.prefsPath = path_;
    Engine e(c);
    // Online, with ad consent refused: no start-up ad leaves the scene before the
    // game's own timer (offline the consent update fails and the chain goes on).
    Application::SetOfflineOverride(false);
    services::ServicesSettings refused;
    refused.Edit<services::ConsentSection>().adsAllowed = false;
    services::Services::Get().Configure(std::move(refused));
    if (before) before();
    ASSERT_FALSE(e.scenes().buildList().empty());
    ASSERT_EQ(e.scenes().buildList().front(), "SplashScreen");
    ASSERT_NE(e.scenes().LoadSceneNow("SplashScreen"), nullptr);
    e.Step();
    play(e);
  }
  static bool DialogShown(Engine& e) { return e.Find(kDialog)->activeSelf(); }
  static std::string Scene(Engine& e) { return e.scenes().activeScene()->name(); }
  static int Pref(const char* key) { return MyUtils::GetInt(key, -1); }
  static ConsentScript* Consent(Engine& e) {
    return e.Find("ConsentCanvas/Consent")->GetComponent<ConsentScript>();
  }
  // Yes, and a grown-up answers the gate it opens.
  static void Answer(Engine& e) {
    Consent(e)->Yes();
    ASSERT_TRUE(AnswerGate(e));
  }

  LogCapture log_;
  std::string path_;
};

TEST_F(StartUpTest, AFreshInstallUnlocksOnlyMasonAndLaterLaunchesKeepThePatientsAsTheyAre) {
  Launch([](Engine&) {
    EXPECT_EQ(Pref(MyConstants::KEY_IS_APP_LAUNCHED_FIRST_TIME), 1);
    EXPECT_EQ(Pref(MyConstants::MASON), 1);
    EXPECT_EQ(Pref(MyConstants::JASON), 0);
    EXPECT_EQ(Pref(MyConstants::MARRIE), 0);
    EXPECT_EQ(Pref(MyConstants::EMMA), 0);
    // Won in a mini-game during this run.
    MyUtils::SetBool(MyConstants::EMMA, true);
  });
  Launch([](Engine&) {
    EXPECT_EQ(Pref(MyConstants::EMMA), 1);
    EXPECT_EQ(Pref(MyConstants::MASON), 1);
    EXPECT_EQ(Pref(MyConstants::JASON), 0);
    // A store that somehow lost Mason keeps the loss: only a fresh install writes him.
    MyUtils::SetBool(MyConstants::MASON, false);
  });
  Launch([](Engine&) { EXPECT_EQ(Pref(MyConstants::MASON), 0); });
}

TEST_F(StartUpTest, EveryLaunchSwitchesMusicAndEffectsOnAgainAndSelectsMason) {
  Launch([](Engine&) {
    SoundController::Instance()->DisableBgMusic();
    SoundController::Instance()->DisableSFXsound();
    MyUtils::SetInt(MyConstants::SELECTED_CHARACTER, 1);
  });
  Launch([](Engine&) {
    EXPECT_EQ(Pref(MyConstants::KEY_SOUND), 1);
    EXPECT_EQ(Pref(MyConstants::SFX_KEY_SOUND), 1);
    EXPECT_EQ(Pref(MyConstants::SELECTED_CHARACTER), 3);
    // The praise reads its switch without a default: it needs the stored 1.
    SoundController* sound = SoundController::Instance();
    ASSERT_NE(sound, nullptr);
    sound->PlayGoodJobSound();
    EXPECT_TRUE(sound->_goodJob->isPlaying());
  });
}

TEST_F(StartUpTest, TheMainMenuFollowsThreeSecondsAfterTheAnswerNeverBefore) {
  Launch([](Engine& e) {
    ASSERT_TRUE(DialogShown(e));
    EXPECT_EQ(e.timeScale(), 0);
    e.RunFor(30);
    EXPECT_EQ(Scene(e), "SplashScreen");
    Answer(e);
    EXPECT_EQ(e.timeScale(), 1);
    e.RunFor(2.9);
    EXPECT_EQ(Scene(e), "SplashScreen");
    e.RunFor(0.2);
    EXPECT_EQ(Scene(e), "Mainmenu");
    // The other start-up timer names the same scene by its build position.
    EXPECT_EQ(e.scenes().buildList()[1], "Mainmenu");
    // The sound controller came along.
    EXPECT_NE(SoundController::Instance(), nullptr);
    EXPECT_NE(e.FindObjectOfType<SoundController>(), nullptr);
    EXPECT_EQ(Application::targetFrameRate(), 120);
  });
  // Answered before: no dialog, no freeze, the same 3 s.
  Launch([](Engine& e) {
    EXPECT_FALSE(DialogShown(e));
    EXPECT_EQ(e.timeScale(), 1);
    e.RunFor(2.9);
    EXPECT_EQ(Scene(e), "SplashScreen");
    e.RunFor(0.2);
    EXPECT_EQ(Scene(e), "Mainmenu");
  });
}

// The check runs only once the try-again panel has been offered: each press
// checks for 3 s, then goes on to the menu 1 s later or offers the panel again.
TEST_F(StartUpTest, TryAgainChecksTheNetworkAndLeavesForTheMenuOnlyWhenThereIsOne) {
  Launch([this](Engine& e) {
    Answer(e);
    auto* screen = e.FindObjectOfType<SplashScreenManager>();
    ASSERT_NE(screen, nullptr);
    // Both start-up timers held back, to watch the check alone.
    screen->StopCoroutine("st");
    e.FindObjectOfType<SplashManager>()->StopCoroutine("StartDelayE");
    GameObject* test = e.Find("Canvas/Network/TestPanel");
    GameObject* again = e.Find("Canvas/Network/TryAgainPanel");
    ASSERT_TRUE(test && again);
    EXPECT_FALSE(test->activeSelf());
    EXPECT_FALSE(again->activeSelf());
    Application::SetOfflineOverride(true);
    screen->NetworkTestTryAgain();
    EXPECT_TRUE(test->activeSelf());
    e.RunFor(3.1);
    EXPECT_FALSE(test->activeSelf());
    EXPECT_TRUE(again->activeSelf());
    EXPECT_TRUE(log_.Contains("network NotReachable"));
    e.RunFor(5);
    EXPECT_EQ(Scene(e), "SplashScreen");
    Application::SetOfflineOverride(false);
    screen->NetworkTestTryAgain();
    EXPECT_FALSE(again->activeSelf());
    e.RunFor(3.1);
    EXPECT_FALSE(test->activeSelf());
    EXPECT_EQ(Scene(e), "SplashScreen");
    e.RunFor(1);
    EXPECT_EQ(Scene(e), "Mainmenu");
  });
}

struct AnswerCase {
  const char* name;
  void (ConsentScript::*answer)();
  bool gated;       // a grown-up's answer, behind the parental gate
  int showConsent;  // -1: absent
  int setConsent;
  bool askedAgain;
  const char* logLine;
  const char* nextLaunchLine;  // when not asked again
};

TEST_F(StartUpTest, YesAndNoSettleTheDialogForGoodDeclineOnlyForThisRun) {
  const AnswerCase cases[] = {
      {"Yes", &ConsentScript::Yes, true, 1, 1, false, "Consent: Yes pressed Consent Given 1",
       "Consent Given as True"},
      {"No", &ConsentScript::No, true, 1, 0, false, "Consent: No pressed Consent Given 0",
       "Consent Given as False"},
      {"Decline", &ConsentScript::Decline, false, -1, 0, true,
       "Consent: Decline pressed Consent Given 0", nullptr},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    Forget();
    LogCapture log;
    Launch([&](Engine& e) {
      ASSERT_TRUE(DialogShown(e));
      (Consent(e)->*c.answer)();
      if (c.gated) {
        // Nothing is answered until a grown-up has passed the gate.
        ASSERT_NE(AskingGate(e), nullptr);
        EXPECT_TRUE(DialogShown(e));
        EXPECT_EQ(e.timeScale(), 0);
        EXPECT_EQ(Pref("setConsent"), -1);
        ASSERT_TRUE(AnswerGate(e));
      } else {
        EXPECT_EQ(AskingGate(e), nullptr);
      }
      EXPECT_FALSE(DialogShown(e));
      EXPECT_EQ(e.timeScale(), 1);
      EXPECT_EQ(Pref("showConsent"), c.showConsent);
      EXPECT_EQ(Pref("setConsent"), c.setConsent);
      EXPECT_EQ(ConsentScript::showConsent(), c.askedAgain);
      EXPECT_EQ(ConsentScript::getuserconsent(), c.setConsent == 1);
      EXPECT_EQ(log.Count(c.logLine), 1) << log.Joined();
    });
    Launch([&](Engine& e) {
      EXPECT_EQ(DialogShown(e), c.askedAgain);
      EXPECT_EQ(e.timeScale(), c.askedAgain ? 0 : 1);
      if (c.nextLaunchLine) {
        EXPECT_EQ(log.Count(c.nextLaunchLine), 1) << log.Joined();
      }
    });
    EXPECT_EQ(log.Count("Initailizing start called..."), 2);
  }
}

TEST_F(StartUpTest, ThePrivacyPageCountsAsAnsweredWithoutGivingConsent) {
  Launch([](Engine& e) {
    Consent(e)->openPrivacyPolicy();
    ASSERT_TRUE(AnswerGate(e));
    EXPECT_EQ(Pref("showConsent"), 1);
    EXPECT_FALSE(ConsentScript::getuserconsent());
    // Still open, and the start-up still waits for a button.
    EXPECT_TRUE(DialogShown(e));
    EXPECT_EQ(e.timeScale(), 0);
  });
  EXPECT_TRUE(log_.Contains("OpenURL: https://"));
  Launch([](Engine& e) {
    EXPECT_FALSE(DialogShown(e));
    EXPECT_EQ(Pref("setConsent"), -1);
  });
  EXPECT_TRUE(log_.Contains("Consent Given as False"));
}

TEST_F(StartUpTest, ArrivingFromAnotherSceneSkipsTheDialogOnceAndQuittingClearsTheMark) {
  auto mark = [] { MyUtils::SetInt("Coming_From_OtherScene", 1); };
  Launch(
      [&](Engine& e) {
        EXPECT_FALSE(DialogShown(e));
        EXPECT_EQ(Pref("Coming_From_OtherScene"), 0);
        // Nothing on screen could lift a freeze.
        EXPECT_EQ(e.timeScale(), 1);
        EXPECT_FALSE(log_.Contains("Initailizing start called..."));
        mark();
      },
      mark);
  // The mark left at the end of the last run is gone: the dialog asks.
  Launch([](Engine& e) { EXPECT_TRUE(DialogShown(e)); });
}

TEST(ConsentScriptTest, MissingSettingsAreNamedAndNeverLeaveTheGameFrozen) {
  LogCapture log;
  EngineConfig c;
  c.headless = true;
  Engine e(c);
  ASSERT_NE(e.scenes().LoadSceneFromText(
                R"({"objects": [{"name": "C", "components": [{"type": "ConsentScript"}]}]})",
                "Test", LoadSceneMode::Single),
            nullptr);
  e.Step();
  EXPECT_TRUE(log.Contains("ConsentScript on 'C': dialog is not set"));
  EXPECT_TRUE(log.Contains("ConsentScript on 'C': PrivacyPolicy is not set"));
  EXPECT_EQ(e.timeScale(), 1);
  auto* consent = e.Find("C")->GetComponent<ConsentScript>();
  consent->openPrivacyPolicy();
  consent->ShowConsentDialog();
  consent->Yes();
  ASSERT_TRUE(AnswerGate(e));
  EXPECT_FALSE(log.Contains("OpenURL"));
  EXPECT_EQ(MyUtils::GetInt("setConsent"), 1);
}

}  // namespace
}  // namespace ht::test

namespace ht::test {
namespace {

// The tracking-permission explanations pick their layout by the screen's
// orientation, each by its own rule; the developer start screen reads its scene
// index from its text field.
class StartUpDialogsTest : public EngineTest {
 protected:
  void TearDown() override { Application::SetScreenOrientation(ScreenOrientation::LandscapeLeft); }
};

TEST_F(StartUpDialogsTest, EachTrackingDialogShowsTheLayoutForTheOrientation) {
  struct Case {
    ScreenOrientation o;
    bool attPortrait, customLandscape;
  };
  for (const Case& c : {Case{ScreenOrientation::Portrait, true, false},
                        Case{ScreenOrientation::PortraitUpsideDown, false, false},
                        Case{ScreenOrientation::LandscapeLeft, false, true},
                        Case{ScreenOrientation::LandscapeRight, false, false}}) {
    SCOPED_TRACE(ScreenOrientationName(c.o));
    Application::SetScreenOrientation(c.o);
    Load(R"({"objects": [
      {"name": "ATT", "components": [{"type": "ATTDialog", "portrait": "ATT/P", "landscape": "ATT/L"}],
       "children": [{"name": "P", "active": false}, {"name": "L", "active": false}]},
      {"name": "Custom", "components": [{"type": "CustomATT", "portait": "Custom/P",
                                         "landscape": "Custom/L"}],
       "children": [{"name": "P", "active": false}, {"name": "L", "active": false}]}]})");
    Frames(1);
    EXPECT_EQ(Find("ATT/P")->activeSelf(), c.attPortrait);
    EXPECT_EQ(Find("ATT/L")->activeSelf(), !c.attPortrait);
    EXPECT_EQ(Find("Custom/L")->activeSelf(), c.customLandscape);
    EXPECT_EQ(Find("Custom/P")->activeSelf(), !c.customLandscape);
  }
}

TEST_F(StartUpDialogsTest, TheSampleScreenParsesItsSceneIndexAndShutsItsControls) {
  Load(R"({"objects": [{"name": "S", "components": [
      {"type": "Splash", "UserConsentToggle": "S/Toggle", "initButton": "S/Init",
       "sceneIndextxtField": "S/Field"}],
    "children": [{"name": "Toggle", "components": [{"type": "Button"}]},
                 {"name": "Init", "components": [{"type": "Button"}]},
                 {"name": "Field", "components": [{"type": "Text", "text": "7"}]}]}]})");
  Frames(1);
  auto* s = Get<Splash>("S");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->sceneIndex, 0);
  s->PendingButtonPressed();
  EXPECT_EQ(s->sceneIndex, 7);
  EXPECT_FALSE(Get<Button>("S/Init")->interactable);
  EXPECT_FALSE(Get<Button>("S/Toggle")->interactable);
  Get<Text>("S/Field")->SetText("seven");
  s->PendingButtonPressed();
  EXPECT_EQ(s->sceneIndex, 7);
  EXPECT_TRUE(log_.Contains("Unable to parse sceneIndex"));
  Get<Text>("S/Field")->SetText("");
  s->PendingButtonPressed();
  EXPECT_EQ(s->sceneIndex, 7);
}

}  // namespace
}  // namespace ht::test
