/*
 * Times integer writes and reads of PlayerPrefs backed by a file. Each benchmark keeps a TempStore
 * on its stack, which opens the store before the timed loop and closes it on return, and skips
 * itself if opening failed.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/log.h"
#include "engine/prefs.h"

namespace {

// A file-backed store in a fresh temporary directory for the length of one benchmark.
class TempStore {
 public:
  TempStore() {
    const char* tmp = getenv("TMPDIR");
    std::string tmpl = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/prefs_bench.XXXXXX";
    // mkdtemp fills in the X's in place; on failure dir_ stays empty, so nothing is opened or
    // removed.
    if (mkdtemp(tmpl.data())) dir_ = tmpl;
    ht::Log::SetPrintLevel(ht::LogLevel::Warning);
    ok_ = !dir_.empty() && ht::PlayerPrefs::Open(dir_ + "/prefs.db");
  }
  ~TempStore() {
    ht::PlayerPrefs::Close();
    // With an error_code, a failed removal is not thrown out of the destructor.
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  bool ok() const { return ok_; }

 private:
  std::string dir_;
  bool ok_ = false;
};

// Every iteration is a real commit: the value changes each time.
void BM_PrefsSetIntFile(benchmark::State& state) {
  TempStore store;
  if (!store.ok()) return state.SkipWithError("cannot open a store");
  int32_t i = 0;
  for (auto _ : state) ht::PlayerPrefs::SetInt("bench.counter", ++i);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsSetIntFile);

void BM_PrefsGetInt(benchmark::State& state) {
  TempStore store;
  if (!store.ok()) return state.SkipWithError("cannot open a store");
  // Filled before timing: key0 to key99, so each timed read of key57 adds 57.
  for (int k = 0; k < 100; ++k) ht::PlayerPrefs::SetInt("key" + std::to_string(k), k);
  int64_t sum = 0;
  for (auto _ : state) {
    sum += ht::PlayerPrefs::GetInt("key57");
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PrefsGetInt);

}  // namespace
