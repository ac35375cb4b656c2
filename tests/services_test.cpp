// The services layer against its simulated clients: the services file and its
// errors, the interstitial interval, the open-ad session and pause gates, a
// banner hidden while it loads, remote values of the wrong type, every client on
// a device without a connection, and the real
// remote-configuration client against a local HTTP server.
#include "monetization/platform/services.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/event_system.h"
#include "engine/prefs.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "monetization/banners.h"
#include "monetization/firebase_manager.h"
#include "monetization/interestitials_manager.h"
#include "monetization/open_ads.h"
#include "monetization/platform/ad_display.h"
#include "monetization/platform/analytics_file.h"
#include "monetization/platform/http.h"
#include "monetization/platform/remote_config.h"
#include "monetization/platform/services_rest.h"
#include "monetization/platform/simulated.h"
#include "monetization/platform/simulation.h"
#include "monetization/tessivo.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

using services::ServicesSettings;

// ---- the services file --------------------------------------------------------------------
struct BadFile {
  // The last argument of the instantiation below turns this into the test's suffix, so gtest needs
  // it unique among the rows and made of letters, digits or underscores.
  const char* name;
  const char* text;
  const char* error;  // a part of the one error expected
};

class ServicesFileErrors : public ::testing::TestWithParam<BadFile> {};

// Each row breaks one rule, and the parser has to answer with exactly one error for it. A row that
// broke two rules would fail the count before its text was compared, so keep new rows to a single
// mistake.
TEST_P(ServicesFileErrors, NameTheFileAndTheKey) {
  auto p = services::ParseServices(GetParam().text, "my.json");
  ASSERT_FALSE(p.ok());
  ASSERT_EQ(p.errors.size(), 1u) << p.errors.front();
  EXPECT_NE(p.errors.front().find(GetParam().error), std::string::npos) << p.errors.front();
  // With a start position of 0, rfind can match only at the very beginning, so this is a
  // starts-with test: the file's name has to lead the message, not merely appear in it.
  EXPECT_EQ(p.errors.front().rfind("my.json: ", 0), 0u) << p.errors.front();
}

// The expected texts spell out the path a reader of the error follows: sections, networks, formats
// and keys joined by dots, as in adNetworks.MAX.formats.banner.fill. The first three rows have no
// such path, because there the whole text fails before a key can be looked at or named.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServicesFileErrors,
    ::testing::Values(
        BadFile{"malformed", R"({"consent": {"required": tru})", "parse error"},
        BadFile{"numberTooLargeForADouble", R"({"consent": {"delay": 1e999}})", "number overflow"},
        BadFile{"notAnObject", R"([1, 2])", "expected an object of sections, found an array"},
        BadFile{"unknownSection", R"({"consnet": {}})", "consnet: unknown key"},
        BadFile{"unknownKey", R"({"consent": {"adsAlowed": true}})",
                "consent.adsAlowed: unknown key"},
        BadFile{"wrongType", R"({"adNetworks": {"MAX": {"formats": {"banner": {"fill": "yes"}}}}})",
                "adNetworks.MAX.formats.banner.fill: expected a bool, found a string"},
        BadFile{"outOfRange", R"({"consent": {"delay": -1}})", "consent.delay: expected a number"},
        BadFile{"unknownFormat", R"({"adNetworks": {"AdMob": {"formats": {"popup": {}}}}})",
                "adNetworks.AdMob.formats.popup: unknown name"},
        BadFile{"unknownNetwork", R"({"adNetworks": {"Unity": {}}})",
                "adNetworks.Unity: unknown key"},
        BadFile{"badChoice", R"({"remoteConfig": {"fetch": "maybe"}})",
                "remoteConfig.fetch: expected one of \"ok\", \"fail\""},
        BadFile{"nestedRemoteValue", R"({"remoteConfig": {"values": {"SDK_adTimerInter": [1]}}})",
                "remoteConfig.values.SDK_adTimerInter: expected a bool, number or string"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each section here is given in part or left out. The consent section sets adsAllowed alone, so
// required has to stay true beside it, and AdMob is absent altogether, so its banner still fills.
// Defaults therefore hold key by key, not section by section.
TEST(ServicesFile, ReadsEverySectionAndKeepsDefaultsForWhatIsAbsent) {
  auto p = services::ParseServices(R"({
    "consent": {"adsAllowed": false},
    "reachability": {"reachable": false},
    "remoteConfig": {"fetch": "fail", "values": {"SDK_adTimerInter": 30}},
    "adNetworks": {"MAX": {"formats": {"interstitial": {"fill": false, "loadDelay": 2.5,
                                                        "closeAfter": 1}}}}})",
                                   "ok.json");
  ASSERT_TRUE(p.ok()) << p.errors.front();
  const auto& s = p.settings;
  EXPECT_FALSE(s.Get<services::ConsentSection>().adsAllowed);
  EXPECT_TRUE(s.Get<services::ConsentSection>().required);
  EXPECT_EQ(s.Get<services::ReachabilitySection>().reachable, false);
  EXPECT_EQ(s.Get<services::RemoteConfigSection>().fetch, "fail");
  ASSERT_EQ(s.Get<services::RemoteConfigSection>().values.size(), 1u);
  const auto& inter =
      s.Get<services::AdNetworksSection>().max.format(services::AdUnitFormat::Interstitial);
  EXPECT_FALSE(inter.fill);
  EXPECT_DOUBLE_EQ(inter.loadDelay, 2.5);
  EXPECT_EQ(inter.closeAfter, 1.0);
  EXPECT_TRUE(
      s.Get<services::AdNetworksSection>().admob.format(services::AdUnitFormat::Banner).fill);
}

TEST(ServicesFile, AMissingFileIsNamed) {
  auto p = services::LoadServicesFile("/nonexistent/services.json");
  ASSERT_FALSE(p.ok());
  EXPECT_EQ(p.errors.front(), "/nonexistent/services.json: cannot read the services file");
}

// There is no fixture behind this test, so it builds its own headless engine and log capture. One
// wrong value in the file is enough to refuse all of it: the error names the key, a second line
// reports the refusal, and the settings in force afterwards carry the shipped file as their
// source.
TEST(ServicesFile, ARefusedFileLeavesTheShippedDefaultsInForce) {
  EngineConfig c;
  c.headless = true;
  Engine e(c);
  LogCapture log;
  std::string path = ::testing::TempDir() + "/bad_services_" + std::to_string(::getpid()) + ".json";
  // The stream is a temporary, destroyed at the end of this statement. That closes and flushes the
  // file before LoadFile opens it; a named stream would still be holding the text in its buffer.
  std::ofstream(path) << R"({"consent": {"adsAllowed": "no"}})";
  auto& hub = services::Services::Get();
  hub.LoadFile(path);
  EXPECT_TRUE(log.Contains(path + ": consent.adsAllowed: expected a bool, found a string"));
  EXPECT_TRUE(log.Contains(path + ": refused; the services run on the shipped defaults"));
  EXPECT_EQ(hub.settings().source, services::Services::ShippedFile());
  EXPECT_TRUE(hub.settings().Get<services::ConsentSection>().adsAllowed);
  std::filesystem::remove(path);
}

// ---- the manager on its object ----------------------------------------------------------------
const char* kServicesScene = R"({"objects": [
  {"name": "Tessivo", "components": [{"type": "Tessivo", "SplashSceneName": "Test",
     "MainMenuSceneName": "SoundController", "ApplovinSDKKey": "abcdefghijklmnopqrstuvwxyz0123456789",
     "ApplovinBannerUnitID": "banner-unit", "ApplovoinInterestitialUnitID": "inter-unit",
     "OpenAdBG": "Tessivo/OpenAdBG"}],
   "children": [
     {"name": "InterestitialsManager", "components": [{"type": "InterestitialsManager"}]},
     {"name": "AdmobOpenAds", "components": [{"type": "AdmobOpenAds"}]},
     {"name": "MaxOpenAds", "components": [{"type": "MaxOpenAds"}]},
     {"name": "AdmobBanners", "components": [{"type": "AdmobBanners"}]},
     {"name": "MaxBanners", "components": [{"type": "MaxBanners"}]},
     {"name": "OpenAdBG", "active": false}]}]})";

