/*
 * Collects injected pointer, key and axis changes in the current InputSystem and answers the
 * game's reads from it. Pointer and key injections store only the latest state and count its
 * changes; OnPhase folds them into down, up and held flags and clears the counts. Pointer and key
 * reads see only the folded flags, so injecting in the middle of a frame does not alter them until
 * the next Input phase. Axis values skip that step: GetAxis adds the stored value directly.
 * Without a current system, reads give idle values and injections are dropped with a log line.
 */
#include "engine/input.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace ht {

namespace {
// Indexed by the numeric value of Key, so the order here must follow the enum exactly; a swapped
// pair would still build but read the wrong key.
constexpr const char* kKeyNames[] = {
    "none", "a", "b", "c", "d",  "e",    "f",    "g",     "h",      "i",     "j",
    "k",    "l", "m", "n", "o",  "p",    "q",    "r",     "s",      "t",     "u",
    "v",    "w", "x", "y", "z",  "0",    "1",    "2",     "3",      "4",     "5",
    "6",    "7", "8", "9", "up", "down", "left", "right", "escape", "space", "return"};
static_assert(std::size(kKeyNames) == size_t(Key::Count));

// Axis index for a name, -1 when unknown.
int AxisIndex(std::string_view axis) {
  if (axis == "Horizontal") return 0;
  if (axis == "Vertical") return 1;
  return -1;
}

// pointer() returns a reference, so the idle answer needs an object that outlives the call.
const PointerFrame kNoPointer{};

InputSystem* Require(const char* what) {
  InputSystem* s = InputSystem::current();
  if (!s) Log::Error(std::string("Input.") + what + ": no engine is running; the input is dropped");
  return s;
}
}  // namespace

// The search starts at 1, so "none" is refused like an unknown name and cannot yield Key::None.
bool KeyFromName(std::string_view name, Key& out) {
  for (size_t i = 1; i < std::size(kKeyNames); ++i)
    if (name == kKeyNames[i]) {
      out = Key(i);
      return true;
    }
  return false;
}

const char* KeyName(Key key) {
  size_t i = size_t(key);
  return i < std::size(kKeyNames) ? kKeyNames[i] : "none";
}

// ---- InputSystem --------------------------------------------------------------
InputSystem* InputSystem::current_ = nullptr;

InputSystem::InputSystem() {
  current_ = this;
}

// If a newer system has already taken over as current, destroying this one must leave that pointer
// alone.
InputSystem::~InputSystem() {
  if (current_ == this) current_ = nullptr;
}

// Counts changes of state, not calls: down, down, up gives one press and one release, so a
// repeated down causes no second Down. The counters stop at 255 because wrapping to 0 would make
// OnPhase miss the press.
void InputSystem::Inject(Key key, bool down) {
  if (key == Key::None || key >= Key::Count) return;
  KeyState& k = keys_[size_t(key)];
  if (down && !k.injected && k.presses < 255) ++k.presses;
  if (!down && k.injected && k.releases < 255) ++k.releases;
  k.injected = down;
}

void InputSystem::ReportUnknown(std::string_view what, std::string_view name) {
  // The prefix keeps a key and an axis with the same bad name apart, so each gets its own log
  // line.
  std::string key = std::string(what) + ":" + std::string(name);
  if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
  reported_.push_back(key);
  Log::Error("Input: unknown " + std::string(what) + " name \"" + std::string(name) + "\"");
}

void InputSystem::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Input) return;
  for (KeyState& k : keys_) {
    // A tap between two frames arrives as presses 1, releases 1, injected false. This frame then
    // has down, up and held all true; with the counters cleared, the next frame has all three
    // false.
    k.down = k.presses > 0;
    k.up = k.releases > 0;
    k.held = k.injected || k.down;
    k.presses = k.releases = 0;
  }
  PointerInjected& p = injected_;
  // Must run before frame_.position is overwritten, as it needs the previous frame's value. The
  // first known position gives a zero delta instead of a jump from the origin.
  frame_.delta = frame_.known && p.known ? p.position - frame_.position : Vec2{};
  frame_.position = p.position;
  frame_.known = p.known;
  frame_.down = p.presses > 0;
  frame_.up = p.releases > 0;
  frame_.held = p.down || frame_.down;
  frame_.touching = p.down;
  // Copied only on a change, so both positions stay readable on later frames, for example during a
  // long drag.
  if (frame_.down) frame_.pressPosition = p.pressPosition;
  if (frame_.up) frame_.releasePosition = p.releasePosition;
  p.presses = p.releases = 0;
}

// ---- Input ----------------------------------------------------------------------
const PointerFrame& Input::pointer() {
  InputSystem* s = InputSystem::current();
  return s ? s->frame_ : kNoPointer;
}

Vec3 Input::mousePosition() {
  Vec2 p = pointer().position;
  return {p.x, p.y, 0};
}

