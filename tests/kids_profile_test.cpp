// The kids-store profile's rules, each against the profile off (the services as
// designed) and on; where a full-screen ad falls in the game; and the front
// end's own rules: no consent question and no rate-us card on a child's screen.
#include "monetization/kids_profile.h"

#include <string>

#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "frontend/rate_popup.h"
#include "frontend/splash.h"
#include "monetization/open_ads.h"
#include "monetization/platform/ad_display.h"
#include "monetization/platform/services.h"
#include "monetization/platform/services_file.h"
#include "monetization/tessivo.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

const KidsProfile kOff{};
const KidsProfile kOn{.kidsStore = true};
const KidsProfile kOnGrownUpsMayAllow{.kidsStore = true, .nonPersonalisedOnly = false};

TEST(KidsProfileTest, EveryRuleHoldsOnlyWithTheProfileOn) {
  struct Rule {
    const char* name;
    bool (*check)(const KidsProfile&);
    bool off, on;  // the answer with the profile off and on
  } rules[] = {
      {"child-directed requests", [](const KidsProfile& p) { return p.ChildDirectedRequests(); },
       false, true},
      {"consent question at start-up", [](const KidsProfile& p) { return p.AskConsentAtStartUp(); },
       true, false},
      {"consent choice for grown-ups",
       [](const KidsProfile& p) { return p.ConsentChoiceForGrownUps(); }, true, false},
      {"personalised ads after a yes", [](const KidsProfile& p) { return p.PersonalisedAds(true); },
       true, false},
      {"personalised ads after a no", [](const KidsProfile& p) { return p.PersonalisedAds(false); },
       false, false},
      {"app-open ad at start", [](const KidsProfile& p) { return p.AppOpenAdAtStart(); }, true,
       false},
      {"app-open ad on return", [](const KidsProfile& p) { return p.AppOpenAdOnReturn(); }, true,
       false},
      {"interstitial at launch",
       [](const KidsProfile& p) { return p.InterstitialAt(AdMoment::Launch); }, true, false},
      {"interstitial at a level's start",
       [](const KidsProfile& p) { return p.InterstitialAt(AdMoment::LevelStart); }, true, false},
      {"interstitial at a level's end",
       [](const KidsProfile& p) { return p.InterstitialAt(AdMoment::LevelEnd); }, true, true},
      {"interstitial elsewhere",
       [](const KidsProfile& p) { return p.InterstitialAt(AdMoment::Other); }, true, true},
      {"banner in a treatment", [](const KidsProfile& p) { return p.BannerIn("GameplayMain"); },
       true, false},
      {"banner in a check-up", [](const KidsProfile& p) { return p.BannerIn("GameplayCommon"); },
       true, false},
      {"banner in a mini-game", [](const KidsProfile& p) { return p.BannerIn("MiniGame-3"); }, true,
       false},
      {"banner on the main menu", [](const KidsProfile& p) { return p.BannerIn("Mainmenu"); }, true,
       true},
      {"banner on the level hub",
       [](const KidsProfile& p) { return p.BannerIn("LevelSelectionScreen"); }, true, true},
      {"attribution", [](const KidsProfile& p) { return p.AttributionAllowed(); }, true, false},
      {"advertising id", [](const KidsProfile& p) { return p.AdvertisingIdAllowed(); }, true,
       false},
      {"rate-us card on a child's screen",
       [](const KidsProfile& p) { return p.RateCardOnChildScreens(); }, true, false},
  };
  for (const Rule& r : rules) {
    EXPECT_EQ(r.check(kOff), r.off) << r.name << ", profile off";
    EXPECT_EQ(r.check(kOn), r.on) << r.name << ", profile on";
  }
  // A grown-up may still allow personalised ads where the profile leaves them the choice.
  EXPECT_TRUE(kOnGrownUpsMayAllow.ConsentChoiceForGrownUps());
  EXPECT_TRUE(kOnGrownUpsMayAllow.PersonalisedAds(true));
  EXPECT_FALSE(kOnGrownUpsMayAllow.PersonalisedAds(false));
  EXPECT_FALSE(kOnGrownUpsMayAllow.AskConsentAtStartUp());
  EXPECT_FALSE(kOnGrownUpsMayAllow.AdvertisingIdAllowed());
}

