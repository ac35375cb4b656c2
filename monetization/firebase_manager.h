// Remote configuration and analytics of the services layer: counts sessions,
// checks the analytics client, registers the remote defaults in their order,
// fetches, activates and applies the remote values to the manager's settings,
// and then asks the selected app-open component to start the ad networks. It
// is also the layer's one analytics writer (plain, parameterised, level and
// ad-data events, and the revenue event of the MAX formats).
#pragma once
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "monetization/platform/clients.h"
#include "monetization/tessivo.h"

namespace ht {

class FirebaseManager {
 public:
  enum class AdFormats {
    Banner,
    MedRect,
    OpenAd,
    Interestitial,
    RewardedVideo,
    RewardedInterestitial
  };
  enum class AdStatus { AdRequest, AdClick, AdPaid };
  static const char* Name(AdFormats f);
  static const char* Name(AdStatus s);
  static const char* Name(LevelType t);
  static const char* Name(LevelStatus s);
  static const char* Name(LevelFailReason r);

  // The run's manager (one per engine), made on first use.
  static FirebaseManager& Instance();

  std::map<std::string, nlohmann::json> defaults;
  bool _FirebaseOkToUse = false;
  int SDKsessionNumber = 0;
  int SDKSessionNumberToShowOpenAdFrom = 0;
  int currentLevelNumber = -1;
  std::string currentLevelType = "Default";
  std::string currentLevelStatus = "Default";
  bool logAdRequests = true;
  bool logBannerAdData = false;
  // The applied "SDKEnableInAppReview", for the review component.
  bool inAppReviewRemote = false;
  Tessivo::DefaultsHook customRemoteValuesFuntion;
  std::function<void()> setGameLogicRemoteValuesFuntion;

  void InitializeFirebase();
  bool isFirebaseOkToUse() const { return _FirebaseOkToUse; }
  void updateSessionNumber();
  void setFirebaseRemoteValuesGameLogicFN(Tessivo::DefaultsHook _customRemoteValuesFuntion,
                                          std::function<void()> GameLogicRemoteValuesFuntion);
  // The session gate of app-open ads.
  bool shouldShowOpenAdsBasedOnSessionNo();
  void logEvent(const std::string& eventName);
  void logEventWithStringValueParameter(const std::string& eventName,
                                        const std::string& parameterName,
                                        const std::string& parameterValue);
  void logEventWithIntValueParameter(const std::string& eventName, const std::string& parameterName,
                                     int parameterValue);
  void logLevelProgression(LevelStatus levelStatus, LevelType levelType, int LevelNumber,
                           LevelFailReason levelFailReason);
  // `admobData` null for events without a paid value; `placeholderName` null for none.
  void logAdmobData(AdStatus adStatus, AdFormats adFormat, const std::string* placeholderName,
                    const services::AdPaidValue* admobData);
  void logMaxAdData(AdStatus adStatus, AdFormats adFormat, const std::string* placeholderName,
                    const services::AdPaidValue* maxAdData);
  // "ad_impression" of a MAX format's paid event (only when analytics is ready).
  void logAdImpression(const services::AdPaidValue& maxAdData);
  int64_t getRemoteLong(const std::string& key, int64_t DefaultValue);
  bool getRemoteValuebool(const std::string& key, bool DefaultValue);
  double getValueDouble(const std::string& key, double DefaultValue);
  std::string getValueString(const std::string& key, const std::string& DefaultValue);

  // The registered defaults, in their order, from the manager's current values.
  static std::vector<std::pair<std::string, nlohmann::json>> DefaultsTable(const Tessivo& t);
  // Reads every remote key into its field; a value of the wrong type keeps the
  // registered default, with a warning naming the key.
  void ApplyRemoteValues(Tessivo& t);

 private:
  void Continue(bool available, const std::string& status);
  void FetchAndApply();
  void OnActivated();
  void StartOpenAds(Tessivo& t);
  void Send(const std::string& name, const services::Params& params);
  void* engine_ = nullptr;
};

}  // namespace ht