// Base of the tests that need the manager. A test calls Start first, which puts the service
// settings in place and then loads the scene, and afterwards plays time with Frames and Seconds
// and looks at the manager, the networks, the display or the log. A state the start-up itself has
// to meet, such as no connection or a saved consent, must be set before Start.
class ServicesTest : public OnlineEngineTest {
 protected:
  // The services from `text` (a services file), then the manager's scene.
  void Start(const char* text = "{}", std::string_view scene = kServicesScene) {
    auto p = services::ParseServices(text, "test.json");
    ASSERT_TRUE(p.ok()) << p.errors.front();
    // The settings go in before the scene is loaded, so that the manager meets them from its first
    // frame. Configured afterwards, the start-up would already have begun with other values.
    services::Services::Get().Configure(std::move(p.settings));
    Load(scene);
    Frames(1);
    ASSERT_NE(T(), nullptr);
  }
  Tessivo* T() { return Tessivo::Instance(); }
  services::Services& S() { return services::Services::Get(); }
  // The event names in the order the analytics lines were written, so that a test can compare the
  // positions of two events. Each line is a JSON object of its own with the name under "event".
  std::vector<std::string> Events() {
    std::vector<std::string> names;
    for (const auto& l : S().analyticsFile().lines())
      names.push_back(nlohmann::json::parse(l)["event"].get<std::string>());
    return names;
  }
};

// The check is elapsed > timer, not >=. With a timer of 60 and the last ad exactly 60 seconds back
// it refuses, one frame later it allows, and at 59.9 seconds it refuses again. The clock moves
// only with frames, so the equal case can be hit exactly.
TEST_F(ServicesTest, TheInterstitialIntervalIsStrictlyLongerThanTheTimer) {
  Start(R"({"consent": {"adsAllowed": false}})");
  Tessivo* t = T();
  t->adTimerInter = 60;
  t->lastAdShownTime = Tessivo::Now() - 60;
  EXPECT_FALSE(t->canShowInterBecauseOfTimeCheck());
  Frames(1);
  EXPECT_TRUE(t->canShowInterBecauseOfTimeCheck());
  t->lastAdShownTime = Tessivo::Now() - 59.9;
  EXPECT_FALSE(t->canShowInterBecauseOfTimeCheck());
  // With no interval, any time at all is enough.
  t->adTimerInter = 0;
  // Zero seconds elapsed is not more than a timer of zero, so even here the same instant is
  // refused and the next frame is the first to pass.
  t->lastAdShownTime = Tessivo::Now();
  EXPECT_FALSE(t->canShowInterBecauseOfTimeCheck());
  Frames(1);
  EXPECT_TRUE(t->canShowInterBecauseOfTimeCheck());
}

// The threshold is inclusive: with 3 as the first session, sessions 1 and 2 are refused and 3 and
// 4 allowed. Each update has to raise the number by one and store it in the preferences in the
// same call, since the stored number is what the next run can count on from.
TEST_F(ServicesTest, SessionsBeforeTheRemoteFirstSessionGetNoOpenAds) {
  Start(R"({"consent": {"adsAllowed": false}})");
  FirebaseManager& f = FirebaseManager::Instance();
  f.SDKSessionNumberToShowOpenAdFrom = 3;
  for (int session = 1; session <= 4; ++session) {
    f.updateSessionNumber();
    EXPECT_EQ(f.SDKsessionNumber, session);
    EXPECT_EQ(PlayerPrefs::GetInt("SDKsessionNumber"), session);
    EXPECT_EQ(f.shouldShowOpenAdsBasedOnSessionNo(), session >= 3) << session;
  }
}

// A second release restarts the countdown instead of adding one beside it. It comes 10 seconds
// after the first, so at 14.9 seconds after it the first countdown would have run out 9.9 seconds
// ago, yet the pause still holds. The 60 frozen seconds count for nothing, and the last 0.2 bring
// the total to 15.1, just past the limit.
TEST_F(ServicesTest, TheOpenAdPauseEndsFifteenGameSecondsAfterTheLastReleaseNeverWhileFrozen) {
  Start(R"({"consent": {"adsAllowed": false}})");
  Tessivo* t = T();
  t->pauseOpenAdsTemporarily();
  t->enableOpenAdsWhichWereTemporarilyPaused();
  Seconds(10);
  t->enableOpenAdsWhichWereTemporarilyPaused();
  Seconds(14.9);
  EXPECT_TRUE(t->isOpenAdsPaused());
  // A frozen game (pause popup, consent dialog) never lets it end.
  engine_.SetTimeScale(0);
  Seconds(60);
  EXPECT_TRUE(t->isOpenAdsPaused());
  engine_.SetTimeScale(1);
  Seconds(0.2);
  EXPECT_FALSE(t->isOpenAdsPaused());
  EXPECT_TRUE(log_.Contains("Tessivo: Temporary OpenAds Paused Disabled"));
}

// The banner takes 1 second to load. It is hidden after 0.5, so its answer arrives while nobody
// wants it any more, and 2 seconds later there must still be nothing on the display. The same
// request left alone shows after 1.1 seconds, which proves that hiding cancels that one request
// and does not block later ones.
TEST_F(ServicesTest, ABannerHiddenWhileLoadingNeverShowsAndOneLeftAloneDoes) {
  Start(R"({"remoteConfig": {"values": {"SDKisBannerAdmob": false}},
            "adNetworks": {"MAX": {"initDelay": 0, "formats": {"banner": {"loadDelay": 1}}}}})");
  Seconds(3);
  Tessivo* t = T();
  t->initTessivo(0, 1, false);
  ASSERT_TRUE(S().max().initialized());
  t->ShowBanner("banner", AdSize::Banner(), 0, 1, false, false);
  Seconds(0.5);
  t->hideBanner();
  Seconds(2);
  EXPECT_FALSE(t->bannerBeingShown);
  EXPECT_EQ(S().display().bannersShown(), 0);
  t->ShowBanner("banner", AdSize::Banner(), 0, 1, false, false);
  Seconds(1.1);
  EXPECT_TRUE(t->bannerBeingShown);
  ASSERT_EQ(S().display().bannersShown(), 1);
  // A fixed MAX banner: 320 x 50 dp with a black background, top centre.
  GameObject* strip = Find("ServicesAds")->GetChild(0);
  EXPECT_NEAR(strip->transform.size().x, 320 * services::kReferencePerDp, 0.5);
  EXPECT_NEAR(strip->transform.size().y, 50 * services::kReferencePerDp, 0.5);
  // The strip's position is its centre, so half its height is added to reach the top edge. 540 is
  // half of the 1080 units of the reference height, the top of a view centred on the origin.
  EXPECT_NEAR(strip->transform.position().y + strip->transform.size().y / 2, 540, 0.5);
}

