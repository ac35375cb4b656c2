// The attribution forwarders. Every paid impression of every ad format goes to
// each of them; AppsFlyer passes it on as an ad-revenue record once its client
// has been started after the remote configuration step. Adjust and ByteBrew are
// hooks every call site calls, kept so a build can plug those services in; here
// they do nothing.
#pragma once
#include <string>

#include "engine/behaviour.h"
#include "monetization/platform/clients.h"

namespace ht {

class Tessivo_AppsFlyer : public Behaviour {
 public:
  // The forwarder whose scene object woke; else a bare one that only logs.
  static Tessivo_AppsFlyer& Instance();

  std::string AppsFlyerDevKey;
  std::string ItunesID;
  bool ObjAddedToScene = false;
  bool AppsFlyerInit_Sent = false;
  bool callbackNotSet = false;

  void initAppsFlyer(bool firebaseAvailable);
  void trackMaxRevenue(const services::AdPaidValue& impressionData);
  void trackAdmobRevenue(const services::AdPaidValue& adValue);
  void AppsFlyerOnRequestResponse(int statusCode);
  void onConversionDataSuccess(const std::string& conversionData);
  void onConversionDataFail(const std::string& error);
  void onAppOpenAttribution(const std::string& attributionData);
  void onAppOpenAttributionFailure(const std::string& error);
  void OnTokenReceived(const std::string& token);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The start's request answers once; nothing is polled after that.
  bool awaitingResponse_ = false;
};

class Tessivo_Adjust {
 public:
  static Tessivo_Adjust& Instance();
  void trackMaxRevenue(const services::AdPaidValue&) {}
  void trackAdmobRevenue(const services::AdPaidValue&) {}
};

class Tessivo_ByteBrew {
 public:
  static Tessivo_ByteBrew& Instance();
  void initByteBrew() {}
  void logSimpleEvent(const std::string&) {}
  void logParametierizedEvent(const std::string&, const std::string&, const std::string&) {}
  void trackBannerAd(const std::string&, const std::string&, const std::string&) {}
  void trackOpenAd(const std::string&, const std::string&) {}
  void trackInterAd(const std::string&, const std::string&, const std::string&) {}
  void trackRVAd(const std::string&, const std::string&, const std::string&) {}
  void levelStarted(const std::string&, const std::string&) {}
  void levelCompleted(const std::string&, const std::string&) {}
  void levelFailed(const std::string&, const std::string&) {}
};

}  // namespace ht
