// The main menu from its real scene, with and without a services object: the
// run's one app-open request, the pulse and play, the mini-games road, the
// links out, and the no-internet hook.
#include "engine/device.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "frontend/exit.h"
#include "frontend/level_selection_manager.h"
#include "frontend/mainmenu_manager.h"
#include "frontend/parental_gate.h"
#include "monetization/open_ads.h"
#include "monetization/platform/services.h"
#include "monetization/platform/simulation.h"
#include "monetization/tessivo.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

std::string Services(bool admob) {
  return std::string(R"({"objects": [{"name": "Services", "components": [
      {"type": "Tessivo", "NoInternetDialog": "Services/NoInternet", "isOpenAdsAdmob": )") +
         (admob ? "true" : "false") + R"(},
      {"type": "AdmobOpenAds"}, {"type": "MaxOpenAds"}],
    "children": [{"name": "NoInternet", "active": false}]}]})";
}

class MainMenuTest : public EngineTest {
 protected:
  void SetUp() override {
    MainmenuManager::isOpenAdWatched = false;
    Application::SetOfflineOverride(false);
  }
  void TearDown() override {
    Exit::stopAtLoading = true;
    LevelSelectionManager::startedOutsideHub = false;
  }
  void WithServices(bool admob) {
    // Ad consent refused: the services' own start-up asks for no app-open ad, so
    // every request counted here is the menu's.
    services::ServicesSettings refused;
    refused.Edit<services::ConsentSection>().adsAllowed = false;
    services::Services::Get().Configure(std::move(refused));
    Load(Services(admob), "Services");
    ASSERT_NE(Tessivo::Instance(), nullptr);
    // The manager writes its start values when it starts; the network is chosen after.
    Frames(1);
    Tessivo::Instance()->isOpenAdsAdmob = admob;
  }
  void OpenMenu() {
    ASSERT_NE(engine_.scenes().LoadSceneNow("Mainmenu"), nullptr);
    Frames(1);
  }
  std::string Scene() { return engine_.scenes().activeScene()->name(); }
  MainmenuManager* Menu() { return engine_.FindObjectOfType<MainmenuManager>(); }
  Button* Play() { return Get<Button>("Canvas/PlayButton"); }
  float PlayScale() { return Find("Canvas/PlayButton")->transform.localScale().x; }
  // How often the play button swells past 1.2 in the next `seconds`.
  int Swells(double seconds) {
    int n = 0;
    bool up = PlayScale() > 1.2f;
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      Frames(1);
      bool now = PlayScale() > 1.2f;
      n += now && !up;
      up = now;
    }
    return n;
  }
};

struct Network {
  const char* name;
  bool admob;
};

class OpenAdOncePerRun : public MainMenuTest, public ::testing::WithParamInterface<Network> {};

// Loaded 2 s in and shown 3 s later through the network the services name;
// later visits to the menu in the same run ask for nothing.
TEST_P(OpenAdOncePerRun, OneLoadAndOneShowFromTheChosenNetwork) {
  WithServices(GetParam().admob);
  OpenMenu();
  auto* admob = engine_.FindObjectOfType<AdmobOpenAds>();
  auto* max = engine_.FindObjectOfType<MaxOpenAds>();
  auto* chosen = GetParam().admob ? static_cast<void*>(admob) : static_cast<void*>(max);
  auto loads = [&] { return GetParam().admob ? admob->loadsRequested : max->loadsRequested; };
  auto shows = [&] { return GetParam().admob ? admob->showsRequested : max->showsRequested; };
  ASSERT_NE(chosen, nullptr);
  EXPECT_TRUE(Tessivo::Instance()->AdsSDKInitialized);
  Seconds(1.9);
  EXPECT_EQ(loads(), 0);
  Seconds(0.2);
  EXPECT_EQ(loads(), 1);
  EXPECT_EQ(shows(), 0);
  Seconds(3);
  EXPECT_EQ(shows(), 1);
  EXPECT_TRUE(MainmenuManager::isOpenAdWatched);
  // Nothing had loaded (no network is up), so the show asked for one more load
  // itself; the other network is never asked.
  EXPECT_EQ(loads(), 2);
  auto* other = GetParam().admob ? static_cast<OpenAdsBase*>(max) : admob;
  EXPECT_EQ(other->loadsRequested + other->showsRequested, 0);
  OpenMenu();
  Seconds(8);
  EXPECT_EQ(loads(), 2);
  EXPECT_EQ(shows(), 1);
}