// The test ads meet the edges of the screen they are on, and the top band that the
// screen's corner UI stands clear of is where the banner really is.
TEST_F(ServicesTest, TestAdsMeetTheShownScreensEdgesAtEveryShape) {
  // Three shapes are tried: 4:3, 16:9 and one wider than both. The pause button's centre lies 90
  // below the top edge and its height is 140, so its own top edge rests at 90 - 70 = 20 below the
  // screen's top. That is the figure expected again at the end, once the banners are gone.
  Start();
  GameObject* canvas = engine_.scenes().activeScene()->CreateRoot("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* pause = canvas->CreateChild("Pause");
  RectData& r = pause->transform.EnsureRect();
  r.size = {140, 140};
  r.anchor = {0, 1};
  r.anchored = true;
  pause->transform.SetLocalPosition({100, -90, 0});
  // Left, bottom, right and top of an object in world units, in that order; the indices 0 to 3
  // below rely on it. The position is taken as the centre, with half the size on either side.
  auto edges = [](GameObject* g) {
    Vec3 p = g->transform.position();
    Vec2 s = g->transform.size() * 0.5f;
    return std::array<float, 4>{p.x - s.x, p.y - s.y, p.x + s.x, p.y + s.y};
  };
  struct Shape {
    int w, h;
  };
  for (Shape shape : {Shape{2048, 1536}, Shape{1920, 1080}, Shape{2560, 1080}}) {
    SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
    // The size has to change before the layouts are built, because the width and the adaptive
    // height in dp are asked of the current screen.
    Screen::SetSize(shape.w, shape.h);
    const Vec2 half = Screen::viewSize() * 0.5f;
    auto& display = S().display();
    services::BannerLayout top;  // AdMob top centre, adaptive across the screen
    top.widthDp = services::ScreenWidthDp();
    top.heightDp = services::AdaptiveBannerHeightDp();
    services::BannerLayout corner;  // AdMob bottom right
    corner.position = 5;
    display.ShowBanner(1, "AdMob", services::AdUnitFormat::Banner, top,
                       services::PositionCodes::AdMob);
    display.ShowBanner(2, "AdMob", services::AdUnitFormat::Banner, corner,
                       services::PositionCodes::AdMob);
    // The ad is given 30 seconds before it closes, far longer than the frames played here, so it
    // is still up when the edges are measured. It is shown last, which makes it child 2 after the
    // two banners.
    display.ShowFullScreen(3, "MAX", services::AdUnitFormat::Interstitial, "", 30, nullptr);
    Frames(1);
    GameObject* ads = Find("ServicesAds");
    ASSERT_EQ(ads->childCount(), 3);
    auto strip = edges(ads->GetChild(0)), low = edges(ads->GetChild(1));
    // The sides get a tolerance of 2 units where the other edges get 0.5, since an adaptive banner
    // is a whole number of dp wide and may miss the screen's edge by part of one.
    EXPECT_NEAR(strip[0], -half.x, 2);
    EXPECT_NEAR(strip[2], half.x, 2);
    EXPECT_NEAR(strip[3], half.y, 0.5);
    EXPECT_NEAR(low[1], -half.y, 0.5);
    EXPECT_NEAR(low[2], half.x, 0.5);
    GameObject* full = ads->GetChild(2);
    EXPECT_NEAR(full->transform.size().x, 2 * half.x, 0.5);
    EXPECT_NEAR(full->transform.size().y, 2 * half.y, 0.5);
    auto close = edges(full->FindChild("CloseButton"));
    EXPECT_NEAR(close[2], half.x - 35, 0.5);
    EXPECT_NEAR(close[3], half.y - 35, 0.5);
    // strip[1] is the lower edge of the top banner. The button's upper edge may touch it but not
    // rise above it, or the banner would cover part of the button.
    EXPECT_LE(edges(pause)[3], strip[1] + 0.5) << "the pause button stands below the banner";
    // The ads must go before the next shape, which expects exactly three children under the ads'
    // root. The two frames afterwards give the layout time to move the button back.
    for (services::AdId id : {1, 2, 3}) display.Remove(id);
    Frames(2);
    EXPECT_NEAR(edges(pause)[3], half.y - 20, 0.5) << "and goes back up when it goes";
  }
}

// A banner that loads while a full-screen ad shows (the menu's banner behind the
// start-up app-open ad) stays under it: the ad's close button is seen and tapped
// on every shape, where the banner would otherwise cover it.
TEST_F(ServicesTest, ABannerArrivingDuringAFullScreenAdLeavesItsCloseButtonOnTop) {
  Start();
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{2048, 1536}, std::pair{2560, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Screen::SetSize(w, h);
    auto& display = S().display();
    // A rewarded ad offers its close button after a second, long before a
    // headless run closes it by itself.
    display.ShowFullScreen(1, "MAX", services::AdUnitFormat::Rewarded, "", 30, nullptr);
    Frames(1);
    services::BannerLayout top;  // adaptive across the top, as the menu asks for
    top.widthDp = services::ScreenWidthDp();
    top.heightDp = services::AdaptiveBannerHeightDp();
    display.ShowBanner(2, "MAX", services::AdUnitFormat::Banner, top,
                       services::PositionCodes::AdMob);
    Seconds(1.1);
    GameObject* ads = Find("ServicesAds");
    GameObject* close = ads->FindPath("TestAd MAX rewarded/CloseButton");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->activeInHierarchy());
    const Vec2 at = ads->GetComponent<Canvas>()->WorldToScreen(close->transform.position());
    // The raycast returns the topmost object at that point of the screen, which is what a tap
    // would reach. If the banner lay over the corner it would be returned instead, even though the
    // close button is still active.
    EXPECT_EQ(EventSystem::current()->Raycast(at), close);
    display.Remove(1);
    display.Remove(2);
    Frames(1);
  }
}

