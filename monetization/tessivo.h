// The services facade: the one way game code reaches ads, analytics and remote
// values. One Tessivo lives on the start-up scene's "Tessivo" object, which
// survives every later load; it gathers consent, starts remote configuration
// and analytics (FirebaseManager), which start the ad networks through the
// selected app-open component, and serves every format through its own
// component on the object's children. Screens ask for it through Instance()
// and skip their calls when it is absent, so every screen also runs without it.
//
// Gates kept one to a function so a store profile can stand in front of them:
// canShowInterBecauseOfTimeCheck (interstitial interval), the open-ad
// components' shouldShowOpenAdOnAppStateChanged and startup ad, and ShowBanner.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "monetization/platform/store_clients.h"

namespace ht {

// An AdMob size value, handed on unchanged.
struct AdSize {
  int width = 320;
  int height = 50;
  static AdSize Banner() { return {320, 50}; }
  static AdSize MediumRectangle() { return {300, 250}; }
  bool operator==(const AdSize&) const = default;
};

// Level context of the analytics events (names sent as they stand).
enum class LevelStatus { LevelStart, LevelFailed, LevelComplete, LevelSkip };
enum class LevelType {
  Classic,
  Boss,
  Multiplayer,
  Challenge,
  MetaGame,
  Puzzle,
  Mode1,
  Mode2,
  Mode3
};
enum class LevelFailReason { NotApplicable, OutOfTime, OutOfMoves, Collided };

class Tessivo : public Behaviour {
 public:
  // The first manager in the loaded scenes, kept alive across scene loads; null
  // when there is none.
  static Tessivo* Instance();
  // The layer's log when a manager exists (switchable), else nothing.
  static void Log(const std::string& msg);
  // The layer's clock (UTC seconds), advancing with the engine's unscaled time.
  static double Now();

  // ---- design-time settings ----
  std::string sdkVersion = "Tessivos_2_7";
  std::string SplashSceneName;
  std::string MainMenuSceneName;
  bool GetValuesFromFirebase = true;
  bool EnableLogs = true;
  bool DoubleBannerAds = false;
  bool EnableOpenAds = true;
  bool EnableNoInternetCheck = false;
  std::string Placeholder_Banner = "default", Placeholder_BigBanner = "default",
              Placeholder_RVInter = "default", Placeholder_Inter = "default",
              Placeholder_RV = "default", Placeholder_OpenAd = "default";
  bool EnableBannerOnInit = false;
  bool _collapseableBanner = false;
  bool _adaptiveBanner = true;
  bool isChildDirected = true;
  std::string AdmobOpenAdID, AdmobBannerID, AdmobBigBannerID, AdmobInterID, AdmobRVideoID,
      AdmobRVInterID;
  // A secret: a setting, never logged in full.
  std::string ApplovinSDKKey;
  std::string ApplovinOpenAdID, ApplovinBannerUnitID, ApplovinBigBannerUnitID,
      ApplovoinInterestitialUnitID, ApplovoinRewardedVideoUnitID;
  bool areIntertitialsAdmob = false;
  bool areRewardedAdmob = false;
  Ref<GameObject> OpenAdBG, RateUsDialog, NoInternetDialog, RVInterObj;
  bool EnableQualityControl = false;
  int adTimerInter = 0;
  bool enableFirebaseLogs = true;
  int UserReviewLevelNo = 3;
  bool isBannerAdmob = false;
  bool isBannerAdaptive = true;
  bool isBannerCollapseable = false;
  bool isRVInterAdmob = false;
  bool isOpenAdsAdmob = false;
  bool ShowMultipleOpenAds = true;
  float maxWaitToShowOpenAd = 10;
  bool isTestModeEnabled = false;
  bool EnableForceUpdate = true;
  // Where the remote configuration is fetched from (HTTP or HTTPS); empty: the
  // simulated remote configuration of the services file.
  std::string RemoteConfigURL;
  // The kids-store profile (monetization/kids_profile.h): off, the services
  // run as designed; on, the children's-store rules stand in front of every
  // gate. The services file's "kidsProfile" section can turn it on as well.
  bool KidsStoreProfile = false;
  // Under the profile: ads are never personalised and nobody is asked (true), or
  // a grown-up may allow them in the parents' corner (false).
  bool KidsNonPersonalisedOnly = true;

  // ---- run-time state ----
  std::string currentActiveSceneName;
  double lastAdShownTime = 0;  // UTC seconds
  bool AdShowingAtTheMoment = false;
  bool AdsSDKInitialized = false;
  bool SDKInitCallSent = false;
  bool bannerCalledBeforeInit = false;
  bool bannerHideCallSent = false, bigBannerHideCallSent = false;
  bool bannerBeingShown = false, BigbannerBeingShown = false;
  bool OpenAdCheck_BannerBeingShown = false, OpenAdCheck_BigBannerBeingShown = false;
  bool isBannerClicked = false;

