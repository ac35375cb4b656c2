// The mechanics every treatment and check-up tool shares: waiting in its tray and
// pulsing, being dragged at its turn, gliding back when let go early, locking
// onto its target at contact, and the final return to the tray.
//
// A tool derives from ToolBehaviour<Self>, which holds the family fields under
// the names the scene data uses (canMove, isBegin, imgOfTool, stationartyPos, ...)
// and the default handlers, and gives its values in a ToolDef:
//
//   class SprayTool : public ToolBehaviour<SprayTool> {
//    public:
//     static const ToolDef kDef;  // in the .cpp: constexpr ToolDef SprayTool::kDef{
//     ...                         //   .gateValue = 5, .targetTag = "SprayCollider", ...};
//   };
//
// The tool declares what is its own and hides only the base members it changes:
// any of the handlers (ObjectPointerDown/Up, ObjectBeginDrag, ObjectDrag,
// EnableTween, Start, OnTriggerEnter2D, MoveBackE), and these hooks the family
// calls:
//   void ShowHints() / HideHints()    its hint objects (required)
//   bool ExtraGate() const            a further condition of the drag handlers
//   void HeldLook() / TrayLook()      looks of tools that swap objects, not sprites
//   void OnContact(GameObject& t)     its reaction at contact, before the lock
//   void StartWork(GameObject& t)     counts the target and starts its work
//   void AfterRelease()               anything more a release does
// Fields the family uses when the tool has them: _gameplayMainManager or
// _gameplayCommonManager, _setExpression, spriteOfMovableTool2, hintParent, bar3.
// A tool's registration starts with RegisterToolFamily(t).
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
#include "engine/scene_helpers.h"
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

// A tool's values; every field has the family's usual value, so a definition
// names only where the tool differs.
struct ToolDef {
  ToolGate gate = ToolGate::SelectedTool;
  int gateValue = 0;
  // Gates of the release and drag handlers where they differ from `gate`.
  std::optional<ToolGate> releaseGate{}, dragGate{};
  std::string_view targetTag{};
  // Resource paths; empty where the tool has no such look.
  std::string_view movableSprite{}, traySprite{}, workingSprite{};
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
  std::string_view placeEase{};  // empty: the package's default
  bool rotateOnPlace = false;
  Vec3 placeRotation{};
  LateLookup lateLookup = LateLookup::None;
  bool idleRoutine = false;   // stopped at the drag start, restarted at the release
  bool returnToBar3 = false;  // the tool's home is the third bar layout, not a tray
  // A tool of the bar, with a pulse to switch and a final return that ends its
  // step; false for the pieces inside a tooth's close-up.
  bool barTool = true;
};

template <class Self>
class ToolBehaviour : public Behaviour {
 public:
  Ref<SoundController> _soundController;
  Ref<GameObject> moveableParent;
  Ref<GameObject> stationaryParent;
  bool canMove = true;
  Ref<Image> imgOfTool;
  Sprite spriteOfMovableTool;
  Sprite spriteOfStationaryTool;
  Vec3 stationartyPos{};
  Transform* _rectTransform = nullptr;
  Ref<BoxCollider2D> _boxCollider2D;
  Ref<GameObject> finishParticle;
  Ref<TweenScale> _tweenScaleOfTool;
  bool isBegin = false;

  static const ToolDef& def() { return Self::kDef; }

  // ---- the default handlers
  void ObjectPointerDown() {}
  void ObjectPointerUp() { Release(); }
  void ObjectBeginDrag() { BeginDrag(); }
  void ObjectDrag() { Drag(); }
  void ObjectEndDrag() {}
  void EnableTween() { SetPulse(true); }
  void Start() override { SetUp(); }
  void OnTriggerEnter2D(Collider2D& other) override { Contact(other); }

  // ---- hooks a tool may hide
  bool ExtraGate() const { return true; }
  void HeldLook() {}
  void TrayLook() {}
  void OnContact(GameObject&) {}
  void StartWork(GameObject&) {}
  void AfterRelease() {}

  // Set-up when the tool's object starts.
  void SetUp() {
    Self& t = self();
    GameObject* go = gameObject();
    _tweenScaleOfTool = go->GetComponent<TweenScale>();
    _soundController = SoundController::Instance();
    Engine& e = Engine::Get();
    if constexpr (requires { t._gameplayMainManager; })
      t._gameplayMainManager = e.FindObjectOfType<GameplayMainManager>();
    if constexpr (requires { t._gameplayCommonManager; })
      t._gameplayCommonManager = e.FindObjectOfType<GameplayCommonManager>();
    imgOfTool = go->GetComponent<Image>();
    if (!def().movableSprite.empty())
      spriteOfMovableTool = Resources::LoadSprite(def().movableSprite);
    if (!def().traySprite.empty()) spriteOfStationaryTool = Resources::LoadSprite(def().traySprite);
    if constexpr (requires { t.spriteOfMovableTool2; })
      if (!def().workingSprite.empty())
        t.spriteOfMovableTool2 = Resources::LoadSprite(def().workingSprite);
    _rectTransform = &transform();
    _boxCollider2D = go->GetComponent<BoxCollider2D>();
    stationartyPos = transform().localPosition();
    if constexpr (requires { t._setExpression; }) {
      t._setExpression = e.FindObjectOfType<SetExpression>();
      if (def().lateLookup != LateLookup::None)
        StartCoroutine(LateRefrenceAssignerE(), "LateRefrenceAssignerE");
    }
    if (def().idleRoutine) StartCoroutine(kIdleRoutine);
  }

