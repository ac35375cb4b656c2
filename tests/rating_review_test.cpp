// The rating dialog, the store's review prompt and the app update: the dialog
// is offered at its level once per player (also after a restart), 4-5 stars
// lead to one store review, the review is launched at most once per run, and
// the update flow reports what the store client did.
#include <memory>

#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "monetization/firebase_manager.h"
#include "monetization/google_play_review_manager.h"
#include "monetization/platform/services_rest.h"
#include "monetization/rate_us_manager.h"
#include "monetization/tessivo.h"
#include "tests/gate_kit.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// Builds one star of the dialog as scene JSON: a button, an EmptyStarModel that points back at the
// dialog, and an inactive Filled child. Star(3) yields an object named Star3 with currentIndex 3,
// so indices run from 1 to 5 and not from 0.
std::string Star(int i) {
  const std::string n = std::to_string(i);
  return R"({"name": "Star)" + n + R"(", "components": [{"type": "Button"},
      {"type": "EmptyStarModel", "manager": "Services/RateUs", "currentIndex": )" +
         n + R"(}], "children": [{"name": "Filled", "active": false}]})";
}

// Two lists grow in the same loop: the star objects themselves and the paths of their Filled
// children. They must keep the same order, because entry i of filledStars has to belong to star i.
// RateUs starts inactive, so nothing is on screen until a test asks for the dialog, and
// UserReviewLevelNo 3 is the level the tests count on.
std::string Scene() {
  std::string stars, filled;
  for (int i = 1; i <= 5; ++i) {
    stars += (i > 1 ? "," : "") + Star(i);
    // The std::string around the comma is needed because two string literals cannot be added; the
    // line above gets by without it since Star already returns a std::string.
    filled += std::string(i > 1 ? "," : "") + "\"Services/RateUs/Panel/Star" + std::to_string(i) +
              "/Filled\"";
  }
  return R"({"objects": [{"name": "Services", "components": [
      {"type": "Tessivo", "RateUsDialog": "Services/RateUs", "UserReviewLevelNo": 3},
      {"type": "GooglePlayReviewManager"}], "children": [
    {"name": "RateUs", "active": false, "components": [{"type": "RateUSManager",
         "filledStars": [)" +
         filled + R"(], "NotNowButtonTxt": "Services/RateUs/Panel/Button/Label",
         "NotNowBtn": "Services/RateUs/Panel/Button", "parentObj": "Services/RateUs"}],
      "children": [{"name": "Panel", "children": [)" +
         stars + R"(,
        {"name": "Button", "components": [{"type": "Button"}], "children": [
          {"name": "Label", "components": [{"type": "Text"}]}]}]}]}]}]})";
}

// Calling Start again inside a test plays a restart: new clients and a newly loaded scene, while
// PlayerPrefs is not cleared here. Both pointers are fetched anew each time, so a test must not
// keep copies of them across a Start.
class RatingTest : public OnlineEngineTest {
 protected:
  void SetUp() override { Start({}); }
  void Start(services::SimReviewConfig review) {
    review.storePage = "https://play.google.com/store/apps/details?id=com.happyteeth.dentist";
    services::ServicesSettings settings;
    settings.Edit<services::ReviewSection>().config = review;
    // Installed before the scene loads, so its components run against this review configuration
    // from their first frame on.
    services::InstallClients(services::MakeSimulatedClients(settings, "", false));
    Load(Scene());
    Frames(1);
    FirebaseManager::Instance()._FirebaseOkToUse = true;
    tessivo = Tessivo::Instance();
    review_ = GooglePlayReviewManager::Instance();
    // When SetUp made the call, a fatal failure here keeps gtest from running the test body, which
    // uses both pointers without checking them.
    ASSERT_NE(tessivo, nullptr);
    ASSERT_NE(review_, nullptr);
  }
  RateUSManager* Dialog() { return Get<RateUSManager>("Services/RateUs"); }
  void Tap(const std::string& path) { Get<Button>(path)->onClick.Invoke(); }
  void TapStar(int i) { Tap("Services/RateUs/Panel/Star" + std::to_string(i)); }
  void Submit() { Tap("Services/RateUs/Panel/Button"); }
  // activeInHierarchy also depends on the parents, so a star reports false as soon as RateUs above
  // it is switched off, although its own flag stays on.
  bool Open() { return Find("Services/RateUs/Panel/Star1")->activeInHierarchy(); }
  std::string Label() { return Get<Text>("Services/RateUs/Panel/Button/Label")->text; }
  // Counts by each mark's own flag, so the result does not depend on whether the dialog is open.
  int Filled() {
    int n = 0;
    for (int i = 1; i <= 5; ++i)
      n += Find("Services/RateUs/Panel/Star" + std::to_string(i) + "/Filled")->activeSelf();
    return n;
  }
  int Events(const std::string& name) { return log_.Count("FBEvent Loged: " + name); }
  int StorePages() { return log_.Count("OpenURL: https://play.google.com"); }

