// Behaviours that only the engine's own test scenes use (assets/scenes/EngineTest*):
// small stand-ins for game code, so that pointer drags, trigger contacts and
// routines can be played end to end through the real binary.
#include <algorithm>
#include <string>

#include "engine/behaviour.h"
#include "engine/camera.h"
#include "engine/event_system.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace ht {
namespace {

// Follows the pointer while dragged. Brought onto an object tagged `targetTag` it
// locks onto it, works there for `workTime` seconds and glides back home in
// `returnTime` seconds; let go anywhere else, it glides back at once.
class DragTester : public Behaviour {
 public:
  std::string targetTag = "DropTarget";
  float workTime = 1;
  float returnTime = 0.3f;
  // Read by scenarios.
  int hits = 0;
  std::string lastTarget;
  bool dragging = false;
  bool working = false;

  void Start() override { home_ = transform().localPosition(); }

  void OnBeginDrag() {
    if (working) return;
    dragging = true;
    StopCoroutine("MoveBackE");
    Log::Info("DragTester: picked up " + gameObject()->name);
  }

  void OnDrag() {
    if (!dragging) return;
    Vec2 screen = EventSystem::currentEventData().position;
    Canvas* cv = Canvas::Of(gameObject());
    Vec3 w = cv ? cv->ScreenToWorld(screen)
                : Camera::main()->ScreenToWorldPoint({screen.x, screen.y, 0});
    Vec3 p = transform().position();
    transform().SetPosition({w.x, w.y, p.z});
  }

  void OnEndDrag() {
    if (!dragging) return;
    dragging = false;
    if (!working) StartCoroutine(MoveBackE(), "MoveBackE");
  }

  void OnTriggerEnter2D(Collider2D& other) override {
    if (!dragging || other.gameObject()->tag != targetTag) return;
    dragging = false;
    working = true;
    ++hits;
    lastTarget = other.gameObject()->name;
    Log::Info("DragTester: reached " + lastTarget);
    Vec3 p = transform().position(), t = other.transform().position();
    transform().SetPosition({t.x, t.y, p.z});
    StartCoroutine(WorkE(), "WorkE");
  }

 private:
  Routine WorkE() {
    co_await WaitForSeconds(workTime);
    Log::Info("DragTester: done at " + lastTarget);
    working = false;
    co_await MoveBackE();
  }

  Routine MoveBackE() {
    Vec3 from = transform().localPosition();
    for (float t = 0; t < returnTime;) {
      co_await NextFrame();
      t += Time::deltaTime();
      transform().SetLocalPosition(Vec3::Lerp(from, home_, std::min(1.0f, t / returnTime)));
    }
    transform().SetLocalPosition(home_);
    Log::Info("DragTester: back home");
  }

  Vec3 home_;
};

}  // namespace

HT_REGISTER(DragTester) {
  HT_FIELDS(t, targetTag, workTime, returnTime, hits, lastTarget, dragging, working);
  HT_OPS(t, OnBeginDrag, OnDrag, OnEndDrag);
}

}  // namespace ht
