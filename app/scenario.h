// The scenario runner: plays a script against the real game, headless.
// Verbs and expressions are documented in docs/scenarios.md.
#pragma once
#include <string>
#include <vector>

#include "app/options.h"

namespace ht {

class Engine;

enum ScenarioResult { kScenarioPassed = 0, kScenarioFailed = 1, kScenarioScriptError = 2 };

// Runs the script at `path` on `engine` (which must be headless); prints progress
// and the first failure to stderr. Returns the exit status. With `rounds` above 1
// the script plays that many times in a row (the store emptied and the log cleared
// before each) and fails when memory keeps growing from round to round (the soak).
int RunScenario(Engine& engine, const std::string& path, int rounds = 1);
// Only the check a run makes before its first command: "" when `text` is a sound
// script, else the script error and its line in `line` (fuzzing, tools).
std::string CheckScenarioText(Engine& engine, const std::string& text, int& line);
// Every verb a script may use, in the runner's order.
std::vector<std::string> ScenarioVerbs();

}  // namespace ht
