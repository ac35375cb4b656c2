// The manager's share of rating, store review and app update, plugged into its
// facade: the rating dialog offered at its level, the store review prepared and
// launched through its component, and the flexible update's routines, which
// run on the manager's object.
#include <string>

#include "engine/object.h"
#include "engine/prefs.h"
#include "monetization/google_play_review_manager.h"
#include "monetization/layer.h"
#include "monetization/platform/services_rest.h"
#include "monetization/tessivo.h"

namespace ht {

namespace {

// Offers the dialog when the review component is enabled, no rating is stored and the level equals
// UserReviewLevelNo exactly; true means the dialog was switched on. With the start value 3, level
// 4 is refused just as level 2 is.
bool OfferRateUsDialog(int currentGameLevel) {
  Tessivo* t = Tessivo::Instance();
  GooglePlayReviewManager* review = GooglePlayReviewManager::Instance();
  // The review system is that component: without one there is nothing to offer.
  if (!t || !review || !review->EnableInAppReview) {
    layer::Log("Review System is Disabled.");
    return false;
  }
  layer::Log("Review System is Enabled. Starting Review Logic.");
  if (PlayerPrefs::GetInt(Tessivo::USER_HAS_REVIEWED, 0) != 0) {
    layer::Log("Cannot Show Review, Already done by User.");
    return false;
  }
  if (currentGameLevel != t->UserReviewLevelNo) {
    layer::Log("Level Not Matched.Rating Dialog will not be shown.");
    return false;
  }
  layer::Log("Level Matched.Trying to Show Rating Dialog");
  if (GameObject* dialog = t->RateUsDialog.get()) {
    dialog->SetActive(true);
    return true;
  }
  layer::Log("RateUsDialog is not set; no rating dialog to show.");
  return false;
}

// Ends the open-ad pause first, because StartUpdateE leaves it held after a good download, then
// installs. The task is held in a local pointer, so polling it does not touch the manager, which
// may be gone after a frame.
Routine CompleteUpdateE(Ref<Tessivo> self) {
  layer::ReleaseOpenAdsPause();
  Tessivo* t = self.get();
  if (!t || !t->appUpdateManager) co_return;
  services::StoreTaskPtr complete = t->appUpdateManager->CompleteUpdate();
  while (!complete->isDone()) co_await NextFrame();
  if (!complete->succeeded())
    layer::Log("Update Failed with Error: " + complete->error());
  else
    layer::Log("App Update Installed.");
}

// Holds the open-ad pause for the length of the download. It needs the result that CheckForUpdateE
// stored. The simulated client answers a check that found no update with an error, and that ends
// in the failure branch below.
Routine StartUpdateE(Ref<Tessivo> self) {
  Tessivo* t = self.get();
  if (!t || !t->appUpdateManager || !t->appUpdateInfoResult) co_return;
  services::StoreTaskPtr update =
      t->appUpdateManager->StartUpdate(*t->appUpdateInfoResult, t->appUpdateOptions);
  layer::Log("App Update Started.");
  layer::PauseOpenAds();
  while (!update->isDone()) co_await NextFrame();
  if (!update->succeeded()) {
    // Nothing was downloaded: there is nothing to complete, and the pause ends.
    layer::Log("App Update Failed with Error: " + update->error());
    layer::ReleaseOpenAdsPause();
    co_return;
  }
  layer::Log("App Update Finished.");
  // The handle is resolved again because the manager may have been destroyed while the download
  // ran.
  if (Tessivo* again = self.get()) again->StartCoroutine(CompleteUpdateE(self), "CompleteUpdateE");
}

Routine CheckForUpdateE(Ref<Tessivo> self) {
  Tessivo* t = self.get();
  if (!t || !t->appUpdateManager) co_return;
  auto info = std::make_shared<services::AppUpdateInfo>();
  // The client fills `info` through the shared pointer, so its values count only once the task has
  // succeeded.
  services::StoreTaskPtr check = t->appUpdateManager->GetAppUpdateInfo(info);
  while (!check->isDone()) co_await NextFrame();
  // A raw pointer taken before the wait may be stale by now; the handle gives null if the manager
  // is gone.
  t = self.get();
  if (!t) co_return;
  if (!check->succeeded()) {
    layer::Log("App Update Check Failed with Error: " + check->error());
    co_return;
  }
  t->appUpdateInfoResult = info;
  t->appUpdateOptions = services::AppUpdateOptions{true, false};
  layer::Log("App Update Check is Successful.Starting Update Logic with Staneless Days: " +
             std::to_string(info->clientVersionStalenessDays) +
             " and Priroty: " + std::to_string(info->updatePriority));
  t->StartCoroutine(StartUpdateE(self), "StartUpdateE");
}

void StartUpdateCheck() {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  t->appUpdateManager = services::Clients().update.get();
  if (!t->appUpdateManager) return;
  // Restarting drops a check that is still waiting, so only the newest one can go on to
  // StartUpdateE.
  t->StopCoroutine("CheckForUpdateE");
  t->StartCoroutine(CheckForUpdateE(Ref<Tessivo>(t)), "CheckForUpdateE");
}

[[maybe_unused]] const bool kHooked = [] {
  Tessivo::Extensions& e = Tessivo::extensions();
  e.showRateUsDialog = OfferRateUsDialog;
  e.startUpdateCheck = StartUpdateCheck;
  e.preloadReview = [] {
    if (GooglePlayReviewManager* r = GooglePlayReviewManager::Instance()) r->loadData();
  };
  e.showStoreReview = [] {
    if (GooglePlayReviewManager* r = GooglePlayReviewManager::Instance()) r->ShowRateUsDialog();
  };
  e.inAppReviewEnabled = [] {
    GooglePlayReviewManager* r = GooglePlayReviewManager::Instance();
    return r && r->EnableInAppReview;
  };
  e.setInAppReviewEnabled = [](bool on) {
    if (GooglePlayReviewManager* r = GooglePlayReviewManager::Instance()) r->EnableInAppReview = on;
  };
  return true;
}();

}  // namespace

}  // namespace ht