// What moves is decided by the anchor. Pause and Done hang from the screen's top, Done through a
// layer stretched over the canvas, so both go down by the height of the banner. Close hangs from
// the top of its popup and Low from the bottom of the canvas, so neither may move.
TEST_F(ServicesTest, TheScreensTopCornerUiStandsBelowATopBannerAndGoesBackWhenItGoes) {
  Start(R"({"adNetworks": {"MAX": {"initDelay": 0, "formats": {"banner": {"loadDelay": 0.1}}}}})");
  Seconds(3);
  // A screen's canvas: a pause button in the top-left corner, a done tick in the
  // top-right corner of a layer stretched over the canvas, a popup whose close
  // button is anchored to the popup's own top, and a button at the bottom.
  Scene* screen = engine_.scenes().activeScene();
  GameObject* canvas = screen->CreateRoot("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->transform.EnsureRect().size = {1920, 1080};
  // A 140 x 140 object held at the given anchor. The y is an offset from that anchor: -90 from the
  // top puts the centre 90 units below the edge, and 90 from the bottom puts it 90 above.
  auto child = [](GameObject* parent, const char* name, Vec2 anchor, float y) {
    GameObject* g = parent->CreateChild(name);
    RectData& r = g->transform.EnsureRect();
    r.size = {140, 140};
    r.anchor = anchor;
    r.anchored = true;
    g->transform.SetLocalPosition({0, y, 0});
    return g;
  };
  GameObject* pause = child(canvas, "Pause", {0, 1}, -90);
  GameObject* layer = canvas->CreateChild("Layer");
  layer->transform.EnsureRect().stretch = true;
  GameObject* done = child(layer, "Done", {1, 1}, -90);
  GameObject* popup = canvas->CreateChild("Popup");
  popup->transform.EnsureRect().size = {800, 600};
  GameObject* close = child(popup, "Close", {1, 1}, -40);
  GameObject* low = child(canvas, "Low", {0.5f, 0}, 90);

  Tessivo* t = T();
  t->initTessivo(0, 1, false);
  t->ShowBanner("banner", AdSize::Banner(), 0, 1, false, true);  // adaptive, top centre
  Seconds(0.5);
  ASSERT_TRUE(t->bannerBeingShown);
  // The banner's height is worked out in dp and turned into canvas units, which is the distance
  // the corner objects have to move.
  const float band = services::AdaptiveBannerHeightDp() * services::kReferencePerDp;
  EXPECT_NEAR(S().display().topBand(), band, 0.5);
  EXPECT_NEAR(pause->transform.localPosition().y, -90 - band, 0.5);
  EXPECT_NEAR(done->transform.localPosition().y, -90 - band, 0.5);
  EXPECT_FLOAT_EQ(close->transform.localPosition().y, -40);
  EXPECT_FLOAT_EQ(low->transform.localPosition().y, 90);
  // Frames with the same banner move nothing further.
  Seconds(1);
  // The shift has to be taken from the object's own place and not from where it stood in the last
  // frame. Added up frame by frame, the button would sink by one more banner height each time.
  EXPECT_NEAR(pause->transform.localPosition().y, -90 - band, 0.5);
  t->hideBanner();
  Frames(2);
  EXPECT_EQ(S().display().topBand(), 0);
  EXPECT_FLOAT_EQ(pause->transform.localPosition().y, -90);
  EXPECT_FLOAT_EQ(done->transform.localPosition().y, -90);
}

// The request made before the network is ready is remembered, not lost. For a whole second nothing
// shows, although the load itself takes 0.1, and the flag stays up. The init then clears the flag
// at once and makes the request again, and the banner is there within half a second.
TEST_F(ServicesTest, AMaxBannerAskedForBeforeInitIsShownByIt) {
  Start(R"({"adNetworks": {"MAX": {"initDelay": 0, "formats": {"banner": {"loadDelay": 0.1}}}}})");
  Seconds(3);
  Tessivo* t = T();
  t->ShowBanner("banner", AdSize::Banner(), 0, 1, true, false);
  Seconds(1);
  EXPECT_TRUE(t->bannerCalledBeforeInit);
  EXPECT_EQ(S().display().bannersShown(), 0);
  t->initTessivo(0, 1, false);
  EXPECT_FALSE(t->bannerCalledBeforeInit);
  Seconds(0.5);
  EXPECT_TRUE(t->bannerBeingShown);
  // Shown again as the init sequence asks: adaptive (full width, in whole dp).
  GameObject* strip = nullptr;
  // The ads' root may hold other test ads as well, so the banner is found by the start of its name
  // and not by its index.
  for (const auto& c : Find("ServicesAds")->children())
    if (c->name.starts_with("TestAd MAX banner")) strip = c.get();
  ASSERT_NE(strip, nullptr);
  EXPECT_NEAR(strip->transform.size().x, 1920, services::kReferencePerDp);
}

// Text that reads as a number is accepted, so "4" becomes 4, while "soon" is refused. A number is
// not taken for a bool either: 7 leaves the flag at false. Each refusal costs only its own key, as
// the good values beside it still arrive, and each is warned about with the value received and the
// one kept.
TEST_F(ServicesTest, ARemoteValueOfTheWrongTypeKeepsItsDefaultWithAWarning) {
  Start(R"({"remoteConfig": {"values": {"SDK_adTimerInter": "soon", "SDKMultipleOpenAds": 7,
                                       "SDKmaxWaitToShowOpenAd": "4", "UserReviewLevelNo": 2}}})");
  Seconds(3);
  Tessivo* t = T();
  EXPECT_EQ(t->adTimerInter, 0);
  EXPECT_FALSE(t->ShowMultipleOpenAds);
  EXPECT_FLOAT_EQ(t->maxWaitToShowOpenAd, 4);
  EXPECT_EQ(t->UserReviewLevelNo, 2);
  EXPECT_TRUE(log_.Contains(
      "remote value of \"SDK_adTimerInter\" (\"soon\") is not a whole number; keeping 0"));
  EXPECT_TRUE(
      log_.Contains("remote value of \"SDKMultipleOpenAds\" (7) is not a bool; keeping false"));
}

// The table is a list and not a map, because its order counts: the first, seventh, eleventh and
// last of the 23 rows are pinned here. Its values are read from the manager passed in, so it has
// to be built before remote values overwrite those fields. Adding or moving a default means
// updating these indices.
TEST_F(ServicesTest, TheDefaultsAreRegisteredInTheirOrderFromTheStartValues) {
  Start(R"({"consent": {"adsAllowed": false}})");
  auto table = FirebaseManager::DefaultsTable(*T());
  ASSERT_EQ(table.size(), 23u);
  EXPECT_EQ(table.front().first, "SDKEnableLogs");
  EXPECT_EQ(table[6].first, "SDK_adTimerInter");
  EXPECT_EQ(table[6].second, 0);
  EXPECT_EQ(table[10].second, 7);
  EXPECT_EQ(table.back().first, "LogBannerAdData");
}

TEST_F(ServicesTest, TestModeSwapsInTheSampleUnitIdsAndTheIntervalCountsBackOneTimer) {
  Start(R"({"remoteConfig": {"values": {"SDKTestMode": true, "SDK_adTimerInter": 60}}})");
  // Read before the remote values have arrived. The expected time is this stored value less the
  // 60-second timer, not the current time less 60, so the seconds played in between must not show
  // in it. An interval counted back like this lets the first interstitial come without waiting out
  // a full one.
  double started = T()->lastAdShownTime;
  Seconds(3);
  EXPECT_EQ(T()->AdmobInterID, "ca-app-pub-3940256099942544/1033173712");
  EXPECT_EQ(T()->AdmobRVInterID, "ca-app-pub-3940256099942544/5354046379");
  EXPECT_NEAR(T()->lastAdShownTime, started - 60, 1e-6);
  // The SDK key is a secret: never in the log in full.
  EXPECT_FALSE(log_.Contains("abcdefghijklmnopqrstuvwxyz0123456789"));
  // The log shows the first four and the last two characters and the length, 26 letters and 10
  // digits making 36. That is enough to tell two keys apart.
  EXPECT_TRUE(log_.Contains("MAX: SDK key abcd...89 (36 chars)"));
}

// One interstitial from request to close, with a 20-second interval and an ad that closes itself
// after 2. Asking for it pauses the open ads at once, and two frames later the game is frozen. The
// ad still closes after its 2 seconds, so its own clock must not depend on the game's time scale.
TEST_F(ServicesTest, AnInterstitialShowsClosesAndReportsInTheOrderOfItsEvents) {
  Start(R"({"remoteConfig": {"values": {"SDK_adTimerInter": 20, "SDKEnableOpenAds": false}},
            "fullScreenAds": {"closeAfter": 2}})");
  Seconds(4);
  Tessivo* t = T();
  t->initTessivo(0, 1, false);
  bool closed = false;
  ASSERT_TRUE(t->ShowInterestitial("interestitial", [&] { closed = true; }));
  EXPECT_TRUE(t->isOpenAdsPaused());
  Frames(2);
  EXPECT_TRUE(t->AdShowingAtTheMoment);
  EXPECT_EQ(engine_.timeScale(), 0);
  EXPECT_TRUE(S().display().fullScreenShowing());
  Seconds(2.1);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(t->AdShowingAtTheMoment);
  EXPECT_EQ(engine_.timeScale(), 1);
  // Within the interval of the close: refused, and a callback given now waits.
  bool later = false;
  // This callback belongs to a request that was refused, yet it is kept. The later request passes
  // a null callback, which does not replace it, and so it runs when that second ad closes.
  EXPECT_FALSE(t->ShowInterestitial("interestitial", [&] { later = true; }));
  EXPECT_TRUE(log_.Contains("Tessivo: Cannot Show Ads because of time."));
  auto e = Events();
  // The index of an event's first occurrence, so a smaller number means it was written earlier.
  auto at = [&](const char* name) { return std::find(e.begin(), e.end(), name) - e.begin(); };
  EXPECT_LT(at("SDKInfo"), at("ad_impression"));
  EXPECT_LT(at("ad_impression"), at("AdPaid"));
  EXPECT_LT(at("AdPaid"), at("D0_Inter_Imp"));
  // The interval runs from the close, which was about 0.1 seconds before the refused request.
  // Twenty more seconds make some 20.1, just over the timer of 20.
  Seconds(20);
  EXPECT_TRUE(t->ShowInterestitial("interestitial", nullptr));
  Seconds(2.5);
  EXPECT_TRUE(later);
}

