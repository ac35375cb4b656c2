/*
 * Loads, shows and pays out rewarded videos over one of two ad networks, picked by
 * areRewardedAdmob at each load and show. The network answers through listeners: earning the
 * reward only sets a flag, and closing the video starts the next load and settles the payment. For
 * MAX the game's callback runs inside the close event, while for AdMob the close raises a second
 * flag that Update acts on. Open ads are paused before a video is shown and let go again, after a
 * delay, once it closes.
 */
#include "monetization/rv_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/engine.h"
#include "engine/reflect.h"
#include "monetization/firebase_manager.h"
#include "monetization/layer.h"
#include "monetization/platform/services.h"
#include "monetization/tessivo.h"

namespace ht {

HT_REGISTER(RVManager) {
  HT_FIELDS(t, rewardedVideoAdisCompleted, rewardedVideoAdClosed, retryAttempt);
  HT_OPS(t, loadRewardedVideoAds);
}

namespace {
layer::Known<RVManager> known;
using F = FirebaseManager;
}  // namespace

RVManager* RVManager::Instance() {
  return known.Get();
}

void RVManager::Awake() {
  known.Awake(this);
}

void RVManager::OnDestroy() {
  known.Destroyed(this);
}

void RVManager::Start() {
  Tessivo* t = Tessivo::Instance();
  // Decided once: loadRewardedVideoAds attaches the MAX handlers by this flag and not by the
  // setting of the moment.
  maxSubscribed_ = t && !t->areRewardedAdmob;
}

void RVManager::Update() {
  if (!rewardedVideoAdClosed) return;
  if (rewardedVideoAdCallbackAction && rewardedVideoAdisCompleted) {
    rewardedVideoAdClosed = false;
    rewardedVideoAdisCompleted = false;
    // The member is emptied before the call, so a callback that asks for another video at once can
    // store its own without losing it.
    auto cb = std::exchange(rewardedVideoAdCallbackAction, nullptr);
    cb();
  } else {
    rewardedVideoAdClosed = false;
    layer::Log("Rewarded Video Ad is not completed or callback is Null.");
  }
}

// Logs the request and asks the chosen network for a fresh video. AdMob has its own path because
// its id is stored by the loaded event, while the MAX id is taken from Load's return value.
void RVManager::loadRewardedVideoAds() {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  if (t->areRewardedAdmob) {
    F::Instance().logAdmobData(F::AdStatus::AdRequest, F::AdFormats::RewardedVideo, nullptr,
                               nullptr);
    loadAdmobRewardedAds();
    return;
  }
  F::Instance().logMaxAdData(F::AdStatus::AdRequest, F::AdFormats::RewardedVideo, nullptr, nullptr);
  if (maxAd_) layer::Network(false).Destroy(maxAd_);
  // The id is set from the request on, so a nonzero maxAd_ does not mean a video is ready; showing
  // and availability ask IsReady as well.
  maxAd_ = layer::Network(false).Load(services::AdUnitFormat::Rewarded,
                                      {t->ApplovoinRewardedVideoUnitID, {}},
                                      maxSubscribed_ ? MaxHandlers() : services::AdListener{});
}

void RVManager::loadAdmobRewardedAds() {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  // The id falls to 0 with the old ad, so AdMob counts as having no video until the loaded event
  // stores a new id.
  if (rewardedVideoAd) {
    layer::Network(true).Destroy(rewardedVideoAd);
    rewardedVideoAd = 0;
  }
  // Handlers hold a handle instead of `this`, since the network may answer after this component
  // has been destroyed.
  Ref<RVManager> self(this);
  services::AdListener h = AdmobHandlers();
  // A failed AdMob load sets no timer, unlike MAX; the next load comes from an availability query,
  // a show without a ready video or a close.
  h.loadFailed = [](services::AdId, const std::string& e) {
    layer::Log("Loading RewardedVideoAd");
    layer::Log("HandleRewardedAdFailedToLoad event received with message: " + e);
  };
  h.loaded = [self](services::AdId id) {
    layer::Log("Loading RewardedVideoAd");
    if (RVManager* m = self.get()) m->rewardedVideoAd = id;
    layer::Log("HandleRewardedVideoAdLoaded event received");
  };
  layer::Network(true).Load(services::AdUnitFormat::Rewarded, {t->AdmobRVideoID, {}}, std::move(h));
}

// Not a pure query: with a manager present, a false answer also requests a new video, replacing a
// MAX one that is still loading.
bool RVManager::isRewardedVideoAdAvailable() {
  Tessivo* t = Tessivo::Instance();
  if (!t) return false;
  if (t->areRewardedAdmob) {
    if (rewardedVideoAd && layer::Network(true).IsReady(rewardedVideoAd)) return true;
    loadRewardedVideoAds();
    layer::Log("Admob RewardedAd is Null");
    return false;
  }
  if (maxAd_ && layer::Network(false).IsReady(maxAd_)) return true;
  loadRewardedVideoAds();
  return false;
}

void RVManager::showRewardedVideoAds(std::function<void()> rewardedAdCompleted,
                                     std::function<void()> rewardedFailedCallback) {
  Tessivo* t = Tessivo::Instance();
  if (!t || !t->AdsSDKInitialized) {
    layer::Log("SDK is not Initialized. Make sure you have called init function.");
    return;
  }
  const bool admob = t->areRewardedAdmob;
  const services::AdId id = admob ? rewardedVideoAd : maxAd_;
  if (id && layer::Network(admob).IsReady(id)) {
    // Paused before Show, so that the focus coming back after the video does not make the manager
    // offer an open ad.
    t->pauseOpenAdsTemporarily();
    // A reward is earned by this video or not at all: a flag left over from an
    // earlier video whose game had no callback must not pay for this one.
    rewardedVideoAdisCompleted = false;
    rewardedVideoAdCallbackAction = std::move(rewardedAdCompleted);
    failedCallback_ = std::move(rewardedFailedCallback);
    layer::Network(admob).Show(id, t->Placeholder_RV);
    return;
  }
  // Nothing is ready: the game hears of the failure at once, and the load serves a later attempt.
  if (rewardedFailedCallback) rewardedFailedCallback();
  loadRewardedVideoAds();
}

// A video that could not be shown after all: the game hears of it as it hears
// of one that was not ready, so a screen never waits for a reward that cannot come.
void RVManager::ShowFailed() {
  // Dropped first, so a close event that still follows finds no reward callback to pay.
  rewardedVideoAdCallbackAction = nullptr;
  if (auto cb = std::exchange(failedCallback_, nullptr)) cb();
}

void RVManager::Closed(bool admob) {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  layer::Log("HandleRewardedVideoAdClosed event received");
  // The gap that canShowInterBecauseOfTimeCheck measures runs from the end of the video,
  // overwriting the time set by Paid.
  t->lastAdShownTime = Tessivo::Now();
  // The video did appear, so the failure callback has no more use and must not fire for a later
  // one.
  failedCallback_ = nullptr;
  loadRewardedVideoAds();
  t->AdShowingAtTheMoment = false;
  if (admob) {
    rewardedVideoAdClosed = true;  // the callback follows in the next frame
  } else if (rewardedVideoAdCallbackAction && rewardedVideoAdisCompleted) {
    rewardedVideoAdisCompleted = false;
    auto cb = std::exchange(rewardedVideoAdCallbackAction, nullptr);
    cb();
  }
  // Starts the manager's countdown; open ads stay paused until it runs out.
  t->enableOpenAdsWhichWereTemporarilyPaused();
}

void RVManager::Paid(bool admob, const services::AdPaidValue& v) {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  F& f = F::Instance();
  if (admob) layer::Log("Admob Ad Paid.");
  if (!admob && f.isFirebaseOkToUse()) f.logAdImpression(v);
  t->lastAdShownTime = Tessivo::Now();
  // The revenue report serves as the sign that a video is on screen; Closed takes the mark back.
  t->AdShowingAtTheMoment = true;
  if (f.SDKsessionNumber <= 1) f.logEvent("D0_RV_Imp");
  if (admob)
    f.logAdmobData(F::AdStatus::AdPaid, F::AdFormats::RewardedVideo, &t->Placeholder_RV, &v);
  else
    f.logMaxAdData(F::AdStatus::AdPaid, F::AdFormats::RewardedVideo, &t->Placeholder_RV, &v);
  // The hook's first argument is true for MAX, the reverse of `admob`.
  if (auto& forward = Tessivo::extensions().forwardRevenue) forward(!admob, &v);
  if (!admob) layer::Log("OnAdRevenuePaidEvent done");
}

// Covers the events from opening to payment; loadAdmobRewardedAds adds the two load handlers to
// this set before it hands it over.
services::AdListener RVManager::AdmobHandlers() {
  Ref<RVManager> self(this);
  services::AdListener l;
  l.displayed = [](services::AdId) { layer::Log("HandleRewardedAdOpening event received for RV"); };
  l.impression = [](services::AdId) {
    layer::Log("HandleRewardedVideoAdImpressionRecorded event received");
  };
  l.clicked = [](services::AdId, const services::AdPaidValue&) {
    layer::Log("HandleRewardedVideoAdClicked event received");
    if (Tessivo* t = Tessivo::Instance())
      F::Instance().logAdmobData(F::AdStatus::AdClick, F::AdFormats::RewardedVideo,
                                 &t->Placeholder_RV, nullptr);
  };
  // Marks the reward as earned without paying it. Payment waits for the close, so the game does
  // not resume under a running video.
  l.rewarded = [self](services::AdId) {
    if (RVManager* m = self.get()) m->rewardedVideoAdisCompleted = true;
  };
  l.closed = [self](services::AdId) {
    if (RVManager* m = self.get()) m->Closed(true);
  };
  l.showFailed = [self](services::AdId, const std::string& e) {
    layer::Log("HandleRewardedAdFailedToShow event received with message: " + e);
    if (RVManager* m = self.get()) m->ShowFailed();
  };
  l.paid = [self](services::AdId, const services::AdPaidValue& v) {
    if (RVManager* m = self.get()) m->Paid(true, v);
  };
  return l;
}

services::AdListener RVManager::MaxHandlers() {
  Ref<RVManager> self(this);
  services::AdListener l;
  l.loaded = [](services::AdId) { layer::Log("HandleRewardedVideoAdLoaded event received"); };
  l.loadFailed = [self](services::AdId, const std::string&) {
    RVManager* m = self.get();
    if (!m) return;
    layer::Log("HandleRewardedAdFailedToLoad event received");
    m->retryAttempt += 1;
    // The wait doubles with each failure and stops growing at the sixth: a count of 1 gives 2
    // seconds, 3 gives 8, and 6 or more gives 64.
    m->retryDelay = std::pow(2.0, std::min(6, m->retryAttempt));
    m->Invoke("loadRewardedVideoAds", float(m->retryDelay));
  };
  l.rewarded = [self](services::AdId) {
    if (RVManager* m = self.get()) m->rewardedVideoAdisCompleted = true;
  };
  l.clicked = [](services::AdId, const services::AdPaidValue& info) {
    if (Tessivo* t = Tessivo::Instance())
      F::Instance().logMaxAdData(F::AdStatus::AdClick, F::AdFormats::RewardedVideo,
                                 &t->Placeholder_RV, &info);
  };
  l.closed = [self](services::AdId) {
    if (RVManager* m = self.get()) m->Closed(false);
  };
  // The open-ad pause taken before Show is released here, because Closed, which does it otherwise,
  // belongs to a video that was shown.
  l.showFailed = [self](services::AdId, const std::string&) {
    if (Tessivo* t = Tessivo::Instance()) t->enableOpenAdsWhichWereTemporarilyPaused();
    layer::Log("OnRewardedAdFailedToDisplayEvent");
    if (RVManager* m = self.get()) m->ShowFailed();
  };
  l.paid = [self](services::AdId, const services::AdPaidValue& v) {
    if (RVManager* m = self.get()) m->Paid(false, v);
  };
  return l;
}

}  // namespace ht
