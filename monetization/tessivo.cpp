/*
 * Gives the game one entry point for ads, consent, analytics, remote values and reviews, and
 * passes each call to the component or plugged-in hook that does the work. Awake sets the kids
 * profile, Start resets the run's values and asks for consent, and the consent answer raises a
 * flag that Update turns into the Firebase start. Separately, initTessivo sets the flags that open
 * the ad calls. Show calls then pass checks on connection, initialisation or the kids profile,
 * which lean on the active scene's name kept current by the scene listener. A shared pause flag
 * holds open ads back around other ads.
 */
#include "monetization/tessivo.h"

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/reflect.h"
#include "engine/scene.h"
#include "monetization/banners.h"
#include "monetization/firebase_manager.h"
#include "monetization/interestitials_manager.h"
#include "monetization/kids_profile.h"
#include "monetization/open_ads.h"
#include "monetization/platform/services.h"

namespace ht {

HT_REGISTER(Tessivo) {
  HT_FIELDS(t, sdkVersion, SplashSceneName, MainMenuSceneName, GetValuesFromFirebase, EnableLogs,
            DoubleBannerAds, EnableOpenAds, EnableNoInternetCheck, Placeholder_Banner,
            Placeholder_BigBanner, Placeholder_RVInter, Placeholder_Inter, Placeholder_RV,
            Placeholder_OpenAd, EnableBannerOnInit, _collapseableBanner, _adaptiveBanner,
            isChildDirected, KidsStoreProfile, KidsNonPersonalisedOnly, AdmobOpenAdID,
            AdmobBannerID, AdmobBigBannerID, AdmobInterID, AdmobRVideoID, AdmobRVInterID,
            ApplovinSDKKey, ApplovinOpenAdID, ApplovinBannerUnitID, ApplovinBigBannerUnitID,
            ApplovoinInterestitialUnitID, ApplovoinRewardedVideoUnitID, areIntertitialsAdmob,
            areRewardedAdmob, OpenAdBG, RateUsDialog, NoInternetDialog, RVInterObj,
            EnableQualityControl, adTimerInter, enableFirebaseLogs, UserReviewLevelNo,
            isBannerAdmob, isBannerAdaptive, isBannerCollapseable, isRVInterAdmob, isOpenAdsAdmob,
            ShowMultipleOpenAds, maxWaitToShowOpenAd, isTestModeEnabled, EnableForceUpdate,
            RemoteConfigURL);
  // Run-time state, readable by scenarios.
  HT_FIELDS(t, currentActiveSceneName, AdShowingAtTheMoment, AdsSDKInitialized, bannerBeingShown,
            BigbannerBeingShown, OpenAdCheck_BannerBeingShown, bannerCalledBeforeInit);
  HT_OPS(t, StartFirebaseInitializations, pauseOpenAdsTemporarily,
         enableOpenAdsWhichWereTemporarilyPaused, enabelRVInterAds, openReviewDialogByGoogle,
         setUserReviewValue, logEvent, log, hideBanner, hideBigBanner, startCheckingForAnUpdate);
  HT_ROUTINES(t, ReleaseOpenAdsE);
}

namespace {
Ref<Tessivo> known;
constexpr const char* kNotInitialized =
    "!!!!SDK is not Initialized. Make sure you have called init funtion.!!!";
constexpr float kOpenAdPauseSeconds = 15;
}  // namespace

// Built on the first call, so other source files can plug in their hooks from static initialisers,
// whichever of them runs first.
Tessivo::Extensions& Tessivo::extensions() {
  static Extensions e;
  return e;
}

// Returns the adopted manager, or looks for one, adopts it and keeps its object alive across scene
// loads. It gives null when there is no engine or no manager to find, so callers test the result.
Tessivo* Tessivo::Instance() {
  if (Tessivo* t = known.get()) return t;
  Engine* e = Engine::TryGet();
  if (!e) return nullptr;
  Tessivo* found = e->FindObjectOfType<Tessivo>();
  if (found) {
    known = found;
    e->scenes().DontDestroyOnLoad(found->gameObject());
  }
  return found;
}

void Tessivo::Log(const std::string& msg) {
  if (Tessivo* t = Instance()) t->log(msg);
}

// Both lastAdShownTime and sceneStartedAt_ are taken from this clock, so the gaps measured against
// them must use it too.
double Tessivo::Now() {
  return services::Services::Get().Now();
}

void Tessivo::log(const std::string& msg) {
  if (EnableLogs) {
    // The namespace is spelled out because inside this class plain Log names the static method.
    ht::Log::Info("Tessivo: " + msg);
  } else if (logOnce) {
    // With logs off, the first suppressed message prints one notice in its place; clearing the
    // flag keeps the later ones silent.
    logOnce = false;
    ht::Log::Info("Tessivo: All Logs are Disabled");
  }
}

// ---- lifecycle --------------------------------------------------------------------------
void Tessivo::Awake() {
  // The first manager is the run's; a second copy is neither adopted nor removed.
  if (!known.get()) Instance();
  // Before any screen starts: the start-up's consent card reads the profile.
  if (known.get() == this) {
    KidsProfile profile = KidsProfile::FromSettings(KidsStoreProfile, KidsNonPersonalisedOnly);
    // Put in before SetCurrent, so that readers of the current profile get it complete.
    profile.childDirectedApp = isChildDirected;
    KidsProfile::SetCurrent(profile);
    if (KidsProfile::Current().kidsStore)
      log(std::string("Kids-store profile on") +
          (KidsProfile::Current().nonPersonalisedOnly ? ", ads never personalised" : ""));
  }
}

// Only the adopted manager resets the shared state; the end of a second copy must not wipe the
// profile in use.
void Tessivo::OnDestroy() {
  if (known.get() != this) return;
  known.reset();
  KidsProfile::SetCurrent({});
}

void Tessivo::Start() {
  log("Start Method Called.");
  currentActiveSceneName = SplashSceneName;
  // A token for the scene listener's life. The listener is not taken out of sceneLoaded; it holds
  // a weak pointer to this token and returns before touching `this` once OnDisable has dropped it.
  sceneHook_ = std::make_shared<bool>(true);
  std::weak_ptr<bool> alive = sceneHook_;
  sceneStartedAt_ = Now();
  Engine::Get().scenes().sceneLoaded.push_back([this, alive](Scene&, LoadSceneMode mode) {
    if (alive.expired()) return;
    if (Scene* s = Engine::Get().scenes().activeScene()) currentActiveSceneName = s->name();
    // A popup loaded over a level is still that level.
    if (mode == LoadSceneMode::Single) sceneStartedAt_ = Now();
    // Runs after the name above has been refreshed, because the rule is judged by the scene now
    // active. A banner carried over from an earlier scene is hidden here, since ShowBanner checks
    // only at the moment of the call.
    if (!KidsProfile::Current().BannerIn(currentActiveSceneName) &&
        (bannerBeingShown || BigbannerBeingShown)) {
      log("Kids-store profile: no banner in " + currentActiveSceneName + "; hidden.");
      hideBanner();
      hideBigBanner();
    }
  });
  Application::SetSleepTimeout(SleepTimeout::NeverSleep);
  // The start values of a run: what the designers set for these does not count.
  DoubleBannerAds = false;
  EnableOpenAds = true;
  EnableNoInternetCheck = false;
  EnableQualityControl = false;
  adTimerInter = 0;
  enableFirebaseLogs = true;
  UserReviewLevelNo = 3;
  isBannerAdmob = false;
  isBannerAdaptive = true;
  isOpenAdsAdmob = false;
  ShowMultipleOpenAds = false;
  maxWaitToShowOpenAd = 10;
  isTestModeEnabled = true;
  EnableForceUpdate = false;
  currentActiveSceneName = SplashSceneName;
  // Counts as if an ad had just been shown, so the interstitial gap is measured from the start of
  // the run.
  lastAdShownTime = Now();
  AdShowingAtTheMoment = false;
  // A screen that woke in the same frame may have run initTessivo already.
  if (!runOnce) AdsSDKInitialized = SDKInitCallSent = bannerCalledBeforeInit = false;
  bannerHideCallSent = bigBannerHideCallSent = false;
  bannerBeingShown = BigbannerBeingShown = false;
  OpenAdCheck_BannerBeingShown = OpenAdCheck_BigBannerBeingShown = isBannerClicked = false;
  // An empty field leaves the service's own setting untouched.
  if (!RemoteConfigURL.empty()) services::Services::Get().SetRemoteConfigUrl(RemoteConfigURL);
  // Comes last, so a consent answer that arrives at once finds the run's values already set.
  StartConsent();
}

void Tessivo::OnDisable() {
  sceneHook_.reset();
}

// Asks for the consent state and, where the profile allows it, shows the form. The services are
// started after a failed request, a failed form, a profile that skips the form, or a permission to
// request ads; a refusal leaves the flag down. Both callbacks resolve the handle first, because
// the answer may come after the manager is gone.
void Tessivo::StartConsent() {
  auto& consent = services::Services::Get().consent();
  Ref<Tessivo> self(this);
  const KidsProfile& kids = KidsProfile::Current();
  // Either the app's own setting or the kids profile is enough to mark the request child-directed.
  consent.RequestInfoUpdate(
      isChildDirected || kids.ChildDirectedRequests(), [self](const std::string& error) {
        Tessivo* t = self.get();
        if (!t) return;
        if (!error.empty()) {
          t->log("Error in OnConsentInfoUpdated " + error);
          t->StartFirebaseInitialization = true;
          return;
        }
        if (!KidsProfile::Current().AskConsentAtStartUp()) {
          // No personalised-ads form on a child's screen: requests go out
          // child-directed and non-personalised.
          t->log("Kids-store profile: no consent form; ads are not personalised.");
          t->StartFirebaseInitialization = true;
          return;
        }
        services::Services::Get().consent().LoadAndShowConsentFormIfRequired(
            [self](const std::string& formError) {
              Tessivo* t = self.get();
              if (!t) return;
              if (!formError.empty()) {
                ht::Log::Error("Tessivo: consent form error: " + formError);
                t->StartFirebaseInitialization = true;
              } else if (services::Services::Get().consent().CanRequestAds()) {
                t->StartFirebaseInitialization = true;
              } else {
                t->log(
                    "Consent does not allow ads to be requested; no services start in this run.");
              }
            });
      });
}

// Callbacks and buttons only raise flags, and the work they ask for runs here on the frame loop.
// Each flag is cleared before its call, so a request raised during the call is kept for the next
// frame.
void Tessivo::Update() {
  if (StartFirebaseInitialization) {
    StartFirebaseInitialization = false;
    FirebaseManager::Instance().InitializeFirebase();
  }
  if (flg_openGoogleReviewDialog) {
    flg_openGoogleReviewDialog = false;
    if (extensions().showStoreReview) extensions().showStoreReview();
  }
}

void Tessivo::OnApplicationFocus(bool focused) {
  // The next focus change in either direction uses up the banner click and starts the countdown
  // that ends the pause.
  if (isBannerClicked) {
    isBannerClicked = false;
    enableOpenAdsWhichWereTemporarilyPaused();
  }
  if (focused) {
    log("The App is No Longer in Bckground");
    // That countdown leaves pauseOpenAds set for now, so coming back from a clicked banner while
    // paused does not bring up an open ad.
    if (AdsSDKInitialized && !pauseOpenAds) {
      log("Show OpenAds on State Changed.");
      if (OpenAdsBase* o = SelectedOpenAds()) o->checkForOpenAdsOnStateChanged(true);
    } else if (pauseOpenAds) {
      log("Cannot Show Open Ads because they are Temporarily Disabled.");
    }
  } else {
    log("The App is in Bckground");
  }
}

// ---- init --------------------------------------------------------------------------------
void Tessivo::initTessivo(int AdmobBannerPosition, int bannerPosition, bool) {
  ht::Log::Info("SDK VERSION: " + sdkVersion);
  // Stored ahead of the runOnce test, so a repeated call can still change the positions without
  // initialising again.
  if (MaxBanners* m = MaxBanners::Instance()) m->CurrentSimpleBannerPosition = bannerPosition;
  if (AdmobBanners* a = AdmobBanners::Instance()) {
    a->CurrentSimpleBannerPosition = AdmobBannerPosition;
    a->CurrentSimpleBannerSize = AdSize::Banner();
  }
  if (runOnce) return;
  // The quality-control component is an Android one; the desktop has none to start,
  // and saying it started would be untrue.
  if (EnableQualityControl) log("QC is not available on " + Application::platformName() + ".");
  if (extensions().preloadReview) extensions().preloadReview();
  runOnce = true;
  FirebaseManager::Instance().logEventWithStringValueParameter("SDKInfo", "Version", sdkVersion);
  if (EnableForceUpdate)
    startCheckingForAnUpdate();
  else
    log("App Update is Disabled.");
  // ShowRewardedVideoAds and showRVInter test this flag, the other ad calls test the next one;
  // they are raised together so that the calls open at the same moment.
  SDKInitCallSent = true;
  AdsSDKInitialized = true;
  if (EnableBannerOnInit || bannerCalledBeforeInit) {
    AdmobBanners* a = AdmobBanners::Instance();
    MaxBanners* m = MaxBanners::Instance();
    // The values stored above are used again here. Where a banner component is missing, its
    // position falls back to 0 for AdMob and 1 for MAX.
    ShowBanner(Placeholder_Banner, a ? a->CurrentSimpleBannerSize : AdSize::Banner(),
               a ? a->CurrentSimpleBannerPosition : 0, m ? m->CurrentSimpleBannerPosition : 1,
               false, true);
    bannerCalledBeforeInit = false;
    if (SDKInitSuccessCallback) SDKInitSuccessCallback();
    log("Show Banner Called Before Init.");
  }
}

void Tessivo::setSDKInitCallback(std::function<void()> _sdkInitCallBack) {
  SDKInitSuccessCallback = std::move(_sdkInitCallBack);
}

void Tessivo::setFirebaseRemoteFuntionsForGameLogic(
    DefaultsHook _customRemoteValuesFuntion, std::function<void()> PullGameLogicRemoteFuntion) {
  FirebaseManager::Instance().setFirebaseRemoteValuesGameLogicFN(
      std::move(_customRemoteValuesFuntion), std::move(PullGameLogicRemoteFuntion));
}

// Raises the same flag as the consent answer, so Firebase starts from Update and not inside this
// call.
void Tessivo::StartFirebaseInitializations() {
  StartFirebaseInitialization = true;
}

// Treats an ad call made before initTessivo as a fatal mistake: it logs the error and asks the
// application to quit. Callers must still act on the false, because control returns to them.
bool Tessivo::RequireInit() {
  if (AdsSDKInitialized) return true;
  ht::Log::Error(kNotInitialized);
  Application::Quit();
  return false;
}

// ---- banners -----------------------------------------------------------------------------
void Tessivo::ShowBanner(const std::string& BannerAdPlaceholderName, AdSize AdmobAdsize,
                         int AdmobAdPosition, int bannerPosition, bool collapsableBanner,
                         bool adaptiveBanner) {
  // Remembered before the checks, so a refused call still leaves its name behind, and initTessivo
  // passes that name on when it shows the first banner.
  Placeholder_Banner = BannerAdPlaceholderName;
  _collapseableBanner = collapsableBanner;
  _adaptiveBanner = adaptiveBanner;
  // Tested before the connection, so a scene without banners does not log a lost connection or
  // open its dialog.
  if (!KidsProfile::Current().BannerIn(currentActiveSceneName)) {
    log("Kids-store profile: no banner in " + currentActiveSceneName + ".");
    return;
  }
  if (!isInternetAvailable()) return;
  if (isBannerAdmob) {
    if (AdmobBanners* a = AdmobBanners::Instance())
      a->ShowBanner(AdmobAdsize, AdmobAdPosition, collapsableBanner, adaptiveBanner);
  } else if (MaxBanners* m = MaxBanners::Instance()) {
    m->ShowBanner(bannerPosition, adaptiveBanner);
  }
}

void Tessivo::hideBanner() {
  // Only the network that the setting names now is asked, so the setting must not change between
  // showing a banner and hiding it.
  if (isBannerAdmob) {
    if (AdmobBanners* a = AdmobBanners::Instance()) a->hideBanner();
  } else if (MaxBanners* m = MaxBanners::Instance()) {
    m->hideBanner();
  }
}

void Tessivo::showBigBanner(const std::string& BannerAdPlaceholderName, int AdmobAdPosition,
                            int bannerPosition) {
  Placeholder_BigBanner = BannerAdPlaceholderName;
  // Unlike ShowBanner, a big banner insists on initialisation: a call made too early asks the
  // application to quit.
  if (!RequireInit()) return;
  if (!KidsProfile::Current().BannerIn(currentActiveSceneName)) {
    log("Kids-store profile: no big banner in " + currentActiveSceneName + ".");
    return;
  }
  if (isBannerAdmob) {
    if (AdmobBanners* a = AdmobBanners::Instance()) a->showBigBanner(AdmobAdPosition);
  } else if (MaxBanners* m = MaxBanners::Instance()) {
    m->showBigBanner(bannerPosition);
  }
}

void Tessivo::hideBigBanner() {
  if (isBannerAdmob) {
    if (AdmobBanners* a = AdmobBanners::Instance()) a->hideBigBanner();
  } else if (MaxBanners* m = MaxBanners::Instance()) {
    m->hideBigBanner();
  }
}

// ---- interstitials -------------------------------------------------------------------------
bool Tessivo::ShowInterestitial(const std::string& placeHolderName,
                                std::function<void()> interAdClosed) {
  Placeholder_Inter = placeHolderName;
  // The connection comes first: offline with the no-internet check on, the call ends here and does
  // not reach the quit in RequireInit.
  if (!isInternetAvailable()) return false;
  if (!RequireInit()) return false;
  const KidsProfile& kids = KidsProfile::Current();
  // The moment depends on the scene's name and the seconds spent in it: a scene loaded at 100 and
  // asked about at 130 gives 30.
  const AdMoment moment = kids.MomentOf(currentActiveSceneName, Now() - sceneStartedAt_,
                                        SplashSceneName, MainMenuSceneName);
  if (!kids.InterstitialAt(moment)) {
    log(std::string("Kids-store profile: no interstitial at ") + AdMomentName(moment) + ".");
    return false;
  }
  InterestitialsManager* m = InterestitialsManager::Instance();
  // The refusals above drop interAdClosed without calling it, so a caller must go by the returned
  // false to carry on.
  return m && m->ShowInterestitial(std::move(interAdClosed));
}

// Without an interstitial component the answer is no, so a caller needs no test of its own.
bool Tessivo::isInterestitialAvailable() {
  InterestitialsManager* m = InterestitialsManager::Instance();
  return m && m->isInterestitialReadyToShow();
}

bool Tessivo::canShowInterBecauseOfTimeCheck() {
  double elapsed = Now() - lastAdShownTime;
  log("LastAdShow Time: " + std::to_string(elapsed) + "/" + std::to_string(adTimerInter));
  // The gap must be exceeded, not just reached: with adTimerInter at 30, an elapsed 30.0 is
  // refused and 30.1 passes. At the start value 0, any time that has passed is enough.
  return elapsed > double(adTimerInter);
}

// ---- rewarded ---------------------------------------------------------------------------------
void Tessivo::showRewardedVideoAds(const std::string& placeHolderName,
                                   std::function<void()> rewardedAdCompleted,
                                   std::function<void()> rewardedFailedCallback) {
  Placeholder_RV = placeHolderName;
  if (!SDKInitCallSent) {
    if (!AdsSDKInitialized) RequireInit();
    return;
  }
  if (!isInternetAvailable()) return;
  // Rewarded videos are reached through a hook. With none plugged in, the failure callback runs at
  // once, so the game's screen does not wait for a video that cannot come.
  if (extensions().showRewardedVideo) {
    extensions().showRewardedVideo(std::move(rewardedAdCompleted),
                                   std::move(rewardedFailedCallback));
  } else {
    log("Rewarded videos are not served in this build.");
    if (rewardedFailedCallback) rewardedFailedCallback();
  }
}

bool Tessivo::isRewardedVideoAvailable() {
  // An absent hook counts as no video, and the test keeps an empty function from being called.
  return extensions().rewardedVideoAvailable && extensions().rewardedVideoAvailable();
}

void Tessivo::showRVInter(const std::string& placeHolderName,
                          std::function<void()> rewardedAdCompleted,
                          std::function<void()> rewardedFailedCallback) {
  Placeholder_RVInter = placeHolderName;
  if (!SDKInitCallSent) {
    if (!AdsSDKInitialized) RequireInit();
    return;
  }
  if (!isInternetAvailable()) return;
  // The AdMob rewarded interstitial needs both the setting and its hook. Otherwise an ordinary
  // rewarded video takes its place; that path repeats the checks and also writes this name into
  // Placeholder_RV, under which the video is then shown and logged.
  if (isRVInterAdmob && extensions().showRewardedInterstitial)
    extensions().showRewardedInterstitial(placeHolderName, std::move(rewardedAdCompleted),
                                          std::move(rewardedFailedCallback));
  else
    showRewardedVideoAds(placeHolderName, std::move(rewardedAdCompleted),
                         std::move(rewardedFailedCallback));
}

bool Tessivo::isRewardedInterestitialAvailble() {
  return extensions().rewardedInterstitialAvailable && extensions().rewardedInterstitialAvailable();
}

void Tessivo::enabelRVInterAds() {
  if (GameObject* g = RVInterObj.get()) g->SetActive(true);
}

// ---- analytics and remote values
// -----------------------------------------------------------------
void Tessivo::logEvent(const std::string& eventName) {
  FirebaseManager::Instance().logEvent(eventName);
}
void Tessivo::logEventWithStringValueParameter(const std::string& eventName,
                                               const std::string& parameterName,
                                               const std::string& parameterValue) {
  FirebaseManager::Instance().logEventWithStringValueParameter(eventName, parameterName,
                                                               parameterValue);
}
void Tessivo::logEventWithIntValueParameter(const std::string& eventName,
                                            const std::string& parameterName, int parameterValue) {
  FirebaseManager::Instance().logEventWithIntValueParameter(eventName, parameterName,
                                                            parameterValue);
}
void Tessivo::logLevelProgression(LevelStatus levelStatus, LevelType levelType, int LevelNumber,
                                  LevelFailReason levelFailReason) {
  FirebaseManager::Instance().logLevelProgression(levelStatus, levelType, LevelNumber,
                                                  levelFailReason);
}

// Either pointer may be null, and what is missing is skipped. The text goes through log, so it is
// silent when EnableLogs is off.
void Tessivo::LogException(const std::exception* e, const std::string* msg) {
  if (msg) log("Exception Helper Message: " + *msg);
  if (e) log(std::string("Exception: ") + e->what());
}

int64_t Tessivo::getRemoteLong(const std::string& key, int64_t DefaultValue) {
  return FirebaseManager::Instance().getRemoteLong(key, DefaultValue);
}
bool Tessivo::getRemoteValuebool(const std::string& key, bool DefaultValue) {
  return FirebaseManager::Instance().getRemoteValuebool(key, DefaultValue);
}
double Tessivo::getValueDouble(const std::string& key, double DefaultValue) {
  return FirebaseManager::Instance().getValueDouble(key, DefaultValue);
}
std::string Tessivo::getValueString(const std::string& key, const std::string& DefaultValue) {
  return FirebaseManager::Instance().getValueString(key, DefaultValue);
}
int Tessivo::getSessionNumber() {
  return FirebaseManager::Instance().SDKsessionNumber;
}

// ---- review
// ---------------------------------------------------------------------------------------
bool Tessivo::ShowRateUsDialog(int currentGameLevel) {
  // Without the hook the answer is false, the same as for a dialog that was not offered.
  return extensions().showRateUsDialog && extensions().showRateUsDialog(currentGameLevel);
}

// Leaves the launch to Update, so several calls before the next frame end in one prompt.
void Tessivo::openReviewDialogByGoogle() {
  flg_openGoogleReviewDialog = true;
}

void Tessivo::setUserReviewValue(int value) {
  PlayerPrefs::SetInt("userhasreviewed", value);
}

void Tessivo::startCheckingForAnUpdate() {
  if (extensions().startUpdateCheck) extensions().startUpdateCheck();
}

// ---- network check and the open-ad pause
// ------------------------------------------------------------
bool Tessivo::isInternetAvailable() {
  log("Checking Network Aavailability.");
  if (services::Services::Get().reachability().IsReachable()) {
    log("Network Aavailable.");
    return true;
  }
  FirebaseManager::Instance().logEvent("NoInternetConnection");
  log("There is No Network Connection.");
  // The result means "go on" rather than "connected": false comes back only when the device is
  // offline and this check is on. With the check off, as Start sets it, an offline call is logged
  // as an event and the caller proceeds.
  if (EnableNoInternetCheck) {
    if (GameObject* d = NoInternetDialog.get()) d->SetActive(true);
    return false;
  }
  log("No Internet Dialog is Disabled.");
  return true;
}

void Tessivo::pauseOpenAdsTemporarily() {
  pauseOpenAds = true;
  log("Temporary OpenAds Paused Enabled");
}

// Restarts the countdown instead of adding a second one: with the 15-second delay, a request at 0
// and another at 10 lift the pause at 25, not at 15. Without the stop, the first routine would end
// the pause too early for the later ad.
void Tessivo::enableOpenAdsWhichWereTemporarilyPaused() {
  log("Call sent to Enable Temporary OpenAds Paused");
  if (releaseRoutine) {
    StopCoroutine(releaseRoutine);
    releaseRoutine = {};
  }
  releaseRoutine = StartCoroutine(ReleaseOpenAdsE(), "ReleaseOpenAdsE");
}

// Game time: a frozen game (time scale 0) keeps open ads paused.
Routine Tessivo::ReleaseOpenAdsE() {
  co_await WaitForSeconds(kOpenAdPauseSeconds);
  pauseOpenAds = false;
  // Cleared at the end, so the next request does not try to stop a routine that has already
  // finished.
  releaseRoutine = {};
  log("Temporary OpenAds Paused Disabled");
}

}  // namespace ht
