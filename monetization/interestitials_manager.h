// Interstitials from the network that the manager's areIntertitialsAdmob names:
// one kept loaded, shown at the game's natural breaks when the interval since
// the last full-screen ad allows, reloaded after every close, reported to
// analytics. MAX load failures retry after 2, 4, ... 64 s.
#pragma once
#include <functional>

#include "engine/behaviour.h"
#include "monetization/platform/clients.h"

namespace ht {

class InterestitialsManager : public Behaviour {
 public:
  static InterestitialsManager* Instance();

  std::function<void()> InterAdClosedCallBack;
  int retryAttempt = 0;
  double retryDelay = 0;
  services::AdId AdmobInterestitialAd = 0;
  bool interAdClosed = false;

  void loadInterestitials();
  void loadAdmobInterAd();
  bool isInterestitialReadyToShow();
  bool ShowInterestitial(std::function<void()> InterestitialAdClosedEvent);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  services::AdListener AdmobHandlers();
  services::AdListener MaxHandlers();
  void Closed(bool admob);
  void Paid(bool admob, const services::AdPaidValue& v);
  // MAX handlers are subscribed at start only when MAX serves interstitials then.
  bool maxSubscribed_ = false;
  services::AdId maxAd_ = 0;
};

}  // namespace ht
