/*
 * Forwards the layer's logging, events and open-ad pauses to the manager, and picks the ad network
 * by flag. Events and pauses are dropped while no manager exists; choosing a network needs only
 * the services object.
 */
#include "monetization/layer.h"

#include "monetization/platform/services.h"
#include "monetization/tessivo.h"

namespace ht::layer {

void Log(const std::string& msg) {
  Tessivo::Log(msg);
}

void Event(const std::string& name) {
  if (Tessivo* t = Tessivo::Instance()) t->logEvent(name);
}

void PauseOpenAds() {
  if (Tessivo* t = Tessivo::Instance()) t->pauseOpenAdsTemporarily();
}

void ReleaseOpenAdsPause() {
  if (Tessivo* t = Tessivo::Instance()) t->enableOpenAdsWhichWereTemporarilyPaused();
}

services::AdNetwork& Network(bool admob) {
  auto& s = services::Services::Get();
  return admob ? s.admob() : s.max();
}

bool TestMode() {
  Tessivo* t = Tessivo::Instance();
  return t && t->isTestModeEnabled;
}

}  // namespace ht::layer
