/*
 * Plays the game with random input until the asked hours of game time are over or a check fails.
 * Run loads the first scene, then loops: Act makes one random move and lets frames pass, after
 * which the error count, the current scene, the time since something was touchable and the memory
 * reading are looked at. Targets supplies the points that Act aims at and also feeds the stall
 * check. All choices come from one generator seeded from the options, so the order of the draws is
 * part of what a seed reproduces.
 */
#include "app/monkey.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/scenario_probes.h"
#include "engine/engine.h"
#include "engine/event_system.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace ht {
namespace {

// Game time a scene may offer nothing to touch before the run counts as stalled.
constexpr double kStallSeconds = 60;
class Monkey {
 public:
  Monkey(Engine& e, const Options& o) : engine_(e), rng_(o.seed), seed_(o.seed), hours_(o.hours) {}

  int Run() {
    auto wallStart = std::chrono::steady_clock::now();
    SceneManager& sm = engine_.scenes();
    if (sm.buildList().empty()) return Fail("the build list has no scenes");
    if (!sm.LoadSceneNow(sm.buildList().front())) return Fail("the start-up scene did not load");
    // Taken once the first scene has loaded, so only errors logged after that end the run.
    errorsAtStart_ = Log::ErrorCount();
    const double end = hours_ * 3600;
    // For one hour of play, end is 3600 s and the first memory reading falls at 360 s.
    const double settle = end / 10;
    lastTouchable_ = Now();
    while (Now() < end) {
      if (int r = Act(); r != 0) return r;
      if (Log::ErrorCount() != errorsAtStart_)
        return Fail("an error was logged: " + Log::LastError());
      // scene_ starts empty, so the start-up scene counts as a change too. Loading a scene again
      // under the same name does not.
      if (Scene* s = sm.activeScene(); s && s->name() != scene_) {
        scene_ = s->name();
        ++visits_[scene_];
        ++loads_;
        lastTouchable_ = Now();
      }
      if (!Targets().empty()) lastTouchable_ = Now();
      if (Now() - lastTouchable_ > kStallSeconds)
        return Fail("scene \"" + scene_ + "\" offered nothing to touch for " +
                    std::to_string(int(kStallSeconds)) + " s");
      // Zero means not measured yet, so the reading is taken once, on the first pass at or after
      // settle.
      if (settledMiB_ == 0 && Now() >= settle) settledMiB_ = probes::ResidentMiB();
      // Keeps the stored lines bounded; a log growing for hours would show up as memory growth in
      // the final check.
      if (Log::Lines().size() > 50000) Log::Clear();
    }
    double finalMiB = probes::ResidentMiB();
    double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::string scenes;
    for (auto& [name, n] : visits_) scenes += " " + name + "x" + std::to_string(n);
    std::fprintf(stderr,
                 "monkey: seed %llu, %.2f h of play in %.0f s: %ld actions (%ld taps, %ld drags, "
                 "%ld back keys, %ld focus losses), %llu frames, %ld scene changes:%s, ending in "
                 "%s; resident memory %.0f MiB after the first tenth, %.0f MiB at the end\n",
                 static_cast<unsigned long long>(seed()), hours_, wall, actions_, taps_, drags_,
                 backs_, focus_, static_cast<unsigned long long>(Time::frameCount()), loads_,
                 scenes.c_str(), scene_.c_str(), settledMiB_, finalMiB);
    // Memory may settle during the first tenth of the run; growth after it is a leak.
    if (probes::MemoryGrew(settledMiB_, finalMiB))
      return Fail("resident memory grew from " + std::to_string(int(settledMiB_)) + " to " +
                  std::to_string(int(finalMiB)) + " MiB");
    return 0;
  }

 private:
  // Unscaled time moves on even when the game sets its time scale to zero, so a paused game still
  // reaches the stall check and the end of the run.
  double Now() const { return engine_.unscaledTime(); }
  uint64_t seed() const { return seed_; }

  int Fail(const std::string& why) {
    std::fprintf(stderr, "monkey: FAILED after %.1f s of play in scene \"%s\": %s\n", Now(),
                 scene_.c_str(), why.c_str());
    return 1;
  }

