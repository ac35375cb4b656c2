// The daily reminder (scheduled once per run, one pending reminder after two
// starts, due reminders shown while the game runs), the no-internet dialog's
// retry and quit, the attribution forwarders' records, and the services file's
// sections for these clients.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/device.h"
#include "monetization/daily_notification.h"
#include "monetization/firebase_manager.h"
#include "monetization/no_internet_dialog.h"
#include "monetization/platform/services_rest.h"
#include "monetization/tessivo_attribution.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

namespace fs = std::filesystem;

// Collects what would have appeared on the desktop. The client owns the presenter, but the list
// belongs to the test fixture, so reminders from several starts end up in one place and can be
// read without reaching into the client.
struct FakePresenter : services::NotificationPresenter {
  std::vector<std::string>* shown;
  explicit FakePresenter(std::vector<std::string>* s) : shown(s) {}
  void Show(const std::string& title, const std::string& text) override {
    shown->push_back(title + ": " + text);
  }
};

// Returns a path and removes what is left there, but does not create the folder. The process id
// keeps test processes running side by side apart: "reminder" in process 4711 gives
// ht_reminder_4711 in the system's temporary folder.
std::string TempFolder(const char* name) {
  fs::path p =
      fs::temp_directory_path() / ("ht_" + std::string(name) + "_" + std::to_string(::getpid()));
  fs::remove_all(p);
  return p.string();
}

constexpr const char* kReminder = R"({"objects": [{"name": "Reminder", "components": [
  {"type": "DailyNotification", "Hours": 24, "MessageText": "The patients miss you!"}]}]})";

// Plays several starts of the game inside one process. The data folder lives as long as the test,
// so a later Launch finds the schedule an earlier one wrote.
class ReminderTest : public EngineTest {
 protected:
  void SetUp() override {
    folder = TempFolder("reminder");
    // The flag is static and would carry over from an earlier test in the same process, whose
    // reminder would then block the scheduling in this one.
    DailyNotification::isOnceDone = false;
  }
  void TearDown() override { fs::remove_all(folder); }
  // A start of the game: a fresh client on the same folder, the reminder's scene.
  services::RecordingNotificationClient* Launch(bool grant = true) {
    // A real restart would begin with this flag false; without the reset the second Launch of a
    // test would schedule nothing.
    DailyNotification::isOnceDone = false;
    auto client = std::make_unique<services::RecordingNotificationClient>(
        folder, grant, std::make_unique<FakePresenter>(&shown));
    // Taken before the move, because the installed clients own the object from then on. The
    // pointer is for looking at the client and must not be deleted or kept past its replacement.
    auto* raw = client.get();
    services::RestClients c;
    c.notifications = std::move(client);
    services::InstallClients(std::move(c));
    // The client has to be in place by now, since the reminder component schedules during the load
    // or the frame that follows.
    Load(kReminder);
    Frames(1);
    return raw;
  }

  std::string folder;
  std::vector<std::string> shown;
};

TEST_F(ReminderTest, EachStartLeavesOneReminderDueHoursAfterIt) {
  Launch();
  const int64_t firstStart = std::time(nullptr);
  services::RecordingNotificationClient* client = Launch();
  const int64_t secondStart = std::time(nullptr);
  // The second start has cancelled the reminder of the first and set its own, so the count stays
  // at one however often the game is started.
  ASSERT_EQ(client->pending().size(), 1u);
  const services::ScheduledNotification n = client->pending()[0];
  EXPECT_EQ(n.id, 1234);
  EXPECT_EQ(n.channel, "DailyNotification");
  EXPECT_EQ(n.title, "Happy Teeth");
  EXPECT_EQ(n.text, "The patients miss you!");
  EXPECT_EQ(n.repeatSeconds, 24 * 3600);
  // The clock is read after Launch returns, so it may already show the next second. With
  // secondStart 1000 the accepted times are 87399 to 87401, around 1000 + 86400.
  EXPECT_GE(n.fireTime, secondStart + 24 * 3600 - 1);
  EXPECT_LE(n.fireTime, secondStart + 24 * 3600 + 1);
  EXPECT_GE(secondStart, firstStart);
  // The cancel line appears at the first start too, although the folder was empty and nothing
  // could be pending.
  EXPECT_EQ(log_.Count("Notification: Daily Notification Canceled."), 2);
  EXPECT_EQ(log_.Count("Notification: Scheduled Success."), 2);
  ASSERT_EQ(client->channels().size(), 1u);
  EXPECT_EQ(client->channels()[0].name, "DailyNotificationCH");
  EXPECT_EQ(client->channels()[0].description, "Generic notifications");

  // The schedule is in the data folder, readable by the next start.
  std::ifstream in(folder + "/notifications.json");
  nlohmann::json j = nlohmann::json::parse(in);
  ASSERT_EQ(j["pending"].size(), 1u);
  EXPECT_EQ(j["pending"][0]["id"], 1234);
  EXPECT_EQ(j["permission"], "granted");
}

