#include "foundation/flurry_analytics_check.h"

#include "engine/reflect.h"

namespace ht {

HT_REGISTER(FlurryAnalyticsCheck) {}

// The hooks exist so that screens call them at the same places on every platform;
// no platform of this build records anything.
void FlurryAnalyticsCheck::StartFlurry(std::string_view) {}
void FlurryAnalyticsCheck::EndSessionFlurry() {}

}  // namespace ht