TEST(KidsProfileTest, FullScreenAdsCloseWithinFiveSecondsUnderTheProfile) {
  struct Case {
    float designed, off, on;
  } cases[] = {{0, 0, 0}, {3, 3, 3}, {5, 5, 5}, {5.01f, 5.01f, 5}, {30, 30, 5}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(kOff.CloseAfter(c.designed), c.off) << c.designed;
    EXPECT_FLOAT_EQ(kOn.CloseAfter(c.designed), c.on) << c.designed;
  }
}

TEST(KidsProfileTest, WhereAFullScreenAdFalls) {
  struct Case {
    const char* scene;
    double seconds;
    AdMoment moment;
  } cases[] = {
      {"SplashScreen", 3, AdMoment::Launch},        {"Mainmenu", 40, AdMoment::Launch},
      {"GameplayMain", 0.5, AdMoment::LevelStart},  {"GameplayCommon", 9.9, AdMoment::LevelStart},
      {"GameplayMain", 10, AdMoment::LevelEnd},     {"MiniGame-1", 70, AdMoment::LevelEnd},
      {"LevelSelectionScreen", 1, AdMoment::Other}, {"MiniGameSelection", 1, AdMoment::Other},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kOn.MomentOf(c.scene, c.seconds, "SplashScreen", "Mainmenu"), c.moment)
        << c.scene << " at " << c.seconds << " s: " << AdMomentName(c.moment);
}

// ---- the front end under the profile -------------------------------------------

class KidsFrontEndTest : public EngineTest {
 protected:
  void TearDown() override { KidsProfile::SetCurrent({}); }
};

TEST_F(KidsFrontEndTest, NoConsentQuestionAndNoRateCardOnAChildsScreen) {
  for (const KidsProfile& profile : {kOff, kOn}) {
    SCOPED_TRACE(profile.kidsStore ? "profile on" : "profile off");
    KidsProfile::SetCurrent(profile);
    ASSERT_NE(engine_.scenes().LoadSceneNow("SplashScreen"), nullptr);
    Frames(1);
    EXPECT_EQ(Find("ConsentCanvas/Consent/ConsentDialog")->activeSelf(), !profile.kidsStore);
    EXPECT_EQ(Time::timeScale(), profile.kidsStore ? 1 : 0);

    ASSERT_NE(engine_.scenes().LoadSceneNow("LevelSelectionScreen"), nullptr);
    Frames(1);
    const float y = Find("Canvas/RatePopup/Panel")->transform.localPosition().y;
    EXPECT_EQ(y, profile.kidsStore ? RatePopuUp::kAway.y : 0);
    Seconds(200);  // it never comes back either
    EXPECT_EQ(Find("Canvas/RatePopup/Panel")->transform.localPosition().y, y);
  }
}

// ---- the profile in front of the services layer's gates --------------------------

// The start-up scene with its services manager, the services simulated from a
// file with every format filled and a 30 s close time, the profile on or off.
class KidsGatesTest : public OnlineEngineTest {
 public:
  using EngineTest::log_;
  using EngineTest::Seconds;