bool Input::GetMouseButton(int button) {
  return button == 0 && pointer().held;
}
bool Input::GetMouseButtonDown(int button) {
  return button == 0 && pointer().down;
}
bool Input::GetMouseButtonUp(int button) {
  return button == 0 && pointer().up;
}

bool Input::GetKey(Key key) {
  InputSystem* s = InputSystem::current();
  // The range test comes before the array access; None and out-of-range values read false.
  return s && key > Key::None && key < Key::Count && s->keys_[size_t(key)].held;
}
bool Input::GetKeyDown(Key key) {
  InputSystem* s = InputSystem::current();
  return s && key > Key::None && key < Key::Count && s->keys_[size_t(key)].down;
}
bool Input::GetKeyUp(Key key) {
  InputSystem* s = InputSystem::current();
  return s && key > Key::None && key < Key::Count && s->keys_[size_t(key)].up;
}

namespace {
// Shared by the three name lookups: `read` receives the resolved key and calls the Key overload of
// the same query. An unknown name is reported only when a system exists to remember it.
template <class F>
bool ByName(std::string_view name, F read) {
  Key k;
  if (KeyFromName(name, k)) return read(k);
  if (InputSystem* s = InputSystem::current()) s->ReportUnknown("key", name);
  return false;
}
}  // namespace

bool Input::GetKey(std::string_view name) {
  return ByName(name, [](Key k) { return GetKey(k); });
}
bool Input::GetKeyDown(std::string_view name) {
  return ByName(name, [](Key k) { return GetKeyDown(k); });
}
bool Input::GetKeyUp(std::string_view name) {
  return ByName(name, [](Key k) { return GetKeyUp(k); });
}

float Input::GetAxis(std::string_view axis) {
  InputSystem* s = InputSystem::current();
  if (!s) return 0;
  int i = AxisIndex(axis);
  if (i < 0) {
    s->ReportUnknown("axis", axis);
    return 0;
  }
  Key minus = i == 0 ? Key::LeftArrow : Key::DownArrow;
  Key plus = i == 0 ? Key::RightArrow : Key::UpArrow;
  // Opposite arrows held together cancel to 0. With the right arrow held and 0.5 set by SetAxis
  // the sum is 1.5, clamped to 1; with the left arrow it is -0.5.
  float keys = (GetKey(plus) ? 1.0f : 0.0f) - (GetKey(minus) ? 1.0f : 0.0f);
  return std::clamp(keys + s->joystick_[i], -1.0f, 1.0f);
}

void Input::SetPointer(Vec2 screen, bool down) {
  InputSystem* s = Require("SetPointer");
  if (!s) return;
  auto& p = s->injected_;
  p.position = screen;
  p.known = true;
  // Both tests compare with the previous state, so p.down may change only after them. Moving with
  // the button unchanged updates just the position.
  if (down && !p.down) {
    p.pressPosition = screen;
    if (p.presses < 255) ++p.presses;
  }
  if (!down && p.down) {
    p.releasePosition = screen;
    if (p.releases < 255) ++p.releases;
  }
  p.down = down;
}

void Input::SetKey(Key key, bool down) {
  if (InputSystem* s = Require("SetKey")) s->Inject(key, down);
}

bool Input::SetKey(std::string_view name, bool down) {
  InputSystem* s = Require("SetKey");
  if (!s) return false;
  Key k;
  if (!KeyFromName(name, k)) {
    s->ReportUnknown("key", name);
    return false;
  }
  s->Inject(k, down);
  return true;
}

// The two calls leave the key up with one press and one release counted. On a key already held,
// the first counts nothing and the second releases it.
void Input::PressKey(Key key) {
  InputSystem* s = Require("PressKey");
  if (!s) return;
  s->Inject(key, true);
  s->Inject(key, false);
}

bool Input::PressKey(std::string_view name) {
  InputSystem* s = Require("PressKey");
  if (!s) return false;
  Key k;
  if (!KeyFromName(name, k)) {
    s->ReportUnknown("key", name);
    return false;
  }
  PressKey(k);
  return true;
}

bool Input::SetAxis(std::string_view axis, float value) {
  InputSystem* s = Require("SetAxis");
  if (!s) return false;
  int i = AxisIndex(axis);
  if (i < 0) {
    s->ReportUnknown("axis", axis);
    return false;
  }
  // std::clamp would let NaN through, since its comparisons with NaN are false, and the axis would
  // then read NaN. On refusal the earlier value stays.
  if (!std::isfinite(value)) {
    Log::Error("Input.SetAxis: \"" + std::string(axis) + "\" given a value that is not a number");
    return false;
  }
  s->joystick_[i] = std::clamp(value, -1.0f, 1.0f);
  return true;
}

HT_SUBSYSTEM(InputSystem, 100);

}  // namespace ht