TEST_F(ReminderTest, ASecondSceneWithTheReminderDoesNotScheduleAgainInTheRun) {
  Launch();
  // Loaded directly and not through Launch, so the flag is not reset and this still counts as the
  // same run. The default load and the additive one below are both covered.
  Load(kReminder);  // another scene carrying one
  Frames(1);
  Load(kReminder, "Again", LoadSceneMode::Additive);
  Frames(1);
  EXPECT_EQ(log_.Count("Notification: Scheduled Success."), 1);
  EXPECT_TRUE(DailyNotification::isOnceDone);
}

TEST_F(ReminderTest, ADueReminderIsShownWhileTheGameRunsAndMovesToItsNextDay) {
  services::RecordingNotificationClient* client = Launch();
  const int64_t due = client->pending()[0].fireTime;
  // The first Poll sets the starting point: what is already due at that moment counts as missed
  // and is not shown. It therefore has to happen before the due time for the reminder below to
  // appear.
  client->Poll(due - 10);  // the first look
  client->Poll(due + 5);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Happy Teeth: The patients miss you!");
  EXPECT_EQ(client->pending()[0].fireTime, due + 24 * 3600);
  // Showing the reminder moved it on by a day, so a look one second later finds nothing due.
  client->Poll(due + 6);
  EXPECT_EQ(shown.size(), 1u);
  // Three days asleep: one reminder, not three, and the next one is still ahead.
  client->Poll(due + 3 * 24 * 3600 + 100);
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_GT(client->pending()[0].fireTime, due + 3 * 24 * 3600 + 100);
}

TEST_F(ReminderTest, WhatFellDueBeforeTheStartIsNotShownAndADeniedPermissionShowsNothing) {
  services::RecordingNotificationClient* client = Launch(false);
  // A denied permission does not stop the scheduling: there is still an entry to read here.
  const int64_t due = client->pending()[0].fireTime;
  client->Poll(due + 1);  // first look: the player is here already
  EXPECT_TRUE(shown.empty());
  // Two seconds past the following day's occurrence, and no longer the first look, so this time it
  // is the permission that holds the reminder back.
  client->Poll(due + 24 * 3600 + 2);
  EXPECT_TRUE(shown.empty());  // the player said no
  EXPECT_FALSE(client->permissionGranted());
}

TEST_F(ReminderTest, ADamagedScheduleFileIsReplaced) {
  // Needed because TempFolder leaves the folder missing and a file stream does not create one. The
  // unnamed stream below closes at the end of its statement, so the broken file is complete before
  // the start reads it.
  fs::create_directories(folder);
  std::ofstream(folder + "/notifications.json") << "{ not json";
  services::RecordingNotificationClient* client = Launch();
  EXPECT_TRUE(log_.Contains("notifications.json: not a notification schedule"));
  EXPECT_EQ(client->pending().size(), 1u);
}

TEST_F(ReminderTest, NoDesktopSessionMeansNoPresenterAndNoError) {
  const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied at once, because changing the environment may invalidate the text getenv pointed to.
  // Afterwards the old pointer serves just to tell an unset variable from an empty one.
  std::string saved = old ? old : "";
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_EQ(services::MakeDesktopNotificationPresenter("Happy Teeth"), nullptr);
  // A session bus with no notification service: the failure is one log line.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ht-bus", 1);
  auto presenter = services::MakeDesktopNotificationPresenter("Happy Teeth");
  ASSERT_NE(presenter, nullptr);
  presenter->Show("Happy Teeth", "hello");
  std::string message;
  // Show reports no result itself; the failure turns up later through TakeMessage. The loop asks
  // every 5 ms and gives up after 400 rounds, about two seconds.
  for (int i = 0; i < 400 && message.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    message = presenter->TakeMessage();
  }
  EXPECT_NE(message.find("no desktop notification service"), std::string::npos) << message;
  // Destroyed while the test's bus address is still set; after that the variable gets its former
  // state back, so later tests in this process are not affected.
  presenter.reset();
  if (old)
    ::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  else
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// ---- no-internet dialog ----

constexpr const char* kDialog =
    R"({"objects": [{"name": "Services", "components": [{"type": "Tessivo"}]},
  {"name": "NoInternet", "active": false,
  "components": [{"type": "NoInternetDialog", "landscape": "NoInternet/Landscape",
                  "portrait": "NoInternet/Portrait"}],
  "children": [{"name": "Landscape", "active": false}, {"name": "Portrait", "active": false}]}]})";

