// The mechanics every treatment and check-up tool shares: waiting in its tray and
// pulsing, being dragged at its turn, gliding back when let go early, locking
// onto its target at contact, and the final return to the tray.
//
// Each tool stays its own behaviour class with its own fields (the names below
// are read from the tool: canMove, isBegin, imgOfTool, stationartyPos, ...) and
// owns one ToolFamily, configured by a ToolRow of the tool's own values. A tool
// adds what is its own through optional members the family calls when present:
//   bool ExtraGate() const            a further condition of the drag handlers
//   void ShowHints() / HideHints()    its hint objects (required)
//   void HeldLook() / TrayLook()      looks of tools that swap objects, not sprites
//   void OnContact(GameObject& t)     its reaction at contact, before the lock
//   void StartWork(GameObject& t)     counts the target and starts its work
//   void AfterRelease()               anything more a release does
#pragma once
#include <optional>
#include <string_view>

#include "engine/camera.h"
#include "engine/component_tween.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "foundation/my_constants.h"
#include "foundation/sound_controller.h"

namespace ht {

class GameplayMainManager;
class GameplayCommonManager;
class SetExpression;

// The smallest contact a tool may offer, in reference units: a child's fingertip
// (about 9 mm). On a 6-inch 16:9 phone the 1920 reference units span 5.23 inches,
// 367 units an inch, so 9 mm is 130 units. The scenes give every tool a box at
// least this big on its working end, which is where the finger holds it.
inline constexpr float kFingertip = 130;

// Which controller value opens the drag handlers.
enum class ToolGate {
  SelectedTool,  // GameplayMainManager::currentSelectedTool == gateValue
  CheckupTurn,   // GameplayCommonManager::processedTool == gateValue
  NotBusy,       // GameplayMainManager::toolSelected is false
  CanMoveOnly,   // nothing beyond canMove
};
// The water suction and the oxygen cylinder pulse by their own idle routine.
inline constexpr const char* kIdleRoutine = "Move";

enum class TapSound { None, ButtonTap, TweezerDrag, TeethCleaning };

// Whether letting go early wakes the pulse again.
enum class ReleasePulse { Always, IfBegun, Unchanged };

// How the tool sits on its target at contact.
enum class Placement {
  None,        // stays where the finger left it
  Tween,       // glides to the target's local position plus placeOffset
  AtOnce,      // jumps there
  FixedTween,  // glides to placeOffset itself (a fixed local position)
};

// The patient's face may appear after a check-up tool has started.
enum class LateLookup { None, Once, Twice };

struct ToolRow {
  ToolGate gate = ToolGate::SelectedTool;
  int gateValue = 0;
  // Gates of the release and drag handlers where they differ from `gate`.
  std::optional<ToolGate> releaseGate, dragGate;
  std::string_view targetTag;
  // Resource paths; empty where the tool has no such look.
  std::string_view movableSprite, traySprite, workingSprite;
  bool changePivot = true;
  Vec2 pivot{0.5f, 0.5f};      // while held
  Vec2 restPivot{0.5f, 0.5f};  // back home
  TapSound tap = TapSound::ButtonTap;
  float pointerOffsetY = 0;  // screen pixels added to the pointer's y
  bool usesIsBegin = true;   // the drag handler also needs this tool's own drag start
  float releaseTime = MyConstants::moveBackSpeedMain;
  std::string_view releaseEase = "linear";  // empty: the tween package's default
  ReleasePulse releasePulse = ReleasePulse::Always;
  bool marksBusy = true;  // sets the controller's toolSelected at contact
  Placement placement = Placement::Tween;
  Vec3 placeOffset{};
  float placeTime = 0.5f;
  std::string_view placeEase;  // empty: the package's default
  bool rotateOnPlace = false;
  Vec3 placeRotation{};
  LateLookup lateLookup = LateLookup::None;
  bool idleRoutine = false;   // stopped at the drag start, restarted at the release
  bool returnToBar3 = false;  // the tool's home is the third bar layout, not a tray
};

template <class Tool>
class ToolFamily {
 public:
  ToolFamily(Tool& tool, const ToolRow& row) : tool_(tool), row_(row) {}
  const ToolRow& row() const { return row_; }

