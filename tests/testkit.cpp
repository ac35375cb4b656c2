/*
 * Registers the recording probe for reflection and joins string lists.
 */
#include "tests/testkit.h"

namespace ht::test {

HT_REGISTER(Probe) {
  HT_FIELDS(t, label);
  HT_OPS(t, Ping, PingWith);
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  // Leading empty strings add no space.
  for (auto& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

}  // namespace ht::test
