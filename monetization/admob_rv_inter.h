// AdMob rewarded interstitials: one kept loaded, shown on request; the game's
// completion callback runs in the frame after a close with a reward, the
// failure callback after a close without one or when nothing could be shown.
// Every close and failure reloads after 2, 4, ... 64 s.
#pragma once
#include <functional>
#include <string>

#include "engine/behaviour.h"
#include "monetization/platform/clients.h"

namespace ht {

class AdmobRVInter : public Behaviour {
 public:
  static AdmobRVInter* Instance();

  services::AdId _rewardedInterstitialAd = 0;
  std::function<void()> rvCompletedCallBack, rvFailedCallBack;
  bool adRewarded = false;
  bool adCompleted = false, adFailed = false, invokeLoadCall = false;
  int retryAttempt = 0;
  double retryDelay = 0;

  void loadAdmobRVInter();
  void invokeLoadAd();
  bool isRewardedIntertitialAvailable();
  void showAdmobRVInter(const std::string& placeHolderName,
                        std::function<void()> rewardedAdCompleted,
                        std::function<void()> rewardedFailedCallback);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  services::AdListener Handlers();
};

}  // namespace ht
