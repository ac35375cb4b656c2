#include "monetization/platform/store_clients.h"

#include "engine/log.h"
#include "monetization/platform/clients.h"
#include "monetization/platform/link_out.h"

namespace ht::services {

StoreTaskPtr SimulatedReviewClient::RequestReviewFlow(
    std::shared_ptr<std::optional<PlayReviewInfo>> info) {
  std::string error = config_.prepareError;
  if (error.empty() && !config_.available) error = "ReviewUnavailable";
  if (error.empty() && info) *info = PlayReviewInfo{config_.storePage};
  return StoreTask::After(config_.prepareSeconds, error);
}

StoreTaskPtr SimulatedReviewClient::LaunchReviewFlow(const PlayReviewInfo& info) {
  ++launches_;
  if (!config_.launchError.empty())
    return StoreTask::After(config_.launchSeconds, config_.launchError);
  // The desktop has no review prompt of its own: the store page stands in for it.
  // A store page is a link out, so it goes where every link out goes.
  if (!info.storePage.empty()) {
    if (const LinkOut& out = GetLinkOut(); out.open)
      out.open(info.storePage, "the store review");
    else
      Log::Warning("services: the game gave no way out to open " + info.storePage);
  }
  return StoreTask::After(config_.launchSeconds);
}

StoreTaskPtr SimulatedAppUpdateClient::GetAppUpdateInfo(std::shared_ptr<AppUpdateInfo> info) {
  // The store answers from its server: offline there is nothing to learn.
  if (!NetworkReachable()) return StoreTask::After(config_.checkSeconds, kStoreNoConnection);
  if (info && config_.checkError.empty())
    *info = AppUpdateInfo{config_.available, config_.stalenessDays, config_.priority};
  return StoreTask::After(config_.checkSeconds, config_.checkError);
}

StoreTaskPtr SimulatedAppUpdateClient::StartUpdate(const AppUpdateInfo& info,
                                                   const AppUpdateOptions&) {
  if (!info.updateAvailable) return StoreTask::After(0, "ERROR_UPDATE_UNAVAILABLE");
  if (!NetworkReachable()) {
    downloaded_ = false;
    return StoreTask::After(0, kStoreNoConnection);
  }
  downloaded_ = config_.downloadError.empty();
  return StoreTask::After(config_.downloadSeconds, config_.downloadError);
}

StoreTaskPtr SimulatedAppUpdateClient::CompleteUpdate() {
  if (!downloaded_) return StoreTask::After(0, "ERROR_DOWNLOAD_NOT_PRESENT");
  if (!config_.completeError.empty()) return StoreTask::After(0.2, config_.completeError);
  Log::Info("AppUpdate: the downloaded update is installed and runs from the next start");
  return StoreTask::After(0.2);
}

}  // namespace ht::services
