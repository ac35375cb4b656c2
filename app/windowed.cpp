#include "app/windowed.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/audio.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/picture.h"
#include "engine/pointer_router.h"
#include "engine/prefs.h"
#include "engine/render.h"

namespace ht {

int ReportNoDisplay(const std::string& program, const std::string& why) {
  std::fprintf(stderr,
               "happyteeth: no display is available (%s), so the game cannot open its window.\n"
               "To play without a window, run it headless, for example:\n"
               "  %s --headless --seconds 5 --screenshot shot.png\n"
               "  %s --headless --script tests/scenarios/main_menu.ht\n",
               why.c_str(), program.c_str(), program.c_str());
  return 1;
}

namespace {

// The engine's name for a key, or null for keys the game does not know.
const char* KeyNameOf(SDL_Keycode k) {
  static char letter[2] = {0, 0};
  if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9)) {
    letter[0] = char(k);
    return letter;
  }
  switch (k) {
    case SDLK_UP:
      return "up";
    case SDLK_DOWN:
      return "down";
    case SDLK_LEFT:
      return "left";
    case SDLK_RIGHT:
      return "right";
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return "escape";
    case SDLK_SPACE:
      return "space";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "return";
    default:
      return nullptr;
  }
}

constexpr const char* kWindowWidthKey = "WindowWidth";
constexpr const char* kWindowHeightKey = "WindowHeight";
constexpr const char* kWindowFullscreenKey = "WindowFullscreen";

// A 16:9 window that takes most of the usable desktop.
void DefaultSize(int& w, int& h) {
  w = 1280, h = 720;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  float k = std::min(usable.w * 0.85f / kReferenceWidth, usable.h * 0.85f / kReferenceHeight);
  w = std::max(320, int(kReferenceWidth * k));
  h = std::max(180, int(kReferenceHeight * k));
}

}  // namespace

