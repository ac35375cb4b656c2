// Screen hooks: each screen reports its start and hand-over here. They only test
// whether the platform is Android and record nothing.
#pragma once
#include <string_view>

#include "engine/behaviour.h"

namespace ht {

class FlurryAnalyticsCheck : public Behaviour {
 public:
  static void StartFlurry(std::string_view EventsName);
  static void EndSessionFlurry();
};

}  // namespace ht
