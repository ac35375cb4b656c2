// App-open ads from AdMob (AdmobOpenAds) and MAX (MaxOpenAds), and the ad
// start-up of the layer: the component that the manager's isOpenAdsAdmob
// selects starts its own network, the other when a format needs it, the first
// loads, and the start-up app-open ad while the start-up scene shows; it leaves
// for the main menu when that ad has loaded, failed or been ruled out, or the
// splash wait is over. Later it offers an app-open ad on each return to the app
// under the 30 s, pause and session gates.
#pragma once
#include "engine/behaviour.h"
#include "monetization/banners.h"
#include "monetization/platform/clients.h"

namespace ht {

class OpenAdsBase : public Behaviour {
 public:
  bool CallFromFirebase_StartOpenAdFuntionality = false;
  bool flg_LoadOpenAd = false;
  bool flg_showOpenAd = false;
  bool stopWaitRequest = false;
  bool OpenAdDismissed = false;
  bool isShowingOpenAd = false;
  bool openAdIsShownOnceOnStart = false;
  double loadTime = 0;
  bool flg_temp = false;
  // Calls of LoadOpenAds and showOpenAds in this run (for checks).
  int loadsRequested = 0;
  int showsRequested = 0;

  void LoadOpenAds();
  void showOpenAds();
  void checkForOpenAdsOnStateChanged(bool focus);
  bool IsOpenAdAvailable();
  // The time, pause and session gate of return-to-app ads.
  bool shouldShowOpenAdOnAppStateChanged();
  void delayLoadCall();

  void Start() override;
  void Update() override;

  Routine SplashWaitE();
  Routine ShowOpenAdE();

 protected:
  explicit OpenAdsBase(bool admob) : admob_(admob) {}
  // The start-up ad: load it, or rule it out and leave the splash scene.
  void StartupOpenAd();
  bool OnSplash() const;
  void InternalShow();
  services::AdListener Handlers();
  void Loaded();
  void LoadFailed(const std::string& error);
  void Displayed();
  void Closed();
  void ShowFailed(const std::string& error);
  void Paid(const services::AdPaidValue& v);
  void Clicked();
  void RestoreBanners();
  void NetworkStartUp();
  void AdmobFirst();
  void MaxFirst();
  void FirstLoadsOn(bool admob);
  services::AdNetworkInit MaxInit(bool admobFirst) const;
  bool admob_;
  services::AdId ad_ = 0;
  bool held_ = false;
  bool flg_loadOpenAdonStartUpForInterLoading = false;
  RoutineHandle splashWait_;
};

class AdmobOpenAds : public OpenAdsBase {
 public:
  AdmobOpenAds() : OpenAdsBase(true) {}
  static AdmobOpenAds* Instance();
};

class MaxOpenAds : public OpenAdsBase {
 public:
  MaxOpenAds() : OpenAdsBase(false) {}
  static MaxOpenAds* Instance();
};

// The component that the manager's isOpenAdsAdmob names (null without one).
OpenAdsBase* SelectedOpenAds();

}  // namespace ht
