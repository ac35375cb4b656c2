#include "tests/testkit.h"

namespace ht::test {

HT_REGISTER(Probe) {
  t.field("label", &Probe::label);
  t.op("Ping", &Probe::Ping);
  t.op("PingWith", &Probe::PingWith);
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (auto& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

}  // namespace ht::test
