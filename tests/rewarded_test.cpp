// Rewarded videos and rewarded interstitials on the simulated networks: the
// reward reaches the game once for a video watched to its end and never for one
// skipped or failed; nothing ready tells the game at once (videos) or in the
// next frame (interstitials); the reloads and their growing delays.
#include "engine/ui.h"
#include "monetization/admob_rv_inter.h"
#include "monetization/firebase_manager.h"
#include "monetization/platform/ad_display.h"
#include "monetization/platform/services.h"
#include "monetization/platform/simulation.h"
#include "monetization/rv_manager.h"
#include "monetization/tessivo.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

using services::AdUnitFormat;

// How the simulated networks treat each ad. Tests fill it by position: {true, false, false} is an
// ad that loads and shows but gives no reward, {false, true, false} one that does not load.
struct Outcome {
  bool fill = true;
  bool reward = true;
  bool showFails = false;
};

// Start has to run first in a test: the pointers below are null until it has loaded the scene and
// fetched the instances. A test may call it again for another network, which configures, loads and
// fetches afresh.
class RewardedTest : public OnlineEngineTest {
 protected:
  // Both networks up, analytics ready, the consent chain held so nothing else starts.
  void Start(Outcome o, bool admob, bool rvInterAdmob = true) {
    services::ServicesSettings s;
    s.Edit<services::ConsentSection>().adsAllowed = false;
    // Full-screen ads run for 2 s, so the waits of 2.5 to 3 s in the tests below reach past their
    // end.
    s.Edit<services::FullScreenAdSection>().closeAfter = 2;
    for (services::NetworkSim* n :
         {&s.Edit<services::AdNetworksSection>().admob, &s.Edit<services::AdNetworksSection>().max})
      for (AdUnitFormat f : {AdUnitFormat::Rewarded, AdUnitFormat::RewardedInterstitial}) {
        // Both networks and both rewarded formats get the same outcome, so a case differs only in
        // which network the scene's flags pick.
        services::FormatSim& sim = n->formats[size_t(f)];
        sim.fill = o.fill;
        sim.reward = o.reward;
        sim.showFails = o.showFails;
        sim.loadDelay = 0.5;
      }
    services::Services::Get().Configure(s);
    Load(std::string(R"({"objects": [{"name": "Tessivo", "components": [{"type": "Tessivo",
        "areRewardedAdmob": )") +
         (admob ? "true" : "false") + R"(, "isRVInterAdmob": )" +
         (rvInterAdmob ? "true" : "false") +
         R"(, "AdmobRVideoID": "admob-rv", "AdmobRVInterID": "admob-rvi",
        "ApplovoinRewardedVideoUnitID": "max-rv"}],
      "children": [{"name": "RV", "components": [{"type": "RVManager"}]},
                   {"name": "RVInter", "components": [{"type": "AdmobRVInter"}]}]}]})");
    Frames(1);
    t = Tessivo::Instance();
    // The start-up flags are set by hand and the networks initialised directly below, with empty
    // callbacks, because the held consent chain does not get that far.
    t->AdsSDKInitialized = t->SDKInitCallSent = true;
    auto& hub = services::Services::Get();
    hub.admob().Initialize({}, {});
    hub.max().Initialize({}, {});
    Seconds(0.5);
    FirebaseManager::Instance()._FirebaseOkToUse = true;
    rv = RVManager::Instance();
    inter = AdmobRVInter::Instance();
    rv->loadRewardedVideoAds();
    inter->loadAdmobRVInter();
    // A load takes 0.5 s, so when Start returns the first ads are either ready or have failed
    // once. The retry test counts on that first failure.
    Seconds(1);
  }
  // The callback keeps a reference to the counter, so the counter must outlive it. Pass the
  // fixture's done and failed, not a local of a loop or block.
  std::function<void()> Count(int& n) {
    return [&n] { ++n; };
  }
  // The prefix has to match the logged text letter for letter, spelling included.
  int Events(const std::string& name) { return log_.Count("FBEvent Loged: " + name); }

  Tessivo* t = nullptr;
  RVManager* rv = nullptr;
  AdmobRVInter* inter = nullptr;
  int done = 0, failed = 0;
};

// admob false means MAX; watched becomes the reward field of the Outcome.
struct VideoCase {
  bool admob;
  bool watched;
};