INSTANTIATE_TEST_SUITE_P(Networks, OpenAdOncePerRun,
                         ::testing::Values(Network{"Admob", true}, Network{"Max", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, LeavingBeforeTheShowLetsTheNextVisitTryAgain) {
  WithServices(false);
  OpenMenu();
  Seconds(4);
  auto* max = engine_.FindObjectOfType<MaxOpenAds>();
  EXPECT_EQ(max->loadsRequested, 1);
  EXPECT_EQ(max->showsRequested, 0);
  OpenMenu();
  EXPECT_FALSE(MainmenuManager::isOpenAdWatched);
  Seconds(5.1);
  // The menu's second load, and the one its show asked for with nothing loaded.
  EXPECT_EQ(max->loadsRequested, 3);
  EXPECT_EQ(max->showsRequested, 1);
  EXPECT_TRUE(MainmenuManager::isOpenAdWatched);
}

TEST_F(MainMenuTest, WithoutServicesTheMenuStillLeadsOnAndOfflineShowsTheDialogOnlyWithThem) {
  Application::SetOfflineOverride(true);
  OpenMenu();
  Seconds(6);
  EXPECT_FALSE(MainmenuManager::isOpenAdWatched);
  Menu()->PlayButtonMethod();
  Seconds(6.1);
  EXPECT_EQ(Scene(), "LevelSelectionScreen");

  WithServices(true);
  GameObject* dialog = Find("Services/NoInternet");
  ASSERT_NE(dialog, nullptr);
  OpenMenu();
  EXPECT_TRUE(dialog->activeSelf());
}

// The pulse starts 6 s in (the button takes no tap before it): 1.3, 1.0, 1.3,
// 1.0, a 2 s rest, again; play stops it at scale 1, a second press changes
// nothing, and the hub follows 6 s after the press behind the interstitial.
TEST_F(MainMenuTest, ThePlayButtonPulsesAfterSixSecondsAndOnePressLeadsToTheHub) {
  WithServices(true);
  OpenMenu();
  EXPECT_FALSE(Play()->interactable);
  Seconds(5.9);
  EXPECT_FALSE(Play()->interactable);
  EXPECT_FLOAT_EQ(PlayScale(), 1);
  Seconds(0.1);
  EXPECT_TRUE(Play()->interactable);
  // Two swells within the first 0.6 s, then rest at 1 until the next round.
  EXPECT_EQ(Swells(0.6), 2);
  EXPECT_NEAR(PlayScale(), 1, 0.01);
  EXPECT_EQ(Swells(1.8), 0);
  EXPECT_EQ(Swells(0.8), 2);
  Menu()->PlayButtonMethod();
  EXPECT_FLOAT_EQ(PlayScale(), 1);
  EXPECT_TRUE(Exit::stopAtLoading);
  Menu()->PlayButtonMethod();
  Seconds(3);
  EXPECT_NEAR(PlayScale(), 1, 0.01);
  EXPECT_TRUE(Find("Canvas/Loading")->activeSelf());
  EXPECT_EQ(Tessivo::Instance()->Placeholder_Inter, "interestitial");
  Seconds(2.9);
  EXPECT_EQ(Scene(), "Mainmenu");
  Seconds(0.2);
  EXPECT_EQ(Scene(), "LevelSelectionScreen");
}

TEST_F(MainMenuTest, MiniGamesLeadToTheirSelectionWithMasonChosen) {
  OpenMenu();
  MyUtils::SetInt(MyConstants::SELECTED_CHARACTER, 1);
  Menu()->MiniGamesGames();
  EXPECT_EQ(MyUtils::GetInt(MyConstants::SELECTED_CHARACTER), 3);
  Seconds(4.4);
  EXPECT_EQ(Scene(), "Mainmenu");
  // Play is not taken once the menu is on its way out.
  Menu()->PlayButtonMethod();
  EXPECT_FALSE(Menu()->isClicked);
  Seconds(0.2);
  EXPECT_EQ(Scene(), "MiniGameSelection");
}

// Rate us and more games open a second after the tap, the privacy page at once,
// each behind the parental gate; the menu stays.
TEST_F(MainMenuTest, TheLinksOutOpenTheirPagesBehindTheGateAndTheMenuStays) {
  OpenMenu();
  Menu()->PrivacyPolicy();
  // The gate's own scene comes in with the next frames.
  Frames(3);
  ParentalGate* gate = ParentalGate::Instance();
  ASSERT_NE(gate, nullptr);
  EXPECT_TRUE(gate->isOpen());
  gate->Cancel();
  EXPECT_EQ(log_.Count("OpenURL: "), 0);
  ParentalGate::SetGrownUpPresent(true);
  Menu()->RateUsButtonMethod();
  Menu()->MoreGamesButtonMethod();
  Seconds(0.9);
  EXPECT_EQ(log_.Count("OpenURL: "), 0);
  Seconds(0.2);
  EXPECT_EQ(log_.Count("OpenURL: https://play.google.com/store/apps/details?id=com.happyteeth"
                       ".dentist"),
            1);
  EXPECT_EQ(log_.Count("OpenURL: https://play.google.com/store/apps/developer?id="), 1);
  Menu()->PrivacyPolicy();
  EXPECT_EQ(log_.Count("OpenURL: https://www.happyteeth-games.com/privacy-policy"), 1);
  Seconds(3);
  EXPECT_EQ(Scene(), "Mainmenu");
  ParentalGate::SetGrownUpPresent(false);
}

}  // namespace
}  // namespace ht::test
