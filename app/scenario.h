// The scenario runner: plays a script against the real game, headless.
// Verbs and expressions are documented in docs/scenarios.md.
#pragma once
#include <string>

#include "app/options.h"

namespace ht {

class Engine;

enum ScenarioResult { kScenarioPassed = 0, kScenarioFailed = 1, kScenarioScriptError = 2 };

// Runs the script at `path` on `engine` (which must be headless); prints progress
// and the first failure to stderr. Returns the exit status.
int RunScenario(Engine& engine, const std::string& path);

}  // namespace ht