// The limit of 30 seconds is separate from the interstitial timer, which is 0 here and so cannot
// be what refuses. An ad is loaded and ready throughout the first part; at 25 seconds it stays
// hidden and at 31 it shows.
TEST_F(ServicesTest, BackInTheAppAnOpenAdComesOnlyMoreThanThirtySecondsAfterTheLastAd) {
  Start(R"({"remoteConfig": {"values": {"SDKMultipleOpenAds": true, "SDK_adTimerInter": 0}},
            "fullScreenAds": {"closeAfter": 1}})");
  Seconds(8);  // the start-up ad has come and gone, the next one is loaded
  Tessivo* t = T();
  t->initTessivo(0, 1, false);
  MaxOpenAds* o = MaxOpenAds::Instance();
  ASSERT_TRUE(o->IsOpenAdAvailable());
  t->lastAdShownTime = Tessivo::Now() - 25;
  engine_.SendFocus(true);
  Frames(30);
  EXPECT_FALSE(o->isShowingOpenAd);
  EXPECT_TRUE(log_.Contains("Cannot Show Open Ads on State Changed.True : False : True"));
  t->lastAdShownTime = Tessivo::Now() - 31;
  engine_.SendFocus(true);
  Frames(30);
  EXPECT_TRUE(o->isShowingOpenAd);
  EXPECT_EQ(t->Placeholder_OpenAd, "OnResume");
  // While an ad pauses open ads, nothing is even checked.
  Seconds(2);
  // The last ad is set 60 seconds back, far enough for the time check to pass, so the refusal can
  // come only from the pause.
  t->pauseOpenAdsTemporarily();
  t->lastAdShownTime = Tessivo::Now() - 60;
  engine_.SendFocus(true);
  EXPECT_TRUE(log_.Contains("Cannot Show Open Ads because they are Temporarily Disabled."));
}

// The countdown starts at 0 and would end at 15. The focus change at 10 uses up the click flag and
// starts it anew, so at 20 the pause still holds and at 25.2, which is 15.2 after the restart, it
// is over. The restart comes before the open-ad check, so that the return from the banner's page
// is itself refused.
TEST_F(ServicesTest, AFocusChangeAfterABannerClickRestartsTheFifteenSecondsBeforeTheCheck) {
  Start(R"({"consent": {"adsAllowed": false}})");
  Tessivo* t = T();
  t->initTessivo(0, 1, false);
  t->isBannerClicked = true;
  t->pauseOpenAdsTemporarily();
  t->enableOpenAdsWhichWereTemporarilyPaused();
  Seconds(10);
  engine_.SendFocus(true);
  EXPECT_FALSE(t->isBannerClicked);
  EXPECT_TRUE(log_.Contains("Cannot Show Open Ads because they are Temporarily Disabled."));
  Seconds(10);
  EXPECT_TRUE(t->isOpenAdsPaused());
  Seconds(5.2);
  EXPECT_FALSE(t->isOpenAdsPaused());
}

// Open ads and interstitials are switched to AdMob, but not rewarded videos, so both networks end
// up started. The last two checks show that starting MAX does not bring its open ads along: it
// gets no open-ad request, while AdMob holds an interstitial's id.
TEST_F(ServicesTest, RemoteSwitchesToAdmobStartItFirstAndMaxOnlyForWhatNeedsIt) {
  Start(R"({"remoteConfig": {"values": {"SDKisOpenAdsAdmob": true,
                                       "SDKareIntertitialsAdmob": true}}})");
  Seconds(4);
  EXPECT_TRUE(S().admob().initialized());
  EXPECT_TRUE(log_.Contains("Tessivo: Admob SDK Initted."));
  // Rewarded videos still come from MAX, so it starts too.
  EXPECT_TRUE(log_.Contains("Tessivo: Inters or Rewarded are Max, Initing Max."));
  EXPECT_TRUE(S().max().initialized());
  EXPECT_TRUE(AdmobOpenAds::Instance()->openAdIsShownOnceOnStart);
  EXPECT_EQ(MaxOpenAds::Instance()->loadsRequested, 0);
  EXPECT_NE(InterestitialsManager::Instance()->AdmobInterestitialAd, 0u);
}

// The delay doubles with each failure, 2, 4, 8, 16, 32, 64, and then stays at 64, so the cap is a
// little over the minute in the name. The eighth failure comes after 2 + 4 + 8 + 16 + 32 + 64 + 64
// = 190 seconds of waiting, well inside the 400 the loop allows.
TEST_F(ServicesTest, MaxInterstitialLoadFailuresRetryAfterDoublingDelaysUpToAMinute) {
  Start(R"({"remoteConfig": {"values": {"SDKEnableOpenAds": false}},
            "adNetworks": {"MAX": {"initDelay": 0, "formats": {"interstitial": {
              "fill": false, "loadDelay": 0}}}}})");
  InterestitialsManager* m = nullptr;
  std::vector<double> delays;
  for (int i = 0; i < 400 && delays.size() < 8; ++i) {
    Seconds(1);
    m = InterestitialsManager::Instance();
    // Looking once a second is enough, since the shortest wait between two failures is 2 seconds
    // and no attempt can slip by between two looks.
    if (m->retryAttempt > int(delays.size())) delays.push_back(m->retryDelay);
  }
  EXPECT_EQ(delays, (std::vector<double>{2, 4, 8, 16, 32, 64, 64, 64}));
}

// An ad lives 4 x 3600 = 14400 seconds, and this one is made 14401 seconds old. It no longer
// counts as available, and asking to show it sends exactly one new load and displays nothing.
// Remote values switch the open ads off so that the start-up's own ad does not mix with the one
// loaded by hand.
TEST_F(ServicesTest, AnOpenAdOlderThanFourHoursIsNotShownButReplaced) {
  Start(R"({"remoteConfig": {"values": {"SDKEnableOpenAds": false}}})");
  Seconds(2);
  MaxOpenAds* o = MaxOpenAds::Instance();
  o->LoadOpenAds();
  Seconds(2);
  ASSERT_TRUE(o->IsOpenAdAvailable());
  o->loadTime = Tessivo::Now() - 4 * 3600 - 1;
  EXPECT_FALSE(o->IsOpenAdAvailable());
  int loads = o->loadsRequested;
  o->showOpenAds();
  Frames(2);
  EXPECT_EQ(o->loadsRequested, loads + 1);
  EXPECT_FALSE(o->isShowingOpenAd);
}

// With logs off, the first message is answered by a single notice that logging is disabled, and
// later ones by nothing. The notice must not repeat for each message.
TEST_F(ServicesTest, WithLogsOffOneNoticeAndThenSilence) {
  Start(R"({"consent": {"adsAllowed": false}})");
  Tessivo* t = T();
  t->EnableLogs = false;
  t->log("one");
  t->log("two");
  EXPECT_EQ(log_.Count("Tessivo: All Logs are Disabled"), 1);
  EXPECT_FALSE(log_.Contains("Tessivo: two"));
}