  // ---- facade ----
  void initTessivo(int AdmobBannerPosition, int bannerPosition, bool isDefaultBannerAdaptive);
  bool isSDKInitialized() const { return AdsSDKInitialized; }
  void setSDKInitCallback(std::function<void()> _sdkInitCallBack);
  using DefaultsHook = std::function<void(std::map<std::string, nlohmann::json>&)>;
  void setFirebaseRemoteFuntionsForGameLogic(DefaultsHook _customRemoteValuesFuntion,
                                             std::function<void()> PullGameLogicRemoteFuntion);
  void StartFirebaseInitializations();
  void ShowBanner(const std::string& BannerAdPlaceholderName, AdSize AdmobAdsize,
                  int AdmobAdPosition, int bannerPosition, bool collapsableBanner,
                  bool adaptiveBanner);
  void hideBanner();
  void showBigBanner(const std::string& BannerAdPlaceholderName, int AdmobAdPosition,
                     int bannerPosition);
  void hideBigBanner();
  bool canShowDoubleBanners() const { return DoubleBannerAds; }
  bool ShowInterestitial(const std::string& placeHolderName, std::function<void()> interAdClosed);
  bool isInterestitialAvailable();
  // The interstitial interval gate.
  bool canShowInterBecauseOfTimeCheck();
  void showRewardedVideoAds(const std::string& placeHolderName,
                            std::function<void()> rewardedAdCompleted,
                            std::function<void()> rewardedFailedCallback);
  bool isRewardedVideoAvailable();
  void showRVInter(const std::string& placeHolderName, std::function<void()> rewardedAdCompleted,
                   std::function<void()> rewardedFailedCallback);
  bool isRewardedInterestitialAvailble();
  void enabelRVInterAds();
  void logEvent(const std::string& eventName);
  void logEventWithStringValueParameter(const std::string& eventName,
                                        const std::string& parameterName,
                                        const std::string& parameterValue);
  void logEventWithIntValueParameter(const std::string& eventName, const std::string& parameterName,
                                     int parameterValue);
  void logLevelProgression(LevelStatus levelStatus, LevelType levelType, int LevelNumber,
                           LevelFailReason levelFailReason);
  void LogException(const std::exception* e, const std::string* msg);
  int64_t getRemoteLong(const std::string& key, int64_t DefaultValue);
  bool getRemoteValuebool(const std::string& key, bool DefaultValue);
  double getValueDouble(const std::string& key, double DefaultValue);
  std::string getValueString(const std::string& key, const std::string& DefaultValue);
  int getSessionNumber();
  bool ShowRateUsDialog(int currentGameLevel);
  void openReviewDialogByGoogle();
  void setUserReviewValue(int value);
  bool isInternetAvailable();
  void pauseOpenAdsTemporarily();
  void enableOpenAdsWhichWereTemporarilyPaused();
  bool isOpenAdsPaused() const { return pauseOpenAds; }
  void startCheckingForAnUpdate();
  // Preference key: 1 once the player has rated in the game's own dialog.
  static constexpr const char* USER_HAS_REVIEWED = "userhasreviewed";
  // The app-update flow (its routines run on this object).
  services::AppUpdateClient* appUpdateManager = nullptr;
  std::shared_ptr<services::AppUpdateInfo> appUpdateInfoResult;
  services::AppUpdateOptions appUpdateOptions;
  void log(const std::string& msg);

  // The extension points of the formats that live beside this manager (rewarded
  // ads, review, update, attribution); empty until their components set them.
  // A component sets its hooks when it wakes, capturing a Ref to itself (so a
  // hook outliving it does nothing), and clears them when it is destroyed.
  struct Extensions {
    std::function<void(std::function<void()>, std::function<void()>)> showRewardedVideo;
    std::function<bool()> rewardedVideoAvailable;
    std::function<void(const std::string&, std::function<void()>, std::function<void()>)>
        showRewardedInterstitial;
    std::function<bool()> rewardedInterstitialAvailable;
    std::function<void()> preloadReview;
    std::function<void()> showStoreReview;
    std::function<bool(int)> showRateUsDialog;
    std::function<void()> startUpdateCheck;
    // First loads of the rewarded formats once a network is up (true: AdMob).
    std::function<void(bool admob)> loadRewardedVideos;
    std::function<void()> loadRewardedInterstitials;
    // The review component's own switch, registered as "SDKEnableInAppReview"'s default.
    std::function<bool()> inAppReviewEnabled;
    std::function<void(bool)> setInAppReviewEnabled;
    // Attribution and revenue forwarders.
    std::function<void(bool firebaseAvailable)> initAttribution;
    std::function<void(const std::string& eventName)> forwardEvent;
    std::function<void(bool max, const void* paidValue)> forwardRevenue;
    // ("Banner" | "Inter" | "OpenAd" | "RV", placement, unit id, network)
    std::function<void(const std::string&, const std::string&, const std::string&,
                       const std::string&)>
        trackAd;
  };
  static Extensions& extensions();

  // ---- engine events ----
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;

  Routine ReleaseOpenAdsE();

 private:
  void StartConsent();
  // Quits (with the message) when the facade is used before initTessivo.
  bool RequireInit();
  bool logOnce = true;
  std::function<void()> SDKInitSuccessCallback;
  bool StartFirebaseInitialization = false;
  bool runOnce = false;
  bool flg_openGoogleReviewDialog = false;
  bool pauseOpenAds = false;
  RoutineHandle releaseRoutine;
  std::shared_ptr<bool> sceneHook_;
  // When the active scene last changed (layer clock): where a full-screen ad falls.
  double sceneStartedAt_ = 0;
};

}  // namespace ht