  // canMove and the member's gate.
  bool Gate() const { return Gate(def().gate); }
  bool Gate(ToolGate gate) const {
    const Self& t = self();
    if (!canMove) return false;
    bool open = true;
    switch (gate) {
      case ToolGate::SelectedTool:
        if constexpr (requires { t._gameplayMainManager; })
          open = t._gameplayMainManager &&
                 t._gameplayMainManager->currentSelectedTool == def().gateValue;
        break;
      case ToolGate::CheckupTurn:
        if constexpr (requires { t._gameplayCommonManager; })
          open = t._gameplayCommonManager &&
                 t._gameplayCommonManager->processedTool == def().gateValue;
        break;
      case ToolGate::NotBusy:
        if constexpr (requires { t._gameplayMainManager; })
          open = t._gameplayMainManager && !t._gameplayMainManager->toolSelected;
        break;
      case ToolGate::CanMoveOnly:
        break;
    }
    return open && t.ExtraGate();
  }

  // The drag start; false when the gate is closed.
  bool BeginDrag() {
    if (!Gate()) {
      // A tool that is not this step's (or not yet free) answers the finger
      // with the soft "not here" and stays put; a busy one says nothing.
      if (canMove && _soundController) _soundController->PlayNotHereSound();
      return false;
    }
    Self& t = self();
    if (def().idleRoutine) StopCoroutine(kIdleRoutine);
    PlayTap();
    FollowPointer();
    t.HeldLook();
    if (!def().movableSprite.empty()) ShowSprite(spriteOfMovableTool);
    if (def().changePivot) transform().SetPivot(def().pivot);
    SetCollider(true);
    SetPulse(false);
    transform().SetLocalScale({1, 1, 1});
    // Again at full size: a pulse caught mid-breath scaled the way to the tip.
    FollowPointer();
    t.ShowHints();
    isBegin = true;
    return true;
  }

  bool Drag() {
    if (!Gate(def().dragGate.value_or(def().gate)) || (def().usesIsBegin && !isBegin)) return false;
    FollowPointer();
    return true;
  }

  // Letting go before the target was reached.
  bool Release() {
    if (!Gate(def().releaseGate.value_or(def().gate))) return false;
    // Let go by the finger where it does nothing: a soft "not here" as it glides home.
    if (isBegin && Input::GetMouseButtonUp(0) && _soundController)
      _soundController->PlayNotHereSound();
    ReleaseMoves();
    return true;
  }

  // The glide home of an early release, for tools whose release gate differs.
  void ReleaseMoves() {
    Self& t = self();
    if (def().idleRoutine) StartCoroutine(kIdleRoutine);
    GoHome();
    Tween::MoveTo(gameObject(), ReturnArgs(def().releaseTime, def().releaseEase));
    t.TrayLook();
    if (!def().traySprite.empty()) ShowSprite(spriteOfStationaryTool);
    SetCollider(false);
    if (def().releasePulse == ReleasePulse::Always ||
        (def().releasePulse == ReleasePulse::IfBegun && isBegin))
      SetPulse(true);
    t.HideHints();
    t.AfterRelease();
  }

  bool IsTarget(const Collider2D& other) const {
    return other.gameObject() && other.gameObject()->tag == def().targetTag;
  }

  // The lock onto a target; false for colliders of any other tag.
  bool Contact(Collider2D& other) {
    // A bigger contact box may touch two targets in one physics step: the first
    // locks the tool, the second waits for a later drag.
    if (!IsTarget(other) || !canMove) return false;
    Self& t = self();
    GameObject* target = other.gameObject();
    if constexpr (requires { t._gameplayMainManager; })
      if (def().marksBusy && t._gameplayMainManager) t._gameplayMainManager->toolSelected = true;
    gameObject()->SetParent(moveableParent.get(), true);
    t.HideHints();
    t.OnContact(*target);
    canMove = false;
    isBegin = false;
    Place(*target);
    other.SetEnabled(false);
    t.StartWork(*target);
    return true;
  }

  // The standard final return: back to the tray, done sound, next step.
  Routine MoveBackE() {
    Self& t = self();
    if constexpr (requires { t.hintParent; })
      if (t.hintParent) t.hintParent->SetActive(false);
    canMove = false;
    Tween::RotateTo(gameObject(), {{"rotation", Vec3{0, 0, 0}}, {"time", 0.5f}, {"islocal", true}});
    GoHome();
    t.TrayLook();
    if (imgOfTool && spriteOfStationaryTool) imgOfTool->sprite = spriteOfStationaryTool;
    Tween::MoveTo(gameObject(), ReturnArgs(MyConstants::moveBackSpeedMain, "linear"));
    if (imgOfTool && spriteOfStationaryTool) imgOfTool->SetNativeSize();
    SetCollider(false);
    co_await WaitForSeconds(MyConstants::moveBackSpeedMain);
    if (_soundController) _soundController->PlayDoneEffectSound();
    SetPulse(false);
    CallNextTool();
  }