// The fold follows the vertical edge of the position: 0 is at the top, 1 and 5 are at the bottom,
// and 6 is the centre, which has no edge to fold towards and gets an empty text.
TEST_F(ServicesTest, ACollapsibleAdmobBannerFoldsTowardsItsEdge) {
  Start(
      R"({"remoteConfig": {"values": {"SDKisBannerAdmob": true, "isBannerCollapseable": true}}})");
  Seconds(3);
  Tessivo* t = T();
  t->initTessivo(0, 1, false);
  AdmobBanners* a = AdmobBanners::Instance();
  for (auto [position, fold] : {std::pair{0, "top"}, {1, "bottom"}, {5, "bottom"}, {6, ""}}) {
    t->ShowBanner("banner", AdSize::Banner(), position, 1, true, false);
    EXPECT_EQ(a->lastCollapsible, fold) << position;
  }
  // Two shows in a row leave one banner.
  Seconds(2);
  // The loop asked for four banners without waiting for any of them, so each request has to drop
  // the one before, even if it is still loading.
  EXPECT_EQ(S().display().bannersShown(), 1);
}

// ---- without a connection -----------------------------------------------------------------------
void SetOnline(bool online) {
  Application::SetOfflineOverride(!online);
  // Asks the services to look at the connection now, so that the next line of a test already meets
  // the new state and does not depend on when they would next look by themselves.
  services::Services::Get().CheckOnline();
}

// Every format of both networks, with the connection there or not when the
// request goes out and when its answer would come: only a request that had the
// connection all along fills; the others fail with the network's own
// no-connection error and nothing reaches the screen.
TEST_F(ServicesTest, AnAdLoadsOnlyWithTheConnectionFromRequestToAnswer) {
  Start(R"({"consent": {"adsAllowed": false}})");
  struct Link {
    bool atRequest, atAnswer;
  };
  struct Net {
    services::AdNetwork& net;
    const char* noConnection;
  };
  for (Net n : {Net{S().admob(), services::kAdmobNoConnection},
                Net{S().max(), services::kMaxNoConnection}}) {
    n.net.Initialize({}, nullptr);
    Seconds(1);
    for (int f = 0; f < services::kAdUnitFormats; ++f) {
      auto format = services::AdUnitFormat(f);
      // The online pair stands last, so each format, and the start of the second network, begins
      // with the connection there.
      for (Link l : {Link{false, false}, Link{false, true}, Link{true, false}, Link{true, true}}) {
        SCOPED_TRACE(n.net.name() + " " + services::AdUnitFormatKey(format) +
                     (l.atRequest ? " online" : " offline") + " at the request," +
                     (l.atAnswer ? " online" : " offline") + " at the answer");
        SetOnline(l.atRequest);
        bool loaded = false;
        std::string failed;
        services::AdListener listen;
        listen.loaded = [&](services::AdId) { loaded = true; };
        listen.loadFailed = [&](services::AdId, const std::string& e) { failed = e; };
        services::AdRequest request;
        request.unitId = "unit";
        services::AdId id = n.net.Load(format, request, listen);
        // The frame lets the request go out under the first state before the connection changes.
        // Without it both states would fall into the same moment, and the mixed cases would test
        // nothing.
        Frames(1);
        SetOnline(l.atAnswer);
        Seconds(2);
        bool fills = l.atRequest && l.atAnswer;
        EXPECT_EQ(loaded, fills);
        EXPECT_EQ(failed, fills ? "" : n.noConnection);
        // A full-screen ad that has loaded waits to be shown and reports itself ready. A banner
        // goes on the display as soon as it loads and is never ready in that sense, so the two
        // checks split the formats between them; true counts as one banner.
        EXPECT_EQ(n.net.IsReady(id), fills && services::IsFullScreen(format));
        EXPECT_EQ(S().display().bannersShown(), fills && !services::IsFullScreen(format));
        // Show stands on the left of the && so that it is called in each case, filled or not. What
        // is checked is that an ad which never loaded refuses to show.
        EXPECT_FALSE(n.net.Show(id, "p") && !fills);
        Seconds(4);
        // Each case has to end with its ad gone, as a banner left behind would be counted in the
        // next one. The seconds before this let a full-screen ad that was just shown run its
        // course.
        n.net.Destroy(id);
      }
    }
  }
}

// The layer started offline: the start-up open ad's failed load leaves the
// splash at once and dates the last ad an interval back; interstitials fail,
// retry after 2, 4, 8 s and show nothing; the first retry after the connection
// is back loads one, and the next request shows it.
TEST_F(ServicesTest, OfflineTheAdClocksRunAsForAFailedLoadAndTheConnectionBackFillsAgain) {
  // Set before Start, so that the start-up's own requests already find no connection.
  SetOnline(false);
  Start(R"({"adNetworks": {"MAX": {"initDelay": 0}}})");
  Seconds(3);
  EXPECT_TRUE(log_.Contains("Tessivo: Failed to load the open ad. (reason: {0}) " +
                            std::string(services::kMaxNoConnection)));
  EXPECT_TRUE(log_.Contains("Tessivo: Setting LAST at onOpenAdFailed"));
  // This line would mean that the splash had waited out its time limit. Its absence shows that the
  // failed load is what ended the splash.
  EXPECT_FALSE(log_.Contains("Scene Switched after Waiting for Ad."));
  Tessivo* t = T();
  t->initTessivo(0, 1, false);
  InterestitialsManager* m = InterestitialsManager::Instance();
  Seconds(7);
  // Three failures take 2 + 4 = 6 seconds of waiting between them, and the fourth would need 8
  // more, so after these 7 seconds the count stands at 3 and the delay at 8.
  EXPECT_EQ(m->retryAttempt, 3);
  EXPECT_EQ(m->retryDelay, 8);
  EXPECT_FALSE(t->ShowInterestitial("interestitial", nullptr));
  Seconds(0.5);  // the request's own load fails too
  EXPECT_FALSE(S().display().fullScreenShowing());
  int failures = m->retryAttempt;
  EXPECT_EQ(failures, 4);
  SetOnline(true);
  Seconds(10);
  EXPECT_EQ(m->retryAttempt, failures);  // the retry after the showing request filled
  EXPECT_TRUE(log_.Contains("Tessivo: Inter Ad Loaded."));
  EXPECT_TRUE(t->ShowInterestitial("interestitial", nullptr));
  Frames(2);
  EXPECT_TRUE(S().display().fullScreenShowing());
}

