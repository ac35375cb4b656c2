// The simulated clients: consent form, reachability and both ad networks, each
// driven by its section of the services file (simulation.h).
#pragma once
#include <map>
#include <string>

#include "monetization/platform/clients.h"
#include "monetization/platform/simulation.h"

namespace ht::services {

class Services;

class SimulatedConsent : public ConsentClient {
 public:
  SimulatedConsent(Services& hub, ConsentSection s) : hub_(hub), s_(std::move(s)) {}
  void RequestInfoUpdate(bool underAgeOfConsent, Done done) override;
  void LoadAndShowConsentFormIfRequired(Done done) override;
  bool CanRequestAds() const override { return canRequest_; }

 private:
  Services& hub_;
  ConsentSection s_;
  bool canRequest_ = false;
};

// The file's answer when it gives one, else the device's own.
class SimulatedReachability : public Reachability {
 public:
  explicit SimulatedReachability(ReachabilitySection s) : s_(s) {}
  bool IsReachable() const override;

 private:
  ReachabilitySection s_;
};

class SimulatedAdNetwork : public AdNetwork {
 public:
  SimulatedAdNetwork(Services& hub, std::string name, PositionCodes codes, NetworkSim sim,
                     double defaultCloseAfter);
  const std::string& name() const override { return name_; }
  PositionCodes positionCodes() const override { return codes_; }
  void Initialize(const AdNetworkInit& init, std::function<void()> done) override;
  bool initialized() const override { return initialized_; }
  AdId Load(AdUnitFormat format, const AdRequest& request, AdListener listener) override;
  bool IsReady(AdId id) const override;
  bool Show(AdId id, const std::string& placement) override;
  void Destroy(AdId id) override;
  void OpenDebugger() override;
  // What the network was last started and asked with.
  const AdNetworkInit& lastInit() const { return init_; }
  const AdRequest& lastRequest() const { return lastRequest_; }

 private:
  enum class State { Loading, Loaded, Failed, Showing, Spent };
  struct Ad {
    AdUnitFormat format;
    AdRequest request;
    AdListener listener;
    State state = State::Loading;
    std::string placement;
  };
  Ad* Find(AdId id);
  // Runs `f` for the ad after `seconds`, if the ad still exists then.
  void Later(AdId id, double seconds, std::function<void(Ad&)> f);
  AdPaidValue PaidFor(const Ad& ad) const;
  void Closed(AdId id);

  Services& hub_;
  std::string name_;
  PositionCodes codes_;
  NetworkSim sim_;
  double defaultCloseAfter_;
  AdNetworkInit init_;
  AdRequest lastRequest_;
  bool initialized_ = false;
  bool initializing_ = false;
  std::vector<std::function<void()>> initWaiters_;
  std::map<AdId, Ad> ads_;
  AdId next_ = 1;
};

}  // namespace ht::services
