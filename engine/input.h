// Player input: one primary pointer (mouse or touch), keyboard keys and two
// axes. Game code reads it through the static `Input` API; the window layer,
// the scenario runner and tests all feed it through the same injection calls.
//
// Coordinates: the pointer is in reference-screen pixels (1920 x 1080, origin
// bottom-left, y up), whatever the window's size; the window layer converts.
//
// Frames: injected changes are collected between frames and turned into the
// frame's state in the Input phase (InputSystem, subsystem order 100; a window
// layer that pumps its events inside the Input phase registers below 100).
// "Down" and "Up" are true for exactly one frame. A press and a release that
// both arrive before the same frame both count: that frame reports Down, Up
// and the button or key as held, and the next frame reports nothing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/math.h"

namespace ht {

// Keys by name: "a".."z", "0".."9", "up", "down", "left", "right", "escape"
// (the device's back key), "space", "return".
enum class Key : uint8_t {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  Escape,
  Space,
  Return,
  Count
};

// False (and `out` unchanged) for a name that is not a key.
bool KeyFromName(std::string_view name, Key& out);
const char* KeyName(Key key);

// The primary pointer as seen by the current frame.
struct PointerFrame {
  Vec2 position;          // reference pixels
  Vec2 delta;             // movement since the previous frame
  Vec2 pressPosition;     // where the latest press began
  Vec2 releasePosition;   // where the latest release happened
  bool held = false;      // down now (or pressed at some moment since the last frame)
  bool down = false;      // pressed since the last frame
  bool up = false;        // released since the last frame
  bool touching = false;  // the injected state right now (false after a tap)
  bool known = false;     // a position has ever been injected
};

class Input {
 public:
  static constexpr float kReferenceWidth = 1920;
  static constexpr float kReferenceHeight = 1080;

  // Reading (state of the current frame).
  static Vec3 mousePosition();  // z is 0
  // Only button 0, the primary pointer, exists; others read as never pressed.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
  // By name; an unknown name logs an error (once per name) and reads false.
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  // "Horizontal" (left/right arrows) or "Vertical" (down/up arrows), each in
  // -1..1: the arrows give -1, 0 or 1 (no smoothing), plus the value set with
  // SetAxis (the on-screen joystick), the sum clamped. Unknown names log an
  // error (once per name) and read 0.
  static float GetAxis(std::string_view axis);
  static float GetAxisRaw(std::string_view axis) { return GetAxis(axis); }
  static const PointerFrame& pointer();

  // Injection (window layer, scenario runner, tests). Takes effect in the next
  // Input phase. Without an engine these log an error and do nothing.
  static void SetPointer(Vec2 screen, bool down);
  static void SetKey(Key key, bool down);
  // False (with a log line) for an unknown key name.
  static bool SetKey(std::string_view name, bool down);
  // A tap: down and up before the next frame.
  static void PressKey(Key key);
  static bool PressKey(std::string_view name);
  // The on-screen joystick's contribution to an axis, clamped to -1..1; it stays
  // until set again. False (with a log line) for an unknown axis.
  static bool SetAxis(std::string_view axis, float value);
};

// Holds the injected and per-frame state for one engine.
class InputSystem : public Subsystem {
 public:
  InputSystem();
  ~InputSystem() override;
  static InputSystem* current() { return current_; }
  void OnPhase(FramePhase phase) override;
  // Logs a bad key or axis name the first time it is asked for.
  void ReportUnknown(std::string_view what, std::string_view name);

 private:
  friend class Input;
  struct KeyState {
    bool injected = false;  // down right now, as last injected
    uint8_t presses = 0, releases = 0;
    bool held = false, down = false, up = false;
  };
  struct PointerInjected {
    Vec2 position, pressPosition, releasePosition;
    bool down = false, known = false;
    uint8_t presses = 0, releases = 0;
  };
  void Inject(Key key, bool down);
  static InputSystem* current_;
  KeyState keys_[size_t(Key::Count)];
  PointerInjected injected_;
  PointerFrame frame_;
  float joystick_[2] = {0, 0};  // Horizontal, Vertical
  std::vector<std::string> reported_;
};

}  // namespace ht