class RewardedVideoTest : public RewardedTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(RewardedVideoTest, AWatchedVideoRewardsOnceAndASkippedOneNever) {
  const VideoCase c = GetParam();
  Start({true, c.watched, false}, c.admob);
  ASSERT_TRUE(t->isRewardedVideoAvailable());
  t->showRewardedVideoAds("rv_test", Count(done), Count(failed));
  EXPECT_EQ(t->Placeholder_RV, "rv_test");
  EXPECT_TRUE(t->isOpenAdsPaused());
  Seconds(0.5);
  EXPECT_TRUE(t->AdShowingAtTheMoment);  // it paid
  // Only 0.5 s of the 2 s have passed, so neither callback may have come yet.
  EXPECT_EQ(done + failed, 0);
  Seconds(2);  // the video ran to its end, or was closed early
  EXPECT_EQ(done, c.watched ? 1 : 0);
  // A skipped video calls neither callback, unlike a skipped rewarded interstitial, which calls
  // failed.
  EXPECT_EQ(failed, 0);
  EXPECT_FALSE(t->AdShowingAtTheMoment);
  EXPECT_EQ(log_.Count("HandleRewardedVideoAdClosed event received"), 1);
  // Only the AdMob path logs this for a skip; of the four cases just {true, false} expects 1.
  EXPECT_EQ(log_.Count("Rewarded Video Ad is not completed or callback is Null."),
            c.admob && !c.watched ? 1 : 0);
  EXPECT_EQ(Events("D0_RV_Imp"), 1);
  EXPECT_EQ(log_.Count("FBEvent Loged: ad_impression"), 0);  // only the ad-data form
  Seconds(1);
  EXPECT_TRUE(t->isRewardedVideoAvailable());  // the next one loaded at once
  Seconds(10);
  EXPECT_EQ(done, c.watched ? 1 : 0);  // and the reward never comes twice
}

INSTANTIATE_TEST_SUITE_P(Networks, RewardedVideoTest,
                         ::testing::Values(VideoCase{true, true}, VideoCase{true, false},
                                           VideoCase{false, true}, VideoCase{false, false}),
                         [](const auto& info) {
                           // The name becomes part of the test's name, so it must be unique and
                           // free of spaces and punctuation, as in AdMobWatched or MAXSkipped.
                           return std::string(info.param.admob ? "AdMob" : "MAX") +
                                  (info.param.watched ? "Watched" : "Skipped");
                         });

TEST_F(RewardedTest, TheOverlayCountsDownAndClosingEarlySkipsTheReward) {
  // The outcome would grant the reward, so closing early is the only thing that can withhold it
  // here.
  Start({true, true, false}, false);
  t->showRewardedVideoAds("rv_test", Count(done), Count(failed));
  Frames(2);
  GameObject* countdown = Find("ServicesAds/TestAd MAX rewarded/Countdown");
  ASSERT_NE(countdown, nullptr);
  EXPECT_EQ(countdown->GetComponent<Text>()->text, "Reward in 2 s");
  EXPECT_FALSE(Find("ServicesAds/TestAd MAX rewarded/CloseButton")->activeSelf());
  Seconds(1.2);
  // The countdown rounds up: after about 1.2 s of 2 s some 0.8 s is left, which reads as 1.
  EXPECT_EQ(countdown->GetComponent<Text>()->text, "Reward in 1 s");
  // The player may leave from the first second on, without the reward.
  EXPECT_TRUE(Find("ServicesAds/TestAd MAX rewarded/CloseButton")->activeSelf());
  services::Services::Get().display().CloseFullScreen();
  // Long enough to pass the moment at which the full video would have paid out.
  Seconds(3);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(failed, 0);
  EXPECT_FALSE(services::Services::Get().display().ranToEnd());
}

TEST_F(RewardedTest, NothingToShowTellsTheGameBeforeTheCallReturns) {
  for (bool admob : {true, false}) {
    SCOPED_TRACE(admob ? "AdMob" : "MAX");
    // The counters belong to the fixture and would otherwise carry the first network's result into
    // the second pass.
    done = failed = 0;
    Start({false, true, false}, admob);
    EXPECT_FALSE(t->isRewardedVideoAvailable());
    t->showRewardedVideoAds("rv_test", Count(done), Count(failed));
    // No frame has been stepped since the call, so the callback must have run inside it.
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(done, 0);
    // Time for reloads to fail as well, which must not call failed a second time.
    Seconds(5);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(done, 0);
  }
}

TEST_F(RewardedTest, AVideoThatFailsToShowTellsTheGameAndNeverRewards) {
  for (bool admob : {true, false}) {
    SCOPED_TRACE(admob ? "AdMob" : "MAX");
    done = failed = 0;
    Start({true, true, true}, admob);
    t->showRewardedVideoAds("rv_test", Count(done), Count(failed));
    // The ad had loaded, so the call is accepted and the failure arrives only in a later frame.
    EXPECT_EQ(failed, 0);
    Seconds(3);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(done, 0);
  }
}