  // Everything a finger could hit now: the objects the event system would consider,
  // where their middles lie on the screen.
  std::vector<Vec2> Targets() {
    std::vector<Vec2> out;
    EventSystem* es = EventSystem::current();
    engine_.ForEachObject(
        [&](GameObject* g) {
          if (!g->activeInHierarchy() || g->destroyPending()) return;
          bool target = false;
          for (auto& c : g->components())
            if (auto* gr = dynamic_cast<Graphic*>(c.get()))
              target |= gr->isActiveAndEnabled() && gr->raycastTarget;
          if (!target || !Canvas::Of(g)) return;
          Vec2 p = probes::ScreenPosition(g);
          if (p.x < 0 || p.y < 0 || p.x > 1920 || p.y > 1080) return;
          // Drops points where the event system hits nothing. A point covered by another object
          // stays, since any hit will do.
          if (es && es->Raycast(p) == nullptr) return;
          out.push_back(p);
        },
        false);
    return out;
  }

  double Uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng_);
  }
  Vec2 AnyPoint() { return {float(Uniform(0, 1920)), float(Uniform(0, 1080))}; }

  void Frames(int n) { engine_.RunFrames(n); }

  void Tap(Vec2 p) {
    probes::SetPointer(p, true);
    // The press needs a frame of its own; with both changes made between two frames the game would
    // see only the release.
    Frames(1);
    probes::SetPointer(p, false);
    Frames(1);
    ++taps_;
  }

  void Drag(Vec2 from, Vec2 to) {
    probes::SetPointer(from, true);
    Frames(1);
    // Gives 2 to 61 moves, one per frame. With 2, the finger is halfway after the first and on the
    // target after the second.
    int frames = 2 + int(Uniform(0, 60));
    for (int i = 1; i <= frames; ++i) {
      float t = float(i) / float(frames);
      probes::SetPointer(from + (to - from) * t, true);
      Frames(1);
    }
    // Sometimes the finger rests on the target before it lets go.
    Frames(int(Uniform(0, 90)));
    probes::SetPointer(to, false);
    Frames(1);
    ++drags_;
  }

  // One thing a child does, then whatever time passes before the next.
  int Act() {
    ++actions_;
    std::vector<Vec2> targets = Targets();
    // Call it only when targets is not empty, as each use below checks first.
    auto pick = [&] { return targets[size_t(Uniform(0, double(targets.size())))]; };
    // With targets in reach the shares are 45% taps, 25% drags between targets, 10% drags to
    // anywhere, 5% stray taps, 4% back key, 3% focus loss and 8% waiting. With none, the first
    // three branches drop out and stray taps take 85%.
    double roll = Uniform(0, 100);
    if (!targets.empty() && roll < 45) {
      Tap(pick());
    } else if (!targets.empty() && roll < 70) {
      Drag(pick(), pick());
    } else if (!targets.empty() && roll < 80) {
      Drag(pick(), AnyPoint());
    } else if (roll < 85) {
      Tap(AnyPoint());
    } else if (roll < 89) {
      probes::PressKey("escape");
      Frames(1);
      ++backs_;
    } else if (roll < 92) {
      // The phone rings or the child presses home: the game goes to the background.
      engine_.SendFocus(false);
      Frames(int(Uniform(1, 120)));
      engine_.SendFocus(true);
      ++focus_;
    }
    // At least 3 frames pass after each action, so the loop in Run keeps moving towards its end. A
    // roll of 92 or more did nothing above and may wait up to 299 frames.
    Frames(int(Uniform(3, roll >= 92 ? 300 : 60)));
    return 0;
  }

  Engine& engine_;
  std::mt19937_64 rng_;
  uint64_t seed_ = 0;
  double hours_;
  int errorsAtStart_ = 0;
  double lastTouchable_ = 0;
  double settledMiB_ = 0;
  std::string scene_;
  std::map<std::string, long> visits_;
  long actions_ = 0, taps_ = 0, drags_ = 0, backs_ = 0, focus_ = 0, loads_ = 0;
};

}  // namespace

int RunMonkey(Engine& engine, const Options& options) {
  return Monkey(engine, options).Run();
}

}  // namespace ht
