/*
 * Connects the manager's extension hooks to the three forwarders while the program's statics are
 * being set up, before any scene exists. Start-up, event, paid-value and impression calls then
 * arrive through those hooks, and each looks up its forwarder at the moment of the call. Only the
 * AppsFlyer path acts on what it gets: its component must wake, then be initialised, and only then
 * are paid values turned into revenue records. Its per-frame update polls the client for the
 * answer to the start request.
 */
#include "monetization/tessivo_attribution.h"

#include <string>

#include "engine/engine.h"
#include "engine/reflect.h"
#include "monetization/layer.h"
#include "monetization/platform/services_rest.h"
#include "monetization/tessivo.h"

namespace ht {

HT_REGISTER(Tessivo_AppsFlyer) {
  HT_FIELDS(t, AppsFlyerDevKey, ItunesID, ObjAddedToScene, AppsFlyerInit_Sent, callbackNotSet);
}

namespace {

// The component that woke last. It is a handle, so Instance() has to test it before use.
Ref<Tessivo_AppsFlyer> woken;

constexpr const char* kNotReady =
    "Either AppsFlyer SDK is not Inited or AppsFlyer Tessivo Obj is Not Placed in Scene";

// Looked up on each call and not owned here. It can be null, so callers test it first.
services::AttributionClient* Client() {
  return services::Clients().attribution.get();
}

}  // namespace

Tessivo_AppsFlyer& Tessivo_AppsFlyer::Instance() {
  if (Tessivo_AppsFlyer* f = woken.get()) return *f;
  // Not on any scene object: ObjAddedToScene stays false and every call only logs.
  static Tessivo_AppsFlyer* bare = new Tessivo_AppsFlyer();
  return *bare;
}

void Tessivo_AppsFlyer::Awake() {
  woken = this;
  ObjAddedToScene = true;
  if (Engine* e = Engine::TryGet()) e->scenes().DontDestroyOnLoad(gameObject());
}

void Tessivo_AppsFlyer::OnDestroy() {
  // Clears the handle only if it still names this component, so destroying an older one cannot
  // unhook a newer one that woke after it.
  if (woken.get() == this) woken.reset();
}

// An early return leaves AppsFlyerInit_Sent false, so Update() never polls and both revenue
// methods log and drop what they are given.
void Tessivo_AppsFlyer::initAppsFlyer(bool firebaseAvailable) {
  if (!ObjAddedToScene) {
    layer::Log("AppsFlyer Obj is Not Added to Scene.");
    return;
  }
  services::AttributionClient* client = Client();
  if (!client) return;
  callbackNotSet = true;
  const bool debug = layer::TestMode();
  client->SetDebugLog(debug);
  client->Init(AppsFlyerDevKey, ItunesID);
  client->Start();
  client->StartAdRevenue(debug);
  // The messaging token arrives through Firebase; without it there is none to pass on.
  if (firebaseAvailable) layer::Log("AppsFlyer: waiting for the messaging token");
  AppsFlyerInit_Sent = true;
  awaitingResponse_ = true;
}

// The first update after initialisation only clears callbackNotSet; polling starts with the
// second. While no answer is ready, or there is no client, awaitingResponse_ stays true and the
// next frame tries again.
void Tessivo_AppsFlyer::Update() {
  if (callbackNotSet) {
    callbackNotSet = false;
    return;  // subscribed from the next frame on
  }
  if (!AppsFlyerInit_Sent || !awaitingResponse_) return;
  int status = 0;
  if (services::AttributionClient* client = Client();
      client && client->TakeRequestResponse(&status)) {
    awaitingResponse_ = false;
    AppsFlyerOnRequestResponse(status);
  }
}

void Tessivo_AppsFlyer::AppsFlyerOnRequestResponse(int statusCode) {
  if (services::AttributionClient* client = Client())
    client->Log("AppsFlyerOnRequestResponse", " status code " + std::to_string(statusCode));
  layer::Log("AppsFlyerOnRequestResponse status code " + std::to_string(statusCode));
}

void Tessivo_AppsFlyer::onConversionDataSuccess(const std::string& conversionData) {
  if (services::AttributionClient* client = Client())
    client->Log("onConversionDataSuccess", conversionData);
}

void Tessivo_AppsFlyer::onConversionDataFail(const std::string& error) {
  if (services::AttributionClient* client = Client()) client->Log("onConversionDataFail", error);
}

void Tessivo_AppsFlyer::onAppOpenAttribution(const std::string&) {
  if (services::AttributionClient* client = Client())
    client->Log("onAppOpenAttribution", "This method was replaced by UDL. This is a fake call.");
}

void Tessivo_AppsFlyer::onAppOpenAttributionFailure(const std::string&) {
  if (services::AttributionClient* client = Client())
    client->Log("onAppOpenAttributionFailure",
                "This method was replaced by UDL. This is a fake call.");
}

void Tessivo_AppsFlyer::OnTokenReceived(const std::string& token) {
  if (services::AttributionClient* client = Client()) client->SetUninstallToken(token);
}

void Tessivo_AppsFlyer::trackMaxRevenue(const services::AdPaidValue& impressionData) {
  services::AttributionClient* client = Client();
  if (!AppsFlyerInit_Sent || !ObjAddedToScene || !client) {
    layer::Log(kNotReady);
    return;
  }
  layer::Log("START.......AF,Rev," + std::to_string(impressionData.revenue));
  services::AdRevenueRecord r;
  r.monetizationNetwork = impressionData.networkName;
  r.mediationNetwork = "ApplovinMax";
  // Taken over unscaled with a fixed currency, whereas the AdMob path converts micros and uses the
  // currency that came with the value.
  r.revenue = impressionData.revenue;
  r.currency = "USD";
  r.additionalParameters = {{"ad_unit", impressionData.adUnitId},
                            {"ad_type", impressionData.adFormat}};
  client->LogAdRevenue(r);
}

void Tessivo_AppsFlyer::trackAdmobRevenue(const services::AdPaidValue& adValue) {
  services::AttributionClient* client = Client();
  if (!AppsFlyerInit_Sent || !ObjAddedToScene || !client) {
    layer::Log(kNotReady);
    return;
  }
  services::AdRevenueRecord r;
  r.monetizationNetwork = "Admob";
  r.mediationNetwork = "GoogleAdMob";
  // AdMob counts in millionths of a currency unit: 12500 micros become 0.0125. The division runs
  // in float, so counts above 16777216 (about 16.78 units) may be rounded before widening to
  // double.
  r.revenue = double(float(adValue.valueMicros) / 1000000.0f);
  r.currency = adValue.currencyCode;
  client->LogAdRevenue(r);
}

Tessivo_Adjust& Tessivo_Adjust::Instance() {
  static Tessivo_Adjust adjust;
  return adjust;
}

Tessivo_ByteBrew& Tessivo_ByteBrew::Instance() {
  static Tessivo_ByteBrew byteBrew;
  return byteBrew;
}

namespace {

// Every call site of the layer reaches the forwarders through the manager's hooks.
[[maybe_unused]] const bool kHooked = [] {
  // The hooks capture nothing and call Instance() when invoked, so a component that wakes later is
  // still found.
  Tessivo::Extensions& e = Tessivo::extensions();
  e.initAttribution = [](bool firebaseAvailable) {
    Tessivo_ByteBrew::Instance().initByteBrew();
    Tessivo_AppsFlyer::Instance().initAppsFlyer(firebaseAvailable);
  };
  e.forwardEvent = [](const std::string& name) {
    Tessivo_ByteBrew::Instance().logSimpleEvent(name);
  };
  e.forwardRevenue = [](bool max, const void* paid) {
    // The hook's type hides the argument: callers must pass a non-null pointer to an AdPaidValue,
    // whichever network paid. The flag then decides which amount is read, revenue for Max or
    // valueMicros for AdMob.
    const auto& v = *static_cast<const services::AdPaidValue*>(paid);
    if (max) {
      Tessivo_Adjust::Instance().trackMaxRevenue(v);
      Tessivo_AppsFlyer::Instance().trackMaxRevenue(v);
    } else {
      Tessivo_Adjust::Instance().trackAdmobRevenue(v);
      Tessivo_AppsFlyer::Instance().trackAdmobRevenue(v);
    }
  };
  e.trackAd = [](const std::string& kind, const std::string& placement, const std::string& unit,
                 const std::string& network) {
    Tessivo_ByteBrew& b = Tessivo_ByteBrew::Instance();
    // The kind must match exactly, including case; any other text is ignored. Open ads drop the
    // placement.
    if (kind == "Banner")
      b.trackBannerAd(placement, unit, network);
    else if (kind == "Inter")
      b.trackInterAd(placement, unit, network);
    else if (kind == "OpenAd")
      b.trackOpenAd(unit, network);
    else if (kind == "RV")
      b.trackRVAd(placement, unit, network);
  };
  return true;
}();

}  // namespace

}  // namespace ht
