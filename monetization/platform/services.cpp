/*
 * Owns the service clients of one engine and gives their callbacks a main-thread place to run.
 * Settings travel from a file through LoadFile and Configure to Build, which makes the clients
 * anew; the remote-configuration client waits for its first use. Worker threads hand results in
 * through Post, under a mutex, while timers added with After are kept sorted without one and so
 * belong to the main thread. Pump, called in the Input phase, runs posted callbacks, then due
 * timers, then refreshes reachability if needed and ticks the ad display.
 */
#include "monetization/platform/services.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"
#include "monetization/platform/ad_display.h"
#include "monetization/platform/analytics_file.h"
#include "monetization/platform/remote_config.h"
#include "monetization/platform/simulated.h"
#include "monetization/platform/simulation.h"

namespace ht::services {
namespace {

std::string& FileChoice() {
  static std::string path;
  return path;
}
std::string& DataChoice() {
  static std::string dir;
  return dir;
}

// Owns the hub of one engine and pumps it before the frame's updates.
class ServicesSubsystem : public Subsystem {
 public:
  void OnPhase(FramePhase phase) override {
    if (phase == FramePhase::Input && hub) hub->Pump();
  }
  std::unique_ptr<Services> hub;
};
HT_SUBSYSTEM(ServicesSubsystem, 130);

}  // namespace

Services::Services() {
  epoch_ =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  unscaledAtStart_ = Engine::TryGet() ? Engine::Get().unscaledTime() : 0;
  Build();
}

// Left to the default order, the posted list and its mutex, declared after these clients, would be
// destroyed before them, while a worker could still call Post.
Services::~Services() {
  // Clients with worker threads hand results over through this hub: they go first.
  remote_.reset();
  analytics_.reset();
  admob_.reset();
  max_.reset();
  display_.reset();
}

Services* Services::TryGet() {
  Engine* e = Engine::TryGet();
  if (!e) return nullptr;
  auto* sub = e->GetSubsystem<ServicesSubsystem>();
  return sub ? sub->hub.get() : nullptr;
}

Services& Services::Get() {
  auto* sub = Engine::Get().GetSubsystem<ServicesSubsystem>();
  if (!sub->hub) {
    sub->hub = std::make_unique<Services>();
    sub->hub->LoadFile(FileChoice());
  }
  return *sub->hub;
}

void Services::SetServicesFile(std::string path) {
  FileChoice() = std::move(path);
}
const std::string& Services::servicesFile() {
  return FileChoice();
}
void Services::SetDataDir(std::string dir) {
  DataChoice() = std::move(dir);
}
const std::string& Services::dataDir() {
  return DataChoice();
}

std::string Services::DefaultDataDir() {
  // Relative XDG paths are invalid by the XDG rules and are ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/happyteeth";
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] ? home : ".") + "/.local/share/happyteeth";
}

std::string Services::ShippedFile() {
  std::string root = Engine::TryGet() ? Engine::Get().assetRoot() : std::string();
  if (root.empty()) {
    const char* env = std::getenv("HT_ASSETS");
    root = env && env[0] ? env : HT_SOURCE_DIR "/assets";
  }
  return root + "/services.json";
}

// A refused file contributes nothing, not even its sound sections; the shipped file is then tried,
// and after it the built-in defaults. A path equal to the shipped one skips the first step, so a
// bad file is not read and reported twice.
void Services::LoadFile(const std::string& path) {
  std::string shipped = ShippedFile();
  if (!path.empty() && path != shipped) {
    ServicesParse p = LoadServicesFile(path);
    if (p.ok()) {
      Log::Info("Services: simulated clients from " + path);
      Configure(std::move(p.settings));
      return;
    }
    for (const auto& e : p.errors) Log::Error(e);
    Log::Error(path + ": refused; the services run on the shipped defaults of " + shipped);
  }
  ServicesParse p = LoadServicesFile(shipped);
  if (!p.ok()) {
    for (const auto& e : p.errors) Log::Error(e);
    Log::Error(shipped + ": refused; the services run on their built-in defaults");
    Configure(ServicesSettings());
    return;
  }
  Configure(std::move(p.settings));
}

void Services::Configure(ServicesSettings settings) {
  settings_ = std::move(settings);
  Build();
}

