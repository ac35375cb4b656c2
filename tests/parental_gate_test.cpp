// The parental gate: a grown-up's right answer lets the request through once, a
// wrong answer, the cancel button or the back key let nothing through, and the
// game's time scale is the same before, during and after. Every link out of the
// game and the consent answer wait behind it, in the real scenes.
#include "frontend/parental_gate.h"

#include <set>
#include <string>

#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "frontend/exit.h"
#include "frontend/parents_corner.h"
#include "frontend/rate_popup.h"
#include "frontend/setting_buttons.h"
#include "frontend/splash.h"
#include "frontend/store_links.h"
#include "tests/gate_kit.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// Puts requests to the parental gate and counts whether each goes ahead or is refused. Ask opens
// the gate with two counting callbacks, and the tests then answer through Type, Cancel, the back
// key or AnswerGate and compare the counters, the log and the time scale. A separate test runs an
// engine that has no gate, and LinksOutTest presses the real scenes' buttons to show that nothing
// opens or is stored before the right answer.
class ParentalGateTest : public EngineTest {
 public:
  // Asks the gate for a request that counts what happens to it.
  void Ask(const char* what = "a test") {
    // Ask returns false while another request is open, so a test has to answer or cancel one
    // before it asks again.
    ASSERT_TRUE(ParentalGate::Ask(
        what, [this] { ++passed; }, [this] { ++refused; }));
    gate = AskingGate(engine_);
    ASSERT_NE(gate, nullptr);
  }
  bool Shown() { return Find("GrownUps/Gate")->activeInHierarchy(); }
  // Public, like the rest of the fixture, for the refusal table: its lambdas capture nothing and
  // reach the test only through a ParentalGateTest&.
  void Frame() { Frames(1); }
  void Type(const std::string& digits) {
    // Each character must be a digit: '7' - '0' gives key 7.
    for (char c : digits) gate->Key(c - '0');
  }

  ParentalGate* gate = nullptr;
  // Ask does not clear these, so a test that asks in a loop and checks them resets them itself.
  int passed = 0, refused = 0;
};

// The typed line shows an underscore for each digit still missing, so with 42 as the answer it
// reads \"__\" and then \"4_\". The second digit decides by itself, with no confirm key.
TEST_F(ParentalGateTest, TheRightAnswerLetsTheRequestThroughOnceAndClosesTheGate) {
  Ask();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Get<Text>("GrownUps/Gate/Card/Question")->text,
            std::to_string(gate->first()) + " + " + std::to_string(gate->second()));
  EXPECT_EQ(Get<Text>("GrownUps/Gate/Card/Typed")->text, "__");
  const std::string answer = std::to_string(gate->answer());
  Type(answer.substr(0, 1));
  EXPECT_EQ(Get<Text>("GrownUps/Gate/Card/Typed")->text, answer.substr(0, 1) + "_");
  EXPECT_EQ(passed, 0);  // one digit of two decides nothing
  Type(answer.substr(1));
  EXPECT_EQ(passed, 1);
  EXPECT_EQ(refused, 0);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(gate->isOpen());
  EXPECT_TRUE(log_.Contains("ParentalGate: passed; a test goes ahead"));
  // Keys after the gate closed reach nothing.
  Type(answer);
  // The gate object outlives its closing and is only hidden, so the pointer is still good for
  // these late keys.
  EXPECT_EQ(passed, 1);
}

// The wrong answer is the right one plus one, cut to two digits: 42 gives 43, and 99 gives 100,
// typed as 10, which is still wrong and still long enough to be judged.
TEST_F(ParentalGateTest, AWrongAnswerCancelOrBackKeyLetNothingThrough) {
  struct Case {
    const char* name;
    void (*refuse)(ParentalGateTest&);
    const char* line;
  } cases[] = {
      {"wrong answer",
       [](ParentalGateTest& t) { t.Type(std::to_string(t.gate->answer() + 1).substr(0, 2)); },
       "ParentalGate: wrong answer; a test stays shut"},
      {"cancel", [](ParentalGateTest& t) { t.gate->Cancel(); },
       "ParentalGate: cancelled; a test stays shut"},
      {"back key",
       [](ParentalGateTest& t) {
         // The key is only noticed when a frame runs, so the press needs the frame after it.
         Input::PressKey(Key::Escape);
         t.Frame();
       },
       "ParentalGate: cancelled; a test stays shut"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    passed = refused = 0;
    // A fresh capture for each case, because cancel and the back key log the same line and a
    // shared log would count 2 for the last one.
    LogCapture log;
    Ask();
    c.refuse(*this);
    EXPECT_EQ(passed, 0);
    EXPECT_EQ(refused, 1);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(log.Count(c.line), 1) << log.Joined();
  }
}

TEST_F(ParentalGateTest, TheGateNeverChangesTheTimeScaleAndAnswersWhileTheGameStandsStill) {
  // 0 is a game standing still and 1 a running one. With 0 the gate must still take its answer, so
  // it cannot depend on scaled time.
  for (float scale : {0.0f, 1.0f}) {
    SCOPED_TRACE(scale);
    passed = 0;
    // Set before asking, so a change made by the opening gate would show in the first comparison.
    Time::SetTimeScale(scale);
    Ask();
    EXPECT_EQ(Time::timeScale(), scale);
    Seconds(2);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Time::timeScale(), scale);
    ASSERT_TRUE(AnswerGate(engine_));
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(Time::timeScale(), scale);
  }
}