  Tessivo* tessivo = nullptr;
  GooglePlayReviewManager* review_ = nullptr;
};

TEST_F(RatingTest, OfferedOnlyAtTheReviewLevel) {
  EXPECT_FALSE(tessivo->ShowRateUsDialog(2));
  EXPECT_TRUE(log_.Contains("Level Not Matched.Rating Dialog will not be shown."));
  EXPECT_FALSE(Open());
  EXPECT_TRUE(tessivo->ShowRateUsDialog(3));
  EXPECT_TRUE(Open());
  EXPECT_EQ(Label(), "Not Now");
  EXPECT_EQ(Filled(), 0);

  // Asked at the matching level, so the refusal cannot come from the level check; the log line
  // names the switch as the reason.
  review_->EnableInAppReview = false;
  EXPECT_FALSE(tessivo->ShowRateUsDialog(3));
  EXPECT_TRUE(log_.Contains("Review System is Disabled."));
}

TEST_F(RatingTest, StarsFillUpToTheLastOneChosen) {
  tessivo->ShowRateUsDialog(3);
  TapStar(5);
  EXPECT_EQ(Filled(), 5);
  EXPECT_EQ(Label(), "Submit");
  // Going down from 5 to 2 must clear stars 3 to 5 again, not just fill the first two.
  TapStar(2);
  EXPECT_EQ(Filled(), 2);
  EXPECT_TRUE(Find("Services/RateUs/Panel/Star2/Filled")->activeSelf());
  EXPECT_FALSE(Find("Services/RateUs/Panel/Star3/Filled")->activeSelf());
  EXPECT_EQ(Dialog()->mIndex, 2);
}

TEST_F(RatingTest, NotNowClosesAndRecordsNothingSoTheDialogComesBack) {
  tessivo->ShowRateUsDialog(3);
  // The same button serves both answers: with no star chosen it reads Not Now and closes the
  // dialog, after a star it reads Submit.
  Submit();
  EXPECT_FALSE(Open());
  EXPECT_EQ(PlayerPrefs::GetInt("userhasreviewed", 0), 0);
  EXPECT_EQ(Events("UserRatedInGame"), 0);
  EXPECT_TRUE(tessivo->ShowRateUsDialog(3));
  EXPECT_EQ(Label(), "Not Now");  // a fresh dialog, no stars left over
  EXPECT_EQ(Filled(), 0);
}

