// The platform clients the services layer talks to, one narrow interface each:
// what the layer expects of a consent form, an ad network, analytics, remote
// configuration and the network check. Services (services.h) holds one of each,
// simulated from the services file or real where the desktop has a real one.
//
// Every callback of every client runs on the main thread, from the services
// pump (an engine subsystem, Input phase, so the behaviour that set a
// frame-polled flag sees it in the same frame's Update). A client never calls
// back from inside the call that asked for it: results arrive in a later pump.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "monetization/kids_profile.h"

namespace ht::services {

using Json = nlohmann::json;

// ---- consent ------------------------------------------------------------------
class ConsentClient {
 public:
  virtual ~ConsentClient() = default;
  // `error` is empty on success.
  using Done = std::function<void(const std::string& error)>;
  // Refreshes what the form needs to know; `underAgeOfConsent` tags the request.
  virtual void RequestInfoUpdate(bool underAgeOfConsent, Done done) = 0;
  // Shows the form when one is required (it may hold the screen while it does).
  virtual void LoadAndShowConsentFormIfRequired(Done done) = 0;
  virtual bool CanRequestAds() const = 0;
};

// ---- reachability ---------------------------------------------------------------
class Reachability {
 public:
  virtual ~Reachability() = default;
  virtual bool IsReachable() const = 0;
};

// Whether the current engine's services reach the network now (main thread).
// Every simulated client that would go to the network asks this first, so a
// device without a connection fails where a real client would. Without an
// engine (tools) the network counts as there.
bool NetworkReachable();
// The same as last seen (at most a second old, any thread), for checks made
// every frame.
bool NetworkReachableLately();

// What each kind of client reports when the device has no connection: the
// networks' own codes for it, and the consent form's.
constexpr const char* kAdmobNoConnection =
    "Network error: the ad request was unsuccessful due to network connectivity. (code 2)";
constexpr const char* kMaxNoConnection = "NO_NETWORK: the device has no connection (code -1009)";
constexpr const char* kConsentNoConnection =
    "Error making request: the consent information needs a connection";
constexpr const char* kNoConnection = "no network connection";

// ---- analytics ----------------------------------------------------------------------
using ParamValue = std::variant<int64_t, double, std::string>;
using Params = std::vector<std::pair<std::string, ParamValue>>;

class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;
  // The dependency check of the client; `available` false means analytics and
  // remote configuration cannot be used in this run, `status` names why.
  virtual void CheckDependencies(
      std::function<void(bool available, const std::string& status)>) = 0;
  virtual void LogEvent(const std::string& name, const Params& params) = 0;
};

// ---- remote configuration ----------------------------------------------------------
// A remote value as the client holds it: a JSON scalar, read by type.
struct RemoteValue {
  Json value;  // null when the key has no value at all
  bool present() const { return !value.is_null(); }
  // nullopt when the value cannot be read as that type.
  std::optional<int64_t> AsLong() const;
  std::optional<bool> AsBool() const;
  std::optional<double> AsDouble() const;
  std::optional<std::string> AsString() const;
};

class RemoteConfigClient {
 public:
  virtual ~RemoteConfigClient() = default;
  using Done = std::function<void(bool ok)>;
  virtual void SetDefaults(std::map<std::string, Json> defaults, Done done) = 0;
  // Fetches unless a fetched copy younger than `maxAgeSeconds` is kept.
  virtual void Fetch(double maxAgeSeconds, Done done) = 0;
  // Makes the fetched values the active ones (and keeps them for the next start).
  virtual void Activate(Done done) = 0;
  // The active value, else the default, else null.
  virtual RemoteValue GetValue(const std::string& key) const = 0;
};

// ---- ad networks --------------------------------------------------------------------
// The formats a network can serve, in the order of the layer's own format names.
enum class AdUnitFormat { Banner, MedRect, AppOpen, Interstitial, Rewarded, RewardedInterstitial };
constexpr int kAdUnitFormats = 6;
// Names in the services file.
const char* AdUnitFormatKey(AdUnitFormat f);
// Names a network reports in its ad information ("BANNER", "MREC", ...).
const char* AdUnitFormatLabel(AdUnitFormat f);
bool IsFullScreen(AdUnitFormat f);

// What a paid event carries, in both networks' forms.
struct AdPaidValue {
  int64_t valueMicros = 0;   // AdMob: the value in micros of the currency
  std::string currencyCode;  // AdMob: the currency code
  double revenue = 0;        // MAX: the revenue in US dollars
  std::string networkName;   // MAX: the mediated network
  std::string adUnitId;      // MAX: the unit id
  std::string adFormat;      // MAX: the format label
  std::string placement;
};

using AdId = uint32_t;

// Per-ad events; any may be left empty.
struct AdListener {
  std::function<void(AdId)> loaded;
  std::function<void(AdId, const std::string& error)> loadFailed;
  std::function<void(AdId)> displayed;
  std::function<void(AdId)> impression;
  std::function<void(AdId, const AdPaidValue& info)> clicked;
  std::function<void(AdId)> closed;
  std::function<void(AdId, const std::string& error)> showFailed;
  std::function<void(AdId, const AdPaidValue&)> paid;
  std::function<void(AdId)> rewarded;
};

// Where a banner goes: the network's own position code, its size in density
// pixels, and the look the network was asked for.
struct BannerLayout {
  int position = 0;
  int widthDp = 320, heightDp = 50;
  bool adaptive = false;
  bool blackBackground = false;
  std::string collapsible;  // "", "top" or "bottom"
};

struct AdRequest {
  std::string unitId;
  BannerLayout banner;  // banners and medium rectangles
  // Tagged for a child audience (child-directed, under the age of consent): a
  // request for a child is never personalised, whatever a grown-up answered.
  bool childDirected = KidsProfile::Current().ChildDirectedAds();
  bool nonPersonalised = KidsProfile::Current().ChildDirectedAds();
};

struct AdNetworkInit {
  std::string sdkKey;
  std::string userId;
  bool ageRestricted = false;
  bool doNotSell = false;
  bool hasUserConsent = false;
  // The device's advertising identifier may be read.
  bool advertisingId = true;
  // Every ad is for a child (child-directed, under the age of consent), rated
  // for general audiences at most ("G"; empty: no cap).
  bool childDirected = false;
  std::string maxAdContentRating;
};

// Which position codes a network speaks.
enum class PositionCodes { AdMob, Max };

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual const std::string& name() const = 0;
  virtual PositionCodes positionCodes() const = 0;
  virtual void Initialize(const AdNetworkInit& init, std::function<void()> done) = 0;
  virtual bool initialized() const = 0;
  // Starts loading one ad. A banner or medium rectangle goes on screen at its
  // layout as soon as it has loaded. Returns the ad's id (never 0).
  virtual AdId Load(AdUnitFormat format, const AdRequest& request, AdListener listener) = 0;
  virtual bool IsReady(AdId id) const = 0;
  // Shows a loaded full-screen ad; false when it is not ready.
  virtual bool Show(AdId id, const std::string& placement) = 0;
  // Removes the ad (from the screen too) and drops its pending events.
  virtual void Destroy(AdId id) = 0;
  virtual void OpenDebugger() = 0;
};

// "abcd…wxyz (40 chars)": how a secret appears in a log line.
std::string MaskSecret(const std::string& secret);

}  // namespace ht::services