  // Set-up when the tool's object starts.
  void SetUp() {
    Tool& t = tool_;
    GameObject* go = t.gameObject();
    t._tweenScaleOfTool = go->template GetComponent<TweenScale>();
    t._soundController = SoundController::Instance();
    Engine& e = Engine::Get();
    if constexpr (requires { t._gameplayMainManager; })
      t._gameplayMainManager = e.FindObjectOfType<GameplayMainManager>();
    if constexpr (requires { t._gameplayCommonManager; })
      t._gameplayCommonManager = e.FindObjectOfType<GameplayCommonManager>();
    t.imgOfTool = go->template GetComponent<Image>();
    if (!row_.movableSprite.empty())
      t.spriteOfMovableTool = Resources::LoadSprite(row_.movableSprite);
    if (!row_.traySprite.empty()) t.spriteOfStationaryTool = Resources::LoadSprite(row_.traySprite);
    if constexpr (requires { t.spriteOfMovableTool2; })
      if (!row_.workingSprite.empty())
        t.spriteOfMovableTool2 = Resources::LoadSprite(row_.workingSprite);
    t._rectTransform = &t.transform();
    t._boxCollider2D = go->template GetComponent<BoxCollider2D>();
    t.stationartyPos = t.transform().localPosition;
    if constexpr (requires { t._setExpression; }) {
      t._setExpression = e.FindObjectOfType<SetExpression>();
      if (row_.lateLookup != LateLookup::None)
        t.StartCoroutine(LateRefrenceAssignerE(), "LateRefrenceAssignerE");
    }
    if (row_.idleRoutine) t.StartCoroutine(kIdleRoutine);
  }

  // canMove and the member's gate.
  bool Gate() const { return Gate(row_.gate); }
  bool Gate(ToolGate gate) const {
    Tool& t = tool_;
    if (!t.canMove) return false;
    bool open = true;
    switch (gate) {
      case ToolGate::SelectedTool:
        if constexpr (requires { t._gameplayMainManager; })
          open = t._gameplayMainManager &&
                 t._gameplayMainManager->currentSelectedTool == row_.gateValue;
        break;
      case ToolGate::CheckupTurn:
        if constexpr (requires { t._gameplayCommonManager; })
          open =
              t._gameplayCommonManager && t._gameplayCommonManager->processedTool == row_.gateValue;
        break;
      case ToolGate::NotBusy:
        if constexpr (requires { t._gameplayMainManager; })
          open = t._gameplayMainManager && !t._gameplayMainManager->toolSelected;
        break;
      case ToolGate::CanMoveOnly:
        break;
    }
    if constexpr (requires { t.ExtraGate(); }) open = open && t.ExtraGate();
    return open;
  }

  // The drag start; false when the gate is closed.
  bool BeginDrag() {
    if (!Gate()) return false;
    Tool& t = tool_;
    if (row_.idleRoutine) t.StopCoroutine(kIdleRoutine);
    PlayTap();
    FollowPointer();
    if constexpr (requires { t.HeldLook(); }) t.HeldLook();
    if (!row_.movableSprite.empty()) ShowSprite(t.spriteOfMovableTool);
    if (row_.changePivot) t.transform().SetPivot(row_.pivot);
    SetCollider(true);
    SetPulse(false);
    t.transform().localScale = {1, 1, 1};
    // Again at full size: a pulse caught mid-breath scaled the way to the tip.
    FollowPointer();
    t.ShowHints();
    t.isBegin = true;
    return true;
  }

  bool Drag() {
    if (!Gate(row_.dragGate.value_or(row_.gate)) || (row_.usesIsBegin && !tool_.isBegin))
      return false;
    FollowPointer();
    return true;
  }

  // Letting go before the target was reached.
  bool Release() {
    if (!Gate(row_.releaseGate.value_or(row_.gate))) return false;
    // Let go by the finger where it does nothing: a soft "not here" as it glides home.
    if (tool_.isBegin && Input::GetMouseButtonUp(0) && tool_._soundController)
      tool_._soundController->PlayNotHereSound();
    ReleaseMoves();
    return true;
  }

