/*
 * Reads the command line into an Options value, checking each number's range on the way.
 * ParseOptions walks the arguments once; its small lambdas build on each other, value taking the
 * next argument, number parsing it and ranged checking its limits, and each leaves its reason in
 * error. An option given twice keeps the later value. PrefsPathFor then works on the finished
 * options, so it belongs after parsing.
 */
#include "app/options.h"

#include <cmath>
#include <cstdlib>

#include "engine/limits.h"
#include "engine/prefs.h"

namespace ht {

const char* UsageText() {
  return "usage: happyteeth [validate] [--headless] [--script FILE] [--screenshot FILE.png]\n"
         "                  [--seed N] [--step S] [--seconds S] [--prefs PATH] [--offline]\n"
         "                  [--services FILE] [--assets DIR] [--scene NAME]\n"
         "                  [--fullscreen] [--window WxH] [--monkey [--hours H]] [--repeat N]\n"
         "Without --headless the game opens a window (F11 toggles full screen); headless,\n"
         "--window sets the screen's size (default 1920x1080) and --screenshot writes the\n"
         "last frame at that size; --monkey plays at random for H hours of game time\n"
         "(default 1) from --seed. Scripts: docs/scenarios.md\n";
}

bool ParseSize(const std::string& v, int& w, int& h, std::string& error) {
  size_t x = v.find('x');
  char* end = nullptr;
  // For "1280x720" the x is at index 4: this reads 1280 and must stop exactly there, and the
  // second call reads 720 up to the end of the text.
  long a = x == std::string::npos ? 0 : std::strtol(v.c_str(), &end, 10);
  bool ok = x != std::string::npos && end == v.c_str() + x;
  long b = ok ? std::strtol(v.c_str() + x + 1, &end, 10) : 0;
  // Also turns away a missing height, as in "1280x", and trailing text, as in "1280x720p".
  if (!ok || end == v.c_str() + x + 1 || *end) {
    error = "\"" + v + "\" is not a size: expected WxH, e.g. 1280x720";
    return false;
  }
  // Checked while still long, so the casts below cannot lose anything; a number too big for strtol
  // comes back as the largest long and fails here too. On failure w and h keep their old values.
  if (a < 64 || b < 64 || a > 16384 || b > 16384) {
    error = "size \"" + v + "\" is outside 64..16384 pixels a side";
    return false;
  }
  w = int(a), h = int(b);
  return true;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i past the value, so the loop does not read it as an option. The reference a still
    // names the option itself, which the messages rely on. The next argument is taken even if it
    // starts with dashes.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    auto number = [&](double& out) -> bool {
      std::string v;
      if (!value(v)) return false;
      char* end = nullptr;
      out = std::strtod(v.c_str(), &end);
      // *end catches trailing text such as "5s", and the empty check is needed because strtod
      // reads "" as 0 without complaint. isfinite refuses "inf", "nan" and overflows such as
      // 1e999.
      if (v.empty() || *end || !std::isfinite(out)) {
        error = a + ": \"" + v + "\" is not a number";
        return false;
      }
      return true;
    };
    // A number in lo..hi (whole when `whole`), else the reason in `error`.
    auto ranged = [&](double& out, double lo, double hi, bool whole) -> bool {
      if (!number(out)) return false;
      if (whole ? limits::CheckWhole(out, lo, hi, nullptr) : out >= lo && out <= hi) return true;
      error = limits::OptionOutOfRange(a, lo, hi) + (whole ? " (a whole number)" : "");
      return false;
    };
    std::string v;
    double d = 0;
    if (a == "validate")
      o.validate = true;
    else if (a == "--headless")
      o.headless = true;
    else if (a == "--fullscreen")
      o.fullscreen = true;
    else if (a == "--offline")
      o.offline = true;
    else if (a == "--monkey")
      o.monkey = true;
    else if (a == "--repeat") {
      if (!ranged(d, 1, 1e6, true)) return std::nullopt;
      // The limit of 1e6 above guarantees that the value fits an int.
      o.repeat = int(d);
    } else if (a == "--hours") {
      if (!ranged(o.hours, 0.001, 1000, false)) return std::nullopt;
    } else if (a == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--prefs") {
      if (!value(o.prefs)) return std::nullopt;
    } else if (a == "--services") {
      if (!value(o.services)) return std::nullopt;
    } else if (a == "--assets") {
      if (!value(o.assets)) return std::nullopt;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--seed") {
      // The lower limit of 0 matters for the cast below: converting a negative double to an
      // unsigned type is undefined.
      if (!ranged(d, 0, limits::kMaxSeed, true)) return std::nullopt;
      o.seed = uint64_t(d);
      o.seedGiven = true;
    } else if (a == "--step") {
      if (!ranged(o.step, limits::kMinStep, limits::kMaxStep, false)) return std::nullopt;
    } else if (a == "--seconds") {
      if (!ranged(o.seconds, 0, limits::kMaxSeconds, false)) return std::nullopt;
    } else if (a == "--window") {
      if (!value(v)) return std::nullopt;
      std::string why;
      if (!ParseSize(v, o.windowW, o.windowH, why)) return error = "--window: " + why, std::nullopt;
    } else if (a == "--help" || a == "-h") {
      // An empty error with no options means help was asked for: main then prints the usage to
      // stdout and exits with 0, where a bad option gives stderr and 2.
      error = "";
      return std::nullopt;
    } else {
      error = "unknown option \"" + a + "\"";
      return std::nullopt;
    }
  }
  return o;
}

std::string PrefsPathFor(const Options& o) {
  if (!o.prefs.empty()) return o.prefs;
  // Comes after the --prefs test, so a script or monkey run given a path does use that store. main
  // also reads the empty path as the sign to keep the services' data in a scratch folder.
  if (o.validate || o.monkey || !o.script.empty()) return {};
  return PlayerPrefs::DefaultPath();
}

}  // namespace ht