class NoInternetTest : public EngineTest {
 protected:
  void SetUp() override {
    Load(kDialog);
    // The scene holds the dialog inactive; switching it on is what makes it choose between its two
    // panels.
    Find("NoInternet")->SetActive(true);
    Frames(1);
    FirebaseManager::Instance()._FirebaseOkToUse = true;
    dialog = Get<NoInternetDialog>("NoInternet");
  }
  bool Shown(const char* panel) { return Find(panel)->activeInHierarchy(); }
  NoInternetDialog* dialog = nullptr;
};

TEST_F(NoInternetTest, RetryKeepsTheDialogUntilTheNetworkIsBack) {
  EXPECT_TRUE(Shown("NoInternet/Landscape"));
  EXPECT_FALSE(Shown("NoInternet/Portrait"));
  Application::SetOfflineOverride(true);
  dialog->retry();
  EXPECT_TRUE(Shown("NoInternet/Landscape"));
  EXPECT_EQ(log_.Count("FBEvent Loged: RetryInternetCheck"), 1);
  EXPECT_TRUE(log_.Contains("There is No Network Connection."));

  Application::SetOfflineOverride(false);  // the network came back
  dialog->retry();
  // With the network back, retry closes the whole dialog object, not just the visible panel.
  EXPECT_FALSE(Shown("NoInternet/Landscape"));
  EXPECT_FALSE(Find("NoInternet")->activeSelf());
  // Still 1: a retry that succeeds sends no event, so the count stands for failed attempts.
  EXPECT_EQ(log_.Count("FBEvent Loged: RetryInternetCheck"), 1);

  // Lost again later, in portrait: the dialog opens again with the layout that fits.
  Application::SetScreenOrientation(ScreenOrientation::Portrait);
  Find("NoInternet")->SetActive(true);
  // Checked without a frame in between, so the layout has to be chosen during the activation
  // itself.
  EXPECT_TRUE(Shown("NoInternet/Portrait"));
  EXPECT_FALSE(Shown("NoInternet/Landscape"));
}

TEST_F(NoInternetTest, QuitSendsItsEventBeforeTheGameEnds) {
  EXPECT_FALSE(Application::quitRequested());
  dialog->quite();
  // Quitting merely raises a request here, which lets the test go on and find the event in the
  // log.
  EXPECT_TRUE(Application::quitRequested());
  EXPECT_EQ(log_.Count("FBEvent Loged: AppQuitNoInternet"), 1);
}

// ---- attribution ----

services::AdPaidValue Admob(int64_t micros, const char* currency) {
  services::AdPaidValue v;
  // In millionths of the currency unit, unlike the revenue field that Max fills with whole units:
  // 1500 here is 0.0015.
  v.valueMicros = micros;
  v.currencyCode = currency;
  return v;
}

// Leaves the currency alone; the records of these values are expected to say USD.
services::AdPaidValue Max(const char* unit, const char* format, const char* network,
                          double revenue) {
  services::AdPaidValue v;
  v.adUnitId = unit;
  v.adFormat = format;
  v.networkName = network;
  v.revenue = revenue;
  return v;
}

class AttributionTest : public OnlineEngineTest {
 protected:
  void SetUp() override {
    folder = TempFolder("attribution");
    Load(R"({"objects": [{"name": "Services", "components": [{"type": "Tessivo"}]}]})");
    Frames(1);
    services::InstallClients(
        services::MakeSimulatedClients(services::ServicesSettings(), folder, false));
  }
  void TearDown() override { fs::remove_all(folder); }
  // Reads one JSON object per line. A file that was not written gives an empty list, which is how
  // a test sees that nothing was passed on; a malformed line throws and fails the test.
  std::vector<nlohmann::json> Records() {
    std::vector<nlohmann::json> out;
    std::ifstream in(folder + "/attribution.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  // Adds the object additively, so the Services scene from SetUp stays loaded beside it.
  Tessivo_AppsFlyer* Placed() {
    Load(R"({"objects": [{"name": "AppsFlyer", "components": [{"type": "Tessivo_AppsFlyer",
      "AppsFlyerDevKey": "abcdSECRETKEY", "ItunesID": "123456"}]}]})",
         "AppsFlyer", LoadSceneMode::Additive);
    Frames(1);
    return &Tessivo_AppsFlyer::Instance();
  }
  std::string folder;
};

TEST_F(AttributionTest, NotPlacedInAScenePassesNothingOn) {
  // Instance also answers when no scene holds the object. Such an instance has ObjAddedToScene
  // false and, as the empty records show, forwards neither the start nor the revenue.
  Tessivo_AppsFlyer& bare = Tessivo_AppsFlyer::Instance();
  EXPECT_FALSE(bare.ObjAddedToScene);
  bare.initAppsFlyer(true);
  bare.trackAdmobRevenue(Admob(1500, "EUR"));
  EXPECT_TRUE(log_.Contains("AppsFlyer Obj is Not Added to Scene."));
  EXPECT_TRUE(log_.Contains(
      "Either AppsFlyer SDK is not Inited or AppsFlyer Tessivo Obj is Not Placed in Scene"));
  EXPECT_TRUE(Records().empty());
}

