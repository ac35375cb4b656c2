// The store's review prompt and its app-update service, as the services layer
// needs them. Neither exists on the desktop: the simulated clients here answer
// from the services file, and the desktop review opens the game's store page.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "monetization/platform/store_task.h"

namespace ht::services {

// The simulated store's error when the device has no connection: a check or a
// download needs the store's server.
constexpr const char* kStoreNoConnection = "ERROR_NO_NETWORK";

// A prepared review flow; good for one launch.
struct PlayReviewInfo {
  std::string storePage;
};

class ReviewClient {
 public:
  virtual ~ReviewClient() = default;
  // Prepares a review flow; `info` is filled when the task succeeds.
  virtual StoreTaskPtr RequestReviewFlow(std::shared_ptr<std::optional<PlayReviewInfo>> info) = 0;
  virtual StoreTaskPtr LaunchReviewFlow(const PlayReviewInfo& info) = 0;
};

struct AppUpdateInfo {
  bool updateAvailable = false;
  int clientVersionStalenessDays = 0;
  int updatePriority = 0;
};

struct AppUpdateOptions {
  bool flexible = true;
  bool allowAssetPackDeletion = false;
};

class AppUpdateClient {
 public:
  virtual ~AppUpdateClient() = default;
  virtual StoreTaskPtr GetAppUpdateInfo(std::shared_ptr<AppUpdateInfo> info) = 0;
  // The download; its progress is the download's.
  virtual StoreTaskPtr StartUpdate(const AppUpdateInfo& info, const AppUpdateOptions& options) = 0;
  // Installs a downloaded update. On a phone a success restarts the app and the
  // task never finishes; here a success finishes with no error.
  virtual StoreTaskPtr CompleteUpdate() = 0;
};

// What the simulated review client answers (the services file's "review" section).
struct SimReviewConfig {
  bool available = true;        // false: preparing fails with "ReviewUnavailable"
  double prepareSeconds = 0.3;  // time to prepare a flow
  std::string prepareError;     // a named preparation error
  std::string launchError;      // a named launch error
  double launchSeconds = 0.5;   // time the prompt is up
  std::string storePage;        // opened on the desktop when a flow is launched
};

// What the simulated update client answers (the services file's "update" section).
struct SimUpdateConfig {
  bool available = false;
  std::string checkError;
  double checkSeconds = 0.3;
  int stalenessDays = 0;
  int priority = 0;
  double downloadSeconds = 3;
  std::string downloadError;
  std::string completeError;
};

class SimulatedReviewClient : public ReviewClient {
 public:
  explicit SimulatedReviewClient(SimReviewConfig config) : config_(std::move(config)) {}
  StoreTaskPtr RequestReviewFlow(std::shared_ptr<std::optional<PlayReviewInfo>> info) override;
  StoreTaskPtr LaunchReviewFlow(const PlayReviewInfo& info) override;
  const SimReviewConfig& config() const { return config_; }
  int launches() const { return launches_; }

 private:
  SimReviewConfig config_;
  int launches_ = 0;
};

class SimulatedAppUpdateClient : public AppUpdateClient {
 public:
  explicit SimulatedAppUpdateClient(SimUpdateConfig config) : config_(std::move(config)) {}
  StoreTaskPtr GetAppUpdateInfo(std::shared_ptr<AppUpdateInfo> info) override;
  StoreTaskPtr StartUpdate(const AppUpdateInfo& info, const AppUpdateOptions& options) override;
  StoreTaskPtr CompleteUpdate() override;
  const SimUpdateConfig& config() const { return config_; }

 private:
  SimUpdateConfig config_;
  bool downloaded_ = false;
};

}  // namespace ht::services
