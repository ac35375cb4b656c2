/*
 * Keeps screen-space canvases matched to the screen and their cameras, steps alpha cross-fades,
 * and passes pointer events on to stored handlers. Canvases join a shared list on enable, and the
 * end-of-frame phase walks that list to resize and re-centre them. A graphic whose fade starts
 * hands itself to the UI subsystem, which steps it in LateUpdate until it ends, its object goes
 * inactive or the graphic is gone. The registrations at the end name the fields and operations.
 */
#include "engine/ui.h"

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/raster_prepass.h"
#include "engine/screen.h"

namespace ht {

void Codec<Fraction>::Read(const Json& j, Fraction& v, LoadContext& c) {
  if (!j.is_number()) return c.Error("expected a number in 0..1, found " + JsonKind(j));
  float f = j.get<float>();
  // Tested before assigning because Fraction would clamp silently: 1.5 has to be reported here,
  // not stored as 1. The negated form also catches NaN, and v keeps its old value on either error.
  if (!(f >= 0 && f <= 1)) return c.Error("value " + j.dump() + " is outside 0..1");
  v = f;
}

namespace {
// Canvases and cross-fading graphics are tracked here so that neither the event
// system nor the fades walk the whole scene. Entries leave on disable and on
// destruction, so they never dangle.
std::vector<Canvas*>& LiveCanvases() {
  static std::vector<Canvas*> v;
  return v;
}
// Incremented before use, so the first canvas to wake gets 1 and 0 means not yet woken.
uint64_t nextCanvasOrder = 0;

// Runs on disable and again on destruction; the second call finds nothing to remove. The remaining
// canvases keep their enable order.
void ForgetCanvas(Canvas* c) {
  auto& v = LiveCanvases();
  v.erase(std::remove(v.begin(), v.end(), c), v.end());
}

class UiSystem : public Subsystem {
 public:
  UiSystem() {
    current_ = this;
    fading_.reserve(64);
  }
  ~UiSystem() override {
    // Clears the pointer only if it is still ours, so a newer system that has replaced this one
    // stays current.
    if (current_ == this) current_ = nullptr;
  }
  static UiSystem* current() { return current_; }

  void Track(Graphic* g) {
    // A fade that ended or jumped earlier in this frame may still be listed; a
    // second entry would advance it twice per frame.
    for (auto& r : fading_)
      if (r.get() == g) return;
    fading_.push_back(g);
  }

  void OnPhase(FramePhase phase) override {
    if (phase == FramePhase::LateUpdate) Advance();
    if (phase == FramePhase::EndFrame) Canvas::PlaceScreenSpaceCanvases();
  }

 private:
  void Advance() {
    Engine& e = Engine::Get();
    float dt = e.deltaTime(), udt = e.unscaledDeltaTime();
    // Swap-remove ended fades; a fade started by a fade's end is picked up next frame.
    for (size_t i = 0; i < fading_.size();) {
      Graphic* g = fading_[i].get();
      bool keep = false;
      if (g && g->isCrossFading()) {
        // Stopping leaves the alpha where it was: a 1 to 0 fade cut off at 0.4 stays at 0.4 when
        // the object comes back.
        if (!g->gameObject() || !g->gameObject()->activeInHierarchy())
          g->StopFade();
        else
          keep = g->AdvanceFade(dt, udt);
      }
      if (keep) {
        ++i;
      } else {
        // The last entry moves into this slot and i stays put, so the moved fade still gets its
        // step this frame. With A, B, C and A ended, C is stepped next, then B.
        fading_[i] = fading_.back();
        fading_.pop_back();
      }
    }
  }

  static UiSystem* current_;
  std::vector<Ref<Graphic>> fading_;
};
UiSystem* UiSystem::current_ = nullptr;
}  // namespace

HT_SUBSYSTEM(UiSystem, 900);

// ---- Canvas ---------------------------------------------------------------------
const Canvas* Canvas::rootCanvas() const {
  // The walk goes on past a match, so the last canvas found, the outermost, wins. It starts at the
  // parent, so with no enabled canvas above, this one is returned even if it is disabled itself.
  const Canvas* root = this;
  for (const GameObject* g = gameObject() ? gameObject()->parent() : nullptr; g; g = g->parent())
    for (auto& c : g->components())
      if (auto* cv = dynamic_cast<const Canvas*>(c.get());
          cv && cv->enabled() && !cv->destroyPendingFlag())
        root = cv;
  return root;
}

Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  // Recurses once at most, since the root canvas is its own root.
  if (root != this) return root->eventCamera();
  switch (renderMode) {
    case RenderMode::ScreenSpaceOverlay:
      return nullptr;
    case RenderMode::ScreenSpaceCamera:
      return worldCamera.get();
    case RenderMode::WorldSpace:
      if (Camera* c = worldCamera.get()) return c;
      return Camera::main();
  }
  return nullptr;
}