 protected:
  void TearDown() override {
    KidsProfile::SetCurrent({});
    Tessivo::extensions().initAttribution = nullptr;
  }
  void Start(bool kids) {
    const std::string text = R"({"adNetworks": {"MAX": {"formats": {
        "appOpen": {"fill": true, "loadDelay": 0.2},
        "banner": {"fill": true, "loadDelay": 0.2},
        "interstitial": {"fill": true, "loadDelay": 0.2}}}},
      "fullScreenAds": {"closeAfter": 30},
      "kidsProfile": {"enabled": )" +
                             std::string(kids ? "true" : "false") + "}}";
    services::ServicesParse parse = services::ParseServices(text, "kids.json");
    ASSERT_TRUE(parse.ok()) << parse.errors.front();
    services::Services::Get().Configure(std::move(parse.settings));
    Tessivo::extensions().initAttribution = [this](bool) { ++attributionStarts; };
    PlayerPrefs::SetInt("showConsent", 1);  // the game's own card answered before
    ASSERT_NE(engine_.scenes().LoadSceneNow("SplashScreen"), nullptr);
    Frames(1);
    tessivo = Tessivo::Instance();
    ASSERT_NE(tessivo, nullptr);
    ASSERT_EQ(KidsProfile::Current().kidsStore, kids);
    // The gates as the profile alone sets them: the shipped manager's
    // isChildDirected would tag every ad request even with the profile off.
    KidsProfile alone = KidsProfile::Current();
    alone.childDirectedApp = false;
    KidsProfile::SetCurrent(alone);
    Seconds(2);  // consent, analytics and the networks are up
    tessivo->initTessivo(0, 1, false);
    // Long since the last full-screen ad: only the profile can say no.
    tessivo->lastAdShownTime = Tessivo::Now() - 100;
  }
  void Check(bool kids);

 public:
  Tessivo* tessivo = nullptr;
  int attributionStarts = 0;
};

// Every gate, asked once the start-up chain is up: each lets its ad through
// exactly when the profile is off.
void KidsGatesTest::Check(bool kids) {
  struct Gate {
    const char* name;
    // Asks the gate; true when the services let the ad (or client) through.
    bool (*ask)(KidsGatesTest&);
  } gates[] = {
      {"consent form at start-up",
       [](KidsGatesTest& f) { return !f.log_.Contains("Kids-store profile: no consent form"); }},
      {"app-open ad at start",
       [](KidsGatesTest&) { return MaxOpenAds::Instance()->loadsRequested > 0; }},
      {"app-open ad on return",
       [](KidsGatesTest&) { return MaxOpenAds::Instance()->shouldShowOpenAdOnAppStateChanged(); }},
      {"interstitial at launch",
       [](KidsGatesTest& f) {
         f.tessivo->currentActiveSceneName = "Mainmenu";
         return f.tessivo->ShowInterestitial("interestitial", nullptr);
       }},
      {"banner in a treatment",
       [](KidsGatesTest& f) {
         f.tessivo->currentActiveSceneName = "GameplayMain";
         const int asked = f.log_.Count("Showing Adaptive Banner");
         f.tessivo->ShowBanner("banner", AdSize::Banner(), 0, 1, false, true);
         return f.log_.Count("Showing Adaptive Banner") > asked;
       }},
      {"full-screen ad open after 5 s",
       [](KidsGatesTest& f) {
         bool closed = false;
         services::Services::Get().display().ShowFullScreen(
             999, "MAX", services::AdUnitFormat::Interstitial, "test", 30,
             [&closed] { closed = true; });
         f.Seconds(5.3);
         const bool open = !closed;
         services::Services::Get().display().CloseFullScreen();
         return open;
       }},
      {"attribution started", [](KidsGatesTest& f) { return f.attributionStarts > 0; }},
      {"ad requests untagged",
       [](KidsGatesTest& f) { return !f.log_.Contains("request tagged child-directed"); }},
  };
  Start(kids);
  for (const Gate& g : gates) EXPECT_EQ(g.ask(*this), !kids) << g.name;
}

TEST_F(KidsGatesTest, WithTheProfileOffEveryGateBehavesAsDesigned) {
  Check(false);
}

TEST_F(KidsGatesTest, WithTheProfileOnEveryRuleStandsInFrontOfItsGate) {
  Check(true);
}

}  // namespace
}  // namespace ht::test
