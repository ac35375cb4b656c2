/*
 * Passes the events of AdMob's rewarded interstitial to the game through flags. The listener from
 * Handlers raises them instead of calling the game; Update lowers them once a frame, runs the
 * game's callback and schedules the next load. loadAdmobRVInter keeps the id of one loaded ad, and
 * showAdmobRVInter shows it or reports failure through the same flags. A block run while the
 * program's globals are set up hooks this component and RVManager into Tessivo.
 */
#include "monetization/admob_rv_inter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/engine.h"
#include "engine/reflect.h"
#include "monetization/firebase_manager.h"
#include "monetization/layer.h"
#include "monetization/platform/services.h"
#include "monetization/rv_manager.h"
#include "monetization/tessivo.h"

namespace ht {

HT_REGISTER(AdmobRVInter) {
  HT_FIELDS(t, adRewarded, adCompleted, adFailed, invokeLoadCall, retryAttempt);
  HT_OPS(t, loadAdmobRVInter, invokeLoadAd);
}

namespace {
layer::Known<AdmobRVInter> known;
using F = FirebaseManager;
}  // namespace

AdmobRVInter* AdmobRVInter::Instance() {
  return known.Get();
}

void AdmobRVInter::Awake() {
  known.Awake(this);
}

void AdmobRVInter::OnDestroy() {
  known.Destroyed(this);
}

// Each flag is lowered before its callback runs, so a callback that asks for another ad and fails
// at once can raise adFailed again without losing it.
void AdmobRVInter::Update() {
  if (adCompleted) {
    adCompleted = false;
    if (rvCompletedCallBack) rvCompletedCallBack();
  }
  if (adFailed) {
    adFailed = false;
    if (rvFailedCallBack) rvFailedCallBack();
  }
  if (invokeLoadCall) {
    invokeLoadCall = false;
    invokeLoadAd();
  }
}

void AdmobRVInter::loadAdmobRVInter() {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  F::Instance().logAdmobData(F::AdStatus::AdRequest, F::AdFormats::RewardedInterestitial, nullptr,
                             nullptr);
  // One ad is held at a time: the old one is destroyed before the new request, and 0 means none.
  if (_rewardedInterstitialAd) {
    layer::Network(true).Destroy(_rewardedInterstitialAd);
    _rewardedInterstitialAd = 0;
  }
  Ref<AdmobRVInter> self(this);
  services::AdListener h = Handlers();
  h.loadFailed = [](services::AdId, const std::string& e) {
    layer::Log("rewarded interstitial ad failed to load an ad with error : " + e);
  };
  // The id is stored only once the ad has loaded, so until then a show request fails.
  h.loaded = [self](services::AdId id) {
    layer::Log("Rewarded interstitial ad loaded with response : " + layer::Network(true).name() +
               " ad " + std::to_string(id));
    if (AdmobRVInter* m = self.get()) m->_rewardedInterstitialAd = id;
  };
  layer::Network(true).Load(services::AdUnitFormat::RewardedInterstitial, {t->AdmobRVInterID, {}},
                            std::move(h));
}

// The delay doubles with each attempt up to a cap: attempt 1 waits 2 s, attempt 3 waits 8 s,
// attempt 6 and later ones 64 s.
void AdmobRVInter::invokeLoadAd() {
  retryAttempt += 1;
  retryDelay = std::pow(2.0, std::min(6, retryAttempt));
  Invoke("loadAdmobRVInter", float(retryDelay));
}

bool AdmobRVInter::isRewardedIntertitialAvailable() {
  return _rewardedInterstitialAd && layer::Network(true).IsReady(_rewardedInterstitialAd);
}

// Keeps only the latest pair of callbacks. They run from Update, not from inside this call, even
// when there is no ad to show.
void AdmobRVInter::showAdmobRVInter(const std::string& placeHolderName,
                                    std::function<void()> rewardedAdCompleted,
                                    std::function<void()> rewardedFailedCallback) {
  rvCompletedCallBack = std::move(rewardedAdCompleted);
  rvFailedCallBack = std::move(rewardedFailedCallback);
  // The reward belongs to the ad about to be shown.
  adRewarded = false;
  if (isRewardedIntertitialAvailable()) {
    layer::Network(true).Show(_rewardedInterstitialAd, placeHolderName);
    return;
  }
  layer::Log(
      "Admob RV Inter Failed to Show. Either it is Null of is not Able to Show. Trying to Load "
      "Again.");
  adFailed = true;
  invokeLoadCall = true;
}

services::AdListener AdmobRVInter::Handlers() {
  // The listener can outlive the component, so it holds a handle and checks it on use.
  Ref<AdmobRVInter> self(this);
  services::AdListener l;
  l.displayed = [](services::AdId) {
    if (Tessivo* t = Tessivo::Instance()) t->pauseOpenAdsTemporarily();
  };
  l.rewarded = [self](services::AdId) {
    if (AdmobRVInter* m = self.get()) m->adRewarded = true;
  };
  // Settles a shown ad in one of two ways: completed if a reward was reported before the close,
  // failed otherwise. Either way a reload is due, as the ad is used up.
  l.closed = [self](services::AdId) {
    AdmobRVInter* m = self.get();
    if (!m) return;
    if (Tessivo* t = Tessivo::Instance()) t->enableOpenAdsWhichWereTemporarilyPaused();
    layer::Log("Rewarded interstitial ad full screen content closed.");
    if (m->adRewarded) {
      m->adRewarded = false;
      m->adCompleted = true;
    } else {
      m->adFailed = true;
    }
    m->invokeLoadCall = true;
  };
  // An ad that could not open counts as failed, without a look at adRewarded.
  l.showFailed = [self](services::AdId, const std::string& e) {
    AdmobRVInter* m = self.get();
    if (!m) return;
    m->adFailed = true;
    layer::Log("Rewarded interstitial ad failed to open full screen content with error : " + e);
    m->invokeLoadCall = true;
  };
  l.impression = [](services::AdId) {
    layer::Log("Rewarded interstitial ad recorded an impression.");
  };
  l.clicked = [](services::AdId, const services::AdPaidValue&) {
    layer::Log("Rewarded interstitial ad was clicked.");
    if (Tessivo* t = Tessivo::Instance())
      F::Instance().logAdmobData(F::AdStatus::AdClick, F::AdFormats::RewardedInterestitial,
                                 &t->Placeholder_RVInter, nullptr);
  };
  l.paid = [](services::AdId, const services::AdPaidValue& v) {
    Tessivo* t = Tessivo::Instance();
    if (!t) return;
    // The value is logged in millionths of the currency unit, so 2500 stands for 0.0025.
    layer::Log("Rewarded interstitial ad paid " + std::to_string(v.valueMicros) + " " +
               v.currencyCode + ".");
    auto& ext = Tessivo::extensions();
    // The hooks are optional, hence the tests. The false marks AdMob; the banners pass true for
    // MAX.
    if (ext.forwardRevenue) ext.forwardRevenue(false, &v);
    if (ext.trackAd) ext.trackAd("RV", t->Placeholder_RVInter, t->AdmobRVInterID, "Admob");
    F::Instance().logAdmobData(F::AdStatus::AdPaid, F::AdFormats::RewardedInterestitial,
                               &t->Placeholder_RVInter, &v);
  };
  return l;
}

namespace {

// The manager's facade reaches both rewarded components through its hooks.
[[maybe_unused]] const bool kHooked = [] {
  // Runs once during the set-up of globals, when no component can be counted on yet, so each hook
  // looks up its instance when it is called. kHooked serves only to trigger this.
  Tessivo::Extensions& e = Tessivo::extensions();
  // Without an RVManager the failure callback runs at once; `failed` is still intact there, since
  // it is moved only in the other branch.
  e.showRewardedVideo = [](std::function<void()> done, std::function<void()> failed) {
    if (RVManager* rv = RVManager::Instance())
      rv->showRewardedVideoAds(std::move(done), std::move(failed));
    else if (failed)
      failed();
  };
  e.rewardedVideoAvailable = [] {
    RVManager* rv = RVManager::Instance();
    return rv && rv->isRewardedVideoAdAvailable();
  };
  e.showRewardedInterstitial = [](const std::string& placement, std::function<void()> done,
                                  std::function<void()> failed) {
    if (AdmobRVInter* r = AdmobRVInter::Instance())
      r->showAdmobRVInter(placement, std::move(done), std::move(failed));
    else if (failed)
      failed();
  };
  e.rewardedInterstitialAvailable = [] {
    AdmobRVInter* r = AdmobRVInter::Instance();
    return r && r->isRewardedIntertitialAvailable();
  };
  // The bool passed in is ignored.
  e.loadRewardedVideos = [](bool) {
    if (RVManager* rv = RVManager::Instance()) rv->loadRewardedVideoAds();
  };
  e.loadRewardedInterstitials = [] {
    if (AdmobRVInter* r = AdmobRVInter::Instance()) r->loadAdmobRVInter();
  };
  return true;
}();

}  // namespace

}  // namespace ht