// What else would go to the network: offline each fails in its own way and
// reports no success; online again, the same call succeeds.
TEST_F(ServicesTest, OfflineEveryOtherClientFailsCleanlyAndWorksOnceTheConnectionIsBack) {
  // Two sets of clients are used: consent and remote configuration are those of the running layer,
  // while update and attribution are made here from settings of their own, with an update on offer
  // and short delays. Each case runs offline first and then online on the same client, so a
  // failure that left the client stuck would show in the second run.
  Start(R"({"consent": {"adsAllowed": false},
            "remoteConfig": {"fetchDelay": 0.2, "values": {"SDK_adTimerInter": 45}}})");
  services::ServicesSettings settings;
  services::SimUpdateConfig& update = settings.Edit<services::UpdateSection>().config;
  update.available = true;
  update.checkSeconds = 0.1;
  update.downloadSeconds = 0.2;
  auto clients = services::MakeSimulatedClients(settings, "", false);
  struct Case {
    const char* what;
    std::function<std::string()> run;  // what the client answered
    std::string offline, online;
  };
  // Waits one second, more than the 0.1 of the check and the 0.2 of the download. A task that is
  // still not done gives "pending", which matches neither expected answer, so a client that hangs
  // is told apart from one that fails.
  auto task = [this](services::StoreTaskPtr t) {
    Seconds(1);
    return t->isDone() ? t->error().empty() ? std::string("ok") : t->error() : "pending";
  };
  services::RemoteConfigClient& rc = S().remoteConfig();
  Case cases[] = {
      {"consent update",
       [&] {
         std::string error = "pending";
         S().consent().RequestInfoUpdate(true, [&](const std::string& e) { error = e; });
         Seconds(1);
         return error.empty() ? std::string("ok") : error;
       },
       services::kConsentNoConnection, "ok"},
      {"remote fetch",
       [&] {
         std::string got = "pending";
         rc.Fetch(0, [&](bool ok) {
           // The result is captured by value because it is a parameter of the outer callback,
           // which may have returned by the time the activation answers. Activating after a failed
           // fetch is deliberate: it has to bring in no value, hence the null in the offline
           // answer.
           rc.Activate([&, ok](bool) {
             got = std::string(ok ? "fetched " : "not fetched ") +
                   rc.GetValue("SDK_adTimerInter").value.dump();
           });
         });
         Seconds(1);
         return got;
       },
       "not fetched null", "fetched 45"},
      {"update check",
       [&] {
         auto info = std::make_shared<services::AppUpdateInfo>();
         return task(clients.update->GetAppUpdateInfo(info));
       },
       services::kStoreNoConnection, "ok"},
      {"update download",
       [&] {
         return task(clients.update->StartUpdate(services::AppUpdateInfo{true, 0, 0}, {}));
       },
       services::kStoreNoConnection, "ok"},
      {"attribution start",
       [&] {
         clients.attribution->Start();
         Seconds(1.5);
         int status = 0;
         std::string got = clients.attribution->TakeRequestResponse(&status)
                               ? "status " + std::to_string(status)
                               : "no answer";
         // In the offline run this brings the connection back halfway, to see the earlier start
         // answered without a second call to Start. In the online run it changes nothing, and as
         // the answer is already in hand the text stays "status 200".
         SetOnline(true);
         Seconds(1.5);
         // A start made offline is answered once the connection is back.
         if (got == "no answer" && clients.attribution->TakeRequestResponse(&status))
           got += ", then status " + std::to_string(status);
         return got;
       },
       "no answer, then status 200", "status 200"},
  };
  for (const Case& c : cases) {
    for (bool online : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (online ? " online" : " offline"));
      SetOnline(online);
      EXPECT_EQ(c.run(), online ? c.online : c.offline);
    }
  }
  EXPECT_TRUE(log_.Contains("Remote configuration fetch failed: no network connection"));
}

// ---- a game for children ------------------------------------------------------------------------
struct Audience {
  // The row's title and, with all but letters and digits removed, its test name: "for everyone"
  // becomes "foreveryone". Two titles must not become equal that way.
  const char* what;
  bool isChildDirected;
  bool kidsStoreProfile;
  bool child;  // both networks are started, and every ad asked for, as for a child
};

// The services fixture already derives from gtest's Test, so the parameter comes in through the
// interface class; TestWithParam would bring a second Test base.
class ChildAudience : public ServicesTest, public ::testing::WithParamInterface<Audience> {};

