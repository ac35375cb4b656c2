#include "monetization/no_internet_dialog.h"

#include "engine/device.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "monetization/layer.h"
#include "monetization/platform/clients.h"

namespace ht {

HT_REGISTER(NoInternetDialog) {
  HT_FIELDS(t, landscape, portrait);
  HT_OPS(t, quite, retry);
}

GameObject* NoInternetDialog::CurrentPanel() const {
  return Application::screenOrientation() == ScreenOrientation::LandscapeLeft ? landscape.get()
                                                                              : portrait.get();
}

void NoInternetDialog::OnEnable() {
  GameObject* panel = CurrentPanel();
  // The other layout may be left over from an opening in the other orientation.
  for (GameObject* p : {landscape.get(), portrait.get()})
    if (p && p != panel) p->SetActive(false);
  if (panel)
    panel->SetActive(true);
  else
    Log::Error(Where() + ": no panel for " +
               ScreenOrientationName(Application::screenOrientation()));
}

void NoInternetDialog::quite() {
  layer::Event("AppQuitNoInternet");
  Application::Quit();
}

void NoInternetDialog::retry() {
  // The same answer the manager's network check got (a services file may fix it).
  if (services::NetworkReachable()) {
    if (GameObject* panel = CurrentPanel()) panel->SetActive(false);
    gameObject()->SetActive(false);
    return;
  }
  layer::Event("RetryInternetCheck");
  layer::Log("There is No Network Connection.");
}

}  // namespace ht
