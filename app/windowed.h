// The game in a desktop window: landscape, resizable, filled at any shape
// (engine/screen.h), high-DPI aware, vsync, paced to Application::targetFrameRate().
// Mouse and fingers drive the pointer (engine/pointer_router.h). The window's
// size and full-screen state are kept in the preference store for the next
// launch; while it has no focus or is minimised the clock and the sound stand
// still and behaviours hear OnApplicationFocus(false), then (true) on return.
// A frame is drawn and presented only when its picture differs from the one on
// screen (engine/picture.h); when nothing moves the loop sleeps until an event
// or the next timed wait, so an idle screen costs next to nothing.
#pragma once
#include <memory>
#include <string>

#include "app/options.h"

namespace ht {

class Engine;
class GameWindow;

struct GameWindowDeleter {
  void operator()(GameWindow* w) const;
};
using WindowPtr = std::unique_ptr<GameWindow, GameWindowDeleter>;

// Opens the window. Called before the engine starts, so that without a display
// no audio device is opened and no scene wakes. Null with the reason in `why`.
WindowPtr OpenWindow(const Options& options, std::string& why);
// The plain message for a machine without a display, with the headless commands to
// use instead (`program` names the binary). Returns the exit status, 1.
int ReportNoDisplay(const std::string& program, const std::string& why);

// Runs the frame loop in `window` until it is closed or the game quits; the first
// scene must already be loaded. The window must outlive the engine. Returns the
// exit status.
int RunWindowed(Engine& engine, GameWindow& window);

}  // namespace ht
