// happyteeth: the game. In a window by default; headless, it runs the frame loop
// with no window and no audio device (and can leave a screenshot of where it
// ended); `validate` checks every scene of the build list.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/monkey.h"
#include "app/options.h"
#include "app/scenario.h"
#include "app/windowed.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/screen.h"
#include "monetization/platform/services.h"

namespace ht {
// A folder under the temporary directory, removed with everything in it at exit.
struct ScratchDir {
  std::string path;
  std::string Make() {
    std::string tmpl = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : "/tmp") +
                       "/happyteeth-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    if (mkdtemp(buf.data())) path = buf.data();
    return path;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};
}  // namespace ht

namespace {

int Validate(ht::Engine& engine) {
  std::printf("assets: %s\n", engine.assetRoot().c_str());
  auto& sm = engine.scenes();
  std::string err;
  if (!sm.LoadBuildList(&err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  int bad = 0;
  for (const auto& name : sm.buildList()) {
    auto errors = sm.Validate(name);
    for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    bad += int(errors.size());
    std::printf("%s: %s\n", name.c_str(), errors.empty() ? "ok" : "errors");
  }
  std::printf("%zu scene(s), %d error(s)\n", sm.buildList().size(), bad);
  return bad ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto opts = ht::ParseOptions(args, error);
  if (!opts) {
    if (!error.empty()) std::fprintf(stderr, "happyteeth: %s\n", error.c_str());
    std::fputs(ht::UsageText(), error.empty() ? stdout : stderr);
    return error.empty() ? 0 : 2;
  }
  ht::EngineConfig cfg;
  cfg.assetRoot = opts->assets;
  cfg.seed = opts->seed;
  cfg.step = opts->step;
  cfg.headless = opts->headless || opts->validate;
  cfg.offline = opts->offline;
  cfg.prefsPath = ht::PrefsPathFor(*opts);
  // The window comes first: without a display nothing else should start.
  ht::WindowPtr window;
  if (!opts->headless && !opts->validate && opts->script.empty()) {
    std::string why;
    window = ht::OpenWindow(*opts, why);
    if (!window) return ht::ReportNoDisplay(argv[0], why);
  }
  ht::Engine engine(cfg);
  if (opts->validate) return Validate(engine);
  ht::services::Services::SetServicesFile(opts->services);
  // The analytics file and the remote-values cache live beside the player's store;
  // a run with an in-memory store (scripts) keeps them in a folder of its own.
  ht::ScratchDir scratch;
  ht::services::Services::SetDataDir(
      cfg.prefsPath.empty() ? scratch.Make()
                            : std::filesystem::path(cfg.prefsPath).parent_path().string());
  // Headless, the screen is the off-screen picture: --window gives its shape.
  if (!window && opts->windowW > 0) ht::Screen::SetSize(opts->windowW, opts->windowH);

  if (opts->monkey) {
    if (!opts->headless) {
      std::fprintf(stderr, "happyteeth: --monkey needs --headless\n");
      return 2;
    }
    return ht::RunMonkey(engine, *opts);
  }

  if (!opts->script.empty()) {
    if (!opts->headless) {
      std::fprintf(stderr, "happyteeth: --script needs --headless\n");
      return 2;
    }
    int result = ht::RunScenario(engine, opts->script, opts->repeat);
    // Left behind whatever the outcome: the picture of a failed run helps most.
    if (!opts->screenshot.empty() && !ht::SaveScreenshot(opts->screenshot) && result == 0)
      result = 1;
    return result;
  }

  auto& sm = engine.scenes();
  std::string first = opts->scene;
  if (first.empty() && !sm.buildList().empty()) first = sm.buildList().front();
  if (first.empty()) {
    std::fprintf(stderr, "happyteeth: the build list has no scenes\n");
    return 1;
  }
  if (!sm.LoadSceneNow(first)) return 1;
  if (window) return ht::RunWindowed(engine, *window);
  if (opts->seconds >= 0)
    engine.RunFor(opts->seconds);
  else if (!opts->screenshot.empty())
    engine.Step();
  else
    while (!ht::Application::quitRequested()) engine.Step();
  if (!opts->screenshot.empty() && !ht::SaveScreenshot(opts->screenshot)) return 1;
  return 0;
}
