// World 2D rendering state: sprite renderers, frame animators and particle
// systems. This is the state only; the renderer reads it after the frame (see
// World2D for the live lists, in enable order) and draws it.
//
// Sorting: a sorting layer by name (SortingLayers() gives the order, back to
// front), then sortingOrder within the layer, lower first.
//
// Animators drive a sprite through SpriteTarget: any component on the same
// object that implements it (SpriteRenderer does; the UI Image can) receives
// each frame's sprite. The first such component found on the object is used.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/math.h"
#include "engine/reflect.h"
#include "engine/resources.h"

namespace ht {

// Something that shows a sprite an animator can replace frame by frame.
class SpriteTarget {
 public:
  virtual ~SpriteTarget() = default;
  virtual void SetAnimatedSprite(const Sprite& sprite) = 0;
};

// Sorting layers back to front. A name not in the list sorts as "Default" (and is
// reported once by SortingLayerIndex).
const std::vector<std::string>& SortingLayers();
int SortingLayerIndex(std::string_view name);

enum class SpriteDrawMode { Simple, Sliced, Tiled };

class SpriteRenderer : public Component, public SpriteTarget {
 public:
  Sprite sprite;
  Color color;
  bool flipX = false;
  bool flipY = false;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  // Simple draws the sprite at its native size; Sliced and Tiled fill `size`.
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  Vec2 size{0, 0};

  // Size in world units before the transform's scale.
  Vec2 drawSize() const { return drawMode == SpriteDrawMode::Simple ? sprite.nativeSize() : size; }
  void SetAnimatedSprite(const Sprite& s) override { sprite = s; }

  void OnEnable() override;
  void OnDisable() override;
};

// One named state: a frame sequence shown `frameTime` seconds per frame.
struct AnimatorState {
  std::string name;
  std::vector<Sprite> frames;
  float frameTime = 0.1f;
  bool loop = true;
};

// A bool parameter: setting it to a new value enters `whenTrue` or `whenFalse`
// (an empty name leaves the state as it is).
struct AnimatorBool {
  std::string name;
  bool value = false;
  std::string whenTrue;
  std::string whenFalse;
};

// A frame animator. Enabled on an active object it plays: each time it becomes
// enabled it starts over in `defaultState` (the first state when empty) with the
// parameters at their design values; disabled it stops on the frame it shows.
// Frames advance in the LateUpdate phase on game time (unscaled when
// `unscaledTime`), `speed` times as fast.
class Animator : public Component {
 public:
  std::vector<AnimatorState> states;
  std::vector<AnimatorBool> parameters;
  std::string defaultState;
  float speed = 1;
  bool unscaledTime = false;

  // Enters a state at its first frame (again, if it is the current one).
  void Play(const std::string& stateName);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  // For bindings, which pass one argument: the parameter's name.
  void SetBoolTrue(const std::string& name) { SetBool(name, true); }
  void SetBoolFalse(const std::string& name) { SetBool(name, false); }

  const std::string& currentState() const;
  int frameIndex() const { return frame_; }
  // Enabled, active, and the current state still has frames to show.
  bool isPlaying() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Called by World2D in the LateUpdate phase.
  void Advance(double dt);

 private:
  int FindState(std::string_view name) const;
  void Enter(int state);
  void Apply();
  std::vector<bool> designValues_;
  int state_ = -1;
  int frame_ = 0;
  double time_ = 0;
  bool finished_ = false;
  bool warnedNoTarget_ = false;
};

struct Particle {
  Vec2 position;  // local to the system's object, or world when `worldSpace`
  Vec2 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 1;
  Color color;
};

// Emits and moves particles in the LateUpdate phase, drawing from the engine's
// seeded Random so a run repeats. Units are world units (reference pixels).
// The pool holds at most `maxParticles` (capped at kMaxParticles); it is sized
// when the system plays, so frames allocate nothing.
class ParticleSystem : public Component {
 public:
  static constexpr int kMaxParticles = 10000;

  bool playOnAwake = true;
  bool loop = true;
  float duration = 5;       // seconds of one emission cycle
  float emissionRate = 10;  // particles per second
  int burstCount = 0;       // emitted at once at the start of every cycle
  float startLifetime = 2;  // seconds
  float startSpeed = 200;   // units per second
  float startSize = 24;     // units
  Color startColor;
  Vec2 gravity{0, 0};          // acceleration, units per second squared
  float direction = 90;        // degrees, 90 = up
  float spread = 30;           // degrees around `direction` (360: every way)
  float shapeRadius = 0;       // particles start within this circle
  float sizeOverLifetime = 1;  // size at the end of life, times startSize
  bool fadeOut = false;        // alpha falls to 0 over the lifetime
  int maxParticles = 1000;
  bool worldSpace = false;  // particles stay where they were emitted when the object moves
  bool unscaledTime = false;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  void Play();
  // Stops emitting; live particles finish their lives.
  void Stop();
  void Clear();
  // Between Play and Stop (a non-looping system stops by itself once its cycle is
  // over and its last particle died).
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool IsAlive() const { return playing_ || count_ > 0; }
  int particleCount() const { return count_; }
  std::span<const Particle> particles() const { return {pool_.data(), size_t(count_)}; }

  void OnEnable() override;
  void OnDisable() override;

  // Called by World2D in the LateUpdate phase.
  void Simulate(float dt);

 private:
  void Emit(int n);
  void EnsurePool();
  std::vector<Particle> pool_;
  int count_ = 0;
  float cycleTime_ = 0;
  double pending_ = 0;  // fractional particles owed by the emission rate
  bool playing_ = false;
  bool emitting_ = false;
};

// Keeps the live (enabled, active) renderers, animators and particle systems, in
// enable order, and advances animators and particles in the LateUpdate phase.
class World2D : public Subsystem {
 public:
  World2D();
  const std::vector<SpriteRenderer*>& spriteRenderers() const { return renderers_; }
  const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
  const std::vector<Animator*>& animators() const { return animators_; }

  void OnPhase(FramePhase phase) override;

  void Add(SpriteRenderer* r) { renderers_.push_back(r); }
  void Remove(SpriteRenderer* r) { std::erase(renderers_, r); }
  void Add(Animator* a) { animators_.push_back(a); }
  void Remove(Animator* a) { std::erase(animators_, a); }
  void Add(ParticleSystem* p) { particles_.push_back(p); }
  void Remove(ParticleSystem* p) { std::erase(particles_, p); }

 private:
  std::vector<SpriteRenderer*> renderers_;
  std::vector<Animator*> animators_;
  std::vector<ParticleSystem*> particles_;
};

}  // namespace ht

HT_ENUM(ht::SpriteDrawMode, "Simple", "Sliced", "Tiled");
HT_DECLARE_RECORD(ht::AnimatorState);
HT_DECLARE_RECORD(ht::AnimatorBool);
