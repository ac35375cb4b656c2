// How the layer's own parts log, send analytics events and hold return-to-app
// ads off: through the manager, so one switch silences the layer and every event
// lands in the same sink. Each does nothing when no manager is loaded.
#pragma once
#include <string>

namespace ht::layer {

void Log(const std::string& msg);
void Event(const std::string& name);
// The manager's temporary open-ad pause and its 15 s release.
void PauseOpenAds();
void ReleaseOpenAdsPause();
// The manager's test mode (attribution logs in debug mode while it is on).
bool TestMode();

}  // namespace ht::layer
