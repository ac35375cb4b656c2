#include "frontend/store_links.h"

#include "engine/device.h"
#include "frontend/parental_gate.h"

namespace ht {

bool StoreLinks::Open(std::string url, std::string what, std::function<void()> onOpened) {
  return ParentalGate::Ask(std::move(what), [url = std::move(url), onOpened = std::move(onOpened)] {
    Application::OpenURL(url);
    if (onOpened) onOpened();
  });
}

}  // namespace ht
