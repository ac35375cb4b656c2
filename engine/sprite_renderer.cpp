/*
 * Runs sprite flipbooks and particle effects on the CPU, one step per frame. Components enter the
 * World2D subsystem's lists in OnEnable and leave in OnDisable, and its LateUpdate phase steps the
 * animators first, then the particle systems. An animator picks a state by name or through a bool
 * parameter, turns elapsed time into a frame index and hands that sprite to the SpriteTarget on
 * its own object. A particle system keeps its live particles packed at the front of a fixed pool,
 * which Emit fills and Simulate ages and compacts.
 */
#include "engine/sprite_renderer.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/raster_prepass.h"

namespace ht {
namespace {

World2D* TheWorld() {
  Engine* e = Engine::TryGet();
  return e ? e->GetSubsystem<World2D>() : nullptr;
}

std::string QuotedPath(const Component& c) {
  return c.gameObject() ? "\"" + c.gameObject()->Path() + "\"" : "a detached object";
}

constexpr float kDegrees = 3.14159265358979f / 180.0f;

}  // namespace

const std::vector<std::string>& SortingLayers() {
  static const std::vector<std::string> layers = {"Background", "Default", "Foreground"};
  return layers;
}

// The index is the position in SortingLayers. An unknown name is warned about once and gets 1, the
// place of "Default", so that literal must follow if the list is reordered.
int SortingLayerIndex(std::string_view name) {
  const auto& layers = SortingLayers();
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i] == name) return int(i);
  static std::set<std::string, std::less<>> reported;
  if (reported.insert(std::string(name)).second)
    Log::Warning("unknown sorting layer \"" + std::string(name) + "\"; drawn as \"Default\"");
  return 1;
}

// ---- SpriteRenderer -------------------------------------------------------------------
void SpriteRenderer::OnEnable() {
  if (World2D* w = TheWorld()) w->Add(this);
  NoteShown(*this);
}
void SpriteRenderer::OnDisable() {
  if (World2D* w = TheWorld()) w->Remove(this);
}

// ---- Animator -------------------------------------------------------------------------
int Animator::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return int(i);
  return -1;
}

const std::string& Animator::currentState() const {
  static const std::string kNone;
  return state_ >= 0 && size_t(state_) < states.size() ? states[size_t(state_)].name : kNone;
}

// Only Advance sets finished_, on running past the last frame of a state that does not loop. A
// state with no frames or no frame time therefore counts as playing until another is entered.
bool Animator::isPlaying() const {
  return isActiveAndEnabled() && state_ >= 0 && !finished_;
}

void Animator::Awake() {
  // Taken before anything is played, so that OnEnable can put the parameters back to these values
  // each time the object is enabled.
  designValues_.clear();
  for (auto& p : parameters) designValues_.push_back(p.value);
  // Bad data shows as a still frame; say why once, when the object first wakes.
  std::string who = "Animator on " + QuotedPath(*this);
  for (size_t i = 0; i < states.size(); ++i) {
    const AnimatorState& s = states[i];
    if (s.frameTime <= 0)
      Log::Error(who + ": state \"" + s.name + "\" has frameTime " + std::to_string(s.frameTime) +
                 "; it does not advance");
    // FindState returns the first match, so a differing index means an earlier state has this name
    // and this one cannot be reached by name.
    if (FindState(s.name) != int(i)) Log::Error(who + ": two states are named \"" + s.name + "\"");
  }
  if (!defaultState.empty() && FindState(defaultState) < 0)
    Log::Error(who + ": defaultState \"" + defaultState + "\" is not a state");
  for (auto& p : parameters)
    for (const std::string* target : {&p.whenTrue, &p.whenFalse})
      if (!target->empty() && FindState(*target) < 0)
        Log::Error(who + ": parameter \"" + p.name + "\" enters \"" + *target +
                   "\", which is not a state");
}

void Animator::OnEnable() {
  // Values are written directly, not through SetBool, so restoring them triggers no state change;
  // the start state is chosen below. A defaultState that is not found gives -1, which Apply and
  // Advance both ignore.
  for (size_t i = 0; i < parameters.size() && i < designValues_.size(); ++i)
    parameters[i].value = designValues_[i];
  int start = defaultState.empty() ? (states.empty() ? -1 : 0) : FindState(defaultState);
  Enter(start);
  if (World2D* w = TheWorld()) w->Add(this);
}

void Animator::OnDisable() {
  if (World2D* w = TheWorld()) w->Remove(this);
}

