/*
 * Runs app-open ads on either network, from network start-up to the ad's close. Ad and network
 * callbacks mostly raise flags, and Update turns these into loads, shows and scene changes on the
 * game's frame. At start-up a timer runs beside the network initialisation, so the splash scene is
 * left when an ad loads, fails, is refused or takes too long. Later shows come from the return to
 * the app, gated by time, pause and session. Closing an ad restores the banners it hid and sets
 * the time that other full-screen ads are measured from.
 */
#include "monetization/open_ads.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "monetization/firebase_manager.h"
#include "monetization/interestitials_manager.h"
#include "monetization/kids_profile.h"
#include "monetization/layer.h"
#include "monetization/platform/services.h"
#include "monetization/tessivo.h"

namespace ht {

namespace {
// A pointer to an inherited member has the base class's type, so each cast turns it into a pointer
// to a member of T, the type this builder registers.
template <class T>
void RegisterOpenAds(TypeBuilder<T>& t) {
  // Members of the shared base, named as members of each component.
  using Flag = bool T::*;
  using Op = void (T::*)();
  using R = Routine (T::*)();
  t.field("isShowingOpenAd", static_cast<Flag>(&T::isShowingOpenAd));
  t.field("openAdIsShownOnceOnStart", static_cast<Flag>(&T::openAdIsShownOnceOnStart));
  t.field("flg_temp", static_cast<Flag>(&T::flg_temp));
  t.op("LoadOpenAds", static_cast<Op>(&T::LoadOpenAds));
  t.op("showOpenAds", static_cast<Op>(&T::showOpenAds));
  t.op("delayLoadCall", static_cast<Op>(&T::delayLoadCall));
  t.routine("SplashWaitE", static_cast<R>(&T::SplashWaitE));
  t.routine("ShowOpenAdE", static_cast<R>(&T::ShowOpenAdE));
}
}  // namespace

HT_REGISTER(AdmobOpenAds) {
  RegisterOpenAds(t);
}
HT_REGISTER(MaxOpenAds) {
  RegisterOpenAds(t);
}

namespace {
using F = FirebaseManager;
// An ad loaded this long ago or longer is no longer offered.
constexpr double kOpenAdLifeHours = 4;
// Least time since the last full-screen ad before a return to the app may show one.
constexpr double kReturnGapSeconds = 30;
constexpr float kShowDelay = 0.2f;

layer::Known<AdmobOpenAds> knownAdmob;
layer::Known<MaxOpenAds> knownMax;
}  // namespace

AdmobOpenAds* AdmobOpenAds::Instance() {
  return knownAdmob.Get();
}
MaxOpenAds* MaxOpenAds::Instance() {
  return knownMax.Get();
}

// Null when there is no manager or the chosen component is not loaded, so callers must check.
OpenAdsBase* SelectedOpenAds() {
  Tessivo* t = Tessivo::Instance();
  if (!t) return nullptr;
  if (t->isOpenAdsAdmob) return AdmobOpenAds::Instance();
  return MaxOpenAds::Instance();
}

void OpenAdsBase::Start() {
  // Gives the ad's age a defined starting point before the first load sets it properly.
  loadTime = Tessivo::Now();
}

bool OpenAdsBase::OnSplash() const {
  Tessivo* t = Tessivo::Instance();
  return t && t->currentActiveSceneName == t->SplashSceneName;
}

// Each flag is lowered before its action runs, so an action that raises it again is served on a
// later frame instead of being lost.
void OpenAdsBase::Update() {
  if (OpenAdDismissed) {
    OpenAdDismissed = false;
    if (Tessivo* t = Tessivo::Instance())
      if (GameObject* bg = t->OpenAdBG.get()) bg->SetActive(false);
  }
  if (CallFromFirebase_StartOpenAdFuntionality) {
    CallFromFirebase_StartOpenAdFuntionality = false;
    // The timer starts before the network does, so the splash scene is left even if the network
    // does not answer.
    splashWait_ = StartCoroutine(SplashWaitE(), "SplashWaitE");
    NetworkStartUp();
  }
  if (flg_LoadOpenAd) {
    flg_LoadOpenAd = false;
    LoadOpenAds();
  }
  // The game's own consent dialog holds the start-up scene still (time scale 0): no
  // ad goes over it and the scene is not left until a grown-up has answered.
  bool held = OnSplash() && Time::timeScale() == 0;
  // While held, the flag stays raised: the show is put off, not dropped.
  if (flg_showOpenAd && !held) {
    flg_showOpenAd = false;
    showOpenAds();
  }
  // Handled after the show request, so when Loaded raises both flags the ad is asked for before
  // the scene change begins.
  if (stopWaitRequest && !held) {
    stopWaitRequest = false;
    // Without this the timer could fire while the menu is still loading and request the same scene
    // again.
    if (splashWait_) StopCoroutine(splashWait_);
    splashWait_ = {};
    if (Tessivo* t = Tessivo::Instance())
      Engine::Get().scenes().LoadSceneAsync(t->MainMenuSceneName);
  }
}

// Game time: an open consent dialog (time scale 0) holds it like every start-up timer.
Routine OpenAdsBase::SplashWaitE() {
  Tessivo* t = Tessivo::Instance();
  float wait = t ? t->maxWaitToShowOpenAd : 10;
  co_await WaitForSeconds(wait);
  // Cleared because the routine is past its wait, so Update does not try to stop it.
  splashWait_ = {};
  if (!OnSplash()) co_return;
  layer::Log("Scene Switched after Waiting for Ad. " + std::to_string(int(wait)) + "S");
  // The manager is looked up again, since it may have gone during the wait.
  if ((t = Tessivo::Instance())) Engine::Get().scenes().LoadSceneAsync(t->MainMenuSceneName);
}

// Each refusal ends the splash wait at once. When a load is requested instead, the scene is left
// later by Loaded, LoadFailed or the timer.
void OpenAdsBase::StartupOpenAd() {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  if (!KidsProfile::Current().AppOpenAdAtStart()) {
    if (OnSplash()) stopWaitRequest = true;
    layer::Log("Kids-store profile: no app-open ad at start.");
  } else if (!t->EnableOpenAds) {
    if (OnSplash()) stopWaitRequest = true;
    layer::Log("Open Ads are disabled. Cannot Show.");
  } else if (!F::Instance().shouldShowOpenAdsBasedOnSessionNo()) {
    layer::Log("The session number does not allow open ads yet.");
    if (OnSplash()) stopWaitRequest = true;
  } else if (!IsOpenAdAvailable()) {
    flg_LoadOpenAd = true;
    // flg_temp tells Closed that this was the start-up ad. AdMob sets it with the request; MAX
    // first sets a pending flag, which Loaded turns into flg_temp and LoadFailed uses to reset the
    // interstitial timer.
    if (admob_)
      flg_temp = true;
    else
      flg_loadOpenAdonStartUpForInterLoading = true;
    layer::Log("Call sent to load OpenAds.");
  }
}

namespace {
// A children's build: every user is under age, nothing is sold, no advertising
// id, and consent only as far as a grown-up gave it.
services::AdNetworkInit KidsTagged(services::AdNetworkInit init) {
  const KidsProfile& kids = KidsProfile::Current();
  // Without child-directed ads the caller's values pass through unchanged.
  if (!kids.ChildDirectedAds()) return init;
  // A game for children: whatever path starts the network, the user is under
  // age, nothing is sold, nobody consented on a child's behalf, no ad id.
  init.ageRestricted = init.doNotSell = init.childDirected = true;
  // Replaces the consent that MaxInit grants when MAX starts first, which is why the tagging has
  // to be applied last.
  init.hasUserConsent = false;
  init.advertisingId = false;
  init.maxAdContentRating = "G";
  return init;
}
}  // namespace

// Loads only the formats assigned to the network that has just started, so with both networks in
// use it runs once for each. Rewarded interstitials are requested on the AdMob pass alone.
void OpenAdsBase::FirstLoadsOn(bool admob) {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  auto& ext = Tessivo::extensions();
  if (t->areIntertitialsAdmob == admob)
    if (InterestitialsManager* m = InterestitialsManager::Instance()) m->loadInterestitials();
  if (t->areRewardedAdmob == admob && ext.loadRewardedVideos) ext.loadRewardedVideos(admob);
  if (admob && t->isRVInterAdmob && ext.loadRewardedInterstitials) ext.loadRewardedInterstitials();
}

// Values before the children's overrides; both callers pass the result through KidsTagged.
services::AdNetworkInit OpenAdsBase::MaxInit(bool admobFirst) const {
  Tessivo* t = Tessivo::Instance();
  services::AdNetworkInit init;
  init.sdkKey = t ? t->ApplovinSDKKey : "";
  init.userId = "USER_ID";
  init.ageRestricted = t && t->isChildDirected;
  init.doNotSell = admobFirst && t && t->isChildDirected;
  init.hasUserConsent = !admobFirst;
  return init;
}

void OpenAdsBase::NetworkStartUp() {
  if (admob_)
    AdmobFirst();
  else
    MaxFirst();
}

// MAX is started from inside AdMob's completion, so the two initialisations run one after the
// other. The captured this is used only after the handle shows that the component still exists.
void OpenAdsBase::AdmobFirst() {
  Ref<Behaviour> self(this);
  layer::Network(true).Initialize(KidsTagged({}), [this, self] {
    if (!self.get()) return;
    StartupOpenAd();
    layer::Log("Admob SDK Initted.");
    FirstLoadsOn(true);
    Tessivo* t = Tessivo::Instance();
    if (!t) return;
    // With both formats on AdMob there is nothing for MAX to load, so it is not started.
    if (t->areIntertitialsAdmob && t->areRewardedAdmob) {
      layer::Log("Inters & RV from Admob.");
      return;
    }
    layer::Log("Inters or Rewarded are Max, Initing Max.");
    layer::Network(false).Initialize(KidsTagged(MaxInit(true)), [this, self] {
      if (!self.get()) return;
      FirstLoadsOn(false);
      if (Tessivo* t = Tessivo::Instance(); t && t->isTestModeEnabled)
        layer::Network(false).OpenDebugger();
      layer::Log("Max SDK Initted.");
    });
  });
}

// Mirror of AdmobFirst with MAX leading. AdMob follows if it serves at least one of banners,
// rewarded videos, interstitials or rewarded interstitials.
void OpenAdsBase::MaxFirst() {
  Ref<Behaviour> self(this);
  layer::Network(false).Initialize(KidsTagged(MaxInit(false)), [this, self] {
    if (!self.get()) return;
    layer::Log("Max SDK Initted.");
    StartupOpenAd();
    FirstLoadsOn(false);
    Tessivo* t = Tessivo::Instance();
    if (!t) return;
    if (t->isTestModeEnabled) layer::Network(false).OpenDebugger();
    if (t->isBannerAdmob || t->areRewardedAdmob || t->areIntertitialsAdmob || t->isRVInterAdmob) {
      layer::Network(true).Initialize(KidsTagged({}), [this, self] {
        Tessivo* t = Tessivo::Instance();
        if (!self.get() || !t) return;
        layer::Log(t->areIntertitialsAdmob || t->areRewardedAdmob
                       ? "Admob Inited for Inters or Rewarded."
                       : "Admob Inited for Banners.");
        // With only banners on AdMob this loads nothing, since none of its formats is assigned
        // there.
        FirstLoadsOn(true);
      });
    } else {
      layer::Log("Admob Not Inited for Banners.");
    }
  });
}

// ---- one ad --------------------------------------------------------------------------------
void OpenAdsBase::LoadOpenAds() {
  // Counted before the checks, so this is the number of requests, not of loads started.
  ++loadsRequested;
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  const KidsProfile& kids = KidsProfile::Current();
  // Loading is skipped only when neither moment may show an ad; one allowed moment is enough to
  // need it.
  if (!kids.AppOpenAdAtStart() && !kids.AppOpenAdOnReturn()) {
    layer::Log("Kids-store profile: no app-open ads, none loaded.");
    return;
  }
  if (!admob_) layer::Log("Loading Open Ads. ");
  auto& net = layer::Network(admob_);
  // A new load replaces the ad held (never the one on screen).
  if (ad_ && !isShowingOpenAd) net.Destroy(ad_);
  // Lowered until Loaded confirms the new ad, so AdMob does not treat the fresh id as ready.
  held_ = false;
  ad_ = net.Load(services::AdUnitFormat::AppOpen,
                 {admob_ ? t->AdmobOpenAdID : t->ApplovinOpenAdID, {}}, Handlers());
}

// AdMob goes by the held_ flag, MAX by asking the network. Age counts for both: 3.9 hours after
// loading the ad is still offered, at exactly 4 hours it is not.
bool OpenAdsBase::IsOpenAdAvailable() {
  double hours = (Tessivo::Now() - loadTime) / 3600.0;
  bool there = admob_ ? held_ : ad_ && layer::Network(false).IsReady(ad_);
  layer::Log("IsOpenAdAvailable Values: " + std::to_string(hours));
  layer::Log(there ? "OpenAd is not Null." : "OpenAd is Null.");
  return there && hours < kOpenAdLifeHours;
}

void OpenAdsBase::showOpenAds() {
  ++showsRequested;
  if (!KidsProfile::Current().AppOpenAdAtStart()) {
    layer::Log("Kids-store profile: no app-open ad at start.");
    return;
  }
  if (IsOpenAdAvailable()) {
    layer::Log("Open Ad Show call Started.");
    // A second show while one is on screen is dropped and not queued.
    if (isShowingOpenAd) {
      layer::Log("Open Ad Not Available, Already Showing. Returning.");
      return;
    }
    StartCoroutine(ShowOpenAdE(), "ShowOpenAdE");
  } else {
    // Only a load is requested here; the show itself has to be asked for again.
    flg_LoadOpenAd = true;
    layer::Log("Open Ad is not Available at the moment.");
  }
}

// Real time: the delay must not wait on a frozen game.
Routine OpenAdsBase::ShowOpenAdE() {
  co_await WaitForSecondsRealtime(kShowDelay);
  InternalShow();
}

void OpenAdsBase::InternalShow() {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  // The request is passed to analytics before the readiness check, so attempts that stop there are
  // reported too.
  if (admob_)
    F::Instance().logAdmobData(F::AdStatus::AdRequest, F::AdFormats::OpenAd, nullptr, nullptr);
  else
    F::Instance().logMaxAdData(F::AdStatus::AdRequest, F::AdFormats::OpenAd, &t->Placeholder_OpenAd,
                               nullptr);
  auto& net = layer::Network(admob_);
  // Checked again because the ad may have been replaced or lost during the short delay since
  // showOpenAds.
  if (!ad_ || !net.IsReady(ad_) || (admob_ && !held_)) {
    layer::Log(admob_ ? "App open ad is not ready yet."
                      : "Cannot Show OpenAd, Either its Null of Its Not Loaded.");
    return;
  }
  // The backdrop goes up before the ad. Closed and ShowFailed raise OpenAdDismissed, and Update
  // then takes it down.
  if (GameObject* bg = t->OpenAdBG.get()) bg->SetActive(true);
  net.Show(ad_, t->Placeholder_OpenAd);
}

services::AdListener OpenAdsBase::Handlers() {
  Ref<Behaviour> self(this);
  // The handle is typed to Behaviour, so it serves as the proof of life while the captured this
  // supplies the derived type. Once the component is destroyed, me() gives null and the handlers
  // do nothing.
  auto me = [self, this]() -> OpenAdsBase* { return self.get() ? this : nullptr; };
  services::AdListener l;
  l.loaded = [me](services::AdId) {
    if (auto* o = me()) o->Loaded();
  };
  l.loadFailed = [me](services::AdId, const std::string& e) {
    if (auto* o = me()) o->LoadFailed(e);
  };
  l.displayed = [me](services::AdId) {
    if (auto* o = me()) o->Displayed();
  };
  l.impression = [me](services::AdId) {
    if (auto* o = me(); o && o->admob_) Log::Info("App open ad recorded an impression.");
  };
  l.clicked = [me](services::AdId, const services::AdPaidValue& info) {
    auto* o = me();
    Tessivo* t = Tessivo::Instance();
    if (!o || !t) return;
    if (o->admob_) {
      Log::Info("App open ad was clicked.");
      F::Instance().logAdmobData(F::AdStatus::AdClick, F::AdFormats::OpenAd, &t->Placeholder_OpenAd,
                                 nullptr);
    } else {
      F::Instance().logMaxAdData(F::AdStatus::AdClick, F::AdFormats::OpenAd, &t->Placeholder_OpenAd,
                                 &info);
    }
  };
  l.closed = [me](services::AdId) {
    if (auto* o = me()) o->Closed();
  };
  l.showFailed = [me](services::AdId, const std::string& e) {
    if (auto* o = me()) o->ShowFailed(e);
  };
  l.paid = [me](services::AdId, const services::AdPaidValue& v) {
    if (auto* o = me()) o->Paid(v);
  };
  return l;
}

void OpenAdsBase::Loaded() {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  if (admob_) Log::Info("Admob App open ad loaded with response : simulated AdMob app-open ad");
  held_ = true;
  // The age limit is counted from the moment of loading, not from the request.
  loadTime = Tessivo::Now();
  // The first ad that loads on the splash scene both shows itself and ends the wait. The once-only
  // flag keeps a second load there from doing the same.
  if (OnSplash() && !openAdIsShownOnceOnStart) {
    stopWaitRequest = true;
    openAdIsShownOnceOnStart = true;
    flg_showOpenAd = true;
  }
  if (!admob_ && flg_loadOpenAdonStartUpForInterLoading) {
    flg_loadOpenAdonStartUpForInterLoading = false;
    flg_temp = true;
  }
}

void OpenAdsBase::LoadFailed(const std::string& error) {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  layer::Log("Failed to load the open ad. (reason: {0}) " + error);
  // No ad is coming, so the player is not kept until the timer runs out.
  if (OnSplash()) stopWaitRequest = true;
  if (!admob_ && flg_loadOpenAdonStartUpForInterLoading) {
    flg_loadOpenAdonStartUpForInterLoading = false;
    // Backdated by a full interval so that the failed ad does not hold up the first interstitial:
    // at time 1000 with an interval of 30, the last ad counts as shown at 970.
    t->lastAdShownTime = Tessivo::Now() - t->adTimerInter;
    layer::Log("Setting LAST at onOpenAdFailed");
  }
}

void OpenAdsBase::Displayed() {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  // Only banners visible at this moment are marked, and RestoreBanners brings back just the marked
  // ones.
  if (t->bannerBeingShown) {
    t->OpenAdCheck_BannerBeingShown = true;
    t->hideBanner();
  }
  if (t->BigbannerBeingShown) {
    t->OpenAdCheck_BigBannerBeingShown = true;
    t->hideBigBanner();
  }
  // Raised when the network reports the display, not when the show is requested. It keeps
  // LoadOpenAds from destroying the ad on screen.
  isShowingOpenAd = true;
  layer::Log("Displayed app open ad");
  if (auto& track = Tessivo::extensions().trackAd)
    track("OpenAd", t->Placeholder_OpenAd, admob_ ? "DefaultAdmobOpenAdID" : t->ApplovinOpenAdID,
          admob_ ? "Admob" : "MAX");
}

// Each mark is cleared before its banner is shown, so a repeated call does nothing. Size and
// positions come from the banner components, with fixed fallbacks when one is not loaded.
void OpenAdsBase::RestoreBanners() {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  AdmobBanners* a = AdmobBanners::Instance();
  MaxBanners* m = MaxBanners::Instance();
  if (t->OpenAdCheck_BannerBeingShown) {
    t->OpenAdCheck_BannerBeingShown = false;
    t->ShowBanner(t->Placeholder_Banner, a ? a->CurrentSimpleBannerSize : AdSize::Banner(),
                  a ? a->CurrentSimpleBannerPosition : 0, m ? m->CurrentSimpleBannerPosition : 1,
                  t->_collapseableBanner, t->_adaptiveBanner);
  }
  if (t->OpenAdCheck_BigBannerBeingShown) {
    t->OpenAdCheck_BigBannerBeingShown = false;
    t->showBigBanner(t->Placeholder_BigBanner, a ? a->CurrentBigBannerPosition : 4,
                     m ? m->CurrentBigBannerPosition : 6);
  }
}

void OpenAdsBase::Closed() {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  layer::Log("Closed app open ad");
  isShowingOpenAd = false;
  // The start-up ad is booked as a full interval old, so an interstitial may follow without
  // waiting. Other app-open ads start the interval anew.
  if (flg_temp) {
    flg_temp = false;
    t->lastAdShownTime = Tessivo::Now() - t->adTimerInter;
    if (!admob_) layer::Log("Setting LAST at HandleAdDidDismissFullScreenContent if ");
  } else {
    t->lastAdShownTime = Tessivo::Now();
    if (!admob_) layer::Log("Setting LAST at HandleAdDidDismissFullScreenContent else ");
  }
  RestoreBanners();
  OpenAdDismissed = true;
  // The next ad is loaded a second later, and only if more than one app-open ad per run is wanted.
  if (t->ShowMultipleOpenAds) Invoke("delayLoadCall", 1);
  // An AdMob ad is given up once closed. A MAX id is kept until the next LoadOpenAds replaces it.
  if (admob_) {
    layer::Network(true).Destroy(ad_);
    ad_ = 0;
    held_ = false;
  }
}

// Needs no manager check of its own, as RestoreBanners and OnSplash each make one. Banners return
// only if Displayed had marked them.
void OpenAdsBase::ShowFailed(const std::string& error) {
  layer::Log("Failed to present the ad (reason: {0}) " + error);
  RestoreBanners();
  if (OnSplash()) stopWaitRequest = true;
  OpenAdDismissed = true;
}

void OpenAdsBase::Paid(const services::AdPaidValue& v) {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  F& f = F::Instance();
  auto& ext = Tessivo::extensions();
  if (admob_) {
    // The value arrives in millionths of the currency unit: 2500000 is logged as 2.5.
    layer::Log("openAdPaid " + std::to_string(double(v.valueMicros) / 1e6) + " " + v.currencyCode);
    if (ext.forwardRevenue) ext.forwardRevenue(false, &v);
    if (f.SDKsessionNumber <= 1) f.logEvent("D0_OpenAd_Imp");
    f.logAdmobData(F::AdStatus::AdPaid, F::AdFormats::OpenAd, &t->Placeholder_OpenAd, &v);
  } else {
    // The revenue event is written for MAX alone; the AdMob branch above sends no such event.
    f.logAdImpression(v);
    if (f.SDKsessionNumber <= 1) f.logEvent("D0_OpenAd_Imp");
    if (ext.forwardRevenue) ext.forwardRevenue(true, &v);
    f.logMaxAdData(F::AdStatus::AdPaid, F::AdFormats::OpenAd, &t->Placeholder_OpenAd, &v);
    layer::Log("OnAdRevenuePaidEvent done");
  }
}

void OpenAdsBase::delayLoadCall() {
  // Leaves the load to the next Update, like the other requests.
  flg_LoadOpenAd = true;
}

bool OpenAdsBase::shouldShowOpenAdOnAppStateChanged() {
  Tessivo* t = Tessivo::Instance();
  if (!t) return false;
  double elapsed = Tessivo::Now() - t->lastAdShownTime;
  layer::Log(std::string("Pause OpenAds Value is:") + (t->isOpenAdsPaused() ? "True" : "False") +
             " & LastAdShow Time: " + std::to_string(elapsed));
  if (!KidsProfile::Current().AppOpenAdOnReturn()) {
    layer::Log("Kids-store profile: no app-open ad on return.");
    return false;
  }
  // The gap must be exceeded: exactly 30 s after the last ad is refused, 31 s passes if the pause
  // and the session number also allow it.
  return elapsed > kReturnGapSeconds && !t->isOpenAdsPaused() &&
         F::Instance().shouldShowOpenAdsBasedOnSessionNo();
}

void OpenAdsBase::checkForOpenAdsOnStateChanged(bool focus) {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  // Evaluated before the focus test, so its log lines are written when focus is lost as well.
  bool gate = shouldShowOpenAdOnAppStateChanged();
  if (focus && t->ShowMultipleOpenAds && gate && !t->AdShowingAtTheMoment) {
    // Update passes this to showOpenAds, which still checks that an ad is available and otherwise
    // loads one for a later return.
    flg_showOpenAd = true;
    // Set before the show so that the ad and its analytics carry this placement name.
    t->Placeholder_OpenAd = "OnResume";
    layer::Log("Showing OpenAd on State Changed.");
  } else {
    auto b = [](bool v) { return std::string(v ? "True" : "False"); };
    layer::Log("Cannot Show Open Ads on State Changed." + b(t->ShowMultipleOpenAds) + " : " +
               b(gate) + " : " + b(!t->AdShowingAtTheMoment));
  }
}

}  // namespace ht
