// Any bytes as a scene file, checked the way `validate` checks one (every limit,
// every asset strict) and, when sound, loaded and played for a few frames the way a
// game would.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ht::Engine& engine = FuzzEngine();
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto errors = engine.scenes().ValidateText(text, "Fuzz", "fuzz.json");
  if (errors.empty() && engine.scenes().LoadSceneFromText(text, "Fuzz", ht::LoadSceneMode::Single))
    engine.RunFrames(3);
  engine.scenes().UnloadAll();
  return 0;
}