void Animator::Play(const std::string& stateName) {
  int i = FindState(stateName);
  if (i < 0) {
    Log::Error("Animator on " + QuotedPath(*this) + ": no state \"" + stateName + "\"");
    return;
  }
  Enter(i);
}

// Acts only on a change of value, so setting the same value every frame does not restart the
// animation. A target that is already the current state is left running too, whereas Play always
// restarts from frame 0.
void Animator::SetBool(std::string_view name, bool value) {
  for (auto& p : parameters) {
    if (p.name != name) continue;
    if (p.value == value) return;
    p.value = value;
    const std::string& target = value ? p.whenTrue : p.whenFalse;
    if (target.empty()) return;
    int i = FindState(target);
    if (i >= 0 && i != state_) Enter(i);
    return;
  }
  Log::Warning("Animator on " + QuotedPath(*this) + ": no parameter \"" + std::string(name) + "\"");
}

bool Animator::GetBool(std::string_view name) const {
  for (auto& p : parameters)
    if (p.name == name) return p.value;
  return false;
}

void Animator::Enter(int state) {
  state_ = state;
  frame_ = 0;
  time_ = 0;
  finished_ = false;
  Apply();
}

void Animator::Apply() {
  if (state_ < 0 || !gameObject()) return;
  const AnimatorState& s = states[size_t(state_)];
  if (s.frames.empty()) return;
  if (auto* target = gameObject()->GetComponent<SpriteTarget>()) {
    target->SetAnimatedSprite(s.frames[size_t(frame_)]);
  } else if (!warnedNoTarget_) {
    warnedNoTarget_ = true;
    Log::Warning("Animator on " + QuotedPath(*this) + ": no sprite renderer or image to animate");
  }
}

void Animator::Advance(double dt) {
  if (state_ < 0 || finished_ || speed <= 0) return;
  const AnimatorState& s = states[size_t(state_)];
  int n = int(s.frames.size());
  if (n == 0 || s.frameTime <= 0) return;
  double ft = s.frameTime;
  // With four frames of 0.1 s and 1.05 s accumulated, the remainder 0.25 plus one cycle of 0.4
  // gives 0.65: six steps, landing two frames on, just as the full ten would.
  time_ += dt * speed;
  // A long frame (a stall) skips whole cycles instead of stepping through them.
  if (s.loop && time_ > ft * n) time_ = std::fmod(time_, ft * n) + ft * n;
  int before = frame_;
  // The small allowance keeps frames on time when the step sums to the frame time
  // only up to rounding (6 steps of 1/60 s against 0.1 s).
  while (time_ + 1e-9 >= ft) {
    time_ -= ft;
    if (frame_ + 1 < n) {
      ++frame_;
    } else if (s.loop) {
      frame_ = 0;
    } else {
      // Reached once the last frame has been shown for its full time; frame_ stays put, so that
      // sprite remains.
      finished_ = true;
      break;
    }
  }
  if (frame_ != before) Apply();
}

// ---- ParticleSystem ---------------------------------------------------------------------
void ParticleSystem::EnsurePool() {
  // Runs only from Play and OnEnable, so a changed maxParticles takes effect then. A smaller pool
  // drops the particles beyond its end.
  size_t cap = size_t(std::clamp(maxParticles, 0, kMaxParticles));
  if (pool_.size() != cap) pool_.resize(cap);
  count_ = std::min(count_, int(cap));
}

void ParticleSystem::Play() {
  if (playing_ && emitting_) return;
  EnsurePool();
  playing_ = emitting_ = true;
  cycleTime_ = 0;
  pending_ = 0;
  Emit(burstCount);
}

// Ends emission only: Simulate keeps moving live particles until they expire, while Clear removes
// them at once.
void ParticleSystem::Stop() {
  playing_ = emitting_ = false;
}

void ParticleSystem::Clear() {
  count_ = 0;
}

void ParticleSystem::OnEnable() {
  EnsurePool();
  if (World2D* w = TheWorld()) w->Add(this);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  Stop();
  Clear();
  if (World2D* w = TheWorld()) w->Remove(this);
}