// A request made while the gate is open is dropped, not queued: its callback does not run even
// after the first one has passed. With a grown-up present the callback runs inside Ask and the
// gate stays closed.
TEST_F(ParentalGateTest, ASecondRequestWhileAskingIsIgnoredAndAGrownUpAtTheScreenPassesAtOnce) {
  Ask("the first");
  int second = 0;
  EXPECT_FALSE(ParentalGate::Ask("the second", [&] { ++second; }));
  ASSERT_TRUE(AnswerGate(engine_));
  EXPECT_EQ(passed, 1);
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(log_.Contains("ParentalGate: already asking; the second is ignored"));

  ParentalGate::SetGrownUpPresent(true);
  EXPECT_TRUE(ParentalGate::Ask("the corner's link", [&] { ++second; }));
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(gate->isOpen());
  // The flag is set through a static call and not through this test's gate, so it is put back by
  // hand.
  ParentalGate::SetGrownUpPresent(false);
}

TEST_F(ParentalGateTest, TheAnswerAlwaysHasTwoDigitsAndTheSumsVary) {
  std::set<int> answers;
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    // Seeded before asking, because the numbers are drawn when the gate opens.
    Random::Seed(seed);
    Ask();
    EXPECT_GE(gate->answer(), 10) << gate->first() << " + " << gate->second();
    EXPECT_LE(gate->answer(), 99) << gate->first() << " + " << gate->second();
    EXPECT_GE(gate->second(), 2);
    answers.insert(gate->answer());
    // Without this the gate would still be asking and the next round's Ask would fail.
    gate->Cancel();
  }
  // Two digits allow 90 answers, from 10 to 99; the 200 seeds have to reach at least 50 of them.
  EXPECT_GE(answers.size(), 50u);
}

// Uses no fixture, because the fixture's engine has a gate. The refusal callback must still run,
// so a caller waiting for an answer gets one.
TEST(ParentalGateAloneTest, ARunWithNoGateSceneRefusesEverythingForGrownUps) {
  // An engine whose build has no gate: the safe answer is no.
  LogCapture log;
  EngineConfig c;
  c.headless = true;
  c.assetRoot = "/nonexistent";
  Engine bare(c);
  int passedHere = 0, refusedHere = 0;
  EXPECT_FALSE(ParentalGate::Ask(
      "rate us", [&] { ++passedHere; }, [&] { ++refusedHere; }));
  // A few frames, so that a request let through late would be caught too.
  bare.RunFrames(3);
  EXPECT_EQ(passedHere, 0);
  EXPECT_EQ(refusedHere, 1);
  EXPECT_TRUE(log.Contains("ParentalGate: there is no gate to ask; rate us stays shut"))
      << log.Joined();
}

TEST_F(ParentalGateTest, TheBackKeyThatClosesAGrownUpsPanelNeverAlsoOpensTheExitPopup) {
  Exit::stopAtLoading = true;
  Load(R"({"objects": [
    {"name": "Exit", "components": [{"type": "Exit", "exitPopupParent": "Exit/Popup",
      "popup": "Exit/Popup/Panel"}],
     "children": [{"name": "Popup", "active": false, "children": [{"name": "Panel"}]}]}]})");
  Seconds(3.1);  // the back key is allowed from now on
  // The same press can reach both the open panel and Exit within this one frame, which is how
  // closing the panel could also bring up the exit popup.
  auto back = [this] {
    Input::PressKey(Key::Escape);
    Frames(1);
  };
  Ask();
  back();
  EXPECT_EQ(refused, 1);
  EXPECT_FALSE(Find("Exit/Popup")->activeSelf());

  ParentsCorner::Show();
  // Show only asks the gate; the corner opens after the right answer.
  ASSERT_TRUE(AnswerGate(engine_));
  ASSERT_TRUE(ParentsCorner::Instance()->isOpen());
  back();
  EXPECT_FALSE(ParentsCorner::Instance()->isOpen());
  EXPECT_FALSE(Find("Exit/Popup")->activeSelf());

  back();  // nothing for grown-ups on screen: the exit popup as ever
  EXPECT_TRUE(Find("Exit/Popup")->activeSelf());
  Exit::stopAtLoading = true;
}

