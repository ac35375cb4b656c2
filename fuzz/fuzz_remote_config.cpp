// Any bytes as the body of a remote-configuration answer, through its parser.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_engine.h"
#include "monetization/platform/remote_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzEngine();
  ht::services::ParseRemoteConfigBody(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
