// Rewarded videos from the network that the manager's areRewardedAdmob names:
// one kept loaded, shown on request with the game's two callbacks. The reward
// is handed to the game only when the network says the video was watched to
// its end; a video closed early pays nothing, and one that cannot be shown
// tells the game through the failure callback.
#pragma once
#include <functional>

#include "engine/behaviour.h"
#include "monetization/platform/clients.h"

namespace ht {

class RVManager : public Behaviour {
 public:
  static RVManager* Instance();

  std::function<void()> rewardedVideoAdCallbackAction;
  bool rewardedVideoAdisCompleted = false;
  bool rewardedVideoAdClosed = false;
  int retryAttempt = 0;
  double retryDelay = 0;
  services::AdId rewardedVideoAd = 0;

  void loadRewardedVideoAds();
  void loadAdmobRewardedAds();
  bool isRewardedVideoAdAvailable();
  void showRewardedVideoAds(std::function<void()> rewardedAdCompleted,
                            std::function<void()> rewardedFailedCallback);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  services::AdListener AdmobHandlers();
  services::AdListener MaxHandlers();
  void Closed(bool admob);
  void Paid(bool admob, const services::AdPaidValue& v);
  void ShowFailed();
  std::function<void()> failedCallback_;
  // MAX handlers are subscribed at start only when MAX serves rewarded videos then.
  bool maxSubscribed_ = false;
  services::AdId maxAd_ = 0;
};

}  // namespace ht