void Services::Build() {
  remote_.reset();
  analytics_.reset();
  admob_.reset();
  max_.reset();
  // A timer may hold a pointer to the client that set it, as the simulated fetch does, so pending
  // timers go with the old clients.
  timers_.clear();
  if (!display_) display_ = std::make_unique<AdDisplay>();
  const auto& s = settings_;
  consent_ = std::make_unique<SimulatedConsent>(*this, s.Get<ConsentSection>());
  reachability_ = std::make_unique<SimulatedReachability>(s.Get<ReachabilitySection>());
  onlineCheckedAt_ = -1;
  const std::string& data = dataDir();
  analytics_ = std::make_unique<AnalyticsFile>(*this, s.Get<AnalyticsSection>(),
                                               data.empty() ? "" : data + "/analytics.jsonl");
  double close = s.Get<FullScreenAdSection>().closeAfter;
  const auto& nets = s.Get<AdNetworksSection>();
  admob_ =
      std::make_unique<SimulatedAdNetwork>(*this, "AdMob", PositionCodes::AdMob, nets.admob, close);
  max_ = std::make_unique<SimulatedAdNetwork>(*this, "MAX", PositionCodes::Max, nets.max, close);
}

AnalyticsClient& Services::analytics() {
  return *analytics_;
}

RemoteConfigClient& Services::remoteConfig() {
  // Made late so that a URL set after the hub exists still counts. A URL in the settings wins over
  // that one, and Configure drops the client, so the choice is then made again.
  if (!remote_) {
    const auto& rc = settings_.Get<RemoteConfigSection>();
    const std::string& data = dataDir();
    std::string cache = data.empty() ? "" : data + "/remote_config.json";
    std::string url = !rc.url.empty() ? rc.url : remoteUrl_;
    if (!url.empty())
      remote_ = std::make_unique<HttpRemoteConfig>(*this, cache, url, rc.timeout);
    else
      remote_ = std::make_unique<SimulatedRemoteConfig>(*this, cache, rc);
  }
  return *remote_;
}

bool Services::CheckOnline() {
  bool online = reachability_->IsReachable();
  onlineForWorkers_.store(online, std::memory_order_release);
  onlineCheckedAt_ = unscaledNow();
  return online;
}

bool NetworkReachable() {
  if (!Engine::TryGet()) return true;
  return Services::Get().CheckOnline();
}

bool NetworkReachableLately() {
  Services* hub = Services::TryGet();
  return hub ? hub->onlineForWorkers() : true;
}

void Services::Post(std::function<void()> f) {
  std::lock_guard<std::mutex> lock(postedMutex_);
  posted_.push_back(std::move(f));
  // Set while the lock is held: Pump clears the flag under the same lock as its swap, so a post
  // made just after cannot lose its signal.
  anyPosted_.store(true, std::memory_order_release);
}

void Services::After(double seconds, std::function<void()> f) {
  // Negative delays count as 0. The sequence number settles ties: two calls at time 10 with a
  // delay of 2 are both due at 12 and run in the order they were made.
  Timer t{unscaledNow() + std::max(0.0, seconds), ++seq_, std::move(f)};
  auto at = std::upper_bound(timers_.begin(), timers_.end(), t, [](const Timer& a, const Timer& b) {
    return a.due < b.due || (a.due == b.due && a.seq < b.seq);
  });
  timers_.insert(at, std::move(t));
}

double Services::unscaledNow() const {
  return Engine::TryGet() ? Engine::Get().unscaledTime() : 0;
}

double Services::Now() const {
  // With epoch_ 1000, a start at 5 and unscaled time 8, this gives 1003; later changes to the
  // system clock do not show.
  return epoch_ + (unscaledNow() - unscaledAtStart_);
}

void Services::Pump() {
  if (anyPosted_.load(std::memory_order_acquire)) {
    {
      std::lock_guard<std::mutex> lock(postedMutex_);
      // Swapping lets callbacks run without the lock, so they may call Post; what they add waits
      // for the next pump. Callbacks must not call Pump, which would swap running_ during the loop
      // below.
      running_.swap(posted_);
      anyPosted_.store(false, std::memory_order_relaxed);
    }
    for (auto& f : running_) f();
    running_.clear();
  }
  double now = unscaledNow();
  // Timers added while these run wait for the next pump, even with no delay.
  if (!timers_.empty() && timers_.front().due <= now + kClockTolerance) {
    size_t n = 0;
    while (n < timers_.size() && timers_[n].due <= now + kClockTolerance) ++n;
    due_.clear();
    // The due timers are moved out first because a callback may call After, which inserts into
    // timers_ and would shift what is being walked.
    for (size_t i = 0; i < n; ++i) due_.push_back(std::move(timers_[i]));
    timers_.erase(timers_.begin(), timers_.begin() + long(n));
    for (auto& t : due_) t.f();
    due_.clear();
  }
  // Listing the interfaces is a system call: once a second is enough for workers.
  if (onlineCheckedAt_ < 0 || now - onlineCheckedAt_ >= 1.0) CheckOnline();
  display_->Tick(now);
}

}  // namespace ht::services