  // The glide home of an early release, for tools whose release gate differs.
  void ReleaseMoves() {
    Tool& t = tool_;
    if (row_.idleRoutine) t.StartCoroutine(kIdleRoutine);
    GoHome();
    Tween::MoveTo(t.gameObject(), ReturnArgs(row_.releaseTime, row_.releaseEase));
    if constexpr (requires { t.TrayLook(); }) t.TrayLook();
    if (!row_.traySprite.empty()) ShowSprite(t.spriteOfStationaryTool);
    SetCollider(false);
    if (row_.releasePulse == ReleasePulse::Always ||
        (row_.releasePulse == ReleasePulse::IfBegun && t.isBegin))
      SetPulse(true);
    t.HideHints();
    if constexpr (requires { t.AfterRelease(); }) t.AfterRelease();
  }

  bool IsTarget(const Collider2D& other) const {
    return other.gameObject() && other.gameObject()->tag == row_.targetTag;
  }

  // The lock onto a target; false for colliders of any other tag.
  bool Contact(Collider2D& other) {
    // A bigger contact box may touch two targets in one physics step: the first
    // locks the tool, the second waits for a later drag.
    if (!IsTarget(other) || !tool_.canMove) return false;
    Tool& t = tool_;
    GameObject* target = other.gameObject();
    if constexpr (requires { t._gameplayMainManager; })
      if (row_.marksBusy && t._gameplayMainManager) t._gameplayMainManager->toolSelected = true;
    t.gameObject()->SetParent(t.moveableParent.get(), true);
    t.HideHints();
    if constexpr (requires { t.OnContact(*target); }) t.OnContact(*target);
    t.canMove = false;
    t.isBegin = false;
    Place(*target);
    other.SetEnabled(false);
    t.StartWork(*target);
    return true;
  }

  // The standard final return: back to the tray, done sound, next step.
  Routine MoveBackE() {
    Tool& t = tool_;
    if constexpr (requires { t.hintParent; })
      if (t.hintParent) t.hintParent->SetActive(false);
    t.canMove = false;
    Tween::RotateTo(t.gameObject(),
                    {{"rotation", Vec3{0, 0, 0}}, {"time", 0.5f}, {"islocal", true}});
    GoHome();
    if constexpr (requires { t.TrayLook(); }) t.TrayLook();
    if (t.imgOfTool && t.spriteOfStationaryTool) t.imgOfTool->sprite = t.spriteOfStationaryTool;
    Tween::MoveTo(t.gameObject(), ReturnArgs(MyConstants::moveBackSpeedMain, "linear"));
    if (t.imgOfTool && t.spriteOfStationaryTool) t.imgOfTool->SetNativeSize();
    SetCollider(false);
    co_await WaitForSeconds(MyConstants::moveBackSpeedMain);
    if (t._soundController) t._soundController->PlayDoneEffectSound();
    SetPulse(false);
    CallNextTool();
  }

  // Check-up tools look the patient's face up again once the controller has
  // shown the patient.
  Routine LateRefrenceAssignerE() {
    Tool& t = tool_;
    if constexpr (requires { t._setExpression; }) {
      Engine& e = Engine::Get();
      if (row_.lateLookup == LateLookup::Once) {
        co_await WaitForSeconds(3);
        t._setExpression = e.FindObjectOfType<SetExpression>();
      } else {
        co_await WaitForSeconds(1.5f);
        if (!t._setExpression) {
          Log::Info("AssignedLAte");
          t._setExpression = e.FindObjectOfType<SetExpression>();
        }
        co_await WaitForSeconds(1.5f);
        if (!t._setExpression) {
          Log::Info("AssignedLAte again");
          t._setExpression = e.FindObjectOfType<SetExpression>();
        }
      }
    }
  }

  void CallNextTool() {
    Tool& t = tool_;
    if constexpr (requires { t._gameplayMainManager; })
      if (t._gameplayMainManager) t._gameplayMainManager->NextTool();
    if constexpr (requires { t._gameplayCommonManager; })
      if (t._gameplayCommonManager) t._gameplayCommonManager->NextTool();
  }

  // The held tool follows the pointer by direct assignment, never smoothed. The
  // finger holds it by its working end: the contact box sits on the tip, disc or
  // nozzle (its offset from the pivot), so that point goes under the finger and
  // what the child touches is what the tool works on.
  void FollowPointer() {
    Vec3 p = Input::mousePosition();
    Vec3 world = Camera::main()->ScreenToWorldPoint({p.x, p.y + row_.pointerOffsetY, 10});
    Transform& tr = tool_.transform();
    tr.SetPosition(world);
    if (Collider2D* c = tool_._boxCollider2D.get()) {
      Vec2 o = c->offset;
      if (o.x != 0 || o.y != 0) {
        Vec3 end = tr.TransformPoint({o.x, o.y, 0});
        tr.SetPosition({2 * world.x - end.x, 2 * world.y - end.y, world.z});
      }
    }
  }

