// Command-line options of the happyteeth binary.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ht {

struct Options {
  bool headless = false;
  bool validate = false;
  bool fullscreen = false;
  bool offline = false;
  bool monkey = false;  // headless random play (app/monkey.h)
  double hours = 1;     // the monkey's game time
  int repeat = 1;       // rounds of a script (the soak)
  int windowW = 0, windowH = 0;
  uint64_t seed = 0;
  bool seedGiven = false;
  double step = 1.0 / 60.0;
  double seconds = -1;  // headless run length; <0 runs until quit
  std::string prefs;    // empty: see PrefsPathFor
  std::string script;
  std::string screenshot;
  std::string services;
  std::string assets;
  std::string scene;  // first scene; default the build list's first
};

// "WxH" with both sides 64..16384 pixels (a window or a headless picture); false
// with the reason in `error`.
bool ParseSize(const std::string& text, int& w, int& h, std::string& error);

// Parses argv; on a bad option returns nullopt and writes the reason to `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* UsageText();

// The store a run uses: --prefs when given; otherwise the player's own store in the data
// folder, except for `validate`, scripts and the monkey, which get a fresh in-memory store (the
// empty path) so that checking or replaying never touches a child's progress.
std::string PrefsPathFor(const Options& o);

}  // namespace ht
