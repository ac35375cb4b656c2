// Device services: network reachability, frame rate, screen sleep, orientation,
// opening web pages and quitting. State lives with the engine instance, so each
// engine (each test) starts from the defaults.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace ht {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};
const char* NetworkReachabilityName(NetworkReachability r);

enum class ScreenOrientation {
  Portrait,
  PortraitUpsideDown,
  LandscapeLeft,
  LandscapeRight,
  AutoRotation,
  Landscape = LandscapeLeft
};
const char* ScreenOrientationName(ScreenOrientation o);

struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

class Application {
 public:
  // NotReachable when offline (EngineConfig::offline or SetOfflineOverride(true));
  // otherwise a look at the machine's interfaces: one that is up, running, not a
  // loopback and has a routable address means the local network is reachable.
  static NetworkReachability internetReachability();
  // true: report no network; false: report the local network without looking;
  // nullopt: back to the configuration and the real check.
  static void SetOfflineOverride(std::optional<bool> offline);

  // Frames per second the frame loop aims for; -1 (the default) is the platform's own.
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  // Seconds of inactivity before the screen sleeps, or SleepTimeout::NeverSleep /
  // SleepTimeout::SystemSetting (the default). NeverSleep holds the screen saver off
  // while a window is open.
  static int sleepTimeout();
  static void SetSleepTimeout(int timeout);
  // The game runs in landscape (LandscapeLeft) unless told otherwise.
  static ScreenOrientation screenOrientation();
  static void SetScreenOrientation(ScreenOrientation o);

  // Opens an http:// or https:// address in the desktop's browser; anything else is
  // logged and refused (false). An accepted address is logged as "OpenURL: <address>"
  // and handed to the opener program (xdg-open; none when headless) as its single
  // argument, without a shell.
  static bool OpenURL(std::string_view url);
  // The check OpenURL makes: scheme http or https (any case), a host, no control
  // characters. False with the reason in `why`.
  static bool IsOpenableURL(std::string_view url, std::string* why = nullptr);
  // The program OpenURL starts (searched on PATH); empty: log only.
  static void SetUrlOpener(std::string program);
  static const std::string& urlOpener();

  // Asks the frame loop to end after the current frame.
  static void Quit();
  static bool quitRequested();

  static bool isAndroid() { return false; }
  static std::string platformName();
};

// Starts argv[0] (searched on PATH) with `argv` as its arguments, directly, with no
// shell in between. Returns the child's pid, or -1 with the reason in `error`.
pid_t SpawnProcess(const std::vector<std::string>& argv, std::string* error = nullptr);

// The per-engine state behind Application.
class DeviceServices : public Subsystem {
 public:
  DeviceServices();
  ~DeviceServices() override;
  void OnPhase(FramePhase phase) override;

  std::optional<bool> offlineOverride;
  int targetFrameRate = -1;
  int sleepTimeout = SleepTimeout::SystemSetting;
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
  std::string urlOpener;
  bool quitRequested = false;
  // Openers started and not yet reaped.
  std::vector<pid_t> children;
};

}  // namespace ht
