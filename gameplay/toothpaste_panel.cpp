/*
 * Plays the toothpaste station from recipe to finished paste. Bar_Script::Start picks honey and
 * two random vegetables and prepares their images. Dragging through MoveObjects_Script brings one
 * to the bowl, where BowlCollider::OnTriggerEnter2D takes it in and StopParticles sends it back;
 * animation_on blocks dragging meanwhile. The third ingredient leads to CanMoveStick and
 * BowlStick::EnableStick, and a tap on the stick runs BowlStickE, which ends by hiding the panel.
 * Images and effects are found by child position, so the child order in the scene matters.
 */
#include "gameplay/toothpaste_panel.h"

#include <cstdio>
#include <functional>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene_helpers.h"
#include "engine/tween.h"
#include "foundation/sound_controller.h"
#include "gameplay/tools/cleaning_tools.h"

namespace ht {

namespace {
constexpr const char* kShelfTag = "ShelfObjects";
// Doubles as the used mark: drags are refused on an object with this tag, so an ingredient must
// start out with some other tag.
constexpr const char* kUsedTag = "Untagged";
constexpr const char* kHoneyShelf = "Honey_Shelf";
constexpr const char* kHoneyStick = "Honey_Stick";

bool IsVegetableTag(std::string_view tag) {
  return tag == "Carrot" || tag == "Cucumber" || tag == "Tomato";
}

// Names are compared exactly, capitals included: "Cucumber_shelf" has a small s where the other
// two have a capital one. The honey comes in as its stick, not as the jar.
bool IsIngredientName(std::string_view name) {
  return name == "Tomato_Shelf" || name == "Cucumber_shelf" || name == "Carrot_Shelf" ||
         name == kHoneyStick;
}

std::string VecText(Vec3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", double(v.x), double(v.y), double(v.z));
  return buf;
}

void SetImage(GameObject* g, bool on) {
  if (!g) return;
  if (Image* img = g->GetComponent<Image>()) img->SetEnabled(on);
}

void SetCollider(GameObject* g, bool on) {
  if (!g) return;
  if (Collider2D* c = g->GetComponent<Collider2D>()) c->SetEnabled(on);
}

// Cross-fades at once, so an image still to come starts invisible.
void HideNow(GameObject* g) {
  if (!g) return;
  if (Image* img = g->GetComponent<Image>()) img->CrossFadeAlpha(0, 0, true);
}

void PlayIfOn(AudioSource* source) {
  if (source && SoundController::EffectsOn()) source->Play();
}

void ForEachBelow(GameObject* g, const std::function<void(GameObject*)>& f) {
  if (!g) return;
  f(g);
  for (auto& c : g->children()) ForEachBelow(c.get(), f);
}

}  // namespace

// ---- the recipe bar --------------------------------------------------------------

void Bar_Script::Start() {
  Shelf_Objects.clear();
  for (GameObject* g : Engine::Get().FindGameObjectsWithTag(kShelfTag)) Shelf_Objects.push_back(g);
  StartCoroutine(BarSlider(gameObject()), "BarSlider");
  object1 = honey_stick;
  // Both draws skip index 0 and one entry is removed between them, so three is the smallest list
  // that leaves each a valid index: 1 or 2, then 1.
  if (Shelf_Objects.size() < 3) {
    Log::Error(WhereUnquoted() + ": a recipe needs three objects tagged \"ShelfObjects\", found " +
               std::to_string(Shelf_Objects.size()));
    return;
  }
  // The object the lookup returns first is never picked.
  size_t first = size_t(Random::Range(1, int(Shelf_Objects.size())));
  object2 = Shelf_Objects[first];
  // Taking the pick out of the list keeps the second draw from choosing the same vegetable.
  Shelf_Objects.erase(Shelf_Objects.begin() + long(first));
  size_t second = size_t(Random::Range(1, int(Shelf_Objects.size())));
  object3 = Shelf_Objects[second];
  for (auto [label, o] :
       {std::pair{"Object1:", &object1}, {"Object2:", &object2}, {"Object3:", &object3}})
    Log::Info(std::string(label) + (o->get() ? o->get()->name : std::string("null")));

  GameObject* bar = gameObject();
  if (GameObject* icon = honey_bar.get()) {
    icon->SetParent(bar, false);
    SetImage(icon, true);
    icon->transform.SetLocalPosition({0, 0, 0});
  }
  SetCollider(honey_stick.get(), true);
  HideNow(honey_bowl.get());

  auto setVegetable = [bar](GameObject* veg, float x) {
    if (veg->childCount() < 2) {
      Log::Error("Bar_Script: shelf object \"" + veg->Path() +
                 "\" needs its recipe icon and its bowl image as first children");
      return;
    }
    GameObject* icon = veg->GetChild(0);
    icon->SetParent(bar, false);
    SetImage(icon, true);
    icon->transform.SetLocalPosition({x, 0, 0});
    SetCollider(veg, true);
    // Child 0 is another object by now: the icon has gone to the bar and the bowl image has moved
    // up from index 1. Done before the icon's move, this line would hide the icon instead.
    HideNow(veg->GetChild(0));
  };
  setVegetable(object2.get(), -150);
  setVegetable(object3.get(), 150);
}

Routine Bar_Script::BarSlider(Ref<GameObject> bar) {
  co_await WaitForSeconds(0.5f);
  if (GameObject* b = bar.get()) Tween::MoveTo(b, LocalTween("position", {0, 425, 0}, 1));
}

// ---- shelf ingredients -----------------------------------------------------------

void MoveObjects_Script::Start() {
  if (GameObject* b = bowl.get()) _BC = b->GetComponent<BowlCollider>();
  if (!_BC) Log::Error(WhereUnquoted() + ": bowl is not an object with a BowlCollider");
}

bool MoveObjects_Script::Blocked() const {
  return _BC && _BC->animation_on;
}

void MoveObjects_Script::BeginDrag() {
  // A used ingredient stays put; for the honey this also keeps its stick from
  // showing up on the jar again.
  if (Blocked() || gameObject()->tag == kUsedTag) return;
  GameObject* shelf = gameObject()->parent();
  if (shelf) {
    shelf->SetAsLastSibling();
    Log::Info("Name" + shelf->name);
  }
  if (gameObject()->name == kHoneyShelf && gameObject()->childCount() > 0) {
    honey_stick = gameObject()->GetChild(0);
    SetImage(honey_stick.get(), true);
  }
}

void MoveObjects_Script::Drag() {
  if (gameObject()->tag == kUsedTag || Blocked()) return;
  GameObject* dragged = gameObject()->name == kHoneyShelf ? honey_stick.get() : gameObject();
  Camera* cam = Camera::main();
  if (!dragged || !cam) return;
  Vec3 p = Input::mousePosition();
  dragged->transform.SetPosition(cam->ScreenToWorldPoint({p.x, p.y, 10}));
}

void MoveObjects_Script::EndDrag() {
  // Once the bowl has taken the ingredient, StopParticles brings it back; a late release must not
  // snap it home in the middle of that.
  if (gameObject()->tag == kUsedTag) return;
  Log::Info("hello");
  if (gameObject()->name == kHoneyShelf) {
    if (GameObject* stick = honey_stick.get()) {
      stick->transform.SetLocalPosition({0, 0, 0});
      SetImage(stick, false);
    }
  } else {
    transform().SetLocalPosition(returnPosition);
  }
}

// ---- the bowl --------------------------------------------------------------------

void BowlCollider::Start() {
  i = 0;
  in_bowl = 0;
  animation_on = false;
  if (GameObject* s = shelf_object.get()) _MoveObjectScript = s->GetComponent<MoveObjects_Script>();
  if (GameObject* s = bowlStickGO.get()) _bowlStick = s->GetComponent<BowlStick>();
  if (!_bowlStick) Log::Error(WhereUnquoted() + ": bowlStickGO is not an object with a BowlStick");
  MoveObjects_Script* m = _MoveObjectScript.get();
  Log::Info((m ? m->gameObject()->name + " (MoveObjects_Script)" : std::string("null")) +
            " soetjklfhj");
}

void BowlCollider::OnTriggerEnter2D(Collider2D& other) {
  GameObject* g = other.gameObject();
  if (!g || !IsIngredientName(g->name)) return;
  Log::Info("Collided! Go in the bowl.");
  animation_on = true;
  other.SetEnabled(false);
  bool honey = g->name == kHoneyStick;
  if (!honey) {
    // Home shelf and return position are read here, before SetParent below makes the bowl the
    // parent; StopParticles uses both to send the vegetable back.
    shelf_object = g;
    Shelf = g->parent();
    MoveObjects_Script* m = g->GetComponent<MoveObjects_Script>();
    returnPosition = m ? m->returnPosition : Vec3{};
    g->tag = kUsedTag;
    Log::Info(VecText(returnPosition));
  } else {
    // The drag script and its used check belong to the jar, the stick's parent, so the jar gets
    // the tag rather than the stick.
    GameObject* jar = g->parent();
    Shelf = jar ? jar->parent() : nullptr;
    returnPosition = {0, 0, 0};
    if (jar) jar->tag = kUsedTag;
  }
  g->SetParent(gameObject(), true);
  if (g->childCount() < 2) {
    Log::Error(WhereUnquoted() + ": \"" + g->name +
               "\" needs its bowl image and its particle and sound object as children");
    animation_on = false;
    return;
  }
  obj_bowlchild = g->GetChild(0);
  GameObject* bowlChild = obj_bowlchild.get();
  if (IsVegetableTag(bowlChild->tag)) {
    if (i != 0) Log::Info(std::to_string(i));
    SetBowlImage(*g, i);
    i += 1;
    // i already counts this vegetable: the first gives 1 and lands at x -40, the second gives 2
    // and lands at 40. The honey leaves i alone, so it may come before, between or after them.
    bowlChild->transform.SetLocalPosition(i == 1 ? Vec3{-40, -50, 0} : Vec3{40, -50, 0});
  } else {
    Log::Info("Set the honey bowl image");
    SetBowlImage(*g, i);
    bowlChild->transform.SetLocalPosition({1, -3, 0});
  }
  FadeBarObject(*bowlChild);
  Tween::MoveTo(g, LocalTween("position", {5, 120, 0}, 0.1f));
  // SetBowlImage has moved the bowl image out, so child 0 is now the particle and sound object
  // that was child 1 before.
  GameObject* fx = g->GetChild(0);
  ObjectParticles = fx->GetComponent<ParticleSystem>();
  if (AudioSource* a = fx->GetComponent<AudioSource>()) ObjectAudio = a;
  PlayIfOn(ObjectAudio.get());
  if (ParticleSystem* ps = ObjectParticles.get()) ps->Play();
  ObjectRotator(*g);
  FadeOutBowlObject(*bowlChild);
  StartCoroutine(StopParticles(g), "StopParticles");
  Log::Info("in_bowl:" + std::to_string(in_bowl));
  // in_bowl counts the honey too, so it reaches 3 with both vegetables and the honey in. The two
  // seconds match the bowl image's fade-in. CanMoveStick is named by string and must keep the name
  // it is registered under.
  if (in_bowl == 3) Invoke("CanMoveStick", 2);
}

void BowlCollider::SetBowlImage(GameObject& other, int /*count*/) {
  if (other.childCount() == 0) return;
  GameObject* image = other.GetChild(0);
  Log::Info("Setting bowl image as:" + image->name);
  image->SetParent(gameObject(), false);
  image->SetAsFirstSibling();
  SetImage(image, true);
  in_bowl += 1;
}

void BowlCollider::FadeBarObject(GameObject& bowlChild) {
  // Finds the bar icon by tag: the icon and the bowl image must share one, or the icon does not
  // dim. The walk takes in bar itself and the whole tree below it.
  const std::string tag = bowlChild.tag;
  ForEachBelow(bar.get(), [&](GameObject* g) {
    if (g->tag != tag) return;
    if (Image* img = g->GetComponent<Image>()) img->CrossFadeAlpha(0.5f, 0.2f, false);
  });
}

void BowlCollider::ObjectRotator(GameObject& obj) {
  // Rocks the object between 10 and -10 degrees, 0.3 s each way, with no end of its own; the
  // component is kept in tween so that StopParticles can destroy it.
  TweenRotation* r = obj.AddComponent<TweenRotation>();
  r->from = {0, 0, 10};
  r->to = {0, 0, -10};
  r->duration = 0.3f;
  r->style = TweenStyle::pingPong;
  tween = r;
}

void BowlCollider::FadeOutBowlObject(GameObject& bowlChild) {
  Log::Info("Inside fade out:" + bowlChild.name);
  // Despite the name this fades the image in, from the alpha 0 that HideNow gave it to 1 over two
  // seconds.
  if (Image* img = bowlChild.GetComponent<Image>()) img->CrossFadeAlpha(1, 2, false);
}

void BowlCollider::CanMoveStick() {
  Log::Info("CanMove Stick");
  gameObject()->SetParent(newParent.get(), true);
  if (BowlStick* s = _bowlStick.get()) s->EnableStick();
}

// Winds up one drop: effects and rocking end after 2 s, and half a second later the ingredient
// glides home. The object is passed as a handle and read again after the waits, since it may have
// been destroyed by then.
Routine BowlCollider::StopParticles(Ref<GameObject> other) {
  Log::Info("Inside Stop Patricles:" + (other ? other->name : std::string("null")));
  co_await WaitForSeconds(2);
  if (AudioSource* a = ObjectAudio.get()) a->Stop();
  if (ParticleSystem* ps = ObjectParticles.get()) ps->Stop();
  if (TweenRotation* r = tween.get()) Destroy(r);
  co_await WaitForSeconds(0.5f);
  GameObject* g = other.get();
  if (!g) {
    // Without this an ingredient that has vanished would leave dragging blocked for good.
    animation_on = false;
    co_return;
  }
  if (g->name == kHoneyStick) {
    g->SetParent(Honey_Shelf.get(), true);
    Tween::MoveTo(g, LocalTween("position", {0, 0, 0}, 0.25f));
    co_await WaitForSeconds(0.3f);
    SetImage(other.get(), false);
    animation_on = false;
  } else {
    // Shelf and returnPosition are shared by the drops and would be overwritten by a new one;
    // animation_on, released after they are read, holds the next one off.
    g->SetParent(Shelf.get(), true);
    Tween::MoveTo(g, LocalTween("position", returnPosition, 0.25f));
    animation_on = false;
  }
}

Routine BowlCollider::BowlStickAnimation(Ref<GameObject> bowl) {
  co_await WaitForSeconds(5);
  for (int n = 0; n < 3; ++n) {
    co_await WaitForSeconds(1);
    GameObject* b = bowl.get();
    if (b && b->childCount() > 3)
      Tween::MoveTo(b->GetChild(3), LocalTween("position", {0, 0, 0}, 5));
  }
}

// ---- the stick -------------------------------------------------------------------

void BowlStick::Start() {
  anim = gameObject()->GetComponent<Animator>();
  if (GameObject* p = pasteGO.get()) imgOfPaste = p->GetComponent<Image>();
  if (GameObject* b = teethBrushGO.get()) _teethBrushTool = b->GetComponent<TeethBrushTool>();
  _tweenScale = gameObject()->GetComponent<TweenScale>();
  if (!imgOfPaste) Log::Error(WhereUnquoted() + ": pasteGO is not an object with an Image");
  if (!_teethBrushTool)
    Log::Error(WhereUnquoted() + ": teethBrushGO is not an object with a TeethBrushTool");
  if (Image* paste = imgOfPaste.get()) paste->CrossFadeAlpha(0, 0.1f, true);
}

void BowlStick::ObjectPointerDown() {
  if (!canMove) return;
  // The pulse is stopped and the scale put back to 1, otherwise the stick would keep whatever size
  // the pulse had reached.
  if (TweenScale* p = _tweenScale.get()) p->SetEnabled(false);
  transform().SetLocalScale({1, 1, 1});
  StartCoroutine(BowlStickE(), "BowlStickE");
}

void BowlStick::EnableStick() {
  PlayIfOn(MakeingToothPast.get());
  Tween::RotateTo(gameObject(), LocalTween("rotation", {0, 0, 0}, 0.3f, "linear"));
  Tween::MoveTo(gameObject(), LocalTween("position", transform().localPosition() - Vec3{30, 0, 0},
                                         0.3f, "linear"));
  if (TweenScale* p = _tweenScale.get()) p->SetEnabled(true);
}

Routine BowlStick::BowlStickE() {
  canMove = false;
  if (Image* paste = imgOfPaste.get()) paste->CrossFadeAlpha(1, 7, true);
  if (Animator* a = anim.get()) a->SetEnabled(true);
  co_await WaitForSeconds(8);
  // The animator is switched off before the tweens start, so that the two do not both drive the
  // stick.
  if (Animator* a = anim.get()) a->SetEnabled(false);
  Tween::MoveTo(gameObject(), LocalTween("position", {81, -12, 0}, 1));
  Tween::RotateTo(gameObject(), LocalTween("rotation", {0, 0, 320}, 1));
  co_await WaitForSeconds(2);
  if (TeethBrushTool* brush = _teethBrushTool.get()) brush->EnableTween();
  if (AudioSource* a = MakeingToothPast.get()) a->Stop();
  if (GameObject* p = parent.get())
    Tween::MoveTo(p, LocalTween("position", {0, -100, 0}, 0.2f, "linear"));
  // The parent dips towards -100 and, before that 0.2 s move is over, heads up to 1700. The 1.2 s
  // wait outlasts the one-second flight, so the panel is hidden after it has left.
  co_await WaitForSeconds(0.15f);
  if (GameObject* p = parent.get())
    Tween::MoveTo(p, LocalTween("position", {0, 1700, 0}, 1, "linear"));
  co_await WaitForSeconds(1.2f);
  if (GameObject* panel = toothPastePanel.get()) panel->SetActive(false);
}

// ---- registration ----------------------------------------------------------------

HT_REGISTER(Bar_Script) {
  HT_FIELDS(t, Shelf_Objects, object1, object2, object3, honey_shelf, honey_stick, honey_bar,
            honey_bowl);
}

HT_REGISTER(MoveObjects_Script) {
  HT_FIELDS(t, returnPosition, honey_stick, bowl, _BC, ChopSound);
  HT_OPS(t, BeginDrag, Drag, EndDrag);
}

HT_REGISTER(BowlCollider) {
  HT_FIELDS(t, tween, _MoveObjectScript, bar, shelf_object, obj_bowlchild, Shelf, ObjectParticles,
            ObjectAudio, returnPosition, animation_on, Honey_Shelf, i, in_bowl, newParent,
            _bowlStick, bowlStickGO);
  HT_OPS(t, CanMoveStick);
}

HT_REGISTER(BowlStick) {
  HT_FIELDS(t, canMove, anim, imgOfPaste, pasteGO, parent, toothPastePanel, _teethBrushTool,
            teethBrushGO, MakeingToothPast, _tweenScale);
  HT_OPS(t, ObjectPointerDown, EnableStick);
  HT_ROUTINES(t, BowlStickE);
}

}  // namespace ht
