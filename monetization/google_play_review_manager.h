// The store's review prompt: prepared once per run when the manager starts its
// services, launched at most once per run (the prepared flow is spent by a
// launch or an error).
#pragma once
#include <memory>
#include <optional>

#include "engine/behaviour.h"
#include "monetization/platform/store_clients.h"

namespace ht {

class GooglePlayReviewManager : public Behaviour {
 public:
  // The review found by type on first use (null when none is loaded).
  static GooglePlayReviewManager* Instance();

  bool EnableInAppReview = true;

  void loadData();
  bool ShowRateUsDialog();

  bool hasReviewManager() const { return _reviewManager != nullptr; }
  bool hasReviewInfo() const { return _playReviewInfo.has_value(); }

  void OnDestroy() override;

 private:
  Routine RequestReviewE();
  Routine LaunchReviewE();

  services::ReviewClient* _reviewManager = nullptr;
  std::optional<services::PlayReviewInfo> _playReviewInfo;
};

}  // namespace ht