// ---- every way out, in the real scenes ----------------------------------------

class LinksOutTest : public EngineTest {
 protected:
  void SetUp() override { ASSERT_NE(engine_.scenes().LoadSceneNow("SoundController"), nullptr); }
  // The count runs over the whole test, so callers compare it with a value taken before the press.
  int Opened() { return log_.Count("OpenURL: "); }
};

// Each button is pressed three times: cancelled, answered wrongly, then answered rightly. Only the
// last press may open a page or write the key, and the first two also show that a refusal leaves
// the button usable.
TEST_F(LinksOutTest, EveryLinkOutAndTheConsentAnswerWaitForAGrownUp) {
  struct Case {
    const char* scene;
    const char* name;
    void (*press)(Engine&);
    int opens;           // pages opened once passed
    const char* stored;  // a key the pass writes, absent before
  } cases[] = {
      {"LevelSelectionScreen", "rate card",
       [](Engine& e) { e.Find("Canvas/RatePopup")->GetComponent<RatePopuUp>()->Rate(); }, 1,
       MyConstants::RATE_CLICKED},
      {"LevelSelectionScreen", "settings rate",
       [](Engine& e) {
         e.Find("Canvas/Settings")->GetComponent<SettingButtonsScript2>()->RateButtonClick();
       },
       1, nullptr},
      {"SplashScreen", "consent privacy link",
       [](Engine& e) {
         e.Find("ConsentCanvas/Consent")->GetComponent<ConsentScript>()->openPrivacyPolicy();
       },
       1, "showConsent"},
      {"SplashScreen", "consent yes",
       [](Engine& e) { e.Find("ConsentCanvas/Consent")->GetComponent<ConsentScript>()->Yes(); }, 0,
       "setConsent"},
      {"SplashScreen", "consent no",
       [](Engine& e) { e.Find("ConsentCanvas/Consent")->GetComponent<ConsentScript>()->No(); }, 0,
       "setConsent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The consent cases yes and no write the same key, so what one case stored must be gone before
    // the next checks that it is absent.
    PlayerPrefs::DeleteAll();
    ASSERT_NE(engine_.scenes().LoadSceneNow(c.scene), nullptr);
    Frames(2);
    // Read from the scene and not assumed to be 1, since the splash screen holds the game at 0
    // while it waits for consent.
    const float scale = Time::timeScale();
    const int before = Opened();

    c.press(engine_);
    // A button that skipped the gate would fail here, before its effects are looked at.
    ASSERT_NE(AskingGate(engine_), nullptr);
    ParentalGate::Instance()->Cancel();
    EXPECT_EQ(Opened(), before);
    if (c.stored) {
      EXPECT_FALSE(PlayerPrefs::HasKey(c.stored));
    }
    EXPECT_EQ(Time::timeScale(), scale);

    c.press(engine_);
    ASSERT_TRUE(AnswerGate(engine_, false));
    EXPECT_EQ(Opened(), before);
    if (c.stored) {
      EXPECT_FALSE(PlayerPrefs::HasKey(c.stored));
    }

    c.press(engine_);
    ASSERT_TRUE(AnswerGate(engine_));
    EXPECT_EQ(Opened(), before + c.opens);
    if (c.stored) {
      EXPECT_TRUE(PlayerPrefs::HasKey(c.stored));
    }
  }
}

// Decline closes the dialog and sets the time scale from 0 back to 1 without asking the gate, so
// the game can start with no sum to solve.
TEST_F(LinksOutTest, AskMeLaterStaysOneTapSoAChildAloneIsNeverHeldAtTheStart) {
  ASSERT_NE(engine_.scenes().LoadSceneNow("SplashScreen"), nullptr);
  Frames(2);
  ASSERT_EQ(Time::timeScale(), 0);
  Get<ConsentScript>("ConsentCanvas/Consent")->Decline();
  EXPECT_EQ(AskingGate(engine_), nullptr);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(Find("ConsentCanvas/Consent/ConsentDialog")->activeSelf());
}

}  // namespace
}  // namespace ht::test
