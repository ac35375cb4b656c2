// The core sections of the services file and the simulated clients they drive.
//
//   {
//     "consent":      {"required": true, "adsAllowed": true, "formError": "",
//                      "updateError": "", "delay": 0.3},
//     "reachability": {"reachable": true},          // absent: ask the device
//     "analytics":    {"ready": true, "status": "Available", "checkDelay": 0.2,
//                      "uploadURL": "", "uploadBatch": 20, "uploadInterval": 30},
//     "remoteConfig": {"fetch": "ok", "fetchDelay": 0.5, "activateFails": false,
//                      "url": "", "timeout": 10, "values": {"SDK_adTimerInter": 30}},
//     "fullScreenAds": {"closeAfter": 3},
//     "adNetworks": {
//       "AdMob": {"initDelay": 0.2, "formats": {
//         "appOpen": {"fill": true, "loadDelay": 1, "showFails": false, "click": false,
//                     "paidValue": 0.002, "currency": "USD", "networkName": "AdMob",
//                     "reward": true, "closeAfter": 3}, ...}},
//       "MAX": {...}}
//   }
//
// Format names: appOpen, banner, bigBanner, interstitial, rewarded,
// rewardedInterstitial. Delays are seconds of unscaled time.
//
// Beside them, "kidsProfile": {"enabled": false, "nonPersonalisedOnly": true,
// "maxCloseSeconds": 5, "levelStartSeconds": 10} turns the children's-store
// rules on (monetization/kids_profile.h), as the manager's KidsStoreProfile does.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "monetization/platform/clients.h"
#include "monetization/platform/services_file.h"

namespace ht::services {

struct ConsentSection {
  static constexpr const char* kName = "consent";
  bool required = true;
  bool adsAllowed = true;
  std::string formError;
  std::string updateError;
  double delay = 0.3;
  void Read(SectionReader& r);
};

struct ReachabilitySection {
  static constexpr const char* kName = "reachability";
  std::optional<bool> reachable;
  void Read(SectionReader& r);
};

struct AnalyticsSection {
  static constexpr const char* kName = "analytics";
  bool ready = true;
  std::string status = "Available";
  double checkDelay = 0.2;
  std::string uploadURL;
  int uploadBatch = 20;
  double uploadInterval = 30;
  void Read(SectionReader& r);
};

struct RemoteConfigSection {
  static constexpr const char* kName = "remoteConfig";
  std::string fetch = "ok";  // "ok" or "fail"
  double fetchDelay = 0.5;
  bool activateFails = false;
  std::string url;      // set: fetched over HTTP(S) instead of simulated
  double timeout = 10;  // seconds, HTTP only
  std::vector<std::pair<std::string, Json>> values;
  void Read(SectionReader& r);
};

struct FullScreenAdSection {
  static constexpr const char* kName = "fullScreenAds";
  double closeAfter = 3;
  void Read(SectionReader& r);
};

struct FormatSim {
  bool fill = true;
  double loadDelay = 1;
  bool showFails = false;
  bool click = false;
  double paidValue = 0.002;
  std::string currency = "USD";
  std::string networkName;  // empty: the network's own name
  // Rewarded formats, headless: the player watches to the end (true) or skips
  // halfway (false). In a window the player decides with the close button.
  bool reward = true;
  std::optional<double> closeAfter;
};

struct NetworkSim {
  double initDelay = 0.2;
  std::array<FormatSim, kAdUnitFormats> formats;
  const FormatSim& format(AdUnitFormat f) const { return formats[size_t(f)]; }
};

struct AdNetworksSection {
  static constexpr const char* kName = "adNetworks";
  NetworkSim admob, max;
  void Read(SectionReader& r);
};

}  // namespace ht::services