TEST_F(RewardedTest, ARewardLeftFromAnEarlierVideoDoesNotPayForASkippedOne) {
  Start({true, false, false}, false);
  rv->rewardedVideoAdisCompleted = true;  // an earlier video paid to a game without a callback
  t->showRewardedVideoAds("rv_test", Count(done), Count(failed));
  Seconds(3);
  // Stays 0 only if the stale flag is not taken for this video's own reward.
  EXPECT_EQ(done, 0);
}

TEST_F(RewardedTest, MaxLoadFailuresRetryAfterGrowingDelaysUpTo64Seconds) {
  Start({false, true, false}, false);
  // The first load failed after its 0.5 s; each retry waits, loads 0.5 s and fails again.
  std::vector<double> delays;
  for (int i = 0; i < 8; ++i) {
    // Read before the wait, this is the delay set by the latest failure: 2 on the first pass, from
    // the load that failed in Start.
    delays.push_back(rv->retryDelay);
    const int before = rv->retryAttempt;
    double waited = 0;
    // The longest round is 64 s of delay plus 0.5 s of loading, within the limit of 100 s. The
    // limit ends the loop if no retry comes.
    while (rv->retryAttempt == before && waited < 100) {
      engine_.Step(0.1);
      waited += 0.1;
    }
  }
  // The delay is 2 to the power of the attempt, with the exponent held at 6: attempt 3 gives 8,
  // attempts 6, 7 and 8 all give 64.
  EXPECT_EQ(delays, (std::vector<double>{2, 4, 8, 16, 32, 64, 64, 64}));
}

TEST_F(RewardedTest, RewardedInterstitialCallbacksComeInTheFrameAfter) {
  Start({false, true, false}, true);
  EXPECT_FALSE(t->isRewardedInterestitialAvailble());
  t->showRVInter("rvi_test", Count(done), Count(failed));
  EXPECT_EQ(failed, 0);  // not before the call returns
  Frames(1);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(inter->retryAttempt, 1);  // a reload is scheduled
  EXPECT_EQ(inter->retryDelay, 2);
}

TEST_F(RewardedTest, RewardedInterstitialRewardsOnlyAWatchedAd) {
  for (bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "skipped");
    done = failed = 0;
    Start({true, watched, false}, true);
    ASSERT_TRUE(t->isRewardedInterestitialAvailble());
    t->showRVInter("rvi_test", Count(done), Count(failed));
    Seconds(0.2);
    EXPECT_TRUE(t->isOpenAdsPaused());
    Seconds(3);
    EXPECT_EQ(done, watched ? 1 : 0);
    // Closing without the reward counts as a failure here, so exactly one of the two callbacks
    // comes for each ad.
    EXPECT_EQ(failed, watched ? 0 : 1);
    EXPECT_TRUE(log_.Contains("Rewarded interstitial ad paid 2000 USD."));
    EXPECT_FALSE(t->AdShowingAtTheMoment);  // rewarded interstitials leave it alone
  }
}

// Each close counts as an attempt and a successful load does not reset the count, so the delays
// run 2, 4, 8 even though all three ads are watched.
TEST_F(RewardedTest, TheThirdCloseOfTheRunReloadsAfter8Seconds) {
  Start({true, true, false}, true);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(t->isRewardedInterestitialAvailble()) << "ad " << i;
    t->showRVInter("rvi_test", Count(done), Count(failed));
    Seconds(3);
    // The ad closed during the 3 s above, so retryDelay already holds the new delay; the extra
    // second covers the 0.5 s load.
    Seconds(inter->retryDelay + 1);  // the reload and its load
  }
  EXPECT_EQ(inter->retryAttempt, 3);
  EXPECT_EQ(inter->retryDelay, 8);
  EXPECT_EQ(done, 3);
}

// The placement name is recorded for both kinds of ad, and the log shows that a rewarded video
// closed and no interstitial did.
TEST_F(RewardedTest, WithoutAdmobRewardedInterstitialsTheRequestIsARewardedVideo) {
  Start({true, true, false}, false, false);
  t->showRVInter("rvi_test", Count(done), Count(failed));
  EXPECT_EQ(t->Placeholder_RVInter, "rvi_test");
  EXPECT_EQ(t->Placeholder_RV, "rvi_test");
  Seconds(3);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(log_.Count("HandleRewardedVideoAdClosed event received"), 1);
  EXPECT_EQ(log_.Count("Rewarded interstitial ad full screen content closed."), 0);
}

}  // namespace
}  // namespace ht::test