  void ShowSprite(const Sprite& s) {
    if (Image* img = tool_.imgOfTool.get()) {
      img->sprite = s;
      img->SetNativeSize();
    }
  }

  void SetCollider(bool on) {
    if (Collider2D* c = tool_._boxCollider2D.get()) c->SetEnabled(on);
  }

  void SetPulse(bool on) {
    if (TweenScale* p = tool_._tweenScaleOfTool.get()) p->SetEnabled(on);
  }

  void PlayTap() {
    SoundController* s = tool_._soundController.get();
    if (!s) return;
    switch (row_.tap) {
      case TapSound::None:
        break;
      case TapSound::ButtonTap:
        s->PlayButtonTapSound();
        break;
      case TapSound::TweezerDrag:
        if (SoundController::EffectsOn() && s->TweezerDrageBegain) s->TweezerDrageBegain->Play();
        break;
      case TapSound::TeethCleaning:
        s->PlayTeethCleaningSound();
        break;
    }
  }

  // Into the tray (or the third bar layout) with the tool's resting pivot.
  void GoHome() {
    Tool& t = tool_;
    GameObject* home = t.stationaryParent.get();
    if constexpr (requires { t.bar3; })
      if (row_.returnToBar3) home = t.bar3.get();
    t.gameObject()->SetParent(home, true);
    t.transform().SetPivot(row_.restPivot);
  }

  TweenArgs ReturnArgs(float time, std::string_view ease) const {
    TweenArgs a{{"position", tool_.stationartyPos}, {"time", time}, {"islocal", true}};
    if (!ease.empty()) a.Set("easetype", ease);
    return a;
  }

 private:
  void Place(GameObject& target) {
    GameObject* go = tool_.gameObject();
    Vec3 at = row_.placement == Placement::FixedTween
                  ? row_.placeOffset
                  : target.transform.localPosition + row_.placeOffset;
    switch (row_.placement) {
      case Placement::None:
        return;
      case Placement::AtOnce:
        tool_.transform().localPosition = at;
        break;
      case Placement::Tween:
      case Placement::FixedTween: {
        TweenArgs a{{"position", at}, {"time", row_.placeTime}, {"islocal", true}};
        if (!row_.placeEase.empty()) a.Set("easetype", row_.placeEase);
        Tween::MoveTo(go, a);
        break;
      }
    }
    if (row_.rotateOnPlace) {
      TweenArgs r{{"rotation", row_.placeRotation}, {"time", row_.placeTime}, {"islocal", true}};
      if (!row_.placeEase.empty()) r.Set("easetype", row_.placeEase);
      Tween::RotateTo(go, r);
    }
  }

  Tool& tool_;
  const ToolRow& row_;
};

}  // namespace ht

// The family fields every tool declares, under the names the scene data uses.
#define HT_TOOL_FAMILY_FIELDS            \
  Ref<SoundController> _soundController; \
  Ref<GameObject> moveableParent;        \
  Ref<GameObject> stationaryParent;      \
  bool canMove = true;                   \
  Ref<Image> imgOfTool;                  \
  Sprite spriteOfMovableTool;            \
  Sprite spriteOfStationaryTool;         \
  Vec3 stationartyPos{};                 \
  Transform* _rectTransform = nullptr;   \
  Ref<BoxCollider2D> _boxCollider2D;     \
  Ref<GameObject> finishParticle;        \
  Ref<TweenScale> _tweenScaleOfTool;     \
  bool isBegin = false

// The drag start, drag, pulse switch, set-up and contact as the family does them.
#define HT_TOOL_FAMILY_CORE(Type)                     \
  static const ToolRow& Row();                        \
  ToolFamily<Type> family_{*this, Row()};             \
  void ObjectBeginDrag() {                            \
    family_.BeginDrag();                              \
  }                                                   \
  void ObjectDrag() {                                 \
    family_.Drag();                                   \
  }                                                   \
  void ObjectEndDrag() {}                             \
  void EnableTween() {                                \
    family_.SetPulse(true);                           \
  }                                                   \
  void Start() override {                             \
    family_.SetUp();                                  \
  }                                                   \
  void OnTriggerEnter2D(Collider2D& other) override { \
    family_.Contact(other);                           \
  }

