// The services hub of one engine: the settings from the services file, one
// client of each kind, the main-thread hand-over of client results, timers on
// unscaled time, and the layer's UTC clock.
//
// Services::Get() makes the hub on first use (loading the services file given
// with SetServicesFile, else the shipped assets/services.json). A bad file is
// reported with every error naming the file and key, and the shipped defaults
// are used instead. The hub lives in an engine subsystem that pumps it once a
// frame in the Input phase; it goes with its engine.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "monetization/platform/clients.h"
#include "monetization/platform/services_file.h"

namespace ht::services {

class AdDisplay;
class AnalyticsFile;

class Services {
 public:
  Services();
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // The current engine's hub (made on first use); TryGet does not make one.
  static Services& Get();
  static Services* TryGet();

  // Program-wide choices, made before the first scene loads.
  static void SetServicesFile(std::string path);  // "" = the shipped default
  static const std::string& servicesFile();
  // The user's data folder for the analytics file and the remote-values cache;
  // "" keeps both in memory only (tests).
  static void SetDataDir(std::string dir);
  static const std::string& dataDir();
  // $XDG_DATA_HOME/happyteeth, else ~/.local/share/happyteeth.
  static std::string DefaultDataDir();
  // The shipped default file.
  static std::string ShippedFile();

  // Replaces the settings and rebuilds every client (tests; the scenario verb).
  void Configure(services::ServicesSettings settings);
  // Loads `path` (the shipped default when empty, or when `path` is refused).
  void LoadFile(const std::string& path);
  const ServicesSettings& settings() const { return settings_; }

  ConsentClient& consent() { return *consent_; }
  Reachability& reachability() { return *reachability_; }
  AnalyticsClient& analytics();
  AnalyticsFile& analyticsFile() { return *analytics_; }
  // The remote-configuration client: over HTTP(S) when a URL is given here or in
  // the services file, else simulated. Fixed at first use.
  RemoteConfigClient& remoteConfig();
  void SetRemoteConfigUrl(std::string url) { remoteUrl_ = std::move(url); }
  AdNetwork& admob() { return *admob_; }
  AdNetwork& max() { return *max_; }
  AdDisplay& display() { return *display_; }

  // Runs `f` on the main thread at the next pump; callable from any thread.
  void Post(std::function<void()> f);
  // Runs `f` on the main thread once `seconds` of unscaled time have passed.
  void After(double seconds, std::function<void()> f);
  // Runs what is due; called once a frame.
  void Pump();
  // Seconds since the epoch: the wall clock when the hub was made, advanced by
  // the engine's unscaled time (so headless runs and tests are repeatable).
  double Now() const;
  double unscaledNow() const;

  // Reachability as worker threads may read it: refreshed from the main thread
  // by every reachability check and at least once a second by the pump.
  bool onlineForWorkers() const { return onlineForWorkers_.load(std::memory_order_acquire); }
  // Asks the reachability client now (main thread) and refreshes the workers' copy.
  bool CheckOnline();

 private:
  void Build();
  struct Timer {
    double due;
    uint64_t seq;
    std::function<void()> f;
  };
  ServicesSettings settings_;
  std::unique_ptr<ConsentClient> consent_;
  std::unique_ptr<Reachability> reachability_;
  std::unique_ptr<AnalyticsFile> analytics_;
  std::unique_ptr<RemoteConfigClient> remote_;
  std::unique_ptr<AdNetwork> admob_, max_;
  std::unique_ptr<AdDisplay> display_;
  std::string remoteUrl_;
  std::vector<Timer> timers_;  // by due time, then order
  std::vector<Timer> due_;     // scratch
  uint64_t seq_ = 0;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_, running_;
  std::atomic<bool> anyPosted_{false};
  double epoch_ = 0;
  double unscaledAtStart_ = 0;
  std::atomic<bool> onlineForWorkers_{true};
  double onlineCheckedAt_ = -1;
};

}  // namespace ht::services
