#include "app/options.h"

#include <cstdlib>

#include "engine/prefs.h"

namespace ht {

const char* UsageText() {
  return "usage: happyteeth [validate] [--headless] [--script FILE] [--screenshot FILE.png]\n"
         "                  [--seed N] [--step S] [--seconds S] [--prefs PATH] [--offline]\n"
         "                  [--services FILE] [--assets DIR] [--scene NAME]\n"
         "                  [--fullscreen] [--window WxH]\n"
         "Without --headless the game opens a window (F11 toggles full screen); headless,\n"
         "--screenshot writes the last frame at 1920x1080. Scripts: docs/scenarios.md\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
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
      if (v.empty() || *end) {
        error = a + ": \"" + v + "\" is not a number";
        return false;
      }
      return true;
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
    else if (a == "--script") {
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
      if (!number(d)) return std::nullopt;
      o.seed = uint64_t(d);
      o.seedGiven = true;
    } else if (a == "--step") {
      if (!number(o.step)) return std::nullopt;
      if (o.step <= 0 || o.step > 1)
        return error = "--step must be in (0, 1] seconds", std::nullopt;
    } else if (a == "--seconds") {
      if (!number(o.seconds)) return std::nullopt;
    } else if (a == "--window") {
      if (!value(v)) return std::nullopt;
      size_t x = v.find('x');
      if (x == std::string::npos)
        return error = "--window expects WxH, e.g. 1280x720", std::nullopt;
      o.windowW = std::atoi(v.substr(0, x).c_str());
      o.windowH = std::atoi(v.substr(x + 1).c_str());
      if (o.windowW < 64 || o.windowH < 64) return error = "--window: size too small", std::nullopt;
    } else if (a == "--help" || a == "-h") {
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
  if (o.validate || !o.script.empty()) return {};
  return PlayerPrefs::DefaultPath();
}

}  // namespace ht