class GameWindow {
 public:
  explicit GameWindow(const Options& o) : options_(o) {}
  ~GameWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Empty on success, else why the window could not open.
  std::string Open() {
    // Without either variable there is nothing to connect to; asking SDL anyway
    // only adds the video libraries' own complaints to the message.
    auto set = [](const char* name) {
      const char* v = std::getenv(name);
      return v && *v;
    };
    if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY"))
      return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return SDL_GetError();
    video_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (!std::strcmp(driver, "dummy") || !std::strcmp(driver, "offscreen")))
      return std::string("the video driver is \"") + driver + "\"";
    int w = options_.windowW, h = options_.windowH;
    if (w <= 0 || h <= 0) DefaultSize(w, h);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Happy Teeth", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               flags);
    if (!window_) return SDL_GetError();
    SDL_SetWindowMinimumSize(window_, 320, 180);
    const char* wanted = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    bool software = wanted && !SDL_strcasecmp(wanted, "software");
    if (!software) {
      renderer_ =
          SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
      if (!renderer_)
        Log::Warning(std::string("window: no accelerated renderer (") + SDL_GetError() +
                     "); drawing in software");
    }
    SDL_RendererInfo info{};
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
        (info.flags & SDL_RENDERER_SOFTWARE)) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
    if (!renderer_) {
      // In software the compositor draws onto the window's own pixels, with no
      // renderer between (a software renderer would take a copy of every
      // frame). Where the window system has pixels of its own to give (X11's
      // shared memory), SDL must not stand a GPU texture in for them, which
      // would upload the whole frame for every changed corner; elsewhere that
      // texture is all there is. SDL makes this choice once.
      if (driver && !std::strcmp(driver, "x11"))
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      surface_ = SDL_GetWindowSurface(window_) != nullptr;
      if (!surface_) {
        Log::Warning(std::string("window: no surface to draw on (") + SDL_GetError() +
                     "); drawing through SDL's software renderer");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return SDL_GetError();
      }
    }
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0)
      vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return {};
  }

  int Run(Engine& engine) {
    engine_ = &engine;
    Renderer* renderer = engine.GetSubsystem<Renderer>();
    if (!renderer) {
      std::fprintf(stderr, "happyteeth: the engine has no renderer\n");
      return 1;
    }
    if (surface_)
      renderer->SetWindowSurface(window_);
    else
      renderer->SetWindowRenderer(renderer_);
    Restore();
    int status = Loop(*renderer);
    Remember();
    renderer->SetWindowRenderer(nullptr);
    renderer->SetWindowSurface(nullptr);
    engine_ = nullptr;
    return status;
  }

 private:
  // Frames run at the target rate while anything moves. A frame whose picture
  // matches the one on screen is neither drawn nor presented, and once nothing
  // has moved for a moment the loop sleeps until an event, the next timed wait
  // of a routine or delayed call, or the idle tick, whichever comes first; the
  // idle tick keeps every-frame logic (behaviours polling a flag) running at a
  // low rate. Each frame still advances by the real time since the last one.
  int Loop(Renderer& renderer) {
    const double freq = double(SDL_GetPerformanceFrequency());
    auto seconds = [freq] { return double(SDL_GetPerformanceCounter()) / freq; };
    double last = seconds();
    double next = last;     // when the next frame may start at the target rate
    double changed = last;  // when the picture last changed
    bool fresh = true;      // the next frame takes the configured step
    bool idle = false;
    uint64_t drawn = 0;
    double ran = 0;
    int sleeping = SleepTimeout::SystemSetting;
    while (running_ && !Application::quitRequested()) {
      SDL_Event ev;
      if (idle) Doze(last);
      while (SDL_PollEvent(&ev)) Handle(ev);
      if (!running_) break;
      if (suspended_) {
        // Away (no focus, or minimised): the clock and the sound stand still and
        // no frame runs until the window comes back.
        if (SDL_WaitEventTimeout(&ev, 100)) Handle(ev);
        fresh = true;
        idle = false;
        continue;
      }
      double now = seconds();
      // A long stall (a dragged window, a breakpoint) must not turn into one giant step.
      double dt = fresh ? engine_->config().step : std::clamp(now - last, 0.0005, 0.1);
      if (fresh) next = now;
      fresh = false;
      last = now;
      engine_->Step(dt);
      PictureState picture = SamplePicture();
      bool draw = redraw_ || picture.fingerprint != drawn;
      if (draw) {
        // Only what changed is drawn; all of it when the window system may
        // have lost what the window showed.
        renderer.DrawWindow(redraw_);
        drawn = picture.fingerprint;
        redraw_ = false;
        changed = now;
      }
      idle = !picture.moving && now - changed >= kSettle;
      ran += dt;
      if (options_.seconds >= 0 && ran >= options_.seconds) break;

      int timeout = Application::sleepTimeout();
      if (timeout != sleeping) {
        sleeping = timeout;
        if (timeout == SleepTimeout::NeverSleep)
          SDL_DisableScreenSaver();
        else
          SDL_EnableScreenSaver();
      }
      if (idle)
        next = seconds();
      else
        Pace(next, freq, draw);
    }
    if (!options_.screenshot.empty() && !renderer.SaveScreenshot(options_.screenshot)) return 1;
    return 0;
  }

  // How long the picture stays still before the loop starts to sleep, and the
  // slowest rate frames run at meanwhile.
  static constexpr double kSettle = 0.25;
  static constexpr double kIdleTick = 0.05;

  // Sleeps while nothing moves: until an event arrives, a routine's or delayed
  // call's timed wait ends, or the idle tick is due. An event wakes it at once,
  // but not sooner than a frame at the target rate after the last one (`last`,
  // seconds), so a stream of pointer motion cannot run frames faster than that.
  void Doze(double last) {
    const double freq = double(SDL_GetPerformanceFrequency());
    double wait =
        std::min(kIdleTick, engine_->scheduler().SecondsToNextTimedWake(engine_->timeScale()));
    int ms = int(std::ceil(wait * 1000));
    if (ms > 0 && !SDL_WaitEventTimeout(nullptr, ms)) return;
    int fps = Application::targetFrameRate();
    double earliest = last + 1.0 / (fps > 0 ? fps : 60);
    double now = double(SDL_GetPerformanceCounter()) / freq;
    if (now < earliest) SDL_Delay(Uint32(std::ceil((earliest - now) * 1000)));
  }

  // Waits until the next frame is due at the target frame rate. Vsync alone paces
  // when there is no target and the frame was presented; otherwise 60 frames a
  // second.
  void Pace(double& next, double freq, bool presented) {
    int fps = Application::targetFrameRate();
    if (fps <= 0 && vsync_ && presented) return;
    double period = 1.0 / (fps > 0 ? fps : 60);
    double now = double(SDL_GetPerformanceCounter()) / freq;
    next += period;
    if (next < now - period) next = now;  // fell behind: start afresh, no catch-up burst
    // A fine-grained sleep wakes within a fraction of a millisecond, which is
    // cadence enough; spinning out the last moments instead cost most of what
    // a screen with one small thing moving spent.
    while (now < next) {
      std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
      now = double(SDL_GetPerformanceCounter()) / freq;
    }
  }

  void SyncRouter() {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (renderer_)
      SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    else
      SDL_GetWindowSizeInPixels(window_, &ow, &oh);
    router_.SetWindowSize(ww, wh, ow, oh);
  }

  void Handle(const SDL_Event& ev) {
    switch (ev.type) {
      case SDL_QUIT:
        running_ = false;
        break;
      case SDL_MOUSEMOTION:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        SyncRouter();
        router_.Handle(ev);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (ev.key.repeat) break;
        if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_F11) {
          bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
          SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          Remember();
          break;
        }
        if (const char* name = KeyNameOf(ev.key.keysym.sym))
          Input::SetKey(std::string_view(name), ev.type == SDL_KEYDOWN);
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
            ev.window.event == SDL_WINDOWEVENT_MINIMIZED)
          Suspend(true);
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
            ev.window.event == SDL_WINDOWEVENT_RESTORED)
          Suspend(false);
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Remember();
        // The window system may have dropped or scaled what was on screen.
        if (ev.window.event != SDL_WINDOWEVENT_MOVED && ev.window.event != SDL_WINDOWEVENT_ENTER &&
            ev.window.event != SDL_WINDOWEVENT_LEAVE)
          redraw_ = true;
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        redraw_ = true;
        break;
      default:
        break;
    }
  }

  // The last run's size and full-screen state, unless the command line gives them.
  void Restore() {
    if (options_.windowW <= 0 && !options_.fullscreen) {
      int w = PlayerPrefs::GetInt(kWindowWidthKey, 0), h = PlayerPrefs::GetInt(kWindowHeightKey, 0);
      if (w >= 320 && h >= 180 && w <= 16384 && h <= 16384) {
        SDL_SetWindowSize(window_, w, h);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      }
      if (PlayerPrefs::GetInt(kWindowFullscreenKey, 0) == 1)
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    int sw = 0, sh = 0;
    SDL_GetWindowSize(window_, &sw, &sh);
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    Log::Info("window: opens at " + std::to_string(sw) + " x " + std::to_string(sh) +
              (full ? ", full screen" : ""));
  }
  // Kept in the preference store; a full-screen, maximised or minimised window
  // keeps the windowed size it came from.
  void Remember() {
    Uint32 flags = SDL_GetWindowFlags(window_);
    bool full = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    PlayerPrefs::SetInt(kWindowFullscreenKey, full ? 1 : 0);
    if (full || (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    PlayerPrefs::SetInt(kWindowWidthKey, w);
    PlayerPrefs::SetInt(kWindowHeightKey, h);
  }

  // Focus notifications go out once per change; the services' own focus
  // handling hears the same ones.
  void Suspend(bool away) {
    if (away == suspended_) return;
    suspended_ = away;
    Audio* audio = engine_->GetSubsystem<Audio>();
    if (audio) audio->SetPaused(away);
    // The clock's reading and the frame count are the same on both lines when
    // nothing ran between them.
    char line[160];
    std::snprintf(line, sizeof line,
                  "window: %s at %.4f s of play, frame %llu, %d of %d sounds held",
                  away ? "away" : "back", engine_->unscaledTime(),
                  static_cast<unsigned long long>(engine_->frameCount()),
                  audio ? audio->heldVoiceCount() : 0, audio ? audio->voiceCount() : 0);
    Log::Info(line);
    engine_->SendFocus(!away);
  }

  const Options& options_;
  Engine* engine_ = nullptr;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool video_ = false;
  bool vsync_ = false;
  bool surface_ = false;  // drawn onto the window's own pixels (no renderer)
  bool running_ = true;
  bool suspended_ = false;
  bool redraw_ = true;
  PointerRouter router_;
};

void GameWindowDeleter::operator()(GameWindow* w) const {
  delete w;
}

WindowPtr OpenWindow(const Options& options, std::string& why) {
  WindowPtr w(new GameWindow(options));
  why = w->Open();
  if (!why.empty()) w.reset();
  return w;
}

int RunWindowed(Engine& engine, GameWindow& window) {
  return window.Run(engine);
}

}  // namespace ht
