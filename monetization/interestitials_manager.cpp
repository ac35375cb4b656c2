#include "monetization/interestitials_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/reflect.h"
#include "monetization/firebase_manager.h"
#include "monetization/platform/services.h"
#include "monetization/tessivo.h"

namespace ht {

HT_REGISTER(InterestitialsManager) {
  t.field("retryAttempt", &InterestitialsManager::retryAttempt);
  t.op("loadInterestitials", &InterestitialsManager::loadInterestitials);
}

namespace {
Ref<InterestitialsManager> known;
using F = FirebaseManager;
void L(const std::string& m) {
  Tessivo::Log(m);
}
services::AdNetwork& Network(bool admob) {
  auto& s = services::Services::Get();
  return admob ? s.admob() : s.max();
}
}  // namespace

InterestitialsManager* InterestitialsManager::Instance() {
  if (InterestitialsManager* m = known.get()) return m;
  Engine* e = Engine::TryGet();
  InterestitialsManager* found = e ? e->FindObjectOfType<InterestitialsManager>() : nullptr;
  known = found;
  return found;
}

void InterestitialsManager::Awake() {
  if (!known.get()) known = this;
}

void InterestitialsManager::OnDestroy() {
  if (known.get() == this) known.reset();
}

void InterestitialsManager::Start() {
  Tessivo* t = Tessivo::Instance();
  maxSubscribed_ = t && !t->areIntertitialsAdmob;
}

void InterestitialsManager::Update() {
  if (interAdClosed) {
    interAdClosed = false;
    if (auto cb = std::move(InterAdClosedCallBack)) {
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
  if (maxAd_) Network(false).Destroy(maxAd_);
  maxAd_ = Network(false).Load(services::AdUnitFormat::Interstitial,
                               {t->ApplovoinInterestitialUnitID, {}},
                               maxSubscribed_ ? MaxHandlers() : services::AdListener{});
  F::Instance().logMaxAdData(F::AdStatus::AdRequest, F::AdFormats::Interestitial, nullptr, nullptr);
}

void InterestitialsManager::loadAdmobInterAd() {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  auto& net = Network(true);
  if (AdmobInterestitialAd) {
    net.Destroy(AdmobInterestitialAd);
    AdmobInterestitialAd = 0;
  }
  Ref<InterestitialsManager> self(this);
  services::AdListener l;
  l.loadFailed = [](services::AdId, const std::string& e) {
    L("AdmobInterHandleFailedToReceiveAd event received with message: " + e);
  };
  l.loaded = [self](services::AdId id) {
    InterestitialsManager* m = self.get();
    if (!m) return;
    m->AdmobInterestitialAd = id;
    L("AdmobInterHandleAdLoaded event received");
  };
  services::AdListener h = AdmobHandlers();
  h.loaded = l.loaded;
  h.loadFailed = l.loadFailed;
  net.Load(services::AdUnitFormat::Interstitial, {t->AdmobInterID, {}}, std::move(h));
}

bool InterestitialsManager::isInterestitialReadyToShow() {
  Tessivo* t = Tessivo::Instance();
  if (!t) return false;
  bool ready = t->areIntertitialsAdmob
                   ? AdmobInterestitialAd && Network(true).IsReady(AdmobInterestitialAd)
                   : maxAd_ && Network(false).IsReady(maxAd_);
  if (ready) return true;
  loadInterestitials();
  return false;
}

bool InterestitialsManager::ShowInterestitial(std::function<void()> InterestitialAdClosedEvent) {
  Tessivo* t = Tessivo::Instance();
  if (!t) return false;
  if (InterestitialAdClosedEvent) InterAdClosedCallBack = std::move(InterestitialAdClosedEvent);
  if (!t->canShowInterBecauseOfTimeCheck()) {
    L("Cannot Show Ads because of time.");
    return false;
  }
  bool admob = t->areIntertitialsAdmob;
  services::AdId id = admob ? AdmobInterestitialAd : maxAd_;
  if (id && Network(admob).IsReady(id)) {
    t->pauseOpenAdsTemporarily();
    Network(admob).Show(id, t->Placeholder_Inter);
    return true;
  }
  L("Inter Ad Failed to Show.");
  loadInterestitials();
  return false;
}

void InterestitialsManager::Closed(bool admob) {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  L(admob ? "AdmobInterHandleAdClosed event received" : "InterHandleAdClosed event received");
  t->lastAdShownTime = Tessivo::Now();
  loadInterestitials();
  t->AdShowingAtTheMoment = false;
  if (admob) {
    interAdClosed = true;
  } else if (auto cb = std::move(InterAdClosedCallBack)) {
    InterAdClosedCallBack = nullptr;
    cb();
  }
  t->enableOpenAdsWhichWereTemporarilyPaused();
}

void InterestitialsManager::Paid(bool admob, const services::AdPaidValue& v) {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  F& f = F::Instance();
  if (!admob && f.isFirebaseOkToUse()) {
    f.logAdImpression(v);
    L("OnAdRevenuePaidEvent done");
  }
  t->lastAdShownTime = Tessivo::Now();
  t->AdShowingAtTheMoment = true;
  if (admob)
    f.logAdmobData(F::AdStatus::AdPaid, F::AdFormats::Interestitial, &t->Placeholder_Inter, &v);
  else
    f.logMaxAdData(F::AdStatus::AdPaid, F::AdFormats::Interestitial, &t->Placeholder_Inter, &v);
  if (f.SDKsessionNumber <= 1) f.logEvent("D0_Inter_Imp");
  auto& ext = Tessivo::extensions();
  if (ext.forwardRevenue) ext.forwardRevenue(!admob, &v);
  if (ext.trackAd)
    ext.trackAd("Inter", t->Placeholder_Inter, admob ? "DefaultAdmobInterID" : v.adUnitId,
                admob ? "Admob" : v.networkName);
  if (!admob) L("OnAdRevenuePaidEvent done");
}

services::AdListener InterestitialsManager::AdmobHandlers() {
  Ref<InterestitialsManager> self(this);
  services::AdListener l;
  l.displayed = [](services::AdId) { L("AdmobInterHandleAdOpening event received"); };
  l.impression = [](services::AdId) { L("AdmobInterHandleAdRecorded event received"); };
  l.clicked = [](services::AdId, const services::AdPaidValue&) {
    L("AdmobInterHandleAdClicked event received");
    if (Tessivo* t = Tessivo::Instance())
      F::Instance().logAdmobData(F::AdStatus::AdClick, F::AdFormats::Interestitial,
                                 &t->Placeholder_Inter, nullptr);
  };
  l.closed = [self](services::AdId) {
    if (auto* m = self.get()) m->Closed(true);
  };
  l.showFailed = [](services::AdId, const std::string& e) {
    L("AdmobInterHandleAdFailedToShowAd event received with error: " + e);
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
  l.loaded = [](services::AdId) { L("Inter Ad Loaded."); };
  l.loadFailed = [self](services::AdId, const std::string& e) {
    InterestitialsManager* m = self.get();
    if (!m) return;
    L("InterHandleFailedToReceiveAd event received with message: " + e);
    m->retryAttempt += 1;
    m->retryDelay = std::pow(2.0, std::min(6, m->retryAttempt));
    m->Invoke("loadInterestitials", float(m->retryDelay));
  };
  l.displayed = [](services::AdId) { L("InterHandleAdOpening event received"); };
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
