// The store, notification and attribution clients of one engine, and the
// services file's sections that drive their simulated forms:
//
//   "review":        {"available": true, "prepareDelay": 0.3, "prepareError": "",
//                     "launchDelay": 0.5, "launchError": "", "storePage": ""},
//   "update":        {"available": false, "checkDelay": 0.3, "checkError": "",
//                     "stalenessDays": 0, "priority": 0, "downloadSeconds": 3,
//                     "downloadError": "", "completeError": ""},
//   "notifications": {"permissionGranted": true, "desktop": true},
//   "attribution":   {"writeFile": true}
//
// Errors name the store's own error codes ("ERROR_API_NOT_AVAILABLE"...). The
// clients are made on first use from the hub's settings, with the notification
// schedule and the attribution file in the hub's data folder.
#pragma once
#include <memory>
#include <string>

#include "monetization/platform/attribution_client.h"
#include "monetization/platform/notification_client.h"
#include "monetization/platform/services_file.h"
#include "monetization/platform/store_clients.h"

namespace ht::services {

struct ReviewSection {
  static constexpr const char* kName = "review";
  SimReviewConfig config;
  void Read(SectionReader& r);
};

struct UpdateSection {
  static constexpr const char* kName = "update";
  SimUpdateConfig config;
  void Read(SectionReader& r);
};

struct NotificationsSection {
  static constexpr const char* kName = "notifications";
  bool permissionGranted = true;
  // Show due reminders through the desktop's notification service (windowed runs).
  bool desktop = true;
  void Read(SectionReader& r);
};

struct AttributionSection {
  static constexpr const char* kName = "attribution";
  bool writeFile = true;
  void Read(SectionReader& r);
};

struct RestClients {
  std::unique_ptr<ReviewClient> review;
  std::unique_ptr<AppUpdateClient> update;
  std::unique_ptr<NotificationClient> notifications;
  std::unique_ptr<AttributionClient> attribution;
};

// Simulated clients from `settings`: the notification schedule in `dataFolder`,
// the attribution records in `dataFolder`/attribution.jsonl (empty folder:
// nothing written). `desktop` lets a due reminder reach the desktop's service.
RestClients MakeSimulatedClients(const ServicesSettings& settings, const std::string& dataFolder,
                                 bool desktop);

// The current engine's clients, made on first use (and again when the hub's
// settings changed source).
RestClients& Clients();
// Replaces the current engine's clients (tests).
void InstallClients(RestClients clients);

}  // namespace ht::services
