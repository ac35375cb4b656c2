/*
 * Answers whether developer shortcuts are on; a forced value wins over the environment, which is
 * read afresh on each call.
 */
#include "foundation/developer_keys.h"

#include <cstdlib>
#include <cstring>
#include <optional>

namespace ht {

namespace {
std::optional<bool>& Forced() {
  static std::optional<bool> forced;
  return forced;
}
}  // namespace

bool DeveloperKeys::On() {
  if (Forced()) return *Forced();
  const char* v = std::getenv("HT_DEV_KEYS");
  // Unset or anything but exactly "1" means off.
  return v && std::strcmp(v, "1") == 0;
}

void DeveloperKeys::Set(bool on) {
  Forced() = on;
}

void DeveloperKeys::Reset() {
  Forced().reset();
}

}  // namespace ht
