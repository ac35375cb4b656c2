/*
 * Keeps one interstitial loaded on the network chosen by areIntertitialsAdmob, shows it when the
 * time check allows, and loads the next when it closes. Both networks share Closed and Paid, told
 * apart by a flag, but differ in two ways. A MAX ad's id is kept as soon as the load is requested,
 * while an AdMob id is kept only once loaded. MAX runs the game's closed callback inside the close
 * event, while AdMob leaves it to the next Update.
 */
#include "monetization/interestitials_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/reflect.h"
#include "monetization/firebase_manager.h"
#include "monetization/layer.h"
#include "monetization/platform/services.h"
#include "monetization/tessivo.h"

namespace ht {

HT_REGISTER(InterestitialsManager) {
  HT_FIELDS(t, retryAttempt);
  HT_OPS(t, loadInterestitials);
}

namespace {
layer::Known<InterestitialsManager> known;
using F = FirebaseManager;
}  // namespace

InterestitialsManager* InterestitialsManager::Instance() {
  return known.Get();
}

// The first component to wake is kept as the instance; one that wakes later does not replace it
// while the first lives.
void InterestitialsManager::Awake() {
  known.Awake(this);
}

void InterestitialsManager::OnDestroy() {
  known.Destroyed(this);
}

void InterestitialsManager::Start() {
  Tessivo* t = Tessivo::Instance();
  // Decided once. If AdMob serves interstitials at this moment, MAX loads made after a later
  // switch carry an empty listener, so they bring no retry, close or revenue handling.
  maxSubscribed_ = t && !t->areIntertitialsAdmob;
}

void InterestitialsManager::Update() {
  // Picks up the flag that an AdMob close raises.
  if (interAdClosed) {
    interAdClosed = false;
    if (auto cb = std::move(InterAdClosedCallBack)) {
      // The field is emptied before the call, so the callback may itself show another interstitial
      // and store a new callback without losing it. The explicit null is needed because a
      // moved-from std::function has an unspecified value.
      InterAdClosedCallBack = nullptr;
      cb();
    }
  }
}

void InterestitialsManager::loadInterestitials() {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  if (t->areIntertitialsAdmob) {
    F::Instance().logAdmobData(F::AdStatus::AdRequest, F::AdFormats::Interestitial, nullptr,
                               nullptr);
    loadAdmobInterAd();
    return;
  }
  // The previous ad is given up first, so one MAX interstitial is held at a time.
  if (maxAd_) layer::Network(false).Destroy(maxAd_);
  maxAd_ = layer::Network(false).Load(services::AdUnitFormat::Interstitial,
                                      {t->ApplovoinInterestitialUnitID, {}},
                                      maxSubscribed_ ? MaxHandlers() : services::AdListener{});
  F::Instance().logMaxAdData(F::AdStatus::AdRequest, F::AdFormats::Interestitial, nullptr, nullptr);
}

void InterestitialsManager::loadAdmobInterAd() {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  auto& net = layer::Network(true);
  if (AdmobInterestitialAd) {
    net.Destroy(AdmobInterestitialAd);
    AdmobInterestitialAd = 0;
  }
  // Load results can arrive after this component is gone; the handle then yields null and the
  // result is dropped.
  Ref<InterestitialsManager> self(this);
  services::AdListener l;
  l.loadFailed = [](services::AdId, const std::string& e) {
    layer::Log("AdmobInterHandleFailedToReceiveAd event received with message: " + e);
  };
  l.loaded = [self](services::AdId id) {
    InterestitialsManager* m = self.get();
    if (!m) return;
    m->AdmobInterestitialAd = id;
    layer::Log("AdmobInterHandleAdLoaded event received");
  };
  // One listener covers the ad from load to close, so the load handlers are merged into the show
  // handlers before it is handed over.
  services::AdListener h = AdmobHandlers();
  h.loaded = l.loaded;
  h.loadFailed = l.loadFailed;
  net.Load(services::AdUnitFormat::Interstitial, {t->AdmobInterID, {}}, std::move(h));
}

// Not a pure query: a negative answer also starts a new load, so a later call can succeed.
bool InterestitialsManager::isInterestitialReadyToShow() {
  Tessivo* t = Tessivo::Instance();
  if (!t) return false;
  bool ready = t->areIntertitialsAdmob
                   ? AdmobInterestitialAd && layer::Network(true).IsReady(AdmobInterestitialAd)
                   : maxAd_ && layer::Network(false).IsReady(maxAd_);
  if (ready) return true;
  loadInterestitials();
  return false;
}

// True means the show was handed to the network; the callback comes later, on close. When the time
// allows but no ad is ready, a load is started for the next attempt.
bool InterestitialsManager::ShowInterestitial(std::function<void()> InterestitialAdClosedEvent) {
  Tessivo* t = Tessivo::Instance();
  if (!t) return false;
  if (InterestitialAdClosedEvent) InterAdClosedCallBack = std::move(InterestitialAdClosedEvent);
  if (!t->canShowInterBecauseOfTimeCheck()) {
    layer::Log("Cannot Show Ads because of time.");
    return false;
  }
  bool admob = t->areIntertitialsAdmob;
  services::AdId id = admob ? AdmobInterestitialAd : maxAd_;
  if (id && layer::Network(admob).IsReady(id)) {
    // Paused before the show, so that coming back from the ad does not count as a return to the
    // app. Closed and the showFailed handlers release it.
    t->pauseOpenAdsTemporarily();
    layer::Network(admob).Show(id, t->Placeholder_Inter);
    return true;
  }
  layer::Log("Inter Ad Failed to Show.");
  loadInterestitials();
  return false;
}

void InterestitialsManager::Closed(bool admob) {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  layer::Log(admob ? "AdmobInterHandleAdClosed event received"
                   : "InterHandleAdClosed event received");
  // The interval to the next full-screen ad is counted from the close, replacing the time stamped
  // by Paid.
  t->lastAdShownTime = Tessivo::Now();
  loadInterestitials();
  t->AdShowingAtTheMoment = false;
  if (admob) {
    // Update runs the callback on the game's own frame.
    interAdClosed = true;
  } else if (auto cb = std::move(InterAdClosedCallBack)) {
    InterAdClosedCallBack = nullptr;
    cb();
  }
  t->enableOpenAdsWhichWereTemporarilyPaused();
}

// Books one paid impression with analytics and the optional extension hooks. AdShowingAtTheMoment
// is raised here, on the paid event, and lowered in Closed.
void InterestitialsManager::Paid(bool admob, const services::AdPaidValue& v) {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  F& f = F::Instance();
  if (!admob && f.isFirebaseOkToUse()) {
    f.logAdImpression(v);
    layer::Log("OnAdRevenuePaidEvent done");
  }
  t->lastAdShownTime = Tessivo::Now();
  t->AdShowingAtTheMoment = true;
  if (admob)
    f.logAdmobData(F::AdStatus::AdPaid, F::AdFormats::Interestitial, &t->Placeholder_Inter, &v);
  else
    f.logMaxAdData(F::AdStatus::AdPaid, F::AdFormats::Interestitial, &t->Placeholder_Inter, &v);
  // Session numbers 0 and 1 add the extra event; from session 2 on it is not sent.
  if (f.SDKsessionNumber <= 1) f.logEvent("D0_Inter_Imp");
  auto& ext = Tessivo::extensions();
  // The first argument is true for MAX revenue and false for AdMob.
  if (ext.forwardRevenue) ext.forwardRevenue(!admob, &v);
  // AdMob reports a fixed unit and network name, while MAX passes on the names carried by the paid
  // value.
  if (ext.trackAd)
    ext.trackAd("Inter", t->Placeholder_Inter, admob ? "DefaultAdmobInterID" : v.adUnitId,
                admob ? "Admob" : v.networkName);
  if (!admob) layer::Log("OnAdRevenuePaidEvent done");
}

services::AdListener InterestitialsManager::AdmobHandlers() {
  Ref<InterestitialsManager> self(this);
  services::AdListener l;
  l.displayed = [](services::AdId) { layer::Log("AdmobInterHandleAdOpening event received"); };
  l.impression = [](services::AdId) { layer::Log("AdmobInterHandleAdRecorded event received"); };
  l.clicked = [](services::AdId, const services::AdPaidValue&) {
    layer::Log("AdmobInterHandleAdClicked event received");
    if (Tessivo* t = Tessivo::Instance())
      F::Instance().logAdmobData(F::AdStatus::AdClick, F::AdFormats::Interestitial,
                                 &t->Placeholder_Inter, nullptr);
  };
  l.closed = [self](services::AdId) {
    if (auto* m = self.get()) m->Closed(true);
  };
  l.showFailed = [](services::AdId, const std::string& e) {
    layer::Log("AdmobInterHandleAdFailedToShowAd event received with error: " + e);
    // No ad came up, so the pause taken in ShowInterestitial has to be released on this path too.
    if (Tessivo* t = Tessivo::Instance()) t->enableOpenAdsWhichWereTemporarilyPaused();
  };
  l.paid = [self](services::AdId, const services::AdPaidValue& v) {
    if (auto* m = self.get()) m->Paid(true, v);
  };
  return l;
}

services::AdListener InterestitialsManager::MaxHandlers() {
  Ref<InterestitialsManager> self(this);
  services::AdListener l;
  l.loaded = [](services::AdId) { layer::Log("Inter Ad Loaded."); };
  l.loadFailed = [self](services::AdId, const std::string& e) {
    InterestitialsManager* m = self.get();
    if (!m) return;
    layer::Log("InterHandleFailedToReceiveAd event received with message: " + e);
    m->retryAttempt += 1;
    // The delay doubles with each failure up to a cap: attempt 1 waits 2 s, attempt 3 waits 8 s,
    // attempt 6 and later wait 64 s.
    m->retryDelay = std::pow(2.0, std::min(6, m->retryAttempt));
    m->Invoke("loadInterestitials", float(m->retryDelay));
  };
  l.displayed = [](services::AdId) { layer::Log("InterHandleAdOpening event received"); };
  l.clicked = [](services::AdId, const services::AdPaidValue& info) {
    if (Tessivo* t = Tessivo::Instance())
      F::Instance().logMaxAdData(F::AdStatus::AdClick, F::AdFormats::Interestitial,
                                 &t->Placeholder_Inter, &info);
  };
  l.closed = [self](services::AdId) {
    if (auto* m = self.get()) m->Closed(false);
  };
  l.showFailed = [](services::AdId, const std::string&) {
    if (Tessivo* t = Tessivo::Instance()) t->enableOpenAdsWhichWereTemporarilyPaused();
  };
  l.paid = [self](services::AdId, const services::AdPaidValue& v) {
    if (auto* m = self.get()) m->Paid(false, v);
  };
  return l;
}

}  // namespace ht