Vec3 Canvas::ScreenToWorld(Vec2 s) const {
  if (Camera* cam = eventCamera()) return cam->ScreenToWorldPoint({s.x, s.y, 0});
  // Without a camera the centre of the reference area maps to the world origin. WorldToScreen adds
  // the same halves back, so the two must change together.
  return {s.x - Input::kReferenceWidth / 2, s.y - Input::kReferenceHeight / 2, 0};
}

Vec2 Canvas::WorldToScreen(Vec3 w) const {
  if (Camera* cam = eventCamera()) {
    Vec3 s = cam->WorldToScreenPoint(w);
    return {s.x, s.y};
  }
  return {w.x + Input::kReferenceWidth / 2, w.y + Input::kReferenceHeight / 2};
}

// Stops at the first match, unlike rootCanvas, and starts at the object itself, so a canvas on obj
// counts.
Canvas* Canvas::Of(const GameObject* obj) {
  for (const GameObject* g = obj; g; g = g->parent())
    for (auto& c : g->components())
      if (auto* cv = dynamic_cast<Canvas*>(c.get());
          cv && cv->enabled() && !cv->destroyPendingFlag())
        return cv;
  return nullptr;
}

const std::vector<Canvas*>& Canvas::live() {
  return LiveCanvases();
}

void Canvas::FitToScreen() {
  if (renderMode == RenderMode::WorldSpace || rootCanvas() != this) return;
  Vec2 view = Screen::viewSize();
  // This runs every frame, so an unchanged size skips the layout pass below.
  if (transform().isRect() && transform().size() == view) return;
  transform().SetSize(view);
  Transform::LayOutStretched(gameObject());
}

void Canvas::PlaceScreenSpaceCanvases() {
  // Nothing called in this loop may enable or disable a canvas, as that would change the vector
  // being walked.
  for (Canvas* c : LiveCanvases()) {
    c->FitToScreen();
    if (c->renderMode != RenderMode::ScreenSpaceCamera || c->rootCanvas() != c) continue;
    Camera* cam = c->worldCamera.get();
    if (!cam) continue;
    Vec3 p = cam->transform().position();
    Transform& t = c->transform();
    float k = cam->unitsPerPixel();
    GameObject* parent = c->gameObject()->parent();
    if (!parent) {
      t.SetLocalPosition({p.x, p.y, t.localPosition().z});
      t.SetLocalScale({k, k, t.localScale().z});
      continue;
    }
    // Under a plain object: place it in world terms so the parent's own
    // placement does not move the canvas off its camera.
    Vec3 cur = t.position();
    t.SetPosition({p.x, p.y, cur.z});
    Vec3 ps = parent->transform.lossyScale();
    Vec3 s = t.localScale();
    // The parent's scale multiplies the local one, so it is divided out: with k = 1 and a parent
    // scale of 2, the local scale becomes 0.5. A parent axis scaled to almost zero keeps its old
    // local scale instead of dividing by zero.
    if (std::fabs(ps.x) > 1e-9f) s.x = k / ps.x;
    if (std::fabs(ps.y) > 1e-9f) s.y = k / ps.y;
    t.SetLocalScale(s);
  }
}

void Canvas::Awake() {
  // Taken once on waking, so disabling and re-enabling a canvas moves it in the live list but not
  // in the load order.
  loadOrder_ = ++nextCanvasOrder;
}

void Canvas::OnEnable() {
  LiveCanvases().push_back(this);
  // Before any behaviour starts, so that anchored UI is where the screen puts it.
  FitToScreen();
  // Needed even after FitToScreen, which returns early for world-space, nested and already fitting
  // canvases without laying out their children.
  Transform::LayOutStretched(gameObject());
}

void Canvas::OnDisable() {
  ForgetCanvas(this);
}

Canvas::~Canvas() {
  ForgetCanvas(this);
}

// ---- Graphic --------------------------------------------------------------------
void Graphic::Awake() {
  transform().EnsureRect();
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  if (!std::isfinite(alpha)) {
    Log::Error("CrossFadeAlpha on \"" + gameObject()->Path() + "\": the alpha is not a number");
    return;
  }
  // Asking for the current value also cancels a running fade, which would otherwise carry the
  // alpha away from it.
  if (alpha_ == alpha) {
    fading_ = false;
    return;
  }
  GameObject* g = gameObject();
  UiSystem* ui = UiSystem::current();
  // Written as a negation so that a NaN duration jumps to the end too. Without a UI subsystem
  // nothing would step the fade, so that case jumps as well.
  if (!(duration > 0) || !g || !g->activeInHierarchy() || !ui) {
    alpha_ = alpha;
    fading_ = false;
    return;
  }
  // A takeover starts from the present value and gets the full new duration: at 0.4, a call for 1
  // over 2 seconds goes from 0.4 to 1 in 2 seconds.
  fadeFrom_ = alpha_;
  fadeTo_ = alpha;
  fadeElapsed_ = 0;
  fadeDuration_ = duration;
  fadeUnscaled_ = ignoreTimeScale;
  // A graphic that is already fading is still listed, so this must read the flag before it is set
  // below.
  if (!fading_) ui->Track(this);
  fading_ = true;
}

