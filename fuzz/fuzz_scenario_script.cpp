// Any bytes as a scenario script, through the check every run makes before its
// first command.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/scenario.h"
#include "fuzz/fuzz_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int line = 0;
  ht::CheckScenarioText(FuzzEngine(), std::string(reinterpret_cast<const char*>(data), size), line);
  return 0;
}