  // Check-up tools look the patient's face up again once the controller has
  // shown the patient.
  Routine LateRefrenceAssignerE() {
    Self& t = self();
    if constexpr (requires { t._setExpression; }) {
      Engine& e = Engine::Get();
      if (def().lateLookup == LateLookup::Once) {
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
    Self& t = self();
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
    Vec3 world = Camera::main()->ScreenToWorldPoint({p.x, p.y + def().pointerOffsetY, 10});
    Transform& tr = transform();
    tr.SetPosition(world);
    if (Collider2D* c = _boxCollider2D.get()) {
      Vec2 o = c->offset();
      if (o.x != 0 || o.y != 0) {
        Vec3 end = tr.TransformPoint({o.x, o.y, 0});
        tr.SetPosition({2 * world.x - end.x, 2 * world.y - end.y, world.z});
      }
    }
  }

  void ShowSprite(const Sprite& s) {
    if (Image* img = imgOfTool.get()) {
      img->sprite = s;
      img->SetNativeSize();
    }
  }

  void SetCollider(bool on) {
    if (Collider2D* c = _boxCollider2D.get()) c->SetEnabled(on);
  }

  void SetPulse(bool on) {
    if (TweenScale* p = _tweenScaleOfTool.get()) p->SetEnabled(on);
  }

  void PlayTap() {
    SoundController* s = _soundController.get();
    if (!s) return;
    switch (def().tap) {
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
    Self& t = self();
    GameObject* home = stationaryParent.get();
    if constexpr (requires { t.bar3; })
      if (def().returnToBar3) home = t.bar3.get();
    gameObject()->SetParent(home, true);
    transform().SetPivot(def().restPivot);
  }

  TweenArgs ReturnArgs(float time, std::string_view ease) const {
    return LocalTween("position", stationartyPos, time, ease);
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
  const Self& self() const { return static_cast<const Self&>(*this); }

  void Place(GameObject& target) {
    Vec3 at = def().placement == Placement::FixedTween
                  ? def().placeOffset
                  : target.transform.localPosition() + def().placeOffset;
    switch (def().placement) {
      case Placement::None:
        return;
      case Placement::AtOnce:
        transform().SetLocalPosition(at);
        break;
      case Placement::Tween:
      case Placement::FixedTween:
        Tween::MoveTo(gameObject(), LocalTween("position", at, def().placeTime, def().placeEase));
        break;
    }
    if (def().rotateOnPlace)
      Tween::RotateTo(gameObject(), LocalTween("rotation", def().placeRotation, def().placeTime,
                                               def().placeEase));
  }
};

// Registers the family fields and handlers a tool has.
template <class T>
void RegisterToolFamily(TypeBuilder<T>& t) {
  HT_FIELDS(t, _soundController);
  if constexpr (requires { &T::_gameplayMainManager; }) HT_FIELDS(t, _gameplayMainManager);
  if constexpr (requires { &T::_gameplayCommonManager; }) HT_FIELDS(t, _gameplayCommonManager);
  if constexpr (requires { &T::_setExpression; }) t.field("_setExpression", &T::_setExpression);
  HT_FIELDS(t, moveableParent, stationaryParent, canMove, imgOfTool, spriteOfMovableTool,
            spriteOfStationaryTool);
  if constexpr (requires { &T::spriteOfMovableTool2; }) HT_FIELDS(t, spriteOfMovableTool2);
  HT_FIELDS(t, stationartyPos, _boxCollider2D, finishParticle, _tweenScaleOfTool, isBegin);
  if constexpr (requires { &T::hint; }) t.field("hint", &T::hint);
  if constexpr (requires { &T::hintParent; }) t.field("hintParent", &T::hintParent);
  if constexpr (requires { &T::hint1; }) t.field("hint1", &T::hint1);
  if constexpr (requires { &T::hint2; }) t.field("hint2", &T::hint2);
  if constexpr (requires { &T::hint3; }) t.field("hint3", &T::hint3);
  if constexpr (requires { &T::hint4; }) t.field("hint4", &T::hint4);
  if constexpr (requires { &T::hintParent1; }) t.field("hintParent1", &T::hintParent1);
  if constexpr (requires { &T::hintParent2; }) t.field("hintParent2", &T::hintParent2);
  HT_OPS(t, ObjectPointerDown, ObjectPointerUp, ObjectBeginDrag, ObjectDrag, ObjectEndDrag);
  if (T::kDef.barTool) {
    HT_OPS(t, EnableTween);
    HT_ROUTINES(t, MoveBackE);
  }
  if constexpr (requires { &T::_setExpression; }) HT_ROUTINES(t, LateRefrenceAssignerE);
}

}  // namespace ht