bool Graphic::AdvanceFade(float scaledDt, float unscaledDt) {
  if (!fading_) return false;
  fadeElapsed_ += fadeUnscaled_ ? unscaledDt : scaledDt;
  // Ending on the exact target keeps a long frame from overshooting. Before that the value is
  // linear: 1 to 0 over 2 seconds gives 0.75 after 0.5 seconds.
  if (fadeElapsed_ >= fadeDuration_) {
    alpha_ = fadeTo_;
    fading_ = false;
    return false;
  }
  alpha_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * (fadeElapsed_ / fadeDuration_);
  return true;
}

// ---- Image, Text ------------------------------------------------------------------
void Image::SetNativeSize() {
  if (!sprite) return;
  transform().SetSize(sprite.nativeSize());
}

void Image::Awake() {
  Graphic::Awake();
  // The straight fills have two origins, the radial ones four. Vertical with origin 3 is logged
  // and becomes 1.
  int maxOrigin =
      fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical ? 1 : 3;
  if (fillOrigin < 0 || fillOrigin > maxOrigin) {
    Log::Error("Image on \"" + gameObject()->Path() + "\": fillOrigin " +
               std::to_string(fillOrigin) + " is outside 0.." + std::to_string(maxOrigin) +
               " for " + EnumInfo<FillMethod>::names[int(fillMethod)]);
    fillOrigin = std::clamp(fillOrigin, 0, maxOrigin);
  }
}

void Image::OnEnable() {
  NoteShown(*this);
}

void Text::Awake() {
  Graphic::Awake();
  if (fontSize <= 0) {
    Log::Error("Text on \"" + gameObject()->Path() + "\": fontSize " + std::to_string(fontSize) +
               " must be positive; using 14");
    fontSize = 14;
  }
}

// ---- Button, EventTrigger ----------------------------------------------------------
void Button::OnPointerEvent(PointerEventType type, const PointerEventData&) {
  // interactable is read at the moment of the click, so switching it off leaves the handlers in
  // place.
  if (type == PointerEventType::PointerClick && interactable && !onClick.empty()) onClick.Invoke();
}

// Returns the list itself, not a copy, so callers can change it.
Event& EventTrigger::ForType(PointerEventType type) {
  switch (type) {
    case PointerEventType::PointerDown:
      return pointerDown;
    case PointerEventType::PointerUp:
      return pointerUp;
    case PointerEventType::PointerClick:
      return pointerClick;
    case PointerEventType::BeginDrag:
      return beginDrag;
    case PointerEventType::Drag:
      return drag;
    case PointerEventType::EndDrag:
      return endDrag;
    case PointerEventType::PointerEnter:
      return pointerEnter;
    case PointerEventType::PointerExit:
      return pointerExit;
  }
  return pointerDown;
}

void EventTrigger::OnPointerEvent(PointerEventType type, const PointerEventData&) {
  Event& e = ForType(type);
  if (!e.empty()) e.Invoke();
}

// ---- registration ---------------------------------------------------------------------
HT_REGISTER(Canvas) {
  HT_FIELDS(t, sortingOrder, renderMode, worldCamera);
}

// Image and Text name this type as their base, so color and raycastTarget are listed just once.
HT_REGISTER(Graphic) {
  HT_FIELDS(t, color, raycastTarget);
}

HT_REGISTER(Image) {
  t.base("Graphic");
  HT_FIELDS(t, sprite);
  // "type" names the component itself in scene data.
  t.field("imageType", &Image::type);
  HT_FIELDS(t, fillMethod, fillOrigin, fillClockwise, fillAmount, preserveAspect);
  HT_OPS(t, SetNativeSize);
}

HT_REGISTER(Text) {
  t.base("Graphic");
  HT_FIELDS(t, text, fontSize, alignment);
  HT_OPS(t, SetText);
}

HT_REGISTER(Button) {
  HT_FIELDS(t, interactable, onClick);
  HT_OPS(t, SetInteractable);
}

HT_REGISTER(EventTrigger) {
  HT_FIELDS(t, pointerDown, pointerUp, pointerClick, beginDrag, drag, endDrag, pointerEnter,
            pointerExit);
}

}  // namespace ht