TEST_F(RatingTest, LowRatingIsCountedAndNeverOfferedAgainAlsoAfterARestart) {
  review_->loadData();
  Seconds(1);
  tessivo->ShowRateUsDialog(3);
  TapStar(2);
  Submit();
  Frames(3);
  EXPECT_FALSE(Open());
  // One submit gives two events, the general one and either the good or the bad one. Two stars
  // count as bad, four as good in the next test.
  EXPECT_EQ(Events("UserRatedInGame"), 1);
  EXPECT_EQ(Events("BadRatingGiven"), 1);
  EXPECT_EQ(Events("GoodRatingGiven"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("userhasreviewed", 0), 1);
  EXPECT_EQ(StorePages(), 0);
  EXPECT_FALSE(tessivo->ShowRateUsDialog(3));
  EXPECT_TRUE(log_.Contains("Cannot Show Review, Already done by User."));

  // The game started again: the stored answer holds at every level.
  Start({});
  // The range includes level 3, where the dialog would otherwise be offered, and levels on both
  // sides of it.
  for (int level = 1; level <= 6; ++level) EXPECT_FALSE(tessivo->ShowRateUsDialog(level));
  EXPECT_FALSE(Open());
}

TEST_F(RatingTest, HighRatingLeadsToOneStoreReviewInTheNextFrame) {
  review_->loadData();
  // Preparing the review takes simulated time; hasReviewInfo must hold before the dialog is
  // answered, or there would be nothing to launch.
  Seconds(1);
  ASSERT_TRUE(review_->hasReviewInfo());
  tessivo->ShowRateUsDialog(3);
  TapStar(4);
  Submit();
  EXPECT_EQ(Events("GoodRatingGiven"), 1);
  EXPECT_EQ(Events("UserRatedInGame"), 1);
  EXPECT_EQ(StorePages(), 0);
  Frames(1);
  // The desktop's stand-in for the store's prompt is the store page, a link out:
  // it waits for a grown-up at the parental gate.
  EXPECT_EQ(StorePages(), 0);
  ASSERT_TRUE(AnswerGate(engine_));
  EXPECT_EQ(StorePages(), 1);
  // The shown event is checked after the gate is answered and the launch has had time to report
  // back.
  Seconds(1);
  EXPECT_EQ(Events("inAppReviewDialogShown"), 1);
  EXPECT_TRUE(log_.Contains("Temporary OpenAds Paused Enabled"));

  // However it is asked for again in this run, the prompt does not come back.
  EXPECT_FALSE(review_->ShowRateUsDialog());
  tessivo->openReviewDialogByGoogle();
  Seconds(1);
  EXPECT_EQ(StorePages(), 1);
  // The two requests above leave two of these lines between them, and the store page count stays
  // at 1.
  EXPECT_EQ(log_.Count("inAppReviewDialog: Review Manager is Null or _playReviewInfo is Null "
                       "because it has Failed or Shown once."),
            2);
}

TEST_F(RatingTest, ASecondRequestWhileTheFirstIsOnScreenIsRefused) {
  review_->loadData();
  Seconds(1);
  EXPECT_TRUE(review_->ShowRateUsDialog());
  // The first request still waits at the gate here, so this covers a review in progress, not one
  // already finished.
  EXPECT_FALSE(review_->ShowRateUsDialog());
  ASSERT_TRUE(AnswerGate(engine_));
  Seconds(1);
  EXPECT_EQ(StorePages(), 1);
}

// Covers both places where the store can fail. Without review information the request is refused
// at once; with it the request is accepted and the error arrives later. Either way a further
// request returns false.
TEST_F(RatingTest, PreparationAndLaunchErrorsSpendTheReview) {
  services::SimReviewConfig unavailable;
  unavailable.available = false;
  Start(unavailable);
  review_->loadData();
  Seconds(1);
  EXPECT_TRUE(log_.Contains("inAppReviewDialog Error While Loading.: ReviewUnavailable"));
  EXPECT_FALSE(review_->ShowRateUsDialog());

  services::SimReviewConfig failing;
  failing.launchError = "PLAY_STORE_NOT_FOUND";
  // Replaces the clients and reloads the scene, so the second half does not inherit the spent
  // review of the first.
  Start(failing);
  review_->loadData();
  Seconds(1);
  // True means the launch was started, not that it succeeded; the error shows up in the log within
  // the next second.
  EXPECT_TRUE(review_->ShowRateUsDialog());
  Seconds(1);
  EXPECT_TRUE(log_.Contains("inAppReviewDialog Error While Showing..: PLAY_STORE_NOT_FOUND"));
  EXPECT_EQ(Events("inAppReviewDialogFailed"), 1);
  EXPECT_EQ(Events("inAppReviewDialogShown"), 0);
  EXPECT_FALSE(review_->ShowRateUsDialog());
}

TEST_F(RatingTest, ADisabledReviewIsNeitherPreparedNorLaunched) {
  // Must be cleared before loadData, which then creates no review manager at all.
  review_->EnableInAppReview = false;
  review_->loadData();
  Seconds(1);
  EXPECT_FALSE(review_->hasReviewManager());
  EXPECT_FALSE(review_->ShowRateUsDialog());
  EXPECT_TRUE(log_.Contains("Cannot Show inApp Review its Disabled."));
}

// ---- app update ----

class UpdateTest : public OnlineEngineTest {
 protected:
  // Plays one whole update against the given store behaviour and returns when it should be over,
  // so the tests read a finished log.
  void Run(services::SimUpdateConfig update) {
    services::ServicesSettings settings;
    settings.Edit<services::UpdateSection>().config = update;
    services::InstallClients(services::MakeSimulatedClients(settings, "", false));
    Load(R"({"objects": [{"name": "Services", "components": [{"type": "Tessivo"}]}]})");
    Frames(1);
    Tessivo::Instance()->startCheckingForAnUpdate();
    // Waits for the check and the download plus one second of margin: with downloadSeconds 2 that
    // is checkSeconds + 3.
    Seconds(update.checkSeconds + update.downloadSeconds + 1);
  }
};

TEST_F(UpdateTest, AnAvailableUpdateDownloadsAndIsCompleted) {
  services::SimUpdateConfig u;
  u.available = true;
  u.stalenessDays = 4;
  u.priority = 2;
  u.downloadSeconds = 2;
  Run(u);
  EXPECT_TRUE(
      log_.Contains("App Update Check is Successful.Starting Update Logic with Staneless "
                    "Days: 4 and Priroty: 2"))
      << log_.Joined();
  EXPECT_TRUE(log_.Contains("App Update Started."));
  EXPECT_TRUE(log_.Contains("App Update Finished."));
  EXPECT_TRUE(log_.Contains("App Update Installed."));
  // The text is short enough to match failures of the update as well as of the installation, since
  // the longer "App Update Failed with Error" contains it.
  EXPECT_FALSE(log_.Contains("Update Failed with Error"));
  EXPECT_FALSE(Tessivo::Instance()->appUpdateOptions.allowAssetPackDeletion);
}

TEST_F(UpdateTest, FailuresAreNamedAndNothingFinishes) {
  struct Case {
    services::SimUpdateConfig config;
    const char* line;
  };
  services::SimUpdateConfig checkFails, none, downloadFails, installFails;
  checkFails.checkError = "ERROR_API_NOT_AVAILABLE";
  downloadFails.available = installFails.available = true;
  downloadFails.downloadError = "ERROR_INSTALL_NOT_ALLOWED";
  installFails.completeError = "ERROR_INTERNAL_ERROR";
  // The cases follow the order of the flow: the check fails, no update is there (the default
  // configuration), the download fails, and the completion fails after a good download.
  for (const Case& c :
       {Case{checkFails, "App Update Check Failed with Error: ERROR_API_NOT_AVAILABLE"},
        Case{none, "App Update Failed with Error: ERROR_UPDATE_UNAVAILABLE"},
        Case{downloadFails, "App Update Failed with Error: ERROR_INSTALL_NOT_ALLOWED"},
        Case{installFails, "Update Failed with Error: ERROR_INTERNAL_ERROR"}}) {
    SCOPED_TRACE(c.line);
    // The log keeps growing through the loop, so each case is measured by its increase: exactly
    // one more line than before its run.
    const int before = log_.Count(c.line);
    Run(c.config);
    EXPECT_EQ(log_.Count(c.line), before + 1) << log_.Joined();
    EXPECT_FALSE(log_.Contains("App Update Installed."));
  }
}

}  // namespace
}  // namespace ht::test
