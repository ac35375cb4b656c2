/*
 * Plays a text script against the engine, one command per line. The script is first split into
 * words and checked against a table of verbs as a whole, and playing starts only once that has
 * succeeded, so the methods that carry out a verb rely on arguments already proven valid. They
 * drive the game through the engine and the probes, stepping frames as needed, and the first
 * result other than a pass ends the run. Expectations turn an expression into a value and compare
 * it with some tolerance. The script can be replayed for several rounds while memory is watched.
 */
#include "app/scenario.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/scenario_probes.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/limits.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/reflect.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/screen.h"

namespace ht {
namespace {

// The two types refer to each other: a verb's handlers are members of Runner that take a Line, and
// a checked Line points back to its verb.
class Runner;
struct Line;

// Each verb once: its name, how many arguments it takes, what else its line must
// hold (checked before anything runs) and what it does. docs/scenarios.md lists
// the same verbs, and a test holds the two together.
struct Verb {
  const char* name;
  // Counted without the verb itself, so "tap SEL" has one argument although its line holds two
  // words.
  size_t minArgs, maxArgs;
  // Said when there are too few arguments; empty: "VERB takes N argument(s)".
  const char* usage;
  // Called only after the count was accepted, so it may index the words up to minArgs freely.
  // Optional words beyond that need a test of their own, which NumberArg does by accepting an
  // absent word.
  std::string (Runner::*check)(const Line&) const;  // nullptr: the count is all
  int (Runner::*run)(const Line&);
};

// One command of the script. Parse drops lines without words, so words[0] exists in each stored
// line. The verb stays null until Check has found it, and Execute must not be called before then.
struct Line {
  int number = 0;
  std::vector<std::string> words;
  // The line with its comment cut off but its quotes kept; Fail echoes it under the message.
  std::string text;
  const Verb* verb = nullptr;  // found when the line is checked
};

// Splits on spaces, keeping "double quoted" words together (quotes removed).
// `unclosed` (when given) is set when a quote is left open at the end.
std::vector<std::string> Words(const std::string& s, bool* unclosed = nullptr) {
  std::vector<std::string> out;
  std::string cur;
  // `any` remembers that a quote was seen, so that "" still counts as a word. In `pref str NAME
  // ""` the fourth word is empty but present; without the flag it would vanish and the argument
  // count would be one short. Quotes may also open inside a word: a"b c"d becomes the single word
  // ab cd.
  bool quoted = false, any = false;
  for (char ch : s) {
    if (ch == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (ch == ' ' || ch == '\t')) {
      if (any || !cur.empty()) out.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += ch;
    }
  }
  // The last word has no blank after it to push it out. With a quote still open, the text gathered
  // so far becomes a word too, and the caller learns of it through `unclosed`.
  if (any || !cur.empty()) out.push_back(cur);
  if (unclosed) *unclosed = quoted;
  return out;
}

// '#' starts a comment at the start of a line or as a word of its own ("# ..."),
// so that tag selectors such as #BlackHoleCollider keep working.
std::string StripComment(const std::string& s) {
  // For `tap #Enemy # go` the first # begins a word but has text attached, so it stays. The second
  // stands alone and the line is cut there, leaving `tap #Enemy ` with a trailing blank that Words
  // ignores.
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '#') continue;
    bool startsWord = i == 0 || s[i - 1] == ' ' || s[i - 1] == '\t';
    // True when only blanks come before the #. Then it needs no space after it: a command begins
    // with its verb, so a selector cannot stand there.
    bool lineStart = s.find_first_not_of(" \t") == i;
    bool alone = i + 1 == s.size() || s[i + 1] == ' ' || s[i + 1] == '\t';
    if (lineStart || (startsWord && alone)) return s.substr(0, i);
  }
  return s;
}

// The entire word must be a number: "12px" stops at the p and gives nothing. The empty word is
// refused up front because strtod would read it as 0 with nothing left over. "inf" and "nan" do
// pass, so callers that need a finite value test for it.
std::optional<double> Number(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (*end) return std::nullopt;
  return v;
}

// Four significant digits, for display: 0.123456 becomes 0.1235 and 1234567 becomes 1.235e+06. Num
// keeps the full double beside this text for comparing.
std::string Fmt(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4g", v);
  return buf;
}
std::string Fmt(Vec3 v) {
  return Fmt(v.x) + " " + Fmt(v.y) + " " + Fmt(v.z);
}

// Gives the form a script author would type: strings without their quotes, and up to four numbers
// in an array joined by spaces, such as "1 0.5 0 1". An empty array gives an empty text. Longer or
// mixed arrays and objects come out as JSON.
std::string JsonText(const Json& j) {
  if (j.is_string()) return j.get<std::string>();
  if (j.is_boolean()) return j.get<bool>() ? "true" : "false";
  if (j.is_number()) return Fmt(j.get<double>());
  if (j.is_null()) return "null";
  if (j.is_array() && j.size() <= 4) {
    bool nums = true;
    for (auto& e : j) nums &= e.is_number();
    if (nums) {
      std::string s;
      for (auto& e : j) s += (s.empty() ? "" : " ") + Fmt(e.get<double>());
      return s;
    }
  }
  return j.dump();
}

// A drag or a pointer move lasts at most this long: it is one gesture of a finger.
constexpr double kMaxGestureSeconds = 60;