// Under age, nothing sold, no consent assumed (a grown-up's yes included), no
// advertising identifier, ads rated G, never personalised: whether the
// kids-store profile says so or only the manager's isChildDirected does.
TEST_P(ChildAudience, BothNetworksAndEveryAdAreForAChildOrAsDesigned) {
  const Audience& a = GetParam();
  // A grown-up's yes from an earlier run, saved before the start so that the manager finds it. In
  // the rows for a child it must not reach the networks as consent.
  PlayerPrefs::SetInt("setConsent", 1);
  std::string scene = kServicesScene;
  std::string from = R"("SplashSceneName")";
  // Puts the flag into the scene's text just before the manager's SplashSceneName, so that it is
  // read as one of the component's own fields like the others.
  scene.replace(scene.find(from), from.size(),
                std::string(R"("isChildDirected": )") + (a.isChildDirected ? "true" : "false") +
                    R"(, "SplashSceneName")");
  // The profile's own non-personalised switch is off in each row, so when a child's ads are asked
  // for as non-personalised, that follows from the audience. The banner is sent to AdMob, which
  // gives that network a request to look at.
  std::string text = std::string(R"({"kidsProfile": {"enabled": )") +
                     (a.kidsStoreProfile ? "true" : "false") +
                     R"(, "nonPersonalisedOnly": false},
      "remoteConfig": {"values": {"SDKisBannerAdmob": true}}})";
  Start(text.c_str(), scene);
  Seconds(3);
  T()->initTessivo(0, 1, false);
  T()->ShowBanner("banner", AdSize::Banner(), 0, 1, false, true);
  Seconds(2);
  for (services::AdNetwork* net : {&S().admob(), &S().max()}) {
    SCOPED_TRACE(net->name());
    // Only the simulated network keeps its last start and last request for a test to read. The
    // cast is to a reference, so any other network throws here and fails the test.
    auto& n = dynamic_cast<services::SimulatedAdNetwork&>(*net);
    ASSERT_TRUE(n.initialized());
    const services::AdNetworkInit& init = n.lastInit();
    EXPECT_EQ(init.childDirected, a.child);
    EXPECT_EQ(init.advertisingId, !a.child);
    EXPECT_EQ(init.maxAdContentRating, a.child ? "G" : "");
    if (a.child) {
      EXPECT_TRUE(init.ageRestricted);
      EXPECT_TRUE(init.doNotSell);
      EXPECT_FALSE(init.hasUserConsent);
    }
    EXPECT_EQ(n.lastRequest().childDirected, a.child);
    EXPECT_EQ(n.lastRequest().nonPersonalised, a.child);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Services, ChildAudience,
    ::testing::Values(Audience{"for everyone", false, false, false},
                      Audience{"made for children", true, false, true},
                      Audience{"kids-store profile, a grown-up said yes", false, true, true}),
    [](const auto& info) {
      std::string name = info.param.what;
      // The cast matters, since isalnum is undefined for a negative char, which plain char can
      // hold for bytes above 127.
      std::erase_if(name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
      return name;
    });

// ---- the real remote-configuration client -----------------------------------------------------
class RemoteServer : public ServicesTest {
 protected:
  void SetUp() override {
    std::string cmd = std::string("python3 ") + HT_SOURCE_DIR "/tests/services/remote_server.py";
    pipe_ = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe_, nullptr);
    // Blocks until the server has printed its port and its process id. The id has to come from the
    // server, because popen runs the command through a shell and does not give it.
    ASSERT_EQ(std::fscanf(pipe_, "%d %d", &port_, &pid_), 2);
    cache_ = ::testing::TempDir() + "/remote_cache_" + std::to_string(::getpid()) + ".json";
    std::filesystem::remove(cache_);
  }
  void TearDown() override {
    // The order matters: pclose waits for the process to end, so the server has to be told to stop
    // first. The check for a positive id covers a SetUp that failed early, as kill with 0 would
    // signal the test's whole process group.
    if (pid_ > 0) ::kill(pid_, SIGTERM);
    if (pipe_) ::pclose(pipe_);
    std::filesystem::remove(cache_);
  }
  std::string Url(const char* path) { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Fetches and activates; the frames it took, or -1 when it never finished.
  int FetchAndActivate(services::RemoteConfigStore& rc, bool& ok) {
    bool done = false;
    rc.Fetch(0, [&](bool fetched) {
      ok = fetched;
      rc.Activate([&](bool) { done = true; });
    });
    for (int frames = 0; frames < 60 * 10; ++frames) {
      if (done) return frames;
      Frames(1);
      if (!done) ::usleep(2000);
    }
    return -1;
  }
  // An uploader to the server's collector in batches of two, with four lines to send.
  std::unique_ptr<services::AnalyticsFile> FourEventsToUpload() {
    services::AnalyticsSection s;
    s.uploadURL = Url("/collect");
    s.uploadBatch = 2;
    s.uploadInterval = 0.2;
    auto a = std::make_unique<services::AnalyticsFile>(S(), s, "");
    for (int i = 0; i < 4; ++i) a->LogEvent("E" + std::to_string(i), {});
    return a;
  }
  // Plays frames, giving the worker threads time, while `more` holds, for at most `seconds`.
  void PlayWhile(const std::function<bool()>& more, double seconds) {
    for (int frames = 0; more() && frames < int(60 * seconds); ++frames) {
      Frames(1);
      ::usleep(5000);
    }
  }
  FILE* pipe_ = nullptr;
  int port_ = 0, pid_ = 0;
  std::string cache_;
};

// The second client shares the cache file, and its address is one that answers with an error. It
// never fetches at all in this test, so the 5 it returns can have come only from what the first
// client kept.
TEST_F(RemoteServer, AGoodBodyIsFetchedActivatedKeptAndReadFirstAtTheNextStart) {
  services::HttpRemoteConfig rc(S(), cache_, Url("/good"), 5);
  rc.SetDefaults({{"SDK_adTimerInter", 0}}, nullptr);
  bool ok = false;
  ASSERT_GE(FetchAndActivate(rc, ok), 0);
  EXPECT_TRUE(ok);
  EXPECT_EQ(rc.GetValue("SDK_adTimerInter").AsLong(), 45);
  EXPECT_EQ(rc.GetValue("SDKMultipleOpenAds").AsBool(), true);
  // The next start reads the kept values before it fetches anything.
  services::HttpRemoteConfig next(S(), cache_, Url("/500"), 5);
  EXPECT_EQ(next.GetValue("SDKmaxWaitToShowOpenAd").AsLong(), 5);
}

TEST_F(RemoteServer, ASlowAFailingAndAGarbledAnswerKeepTheDefaultsAndNeverHoldAFrame) {
  struct Case {
    const char* path;
    const char* warning;
  };
  for (Case c : {Case{"/slow", "timed out"}, Case{"/500", "HTTP status 500"},
                 Case{"/garbage", "the body is not JSON"}}) {
    SCOPED_TRACE(c.path);
    services::HttpRemoteConfig rc(S(), "", Url(c.path), 0.5);
    rc.SetDefaults({{"SDK_adTimerInter", 0}}, nullptr);
    // Starts as true, so that the false expected below must have been set by the callback.
    bool ok = true;
    int frames = FetchAndActivate(rc, ok);
    ASSERT_GE(frames, 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(rc.GetValue("SDK_adTimerInter").AsLong(), 0);
    EXPECT_TRUE(log_.Contains(c.warning)) << log_.Joined();
  }
}

TEST_F(RemoteServer, AnalyticsUploadsInBatchesAndRetriesARefusedOneWithoutHoldingAFrame) {
  auto a = FourEventsToUpload();
  // The first batch is refused and retried 2 s later; the frames go on meanwhile.
  PlayWhile([&] { return a->uploaded() < 4; }, 15);
  EXPECT_EQ(a->uploaded(), 4u);
  services::HttpResult r = services::HttpGet(Url("/collected"), 5);
  ASSERT_TRUE(r.ok()) << r.error;
  auto j = nlohmann::json::parse(r.body);
  // Four lines in batches of two need two accepted posts, and the refused one makes at least
  // three. The line count stays at 4, so the retried batch was neither lost nor counted twice.
  EXPECT_EQ(j["lines"], 4);
  EXPECT_GE(j["posts"].get<int>(), 3);
}

TEST_F(RemoteServer, OfflineNothingGoesOutAndTheAnalyticsLinesLeaveOnceTheConnectionIsBack) {
  SetOnline(false);
  services::HttpRemoteConfig rc(S(), "", Url("/good"), 5);
  rc.SetDefaults({{"SDK_adTimerInter", 0}}, nullptr);
  bool ok = true;
  ASSERT_GE(FetchAndActivate(rc, ok), 0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(rc.GetValue("SDK_adTimerInter").AsLong(), 0);
  auto a = FourEventsToUpload();
  PlayWhile([] { return true; }, 1);
  EXPECT_EQ(a->uploaded(), 0u);
  // This asks the server directly and not through the services layer, so it works while the layer
  // believes itself offline. The server counts refused posts too, so a count of 0 means that
  // nothing was even tried.
  auto collected = [&] {
    services::HttpResult r = services::HttpGet(Url("/collected"), 5);
    EXPECT_TRUE(r.ok()) << r.error;
    return r.ok() ? nlohmann::json::parse(r.body) : nlohmann::json();
  };
  EXPECT_EQ(collected()["posts"], 0);
  SetOnline(true);
  // The server refuses the first batch; the lines all go all the same.
  PlayWhile([&] { return a->uploaded() < 4; }, 15);
  EXPECT_EQ(a->uploaded(), 4u);
  EXPECT_EQ(collected()["lines"], 4);
  // The same client that failed offline is used again, so the earlier failure must not have left
  // it unable to fetch.
  ASSERT_GE(FetchAndActivate(rc, ok), 0);
  EXPECT_TRUE(ok);
  EXPECT_EQ(rc.GetValue("SDK_adTimerInter").AsLong(), 45);
}

// A body without entries is still good when it is an object that says there is no template. An
// empty body, an array, an entry that is itself an object and an entries field that is not an
// object are refused.
TEST(RemoteConfigBody, ParsesEntriesAndRefusesWhatItCannotRead) {
  auto good = services::ParseRemoteConfigBody(R"({"entries": {"a": "1", "b": true, "c": 2.5}})");
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(good.entries.size(), 3u);
  EXPECT_TRUE(services::ParseRemoteConfigBody(R"({"state": "NO_TEMPLATE"})").ok());
  EXPECT_FALSE(services::ParseRemoteConfigBody("").ok());
  EXPECT_FALSE(services::ParseRemoteConfigBody("[]").ok());
  EXPECT_FALSE(services::ParseRemoteConfigBody(R"({"entries": {"a": {"b": 1}}})").ok());
  EXPECT_FALSE(services::ParseRemoteConfigBody(R"({"entries": 3})").ok());
}

// Text is converted when all of it fits the type, as "30" and "true" do. Nothing is rounded or
// bent to fit: 7 is not a bool and 2.5 is not a whole number, and the answer is then empty, not 0
// or false, so that the caller can keep its default.
TEST(RemoteValue, ReadsEachTypeOrNothing) {
  services::RemoteValue s{"30"}, b{"true"}, n{7}, f{2.5}, bad{"x"};
  EXPECT_EQ(s.AsLong(), 30);
  EXPECT_EQ(b.AsBool(), true);
  EXPECT_EQ(n.AsBool(), std::nullopt);
  EXPECT_EQ(f.AsLong(), std::nullopt);
  EXPECT_EQ(f.AsDouble(), 2.5);
  EXPECT_EQ(bad.AsLong(), std::nullopt);
  EXPECT_EQ(bad.AsString(), "x");
}

TEST_F(ServicesTest, EachEventIsOneFlushedLineOfTheAnalyticsFile) {
  std::string path = ::testing::TempDir() + "/analytics_" + std::to_string(::getpid()) + ".jsonl";
  std::filesystem::remove(path);
  {
    services::AnalyticsFile a(S(), {}, path);
    a.LogEvent("SDKInfo", {{"Version", std::string("Tessivos_2_7")}});
    // Read while the writer is still open: nothing waits for a close.
    std::ifstream in(path);
    // The line has to be complete while the writer is still alive, which holds only if each event
    // is flushed when it is logged. Events left in a buffer would be lost if the game were killed.
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j["event"], "SDKInfo");
    EXPECT_EQ(j["params"]["Version"], "Tessivos_2_7");
    a.LogEvent("AdPaid", {{"Revenue", 0.004}, {"LevelNo", int64_t(-1)}});
  }
  std::ifstream in(path);
  int lines = 0;
  for (std::string l; std::getline(in, l);) ++lines;
  // Counted after the writer's scope has ended, so that anything extra written on closing would
  // show up as a third line.
  EXPECT_EQ(lines, 2);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace ht::test
