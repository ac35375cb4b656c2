/*
 * Reads four sections of the services file and turns them into one engine's set of simulated
 * clients. Each Read fills a struct held in the hub's settings, and MakeSimulatedClients builds
 * new client objects from those structs. Clients() keeps the finished set in an engine subsystem
 * and builds it again when the settings' source string differs from the one it was built from.
 */
#include "monetization/platform/services_rest.h"

#include "engine/engine.h"
#include "monetization/platform/link_out.h"
#include "monetization/platform/services.h"

namespace ht::services {

void ReviewSection::Read(SectionReader& r) {
  r.Bool("available", config.available);
  r.Number("prepareDelay", config.prepareSeconds, 0, 60);
  r.String("prepareError", config.prepareError);
  r.Number("launchDelay", config.launchSeconds, 0, 60);
  r.String("launchError", config.launchError);
  r.String("storePage", config.storePage);
}

void UpdateSection::Read(SectionReader& r) {
  r.Bool("available", config.available);
  r.Number("checkDelay", config.checkSeconds, 0, 60);
  r.String("checkError", config.checkError);
  r.Int("stalenessDays", config.stalenessDays, 0, 10000);
  r.Int("priority", config.priority, 0, 5);
  r.Number("downloadSeconds", config.downloadSeconds, 0, 3600);
  r.String("downloadError", config.downloadError);
  r.String("completeError", config.completeError);
}

void NotificationsSection::Read(SectionReader& r) {
  r.Bool("permissionGranted", permissionGranted);
  r.Bool("desktop", desktop);
}

void AttributionSection::Read(SectionReader& r) {
  r.Bool("writeFile", writeFile);
}

// Runs at static initialisation and sets the slot index that Get<ReviewSection>() uses; without it
// the index would stay at -1.
HT_SERVICES_SECTION(ReviewSection);
HT_SERVICES_SECTION(UpdateSection);
HT_SERVICES_SECTION(NotificationsSection);
HT_SERVICES_SECTION(AttributionSection);

namespace {

// Holds one engine's clients, so each engine (each test) starts afresh.
class RestClientsSubsystem : public Subsystem {
 public:
  RestClients clients;
  // Needed beside source, because built-in defaults also have an empty source and would look like
  // clients already made.
  bool made = false;
  std::string source;
};
HT_SUBSYSTEM(RestClientsSubsystem, 131);

}  // namespace

RestClients MakeSimulatedClients(const ServicesSettings& settings, const std::string& dataFolder,
                                 bool desktop) {
  RestClients c;
  SimReviewConfig review = settings.Get<ReviewSection>().config;
  // Fills the gap in a local copy, so the settings themselves keep the empty value.
  if (review.storePage.empty()) review.storePage = GetLinkOut().thisAppPage;
  c.review = std::make_unique<SimulatedReviewClient>(review);
  c.update = std::make_unique<SimulatedAppUpdateClient>(settings.Get<UpdateSection>().config);
  const auto& n = settings.Get<NotificationsSection>();
  c.notifications = std::make_unique<RecordingNotificationClient>(
      dataFolder, n.permissionGranted,
      desktop && n.desktop ? MakeDesktopNotificationPresenter("Happy Teeth") : nullptr);
  // Without the folder check an empty dataFolder would give "/attribution.jsonl", a path at the
  // filesystem root.
  c.attribution = std::make_unique<JsonLinesAttributionClient>(
      settings.Get<AttributionSection>().writeFile && !dataFolder.empty()
          ? dataFolder + "/attribution.jsonl"
          : std::string());
  return c;
}

RestClients& Clients() {
  auto* sub = Engine::Get().GetSubsystem<RestClientsSubsystem>();
  Services& hub = Services::Get();
  // Only a new source triggers a rebuild, not an edit under the same source. Rebuilding destroys
  // the old clients, so callers should not keep pointers to them.
  if (!sub->made || sub->source != hub.settings().source) {
    sub->clients =
        MakeSimulatedClients(hub.settings(), Services::dataDir(), !Engine::Get().config().headless);
    sub->made = true;
    sub->source = hub.settings().source;
  }
  return sub->clients;
}

void InstallClients(RestClients clients) {
  auto* sub = Engine::Get().GetSubsystem<RestClientsSubsystem>();
  sub->clients = std::move(clients);
  sub->made = true;
  // Recording the current source stops the next Clients() call from replacing the installed set.
  sub->source = Services::Get().settings().source;
}

}  // namespace ht::services
