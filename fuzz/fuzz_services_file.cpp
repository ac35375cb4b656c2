// Any bytes as a services file (the simulated clients' settings), through the
// parser every start-up runs.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_engine.h"
#include "monetization/platform/services_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzEngine();
  ht::services::ParseServices(std::string_view(reinterpret_cast<const char*>(data), size),
                              "fuzz.json");
  return 0;
}
