#include "frontend/store_links.h"

#include "engine/device.h"
#include "frontend/parental_gate.h"
#include "monetization/platform/link_out.h"

namespace ht {
namespace {

// The services' desktop review opens the store page through the same gate.
const bool kHandedToServices = [] {
  services::SetLinkOut({[](std::string url, std::string what) {
                          return StoreLinks::Open(std::move(url), std::move(what));
                        },
                        StoreLinks::THIS_APP_PAGE});
  return true;
}();

}  // namespace

bool StoreLinks::Open(std::string url, std::string what, std::function<void()> onOpened) {
  return ParentalGate::Ask(std::move(what), [url = std::move(url), onOpened = std::move(onOpened)] {
    Application::OpenURL(url);
    if (onOpened) onOpened();
  });
}

}  // namespace ht