// The five pointer handlers, the pulse switch, set-up, contact and final return
// as the family does them. A tool whose handling differs writes its own.
#define HT_TOOL_FAMILY_HANDLERS(Type) \
  HT_TOOL_FAMILY_CORE(Type)           \
  void ObjectPointerDown() {}         \
  void ObjectPointerUp() {            \
    family_.Release();                \
  }                                   \
  Routine MoveBackE() {               \
    return family_.MoveBackE();       \
  }

namespace ht {

// Registers the family fields and handlers a tool has.
template <class T>
void RegisterToolFamily(TypeBuilder<T>& t) {
  t.field("_soundController", &T::_soundController);
  if constexpr (requires { &T::_gameplayMainManager; })
    t.field("_gameplayMainManager", &T::_gameplayMainManager);
  if constexpr (requires { &T::_gameplayCommonManager; })
    t.field("_gameplayCommonManager", &T::_gameplayCommonManager);
  if constexpr (requires { &T::_setExpression; }) t.field("_setExpression", &T::_setExpression);
  t.field("moveableParent", &T::moveableParent);
  t.field("stationaryParent", &T::stationaryParent);
  t.field("canMove", &T::canMove);
  t.field("imgOfTool", &T::imgOfTool);
  t.field("spriteOfMovableTool", &T::spriteOfMovableTool);
  t.field("spriteOfStationaryTool", &T::spriteOfStationaryTool);
  if constexpr (requires { &T::spriteOfMovableTool2; })
    t.field("spriteOfMovableTool2", &T::spriteOfMovableTool2);
  t.field("stationartyPos", &T::stationartyPos);
  t.field("_boxCollider2D", &T::_boxCollider2D);
  t.field("finishParticle", &T::finishParticle);
  t.field("_tweenScaleOfTool", &T::_tweenScaleOfTool);
  t.field("isBegin", &T::isBegin);
  if constexpr (requires { &T::hint; }) t.field("hint", &T::hint);
  if constexpr (requires { &T::hintParent; }) t.field("hintParent", &T::hintParent);
  if constexpr (requires { &T::hint1; }) t.field("hint1", &T::hint1);
  if constexpr (requires { &T::hint2; }) t.field("hint2", &T::hint2);
  if constexpr (requires { &T::hint3; }) t.field("hint3", &T::hint3);
  if constexpr (requires { &T::hint4; }) t.field("hint4", &T::hint4);
  if constexpr (requires { &T::hintParent1; }) t.field("hintParent1", &T::hintParent1);
  if constexpr (requires { &T::hintParent2; }) t.field("hintParent2", &T::hintParent2);
  t.op("ObjectPointerDown", &T::ObjectPointerDown);
  t.op("ObjectPointerUp", &T::ObjectPointerUp);
  t.op("ObjectBeginDrag", &T::ObjectBeginDrag);
  t.op("ObjectDrag", &T::ObjectDrag);
  t.op("ObjectEndDrag", &T::ObjectEndDrag);
  if constexpr (requires { &T::EnableTween; }) t.op("EnableTween", &T::EnableTween);
  if constexpr (requires { &T::MoveBackE; }) t.routine("MoveBackE", &T::MoveBackE);
}

// Shows or hides a list of hint objects, whichever of them exist.
inline void SetHints(std::initializer_list<const Ref<GameObject>*> hints, bool on) {
  for (const Ref<GameObject>* h : hints)
    if (GameObject* g = h->get()) g->SetActive(on);
}

// Switches an object that may be missing from the scene data.
inline void SetActiveIfSet(const Ref<GameObject>& g, bool on) {
  if (GameObject* o = g.get()) o->SetActive(on);
}

// Hash arguments of a local tween: one target value, a time and an optional ease
// (empty: the package's default).
inline TweenArgs LocalTween(const char* key, Vec3 v, float time, std::string_view ease = {}) {
  TweenArgs a{{key, v}, {"time", time}, {"islocal", true}};
  if (!ease.empty()) a.Set("easetype", ease);
  return a;
}

}  // namespace ht