void ParticleSystem::Emit(int n) {
  if (n <= 0 || !gameObject()) return;
  Affine2D world = worldSpace ? transform().WorldMatrix() : Affine2D{};
  for (int k = 0; k < n && size_t(count_) < pool_.size(); ++k) {
    float angle = (direction + Random::Range(-spread * 0.5f, spread * 0.5f)) * kDegrees;
    // The square root spreads births evenly over the disc: a draw of 0.25 gives half the radius,
    // which encloses a quarter of the area.
    float r = shapeRadius * std::sqrt(Random::value());
    float around = Random::Range(0.0f, 360.0f) * kDegrees;
    Vec3 pos{r * std::cos(around), r * std::sin(around), 0};
    Vec3 vel{std::cos(angle) * startSpeed, std::sin(angle) * startSpeed, 0};
    if (worldSpace) {
      pos = world.Apply(pos);
      vel = world.ApplyVector(vel);
    }
    Particle& p = pool_[size_t(count_++)];
    p.position = {pos.x, pos.y};
    p.velocity = {vel.x, vel.y};
    p.age = 0;
    p.lifetime = startLifetime;
    p.size = startSize;
    p.color = startColor;
  }
}

void ParticleSystem::Simulate(float dt) {
  for (int i = 0; i < count_;) {
    Particle& p = pool_[size_t(i)];
    p.age += dt;
    // Also catches a zero or NaN lifetime, before the division by it below.
    if (!(p.age < p.lifetime)) {
      // The last live particle fills the gap and i stays, so the moved one is still stepped this
      // frame. Order in the pool is not kept.
      p = pool_[size_t(--count_)];
      continue;
    }
    p.velocity = p.velocity + gravity * dt;
    p.position = p.position + p.velocity * dt;
    float t = p.age / p.lifetime;
    // Computed from startSize, not the previous size, so nothing accumulates: start 2 and
    // sizeOverLifetime 0.5 give 1.5 at half life.
    p.size = startSize * (1 + (sizeOverLifetime - 1) * t);
    p.color = startColor;
    if (fadeOut) p.color.a *= 1 - t;
    ++i;
  }
  if (emitting_) {
    float before = cycleTime_;
    cycleTime_ += dt;
    float emitFor = dt;
    // The final step emits only for the time left: duration 1, 0.95 elapsed and a step of 0.1 give
    // 0.05.
    if (!loop && cycleTime_ >= duration) emitFor = std::max(0.0f, duration - before);
    if (emissionRate > 0) {
      // The fraction carries over, so low rates still emit: 50 a second at 1/60 s adds 0.83,
      // giving no particle on the first step and one on the second.
      pending_ += double(emissionRate) * emitFor;
      int n = int(pending_);
      pending_ -= n;
      Emit(n);
    }
    if (cycleTime_ >= duration) {
      if (!loop) {
        emitting_ = false;
      } else if (duration > 0) {
        // One burst per cycle completed, even when a long step spans several. The duration check
        // above keeps this loop from running forever at zero.
        while (cycleTime_ >= duration) {
          cycleTime_ -= duration;
          Emit(burstCount);
        }
      }
    }
  }
  if (playing_ && !emitting_ && count_ == 0) playing_ = false;
}

// ---- World2D ------------------------------------------------------------------------------
World2D::World2D() {
  renderers_.reserve(256);
  animators_.reserve(64);
  particles_.reserve(64);
}

void World2D::OnPhase(FramePhase phase) {
  if (phase != FramePhase::LateUpdate) return;
  Engine& e = Engine::Get();
  float dt = e.deltaTime(), udt = e.unscaledDeltaTime();
  for (size_t i = 0; i < animators_.size(); ++i)
    animators_[i]->Advance(animators_[i]->unscaledTime ? udt : dt);
  for (size_t i = 0; i < particles_.size(); ++i)
    particles_[i]->Simulate(particles_[i]->unscaledTime ? udt : dt);
}

HT_SUBSYSTEM(World2D, 60);

HT_RECORD(AnimatorState) {
  HT_FIELDS(r, name, frames, frameTime, loop);
}

HT_RECORD(AnimatorBool) {
  HT_FIELDS(r, name, value, whenTrue, whenFalse);
}

HT_REGISTER(SpriteRenderer) {
  HT_FIELDS(t, sprite, color, flipX, flipY, sortingLayerName, sortingOrder, drawMode, size);
}

HT_REGISTER(Animator) {
  HT_FIELDS(t, states, parameters, defaultState, speed, unscaledTime);
  HT_OPS(t, Play, SetBoolTrue, SetBoolFalse);
}

HT_REGISTER(ParticleSystem) {
  HT_FIELDS(t, playOnAwake, loop, duration, emissionRate, burstCount, startLifetime, startSpeed,
            startSize, startColor, gravity, direction, spread, shapeRadius, sizeOverLifetime,
            fadeOut, maxParticles, worldSpace, unscaledTime, sortingLayerName, sortingOrder);
  HT_OPS(t, Play, Stop, Clear);
}

}  // namespace ht