// Holds one script and the state of playing it. Parse fills lines_ once and each round walks the
// same lines again, so a verb must not change its Line.
class Runner {
 public:
  Runner(Engine& e, std::string file) : engine_(e), file_(std::move(file)) {}

  // The result is the process's exit status. The tally goes to stdout and the rest of the report
  // to stderr, which keeps the two apart for a caller that reads only one of them.
  int Run(int rounds) {
    struct stat st {};
    if (::stat(file_.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      return ScriptError(0, "cannot read the script (not a file)");
    std::ifstream in(file_);
    if (!in) return ScriptError(0, "cannot read the script");
    int line = 0;
    if (std::string err = Parse(in, line); !err.empty()) return ScriptError(line, err);
    // A script plays the same on any machine: online unless --offline says not.
    if (!engine_.config().offline) probes::SetNetwork("online");
    // Resident memory after the warm-up rounds, the base for the soak's verdict. With 50 rounds it
    // is read after round 5; with 5 rounds 5 / 10 is 0, which is raised to round 1. A single round
    // never reads it.
    double settled = 0;
    // Every frame is walked as a window would draw it, to show that no sprite
    // was rasterised on the main thread during play.
    Renderer* renderer = engine_.GetSubsystem<Renderer>();
    // There may be no renderer; then both this check and the raster report at the end are skipped.
    if (renderer) renderer->SetCheckFrames(true);
    for (int round = 1; round <= rounds; ++round) {
      if (round > 1) {
        // Each round plays as the first did: no scene left (the long-lived objects
        // included), a fresh store, a fresh log to count in.
        engine_.scenes().UnloadAll();
        // Unloading comes before this, so anything stored or logged while the scenes are torn down
        // is wiped as well and does not leak into the next round.
        PlayerPrefs::DeleteAll();
        Log::Clear();
      }
      for (auto& l : lines_) {
        int r = Execute(l);
        if (r == kScenarioPassed) continue;
        // Fail has already named the line; in a soak the round matters too, since a line may pass
        // many times before it fails.
        if (rounds > 1) std::fprintf(stderr, "%s: round %d of %d\n", file_.c_str(), round, rounds);
        return r;
      }
      // The first tenth of the rounds lets caches and pools settle.
      if (rounds > 1 && round == std::max(1, rounds / 10)) settled = probes::ResidentMiB();
    }
    if (rounds > 1) {
      double now = probes::ResidentMiB();
      std::fprintf(stderr, "%s: %d rounds; resident memory %.0f MiB after round %d, %.0f MiB now\n",
                   file_.c_str(), rounds, settled, std::max(1, rounds / 10), now);
      if (probes::MemoryGrew(settled, now)) {
        std::fprintf(stderr, "%s: memory grew from %.0f to %.0f MiB\n", file_.c_str(), settled,
                     now);
        return kScenarioFailed;
      }
    }
    if (renderer) {
      const RasterCheck& c = renderer->rasterCheck();
      std::fprintf(stderr,
                   "%s: %d frames, %d with a main-thread raster (%d rasters); a sprite waited "
                   "for its raster in %d, stood in at another size in %d (enlarged in %d); a cut "
                   "picture was made whole again in %d\n",
                   file_.c_str(), c.frames, c.framesWithMainThreadRasters, c.mainThreadRasters,
                   c.framesWaiting, c.framesScaled, c.framesScaledUp, c.framesPartial);
      // One such frame fails the script even when each expectation held. The waiting, scaled and
      // partial counts above are only reported.
      if (c.framesWithMainThreadRasters > 0) {
        std::fprintf(stderr,
                     "%s: a frame rasterised a sprite on the main thread, a hitch in a window "
                     "(the log names the sprite)\n",
                     file_.c_str());
        std::printf("0 passed, 1 failed\n");
        return kScenarioFailed;
      }
    }
    // The count runs on through the rounds: three expect lines played for ten rounds give 30.
    std::fprintf(stderr, "%s: %d expectation(s) held\n", file_.c_str(), expectations_);
    std::printf("1 passed, 0 failed\n");
    return kScenarioPassed;
  }

  // Reads and checks the whole script before anything runs: "" when it is sound, else
  // the script error with its line in `line`.
  std::string Parse(std::istream& in, int& line) {
    std::string raw;
    int n = 0;
    while (std::getline(in, raw)) {
      ++n;
      std::string t = StripComment(raw);
      bool unclosed = false;
      auto w = Words(t, &unclosed);
      // The comma first stores the line number for the caller, then the text becomes the returned
      // error. The other error returns here work the same way.
      if (unclosed) return line = n, "a quote is not closed";
      // Blank and comment lines are dropped after n has counted them, so the stored numbers still
      // match the file.
      if (w.empty()) continue;
      lines_.push_back({n, w, t});
    }
    // The loop also ends on a read error. Without this test the part read so far would be accepted
    // as a complete script.
    if (in.bad()) return line = n, "cannot read the script";
    for (auto& l : lines_)
      if (std::string err = Check(l); !err.empty()) return line = l.number, err;
    return "";
  }

 private:
  // For a script that cannot be played as written. RunCall uses it while playing as well, for
  // mistakes that only a live component can reveal.
  int ScriptError(int line, const std::string& msg) {
    std::fprintf(stderr, "%s:%d: script error: %s\n", file_.c_str(), line, msg.c_str());
    return kScenarioScriptError;
  }
  // Prints the final tally as well as the message, so its result has to be returned at once; going
  // on and failing again would print a second tally.
  int Fail(const Line& l, const std::string& msg) {
    std::fprintf(stderr, "%s:%d: %s\n  (%s)\n", file_.c_str(), l.number, msg.c_str(),
                 l.text.c_str());
    std::printf("0 passed, 1 failed\n");
    return kScenarioFailed;
  }

  // ---- the verbs ----------------------------------------------------------------
  static constexpr size_t kAny = SIZE_MAX;
  // The table sits in a function because a member function's body may name handlers declared
  // further down in the class. Its storage is static, so the pointers kept in Line::verb stay
  // valid. Verbs that share a handler, such as tap and press, are told apart there by words[0].
  static std::span<const Verb> Verbs() {
    static constexpr Verb kVerbs[] = {
        {"seed", 1, 1, "", &Runner::CheckSeed, &Runner::RunSeed},
        {"pref", 2, kAny, "pref int|str|float KEY VALUE, or pref del KEY", &Runner::CheckPref,
         &Runner::RunPref},
        {"load", 1, 1, "", nullptr, &Runner::RunLoad},
        {"load-additive", 1, 1, "", nullptr, &Runner::RunLoad},
        {"wait", 1, 1, "", &Runner::CheckWait, &Runner::RunWait},
        {"frames", 1, 1, "", &Runner::CheckFrames, &Runner::RunFrames},
        {"tap", 1, 1, "", nullptr, &Runner::RunPointer},
        {"press", 1, 1, "", nullptr, &Runner::RunPointer},
        {"move-to", 1, 3, "", &Runner::CheckMoveTo, &Runner::RunPointer},
        {"release", 0, 0, "", nullptr, &Runner::RunRelease},
        {"drag", 2, 3, "", &Runner::CheckDrag, &Runner::RunDrag},
        {"drag-to", 3, 4, "", &Runner::CheckDragTo, &Runner::RunDrag},
        {"key", 1, 1, "", &Runner::CheckKey, &Runner::RunKey},
        {"window", 1, 1, "", &Runner::CheckWindow, &Runner::RunWindow},
        {"focus", 1, 1, "", &Runner::CheckFocus, &Runner::RunFocus},
        {"network", 1, 1, "", &Runner::CheckNetwork, &Runner::RunNetwork},
        {"call", 1, 2, "", &Runner::CheckCall, &Runner::RunCall},
        {"expect", 3, kAny, "expect EXPR OP VALUE", &Runner::CheckExpect, &Runner::RunExpect},
        {"print", 1, kAny, "print EXPR", nullptr, &Runner::RunPrint},
        {"screenshot", 1, 1, "", nullptr, &Runner::RunScreenshot},
        {"dump", 0, 1, "", nullptr, &Runner::RunDump},
        {"services", 1, 1, "", nullptr, &Runner::RunServices},
    };
    return kVerbs;
  }

 public:
  static std::vector<std::string> VerbNames() {
    std::vector<std::string> names;
    for (const Verb& v : Verbs()) names.push_back(v.name);
    return names;
  }

 private:
  // Syntax, before anything runs; remembers the line's verb for running it.
  std::string Check(Line& l) const {
    // Parse stores no line without words, so the first one is there. The match is exact, including
    // upper and lower case.
    const std::string& v = l.words[0];
    for (const Verb& verb : Verbs()) {
      if (v != verb.name) continue;
      size_t n = l.words.size() - 1;
      // Applies to too few arguments only; too many are left to Args. Each verb without an upper
      // limit needs a usage text, as otherwise Args would print SIZE_MAX as its highest count.
      if (n < verb.minArgs && *verb.usage) return verb.usage;
      if (std::string e = Args(l, verb.minArgs, verb.maxArgs); !e.empty()) return e;
      l.verb = &verb;
      return verb.check ? (this->*verb.check)(l) : "";
    }
    return "unknown verb \"" + v + "\"";
  }
  // Only for lines that Check has accepted: it is what sets the verb followed here.
  int Execute(const Line& l) { return (this->*l.verb->run)(l); }

  // "" when the line has lo..hi arguments.
  static std::string Args(const Line& l, size_t lo, size_t hi) {
    // Leaves out the verb. A drag with one argument gets "drag takes 2 to 3 argument(s)", and a
    // verb with equal limits shows a single number.
    size_t n = l.words.size() - 1;
    if (n >= lo && n <= hi) return "";
    return l.words[0] + " takes " +
           (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
           " argument(s)";
  }
  // Word i as a number in lo..hi (whole when `whole`); "" when it is one or absent.
  static std::string NumberArg(const Line& l, size_t i, double lo, double hi, bool whole = false) {
    const auto& w = l.words;
    // An absent word is no error here, so optional arguments can be checked with the same call.
    // Whether it may be absent was settled by the argument count.
    if (i >= w.size()) return "";
    auto n = Number(w[i]);
    if (!n) return "\"" + w[i] + "\" is not a number";
    std::string why;
    // Number also reads "inf" and "nan"; neither may reach the casts to integers and floats that
    // the run methods make without a further test.
    bool ok =
        whole ? limits::CheckWhole(*n, lo, hi, &why) : std::isfinite(*n) && *n >= lo && *n <= hi;
    return ok ? "" : "\"" + w[i] + "\": " + (whole ? why : limits::OptionOutOfRange(w[0], lo, hi));
  }
  static constexpr double kOffset = limits::kMaxOffset;

  std::string CheckSeed(const Line& l) const { return NumberArg(l, 1, 0, limits::kMaxSeed, true); }
  std::string CheckPref(const Line& l) const {
    const auto& w = l.words;
    // The table allows two or more arguments because the count depends on the kind: exactly two
    // for del, exactly three for the others.
    if (w[1] == "del") return Args(l, 2, 2);
    if (w[1] != "int" && w[1] != "str" && w[1] != "float")
      return "pref kind must be int, str, float or del";
    if (std::string e = Args(l, 3, 3); !e.empty()) return e;
    // The bounds are those of int32_t, so the cast in RunPref cannot overflow. A value such as 1.5
    // is refused because whole is set.
    if (w[1] == "int") return NumberArg(l, 3, INT32_MIN, INT32_MAX, true);
    // A string may be anything, the empty one included. The float bounds lie just inside the range
    // of float, so the cast in RunPref stays finite.
    return w[1] == "str" ? "" : NumberArg(l, 3, -3.4e38, 3.4e38);
  }
  std::string CheckWait(const Line& l) const { return NumberArg(l, 1, 0, limits::kMaxSeconds); }
  std::string CheckFrames(const Line& l) const {
    return NumberArg(l, 1, 0, limits::kMaxFrames, true);
  }
  std::string CheckMoveTo(const Line& l) const {
    // Counts the verb too: 2 is SEL alone and 4 is SEL DX DY. The table's range of one to three
    // arguments would also let half an offset through, which is why 3 is refused here.
    size_t n = l.words.size();
    if (n == 3) return "move-to takes SEL, or SEL DX DY";
    std::string e;
    if (n == 4 && (e = NumberArg(l, 2, -kOffset, kOffset)) != "") return e;
    return n == 4 ? NumberArg(l, 3, -kOffset, kOffset) : "";
  }
  // Word 3 is the optional duration. Zero is allowed, as MovePointer plays at least two frames
  // anyway.
  std::string CheckDrag(const Line& l) const { return NumberArg(l, 3, 0, kMaxGestureSeconds); }
  std::string CheckDragTo(const Line& l) const {
    // Words 2 and 3 are the required screen position; the word after them is the optional
    // duration.
    for (size_t i = 2; i < 4; ++i)
      if (std::string e = NumberArg(l, i, -kOffset, kOffset); !e.empty()) return e;
    return NumberArg(l, 4, 0, kMaxGestureSeconds);
  }
  std::string CheckKey(const Line& l) const {
    Key k{};
    return KeyFromName(l.words[1], k) ? "" : "unknown key \"" + l.words[1] + "\"";
  }
  std::string CheckWindow(const Line& l) const {
    // The parsed size is thrown away; only the verdict and its reason matter here. RunWindow
    // parses the text again when its turn comes.
    int sw = 0, sh = 0;
    std::string e;
    return ParseSize(l.words[1], sw, sh, e) ? "" : e;
  }
  std::string CheckFocus(const Line& l) const {
    return l.words[1] == "gained" || l.words[1] == "lost" ? "" : "focus gained|lost";
  }
  std::string CheckNetwork(const Line& l) const {
    const std::string& w = l.words[1];
    return w == "online" || w == "offline" || w == "device" ? "" : "network online|offline|device";
  }
  std::string CheckCall(const Line& l) const {
    const std::string& sel = l.words[1];
    // Looks for the last two dots, from the right, because the selector may hold dots itself:
    // `name:v1.2.Door.Open` splits into `name:v1.2`, `Door` and `Open`. Only this shape is
    // checked; whether the object, type and operation exist is known when the line runs.
    size_t a = sel.rfind('.');
    // With the last dot at position 0 there can be no earlier one, and a - 1 would wrap round to a
    // search of the whole word.
    size_t b = a == std::string::npos || a == 0 ? std::string::npos : sel.rfind('.', a - 1);
    return b == std::string::npos ? "call SEL.Type.Operation [ARG]" : "";
  }
  std::string CheckExpect(const Line& l) const {
    // The last word is the expected value and the one before it the operator, so the expression in
    // front may span several words. The minimum of three arguments makes these positions exist.
    // The expression itself is first looked at when the line runs.
    const auto& w = l.words;
    static const char* ops[] = {"==", "!=", "<", "<=", ">", ">=", "~"};
    for (auto* o : ops)
      if (w[w.size() - 2] == o) return "";
    return "unknown comparison \"" + w[w.size() - 2] + "\"";
  }

  // ---- selectors --------------------------------------------------------------
  GameObject* Select(const std::string& sel) {
    // Turns a selector into an object: @ finds by component type, # by tag with an optional name,
    // name: by name, and the rest is handed to the engine as it stands. Null means not found, and
    // callers must test for it.
    if (sel.empty()) return nullptr;
    if (sel[0] == '@') {
      Component* c = engine_.FindObjectOfTypeName(sel.substr(1));
      return c ? c->gameObject() : nullptr;
    }
    if (sel[0] == '#') {
      std::string tag = sel.substr(1), name;
      // Splits at the first colon: #Enemy:Boss looks for the tag Enemy and the name Boss, and
      // later colons stay in the name. Without a name the first object with the tag is taken.
      if (size_t colon = tag.find(':'); colon != std::string::npos) {
        name = tag.substr(colon + 1);
        tag = tag.substr(0, colon);
      }
      for (GameObject* g : engine_.FindGameObjectsWithTag(tag))
        if (name.empty() || g->name == name) return g;
      return nullptr;
    }
    if (sel.rfind("name:", 0) == 0) {
      std::string name = sel.substr(5);
      // An active object wins over an inactive one met earlier. With two called Door, the first
      // switched off and the second on, the second is returned; with both off it is the first, so
      // that hidden objects can still be inspected. Objects waiting to be destroyed are passed
      // over.
      GameObject* active = nullptr;
      GameObject* any = nullptr;
      engine_.ForEachObject([&](GameObject* g) {
        if (g->name != name || g->destroyPending()) return;
        if (!any) any = g;
        if (!active && g->activeInHierarchy()) active = g;
      });
      return active ? active : any;
    }
    return engine_.Find(sel);
  }

  // ---- pointer ----------------------------------------------------------------
  void Frame() { engine_.Step(); }
  void MovePointer(Vec2 from, Vec2 to, double seconds, bool down) {
    // Both bounded (gesture length, smallest step), so the count fits an int.
    int frames = std::max(2, int(std::lround(seconds / engine_.config().step)));
    // Starts at 1, so the first frame has already left `from` and the last one reaches `to`. The
    // callers update pointer_ and down_ themselves.
    for (int i = 1; i <= frames; ++i) {
      float t = float(i) / float(frames);
      probes::SetPointer(from + (to - from) * t, down);
      Frame();
    }
  }

  // ---- expressions ------------------------------------------------------------
  struct Value {
    // When false, the text holds the reason instead of a value, and RunExpect fails the line
    // whatever its operator is.
    bool ok = true;
    std::string text;  // what print shows
    std::optional<double> number;
    std::optional<Vec3> vec;
  };
  // Text that reads as a number also gets a number, so a label showing 007 equals 7. Compare falls
  // back to the text when either side is not a number.
  static Value Text(std::string s) {
    Value v;
    v.text = s;
    v.number = Number(s);
    return v;
  }
  // Keeps the unrounded number for comparing; only the text is shortened.
  static Value Num(double d) {
    Value v;
    v.text = Fmt(d);
    v.number = d;
    return v;
  }
  // Sets no number, so Compare takes its vector branch.
  static Value Vec(Vec3 p) {
    Value v;
    v.text = Fmt(p);
    v.vec = p;
    return v;
  }
  static Value Bad(std::string why) {
    Value v;
    v.ok = false;
    v.text = std::move(why);
    return v;
  }

  // Expressions without a colon come first, then the kinds whose argument is not simply a
  // selector, and last those that need an object. A new kind belongs in the group that fits its
  // argument, since the last part looks the argument up as an object before it tests the kind.
  Value Evaluate(const std::string& expr) {
    if (expr == "scene") {
      Scene* s = engine_.scenes().activeScene();
      return Text(s ? s->name() : "");
    }
    if (expr == "scenes") {
      std::string all;
      // Only the scenes that are not persistent are named, in the engine's order and separated by
      // spaces.
      for (Scene* s : engine_.scenes().loadedScenes())
        if (!s->isPersistent()) all += (all.empty() ? "" : " ") + s->name();
      return Text(all);
    }
    if (expr == "timescale") return Num(engine_.timeScale());
    // Only the first colon separates the kind, so the selector can have its own: active:name:Door
    // is the kind active with name:Door as its argument.
    size_t colon = expr.find(':');
    if (colon == std::string::npos) return Bad("unknown expression \"" + expr + "\"");
    std::string kind = expr.substr(0, colon), arg = expr.substr(colon + 1);
    if (kind == "pref") {
      // A missing key reads as empty text and not as an error, so a script can expect it to equal
      // "". A stored empty string looks the same.
      if (!PlayerPrefs::HasKey(arg)) return Text("");
      for (auto& [k, v] : PlayerPrefs::Entries())
        if (k == arg) {
          // Entries() gives "kind:value"; show only the value.
          size_t sp = v.find(':');
          return Text(sp == std::string::npos ? v : v.substr(sp + 1));
        }
      return Text("");
    }
    if (kind == "log") return Num(Log::Count(arg));
    if (kind == "events") return Text(probes::AnalyticsEvents(arg));
    if (kind == "playing") {
      std::string out;
      return probes::SoundPlaying(engine_, arg, out) ? Text(out) : Bad(out);
    }
    if (kind == "field") {
      // Split from the right as in CheckCall, but here no check has run beforehand, so a wrong
      // shape becomes a failed expectation when the line is played.
      size_t b = arg.rfind('.');
      size_t a = b == std::string::npos || b == 0 ? std::string::npos : arg.rfind('.', b - 1);
      if (a == std::string::npos) return Bad("field:SEL.Type.field");
      GameObject* g = Select(arg.substr(0, a));
      if (!g) return Bad("no object \"" + arg.substr(0, a) + "\"");
      std::string type = arg.substr(a + 1, b - a - 1), field = arg.substr(b + 1);
      for (auto& c : g->components())
        if (c->type() && c->type()->name == type) {
          // Whether a component is switched on is every component's state, not a field.
          if (field == "enabled") return Text(c->enabled() ? "true" : "false");
          bool found = false;
          Json j = ReadFieldValue(*c, field, &found);
          if (!found) return Bad(type + " has no field \"" + field + "\"");
          // Three elements are taken as a vector, which Compare treats with a tolerance per axis.
          // Arrays of two or four numbers stay text and must match exactly.
          if (j.is_array() && j.size() == 3 && j[0].is_number())
            return Vec({j[0].get<float>(), j[1].get<float>(), j[2].get<float>()});
          if (j.is_boolean()) return Text(j.get<bool>() ? "true" : "false");
          return Text(JsonText(j));
        }
      return Bad("\"" + g->Path() + "\" has no " + type);
    }
    GameObject* g = Select(arg);
    // Answered before the null test below, because here a missing object is the answer and not an
    // error. One that is waiting to be destroyed counts as gone.
    if (kind == "exists") return Text(g && !g->destroyPending() ? "true" : "false");
    if (!g) return Bad("no object \"" + arg + "\"");
    if (kind == "active") return Text(g->activeInHierarchy() ? "true" : "false");
    // pos, scale and rot are relative to the parent; wpos is the position in the world.
    if (kind == "pos") return Vec(g->transform.localPosition());
    if (kind == "scale") return Vec(g->transform.localScale());
    if (kind == "rot") return Vec(g->transform.localEulerAngles());
    if (kind == "wpos") return Vec(g->transform.position());
    if (kind == "alpha" || kind == "fill" || kind == "sprite" || kind == "text" ||
        kind == "enabled") {
      std::string out;
      return probes::Graphic(g, kind, out) ? Text(out) : Bad(out);
    }
    return Bad("unknown expression kind \"" + kind + "\"");
  }

  static bool Compare(const Value& a, const std::string& op, const std::string& expected) {
    // Searches the displayed text whatever the kind of value, so numbers are seen in their rounded
    // form.
    if (op == "~") return a.text.find(expected) != std::string::npos;
    if (a.vec) {
      // The expected vector is one quoted word, split again here. Two numbers compare x and y
      // only: a position of 1.004 2 9 equals "1 2", being 0.004 off at most. With another count of
      // numbers the comparison fails, even for !=.
      auto w = Words(expected);
      std::vector<double> e;
      for (auto& x : w)
        if (auto n = Number(x)) e.push_back(*n);
      if (e.size() != 3 && e.size() != 2) return false;
      Vec3 v = *a.vec;
      double diff = std::max(std::fabs(v.x - e[0]), std::fabs(v.y - e[1]));
      if (e.size() == 3) diff = std::max(diff, std::fabs(v.z - e[2]));
      bool eq = diff <= 1e-2;
      if (op == "==") return eq;
      if (op == "!=") return !eq;
      // A vector has no order, so < and its relatives do not hold for it.
      return false;
    }
    auto en = Number(expected);
    if (a.number && en) {
      double x = *a.number, y = *en;
      // The tolerance is 0.0001 up to a size of 1 and grows in proportion above it. Against 500 it
      // is 0.05, so 500.04 counts as equal. The strict comparisons below exclude near-equal
      // values, which keeps < or > from holding together with ==.
      bool eq = std::fabs(x - y) <= 1e-4 * std::max(1.0, std::fabs(y));
      if (op == "==") return eq;
      if (op == "!=") return !eq;
      if (op == "<") return x < y && !eq;
      if (op == "<=") return x < y || eq;
      if (op == ">") return x > y && !eq;
      if (op == ">=") return x > y || eq;
    }
    // At least one side is not a number. Texts compare exactly, and an ordering between them does
    // not hold.
    if (op == "==") return a.text == expected;
    if (op == "!=") return a.text != expected;
    return false;
  }

  // ---- running the verbs ----------------------------------------------------------
  int NoObject(const Line& l, const std::string& sel) {
    return Fail(l, "no object \"" + sel + "\"");
  }

  int RunSeed(const Line& l) {
    // The number is used without a test because CheckSeed has accepted the same word. The other
    // run methods depend on their checks in the same way, so loosening a check means revisiting
    // its run method.
    Random::Seed(uint64_t(*Number(l.words[1])));
    return kScenarioPassed;
  }
  int RunPref(const Line& l) {
    const auto& w = l.words;
    // CheckPref lets only four kinds through, so the last branch can only be str.
    if (w[1] == "del")
      PlayerPrefs::DeleteKey(w[2]);
    else if (w[1] == "int")
      PlayerPrefs::SetInt(w[2], int32_t(*Number(w[3])));
    else if (w[1] == "float")
      PlayerPrefs::SetFloat(w[2], float(*Number(w[3])));
    else
      PlayerPrefs::SetString(w[2], w[3]);
    return kScenarioPassed;
  }
  int RunLoad(const Line& l) {
    const auto& w = l.words;
    std::vector<std::string> errors;
    LoadSceneMode mode = w[0] == "load" ? LoadSceneMode::Single : LoadSceneMode::Additive;
    Scene* loaded = nullptr;
    std::string why;
    // More than five characters are required, so that something is left for the stem once ".json"
    // is removed.
    if (w[1].size() > 5 && w[1].compare(w[1].size() - 5, 5, ".json") == 0) {
      // A scene file beside the script (test fixtures), named by its file stem; like
      // scene names it stays below its folder.
      if (!Resources::IsValidPath(w[1], &why)) return Fail(l, why);
      // Keeps the slash: tests/a.txt gives tests/. For a script named without a folder,
      // find_last_of returns npos, adding 1 wraps to 0, and the folder is empty, which means the
      // current one.
      std::string dir = file_.substr(0, file_.find_last_of('/') + 1);
      std::ifstream f(dir + w[1]);
      std::stringstream text;
      text << f.rdbuf();
      // sub/level.json becomes level.json here and level on the next line.
      std::string stem = w[1].substr(w[1].find_last_of('/') + 1);
      stem = stem.substr(0, stem.size() - 5);
      if (f)
        loaded = engine_.scenes().LoadSceneFromText(text.str(), stem, mode, &errors, dir + w[1]);
      else
        errors.push_back("cannot read " + dir + w[1]);
    } else {
      loaded = engine_.scenes().LoadSceneNow(w[1], mode, &errors);
    }
    if (!loaded)
      return Fail(
          l, "scene \"" + w[1] + "\" did not load" + (errors.empty() ? "" : ": " + errors.front()));
    // One frame is played at once, so the next command meets a scene that has been stepped and not
    // merely loaded.
    Frame();
    return kScenarioPassed;
  }
  int RunWait(const Line& l) {
    engine_.RunFor(*Number(l.words[1]));
    return kScenarioPassed;
  }
  int RunFrames(const Line& l) {
    engine_.RunFrames(int(*Number(l.words[1])));
    return kScenarioPassed;
  }
  // tap, press and move-to.
  int RunPointer(const Line& l) {
    const auto& w = l.words;
    GameObject* g = Select(w[1]);
    if (!g) return NoObject(l, w[1]);
    // Worked out once, before the pointer changes; an object that moves in response is not
    // followed.
    Vec2 p = probes::ScreenPosition(g);
    if (w[0] == "move-to") {
      // An offset aims a part of a held tool that is not under the finger.
      if (w.size() == 4) p = p + Vec2{float(*Number(w[2])), float(*Number(w[3]))};
      // Starts from where the last gesture ended and keeps the pointer as it was: after a press
      // this drags, otherwise it moves with nothing held down.
      MovePointer(pointer_, p, 0.1, down_);
    } else {
      probes::SetPointer(p, true);
      // Pressed and released each get a frame of their own. If a tap set both before a single
      // frame, the game would see only the second state.
      Frame();
      // press stops here and leaves the pointer down for later move-to lines until a release, tap
      // or drag lifts it.
      down_ = true;
      if (w[0] == "tap") {
        probes::SetPointer(p, false);
        Frame();
        down_ = false;
      }
    }
    pointer_ = p;
    return kScenarioPassed;
  }
  int RunRelease(const Line&) {
    // Lets go where the pointer was last put.
    probes::SetPointer(pointer_, false);
    Frame();
    down_ = false;
    return kScenarioPassed;
  }
  // drag and drag-to.
  int RunDrag(const Line& l) {
    const auto& w = l.words;
    GameObject* g = Select(w[1]);
    if (!g) return NoObject(l, w[1]);
    // Both ends are found before the pointer goes down, so a missing target fails the line without
    // leaving it pressed. A target that moves once the drag has begun is not followed.
    Vec2 from = probes::ScreenPosition(g), to;
    double seconds = 0.5;
    if (w[0] == "drag") {
      GameObject* target = Select(w[2]);
      if (!target) return NoObject(l, w[2]);
      to = probes::ScreenPosition(target);
      if (w.size() > 3) seconds = *Number(w[3]);
    } else {
      // A fixed screen position, unlike the numbers of move-to, which are an offset from the
      // object.
      to = {float(*Number(w[2])), float(*Number(w[3]))};
      if (w.size() > 4) seconds = *Number(w[4]);
    }
    // The press gets a frame at the starting point before the movement, and the release gets one
    // at the end, so the game sees the three phases one after another.
    probes::SetPointer(from, true);
    Frame();
    MovePointer(from, to, seconds, true);
    probes::SetPointer(to, false);
    Frame();
    pointer_ = to;
    down_ = false;
    return kScenarioPassed;
  }
  int RunKey(const Line& l) {
    probes::PressKey(l.words[1]);
    Frame();
    return kScenarioPassed;
  }
  int RunWindow(const Line& l) {
    int sw = 0, sh = 0;
    std::string why;
    // The result can be ignored because CheckWindow accepted the same word. No frame is played
    // here; the new size meets the game at the next verb that steps it.
    ParseSize(l.words[1], sw, sh, why);
    Screen::SetSize(sw, sh);
    return kScenarioPassed;
  }
  int RunFocus(const Line& l) {
    engine_.SendFocus(l.words[1] == "gained");
    return kScenarioPassed;
  }
  int RunNetwork(const Line& l) {
    probes::SetNetwork(l.words[1]);
    return kScenarioPassed;
  }
  int RunCall(const Line& l) {
    const auto& w = l.words;
    // b is the last dot and a the one before it, the reverse of the names in CheckCall. That check
    // has made sure both exist, so b - 1 cannot wrap.
    size_t b = w[1].rfind('.');
    size_t a = w[1].rfind('.', b - 1);
    std::string sel = w[1].substr(0, a), type = w[1].substr(a + 1, b - a - 1),
                op = w[1].substr(b + 1);
    GameObject* g = Select(sel);
    if (!g) return NoObject(l, sel);
    Component* c = nullptr;
    for (auto& comp : g->components())
      if (comp->type() && comp->type()->name == type) c = comp.get();
    if (!c) return Fail(l, "\"" + g->Path() + "\" has no " + type);
    // From here on the mistakes lie in the script: an unknown operation or an unfit argument ends
    // with the script error status. A missing object or component, above, is a failure of the
    // game's state instead.
    const OpInfo* info = c->type()->FindOp(op);
    if (!info) return ScriptError(l.number, type + " has no operation \"" + op + "\"");
    ArgValue arg;
    if (info->arg != ArgKind::None) {
      if (w.size() < 3) return ScriptError(l.number, op + " takes " + ArgKindName(info->arg));
      if (!ArgFromText(w[2], info->arg, arg))
        return ScriptError(l.number, "\"" + w[2] + "\" is not " + ArgKindName(info->arg));
    }
    info->call(c, arg);
    return kScenarioPassed;
  }
  int RunExpect(const Line& l) {
    const auto& w = l.words;
    std::string expr;
    // Joins the words between the verb and the operator with single spaces. `expect text:name:Big
    // Title == Go` evaluates `text:name:Big Title`, so a name with a space needs no quotes.
    for (size_t i = 1; i + 2 < w.size(); ++i) expr += (i > 1 ? " " : "") + w[i];
    Value val = Evaluate(expr);
    ++expectations_;
    if (!val.ok)
      return Fail(
          l, "expected " + expr + " " + w[w.size() - 2] + " " + w.back() + ", but " + val.text);
    if (!Compare(val, w[w.size() - 2], w.back()))
      return Fail(l, "expected " + expr + " " + w[w.size() - 2] + " \"" + w.back() +
                         "\", found \"" + val.text + "\"");
    return kScenarioPassed;
  }
  int RunPrint(const Line& l) {
    const auto& w = l.words;
    std::string expr;
    for (size_t i = 1; i < w.size(); ++i) expr += (i > 1 ? " " : "") + w[i];
    // An expression that cannot be evaluated prints its reason in place of a value, and the script
    // goes on; print does not fail a run.
    Value val = Evaluate(expr);
    std::printf("%s:%d: %s = %s\n", file_.c_str(), l.number, expr.c_str(), val.text.c_str());
    return kScenarioPassed;
  }
  int RunScreenshot(const Line& l) {
    const std::string& file = l.words[1];
    // The path is used as written, not taken relative to the script's folder as in load and
    // services.
    if (!probes::Screenshot(file)) return Fail(l, "could not write screenshot \"" + file + "\"");
    std::fprintf(stderr, "%s:%d: screenshot %s\n", file_.c_str(), l.number, file.c_str());
    return kScenarioPassed;
  }
  int RunServices(const Line& l) {
    // A services file beside the script; the clients are rebuilt from it at once.
    std::string dir = file_.substr(0, file_.find_last_of('/') + 1);
    std::string err = probes::UseServicesFile(dir + l.words[1]);
    return err.empty() ? kScenarioPassed : Fail(l, err);
  }
  int RunDump(const Line& l) {
    const auto& w = l.words;
    GameObject* root = nullptr;
    // A selector limits the dump to one object and what is below it. Without one, each loaded
    // scene is listed, and unlike the scenes expression this leaves the persistent ones in.
    if (w.size() > 1 && !(root = Select(w[1]))) return NoObject(l, w[1]);
    std::string out;
    if (root)
      Dump(root, 0, out);
    else
      for (Scene* s : engine_.scenes().loadedScenes()) {
        out += "scene " + s->name() + "\n";
        for (auto& r : s->roots()) Dump(r.get(), 1, out);
      }
    std::printf("%s", out.c_str());
    return kScenarioPassed;
  }

  // Walks depth first, parents before children, with two spaces per level. The roots of a scene
  // start at depth 1, under the scene's own line.
  void Dump(GameObject* g, int depth, std::string& out) {
    out += std::string(size_t(depth) * 2, ' ') + g->name;
    if (!g->tag.empty()) out += " #" + g->tag;
    // Tells an object that is switched off itself from one that is on but hidden by a parent.
    out += g->activeInHierarchy() ? " [on]" : (g->activeSelf() ? " [on, parent off]" : " [off]");
    out += " pos(" + Fmt(g->transform.localPosition()) + ") scale(" +
           Fmt(g->transform.localScale()) + ")";
    for (auto& c : g->components()) out += " " + c->typeName() + (c->enabled() ? "" : "(disabled)");
    out += "\n";
    for (auto& ch : g->children()) Dump(ch.get(), depth + 1, out);
  }

  // Only referred to, so the engine must outlive the runner.
  Engine& engine_;
  // Also starts each message and supplies the folder for scene and services files.
  std::string file_;
  std::vector<Line> lines_;
  // Where the pointer was last put, in screen coordinates: the start for move-to and the place
  // where release lets go.
  Vec2 pointer_{960, 540};
  bool down_ = false;
  int expectations_ = 0;
};

}  // namespace

std::vector<std::string> ScenarioVerbs() {
  return Runner::VerbNames();
}

int RunScenario(Engine& engine, const std::string& path, int rounds) {
  return Runner(engine, path).Run(rounds);
}

// The name given here stands in for a path and is not opened. No line is played, and `line` stays
// 0 when the text is sound.
std::string CheckScenarioText(Engine& engine, const std::string& text, int& line) {
  std::istringstream in(text);
  line = 0;
  return Runner(engine, "<text>").Parse(in, line);
}

}  // namespace ht