TEST_F(AttributionTest, RevenueBeforeTheStartIsDroppedAndAfterItRecorded) {
  Tessivo_AppsFlyer* af = Placed();
  ASSERT_TRUE(af->ObjAddedToScene);
  // Comes before initAppsFlyer and is dropped, not queued: its 0.02 must not turn up among the
  // records later.
  af->trackMaxRevenue(Max("max-inter", "INTER", "AppLovin", 0.02));
  EXPECT_EQ(log_.Count("Either AppsFlyer SDK is not Inited"), 1);

  af->initAppsFlyer(true);
  EXPECT_TRUE(af->AppsFlyerInit_Sent);
  af->trackAdmobRevenue(Admob(1500, "EUR"));
  af->trackMaxRevenue(Max("max-rv", "REWARDED", "Unity Ads", 0.031));
  Frames(3);
  EXPECT_TRUE(log_.Contains("AppsFlyerOnRequestResponse status code 200"));

  auto r = Records();
  ASSERT_EQ(r.size(), 5u);  // init, start, the revenue module, two records
  EXPECT_EQ(r[0]["call"], "init");
  // Compared with the masked form, so the file must not hold the key as configured; the last check
  // of this test asks the same of the log.
  EXPECT_EQ(r[0]["devKey"], services::MaskSecret("abcdSECRETKEY"));  // the key is a secret
  EXPECT_EQ(r[0]["debug"], true);                                    // test mode
  EXPECT_EQ(r[2]["call"], "startAdRevenue");
  EXPECT_EQ(r[2]["debug"], true);
  EXPECT_EQ(r[3]["monetizationNetwork"], "Admob");
  EXPECT_EQ(r[3]["mediationNetwork"], "GoogleAdMob");
  // 1500 micros divided by 1,000,000 give 0.0015; the tolerance allows for floating-point
  // rounding.
  EXPECT_NEAR(r[3]["revenue"].get<double>(), 0.0015, 1e-9);
  EXPECT_EQ(r[3]["currency"], "EUR");
  EXPECT_TRUE(r[3]["additionalParameters"].empty());
  EXPECT_EQ(r[4]["monetizationNetwork"], "Unity Ads");
  EXPECT_EQ(r[4]["mediationNetwork"], "ApplovinMax");
  EXPECT_DOUBLE_EQ(r[4]["revenue"].get<double>(), 0.031);
  EXPECT_EQ(r[4]["currency"], "USD");
  EXPECT_EQ(r[4]["additionalParameters"]["ad_unit"], "max-rv");
  EXPECT_EQ(r[4]["additionalParameters"]["ad_type"], "REWARDED");
  EXPECT_FALSE(log_.Contains("SECRETKEY"));
}

// ---- services file sections ----

TEST(RestSectionsTest, WrongTypesAndUnknownKeysAreNamedAndTheFileIsRefused) {
  // Each section names just some of its keys, which is enough for a file without errors.
  services::ServicesParse good = services::ParseServices(R"({
    "review": {"available": false, "launchError": "NETWORK"},
    "update": {"available": true, "downloadSeconds": 2},
    "notifications": {"permissionGranted": false},
    "attribution": {"writeFile": false}})",
                                                         "good.json");
  ASSERT_TRUE(good.ok()) << Join(good.errors);
  EXPECT_FALSE(good.settings.Get<services::ReviewSection>().config.available);
  EXPECT_EQ(good.settings.Get<services::ReviewSection>().config.launchError, "NETWORK");
  EXPECT_EQ(good.settings.Get<services::UpdateSection>().config.downloadSeconds, 2);
  EXPECT_FALSE(good.settings.Get<services::NotificationsSection>().permissionGranted);
  EXPECT_FALSE(good.settings.Get<services::AttributionSection>().writeFile);

  services::ServicesParse bad = services::ParseServices(R"({
    "review": {"available": "yes", "colour": 1},
    "update": {"downloadSeconds": -2}})",
                                                        "my.json");
  const std::string all = Join(bad.errors);
  // One error for each mistake: text where a boolean belongs, an unknown key, and a negative
  // duration. Parsing goes on after the first, so a single attempt lists all three, with the file
  // name and the dotted path of each key.
  ASSERT_EQ(bad.errors.size(), 3u) << all;
  EXPECT_NE(all.find("my.json"), std::string::npos) << all;
  EXPECT_NE(all.find("review.available"), std::string::npos) << all;
  EXPECT_NE(all.find("review.colour"), std::string::npos) << all;
  EXPECT_NE(all.find("update.downloadSeconds"), std::string::npos) << all;
}

}  // namespace
}  // namespace ht::test
