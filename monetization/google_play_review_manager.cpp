/*
 * Prepares the store's review flow ahead of time and launches it later on request. Both halves are
 * coroutines that poll a store task once a frame: the first leaves the review info in a member,
 * the second takes it out. A launch can therefore start only after loadData's request has
 * succeeded.
 */
#include "monetization/google_play_review_manager.h"

#include "engine/engine.h"
#include "engine/reflect.h"
#include "monetization/layer.h"
#include "monetization/platform/services_rest.h"

namespace ht {

HT_REGISTER(GooglePlayReviewManager) {
  HT_FIELDS(t, EnableInAppReview);
  HT_OPS(t, loadData);
}

namespace {
layer::Known<GooglePlayReviewManager> known;
}

GooglePlayReviewManager* GooglePlayReviewManager::Instance() {
  return known.Get();
}

void GooglePlayReviewManager::OnDestroy() {
  known.Destroyed(this);
}

void GooglePlayReviewManager::loadData() {
  if (EnableInAppReview) StartCoroutine(RequestReviewE(), "RequestReviewE");
}

Routine GooglePlayReviewManager::RequestReviewE() {
  if (!EnableInAppReview) {
    layer::Log("Cannot Show inApp Review its Disabled.");
    co_return;
  }
  _reviewManager = services::Clients().review.get();
  if (!_reviewManager) co_return;
  // Output slot shared with the request; it is read only once the task reports success.
  auto info = std::make_shared<std::optional<services::PlayReviewInfo>>();
  services::StoreTaskPtr request = _reviewManager->RequestReviewFlow(info);
  while (!request->isDone()) co_await NextFrame();
  if (!request->succeeded()) {
    layer::Log("inAppReviewDialog Error While Loading.: " + request->error());
    co_return;
  }
  _playReviewInfo = *info;
}

bool GooglePlayReviewManager::ShowRateUsDialog() {
  if (!EnableInAppReview) {
    layer::Log("Cannot Show inApp Review its Disabled.");
    return false;
  }
  // True means the launch coroutine was started, not that a dialog appeared. A later failure shows
  // up in the log and as an analytics event.
  if (_reviewManager && _playReviewInfo) {
    StartCoroutine(LaunchReviewE(), "LaunchReviewE");
    return true;
  }
  layer::Log(
      "inAppReviewDialog: Review Manager is Null or _playReviewInfo is Null because it has Failed "
      "or Shown once.");
  return false;
}

Routine GooglePlayReviewManager::LaunchReviewE() {
  // Tested again at the point of use, since the dereference below needs a filled optional.
  if (!EnableInAppReview || !_reviewManager || !_playReviewInfo) co_return;
  layer::Log("inAppReviewDialog: Tyring to launch Review Dialog.");
  // Spent the moment it is launched: a second request in this run is refused
  // even while this one is still on screen.
  const services::PlayReviewInfo info = *std::exchange(_playReviewInfo, std::nullopt);
  services::StoreTaskPtr launch = _reviewManager->LaunchReviewFlow(info);
  while (!launch->isDone()) co_await NextFrame();
  if (!launch->succeeded()) {
    layer::Log("inAppReviewDialog Error While Showing..: " + launch->error());
    layer::Event("inAppReviewDialogFailed");
    co_return;
  }
  layer::Log("inAppReviewDialog Showing");
  // The pause has to come before its release, because the release is what ends it.
  layer::PauseOpenAds();
  layer::ReleaseOpenAdsPause();
  layer::Event("inAppReviewDialogShown");
}

}  // namespace ht
