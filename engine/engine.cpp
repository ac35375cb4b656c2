/*
 * Drives the game frame by frame: Step moves the clocks, then runs starts, subsystem phases,
 * updates, routines, destruction and scene changes in a fixed order. Components join the lists
 * through OnComponentCreated and Enable and leave through Disable, DestroyNow or deletion. The
 * lists hold raw pointers and each component knows its slots, so leaving only nulls a slot, and
 * Compact closes the gaps at the end of the frame; callbacks can thus change the lists while they
 * are walked. Destroy requests wait as ids for FlushDestroyed. The rest looks objects up and
 * copies templates.
 */
#include "engine/engine.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/reflect.h"
#include "engine/time.h"

namespace ht {
namespace {
struct SubsystemEntry {
  int order;
  std::type_index type;
  SubsystemFactory factory;
};
std::vector<SubsystemEntry>& SubsystemEntries() {
  // Built on first use, so a registration made during static initialisation finds it ready
  // whichever source file is initialised first.
  static std::vector<SubsystemEntry> entries;
  return entries;
}
}  // namespace

bool RegisterSubsystem(int order, std::type_index type, SubsystemFactory factory) {
  SubsystemEntries().push_back({order, type, factory});
  return true;
}

Engine* Engine::current_ = nullptr;

Engine& Engine::Get() {
  if (!current_) {
    Log::Error("no engine instance: create an ht::Engine first");
    std::abort();
  }
  return *current_;
}

// The first match wins: the configured path, HT_ASSETS if not empty, the installed folder if it
// holds scenes/build.json, and last the source tree, which is not checked.
static std::string ResolveAssetRoot(const std::string& configured) {
  if (!configured.empty()) return configured;
  if (const char* env = std::getenv("HT_ASSETS"); env && *env) return env;
  // Installed, <prefix>/bin/happyteeth finds <prefix>/share/happyteeth/assets.
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    std::filesystem::path installed = exe.parent_path().parent_path() / "share/happyteeth/assets";
    if (std::filesystem::exists(installed / "scenes/build.json", ec)) return installed.string();
  }
  return std::string(HT_SOURCE_DIR) + "/assets";
}

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  if (current_) Log::Warning("a second engine instance replaces the first");
  // Set before the subsystems are made, because their constructors may look up the engine, as
  // DeviceServices does.
  current_ = this;
  assetRoot_ = ResolveAssetRoot(config_.assetRoot);
  Random::Seed(config_.seed);
  // Without a path the store is a fresh in-memory one, so tests and scripts never
  // touch a player's progress.
  if (config_.prefsPath.empty())
    PlayerPrefs::Close();
  else
    PlayerPrefs::Open(config_.prefsPath);
  scenes_ = std::make_unique<SceneManager>(assetRoot_ + "/scenes");
  // Sorted as a copy, which leaves the registry as it was for the next engine. The stable sort
  // keeps registration order among equal order numbers.
  auto entries = SubsystemEntries();
  std::stable_sort(
      entries.begin(), entries.end(),
      [](const SubsystemEntry& a, const SubsystemEntry& b) { return a.order < b.order; });
  for (auto& e : entries) subsystems_.push_back(e.factory());
  all_.reserve(1024);
  updaters_.reserve(1024);
  startQueue_.reserve(256);
  startScratch_.reserve(256);
  destroyQueue_.reserve(256);
}

Engine::~Engine() {
  // The quit callbacks go first, while scenes and subsystems are all still there.
  SendApplicationQuit();
  scenes_->UnloadAll();
  FlushDestroyed();
  scheduler_.StopAll();
  // Scenes go before subsystems because a component's destructor may still call one, as
  // ComponentTween's does. Subsystems then go in reverse order of creation, so a later one can
  // rely on an earlier one to the end.
  scenes_.reset();
  while (!subsystems_.empty()) subsystems_.pop_back();
  PlayerPrefs::Close();
  TimeState::deltaTime = TimeState::unscaledDeltaTime = 0;
  TimeState::time = TimeState::unscaledTime = 0;
  TimeState::frameCount = 0;
  // If a second engine has taken over, current_ belongs to that one and is left alone.
  if (current_ == this) current_ = nullptr;
}

void Engine::ForEachSubsystem(const std::function<void(Subsystem&)>& f) {
  for (auto& s : subsystems_) f(*s);
}

void Engine::Step() {
  Step(config_.step);
}

void Engine::Step(double dt) {
  inStep_ = true;
  ++frame_;
  dt_ = dt;
  // Only this clock follows timeScale_: at 0 game time stands still while unscaled time moves on.
  // The scheduler and TimeState get their copies before any callback runs, so a whole frame sees
  // one time.
  time_.Advance(dt * timeScale_);
  unscaledTime_.Advance(dt);
  scheduler_.time = time_.now();
  scheduler_.unscaledTime = unscaledTime_.now();
  scheduler_.frame = frame_;
  TimeState::deltaTime = deltaTime();
  TimeState::unscaledDeltaTime = float(dt);
  TimeState::time = time_.now();
  TimeState::unscaledTime = unscaledTime_.now();
  TimeState::frameCount = frame_;

  // Starts come before updates. A component first enabled during this frame's updates stays in the
  // queue and gets both Start and its first Update next frame.
  RunStarts();
  for (auto& s : subsystems_) s->OnPhase(FramePhase::Input);
  for (auto& s : subsystems_) s->OnPhase(FramePhase::Physics);
  RunUpdates();
  scheduler_.Run();
  for (auto& s : subsystems_) s->OnPhase(FramePhase::LateUpdate);
  for (auto& s : subsystems_) s->OnPhase(FramePhase::EndFrame);
  // Queued destroys wait until the phases are over, so objects destroyed that way stay valid
  // through the frame. Compact comes last because flushing and scene changes can both leave holes.
  FlushDestroyed();
  scenes_->ProcessPending();
  Compact();
  inStep_ = false;
}

void Engine::RunFrames(int n) {
  for (int i = 0; i < n; ++i) Step();
}

void Engine::RunFor(double seconds) {
  // Counted from this call, not read off the clock, so that a wait runs the
  // same frames however long the process has run.
  FrameClock ran;
  // The small margin absorbs rounding in the sum, which could otherwise add a frame. With a step
  // of 0.25, 1 second runs four frames and 1.1 seconds five; zero or less runs none.
  while (ran.now() < seconds - 1e-9) {
    Step();
    ran.Advance(dt_);
  }
}

void Engine::SendFocus(bool focused) {
  // updaters_ holds the live components, including those without an Update. The count is fixed up
  // front, so a component enabled by a handler is not told, and indexing stays valid if the vector
  // grows.
  size_t n = updaters_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = updaters_[i]; c && c->live_) c->OnApplicationFocus(focused);
}

void Engine::SendApplicationQuit() {
  if (quitSent_) return;
  // Set before the callbacks, so neither a handler that asks again nor the destructor after an
  // explicit call sends it twice.
  quitSent_ = true;
  size_t n = updaters_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = updaters_[i]; c && c->live_) c->OnApplicationQuit();
}

void Engine::RunStarts() {
  while (!startQueue_.empty()) {
    // Swapped out because Start may enable other components, which then land in startQueue_ and
    // are started in the next round of this same loop.
    std::swap(startQueue_, startScratch_);
    for (Id id : startScratch_) {
      auto* c = static_cast<Component*>(Object::Resolve(id));
      // Ids are queued because the component may be gone by now. One that was disabled and enabled
      // again is queued twice, and started_ stops the second call. One that is not live is passed
      // over; Enable queues it again.
      if (c && c->live_ && !c->started_) {
        c->started_ = true;
        c->Start();
      }
    }
    startScratch_.clear();
  }
}

void Engine::RunUpdates() {
  // Components enabled during the loop are appended past n and wait for the next frame.
  size_t n = updating_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updating_[i];
    if (!c || !c->started_ || !c->live_) continue;
    // The base Update clears updates_, so a component without its own costs one call and then
    // leaves updating_. It stays in updaters_ for focus and quit.
    c->Update();
    // Still in its slot: neither destroyed nor disabled by its Update.
    if (updating_[i] == c && !c->updates_) DropUpdating(c);
  }
}

void Engine::DropUpdating(Component* c) {
  if (c->updatingIndex_ >= 0 && size_t(c->updatingIndex_) < updating_.size() &&
      updating_[size_t(c->updatingIndex_)] == c) {
    // Nulled, not erased, because RunUpdates may be walking the vector and other components'
    // indexes must still fit.
    updating_[size_t(c->updatingIndex_)] = nullptr;
    holes_ = true;
  }
  c->updatingIndex_ = -1;
}

// Must not run while a list is being walked, since it moves slots. Order is kept and indexes are
// rewritten: [A, null, C] becomes [A, C], and C's index goes from 2 to 1.
void Engine::Compact() {
  if (!holes_) return;
  std::erase(all_, nullptr);
  for (size_t i = 0; i < all_.size(); ++i) all_[i]->allIndex_ = int(i);
  std::erase(updaters_, nullptr);
  for (size_t i = 0; i < updaters_.size(); ++i) updaters_[i]->updateIndex_ = int(i);
  std::erase(updating_, nullptr);
  for (size_t i = 0; i < updating_.size(); ++i) updating_[i]->updatingIndex_ = int(i);
  holes_ = false;
}

void Engine::OnComponentCreated(Component* c) {
  c->allIndex_ = int(all_.size());
  all_.push_back(c);
}

void Engine::OnComponentDeleted(Component* c) {
  if (c->live_) {
    // Deleted without a proper destroy (engine shutdown): no callbacks, just bookkeeping.
    c->live_ = false;
  }
  // After a regular destroy, Disable has already cleared the update slots and set their indexes to
  // -1, so these checks fall through and only the slot in all_ is left to clear.
  DropUpdating(c);
  if (c->updateIndex_ >= 0 && size_t(c->updateIndex_) < updaters_.size() &&
      updaters_[size_t(c->updateIndex_)] == c) {
    updaters_[size_t(c->updateIndex_)] = nullptr;
    holes_ = true;
  }
  c->updateIndex_ = -1;
  if (c->allIndex_ >= 0 && size_t(c->allIndex_) < all_.size() && all_[size_t(c->allIndex_)] == c) {
    all_[size_t(c->allIndex_)] = nullptr;
    holes_ = true;
  }
  c->allIndex_ = -1;
  if (c->liveRoutines_ > 0) scheduler_.StopOwner(c->id(), true);
}

void Engine::Wake(Component* c) {
  if (c->destroyPending_) return;
  if (!c->awoken_) {
    // Marked before the call, so a nested Wake cannot run Awake again.
    c->awoken_ = true;
    c->Awake();
  }
  // Read after Awake, which may have disabled the component or deactivated its object.
  if (c->enabled_ && c->owner_ && c->owner_->activeInHierarchy()) Enable(c);
}

void Engine::Enable(Component* c) {
  if (c->live_) return;
  // live_ and the list slots are in place before OnEnable, so a handler that disables its own
  // component undoes a complete registration.
  c->live_ = true;
  c->updateIndex_ = int(updaters_.size());
  updaters_.push_back(c);
  if (c->updates_) {
    c->updatingIndex_ = int(updating_.size());
    updating_.push_back(c);
  }
  if (!c->started_) startQueue_.push_back(c->id());
  c->OnEnable();
}

void Engine::Disable(Component* c) {
  if (!c->live_) return;
  // Cleared first, so a nested Disable from OnDisable returns at once. started_ stays as it is:
  // enabling again does not repeat Start.
  c->live_ = false;
  DropUpdating(c);
  if (c->updateIndex_ >= 0 && size_t(c->updateIndex_) < updaters_.size() &&
      updaters_[size_t(c->updateIndex_)] == c) {
    updaters_[size_t(c->updateIndex_)] = nullptr;
    holes_ = true;
  }
  c->updateIndex_ = -1;
  c->OnDisable();
}

// Deactivating an object stops the routines of its components. Disable makes no such call of its
// own.
void Engine::NotifyObjectDeactivated(GameObject* obj) {
  for (auto& c : obj->components_)
    if (c->liveRoutines_ > 0) scheduler_.StopOwner(c->id(), false);
}

// ---- destruction ------------------------------------------------------------
void Engine::Destroy(GameObject* obj) {
  // The pending flag is set only in DestroyNow, so two calls in one frame queue the id twice;
  // FlushDestroyed skips the second because the id no longer resolves.
  if (!obj || obj->destroyPending_) return;
  destroyQueue_.push_back(obj->id());
}

void Engine::Destroy(Component* c) {
  if (!c || c->destroyPending_) return;
  destroyQueue_.push_back(c->id());
}

void Engine::FlushDestroyed() {
  // Destroys may queue more destroys (OnDestroy handlers); drain until empty.
  while (!destroyQueue_.empty()) {
    // Taken out of the member first, because callbacks may push to destroyQueue_ while the batch
    // is walked.
    std::vector<Id> batch;
    batch.swap(destroyQueue_);
    for (Id id : batch) {
      Object* o = Object::Resolve(id);
      if (!o) continue;
      if (auto* g = dynamic_cast<GameObject*>(o))
        DestroyNow(g);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyNow(c);
    }
  }
}

// Skips the queue: the object's callbacks run and it is deleted before this returns, so pointers
// to it or its children are then invalid.
void Engine::DestroyImmediate(GameObject* obj) {
  if (obj) DestroyNow(obj);
}

// Children come before the object's own components. Sizes are read again on each pass because a
// handler may change the lists, and clearing awoken_ before the call keeps OnDestroy to one
// delivery.
void Engine::CallOnDestroy(GameObject* g) {
  for (size_t i = 0; i < g->children().size(); ++i) CallOnDestroy(g->children()[i].get());
  for (size_t i = 0; i < g->components().size(); ++i) {
    Component* c = g->components()[i].get();
    scheduler_.StopOwner(c->id(), true);
    if (c->awoken_) {
      c->awoken_ = false;
      c->OnDestroy();
    }
  }
}

void Engine::DestroyNow(GameObject* obj) {
  // The id is kept because callbacks in RefreshActive or CallOnDestroy may destroy this same
  // object. Each is followed by a lookup, and a failed one means `obj` is already deleted.
  Id id = obj->id();
  // Leaving the hierarchy first: OnDisable children first.
  obj->destroyPending_ = true;
  obj->RefreshActive(false);
  if (!Object::Resolve(id)) return;
  CallOnDestroy(obj);
  if (!Object::Resolve(id)) return;
  std::unique_ptr<GameObject> owned = obj->DetachFromParent();
  owned.reset();
}

void Engine::DestroyNow(Component* c) {
  GameObject* g = c->owner_;
  c->destroyPending_ = true;
  Disable(c);
  scheduler_.StopOwner(c->id(), true);
  if (c->awoken_) {
    c->awoken_ = false;
    c->OnDestroy();
  }
  if (!g) return;
  auto& v = g->components_;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->get() == c) {
      // Moved out and erased before deletion, so the destructor runs when the object's list no
      // longer holds the component.
      std::unique_ptr<Component> owned = std::move(*it);
      v.erase(it);
      break;
    }
}

// ---- lookups ------------------------------------------------------------------
Component* Engine::FindObjectOfTypeName(std::string_view typeName) const {
  // all_ is in order of creation, and Compact keeps that order, so the oldest match wins. The name
  // must be the component's own type; a base type's name finds nothing. Disabled components count
  // as long as their object is active.
  for (Component* c : all_)
    if (c && !c->destroyPending_ && c->type_ && c->type_->name == typeName && c->owner_ &&
        c->owner_->activeInHierarchy())
      return c;
  return nullptr;
}

static void Walk(GameObject* g, const std::function<void(GameObject*)>& f, bool includeInactive) {
  // An inactive object ends the walk for its whole subtree. Otherwise a parent is visited before
  // its children.
  if (!includeInactive && !g->activeInHierarchy()) return;
  f(g);
  for (size_t i = 0; i < g->children().size(); ++i)
    Walk(g->children()[i].get(), f, includeInactive);
}

void Engine::ForEachObject(const std::function<void(GameObject*)>& f, bool includeInactive) const {
  for (Scene* s : scenes_->loadedScenes())
    for (size_t i = 0; i < s->roots().size(); ++i) Walk(s->roots()[i].get(), f, includeInactive);
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  ForEachObject(
      [&](GameObject* g) {
        if (g->tag == tag && !g->destroyPending()) out.push_back(g);
      },
      false);
  return out;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  // Collects every match to return the first in scene and hierarchy order; inactive objects are
  // not seen.
  auto all = FindGameObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

GameObject* Engine::Find(std::string_view pathOrName) const {
  // A path from a root finds inactive objects too (like a transform lookup); a bare
  // name that is no root's finds the first active object so named.
  for (Scene* s : scenes_->loadedScenes())
    if (GameObject* g = s->FindPath(pathOrName)) return g;
  // A text with a slash can only be a path, and no scene had it.
  if (pathOrName.find('/') != std::string_view::npos) return nullptr;
  GameObject* found = nullptr;
  ForEachObject(
      [&](GameObject* g) {
        // ForEachObject cannot be stopped early, so the test on `found` keeps the first match.
        if (!found && g->name == pathOrName && !g->destroyPending()) found = g;
      },
      false);
  return found;
}

// ---- templates ------------------------------------------------------------------
namespace {
// Carried through the whole recursion: the table maps each original to its copy, and the pairs
// list the components whose fields are to be remapped.
struct CloneState {
  RemapTable table;
  std::vector<std::pair<const Component*, Component*>> components;
};

std::unique_ptr<GameObject> CloneTree(const GameObject* src, CloneState& st) {
  auto g = std::make_unique<GameObject>(src->name);
  g->tag = src->tag;
  g->SetActiveSelfForClone(src->activeSelf());
  g->transform.SetLocalPosition(src->transform.localPosition());
  g->transform.SetLocalEulerAngles(src->transform.localEulerAngles());
  g->transform.SetLocalScale(src->transform.localScale());
  if (const RectData* r = src->transform.rect()) g->transform.SetRect(*r);
  st.table.Add(src, g.get());
  for (auto& c : src->components()) {
    if (!c->type()) {
      Log::Error("cannot copy unregistered component on \"" + src->Path() + "\"");
      continue;
    }
    std::unique_ptr<Component> copy = c->type()->create();
    // Only registered fields are carried over; other members keep what create() gave them.
    for (auto& f : c->type()->fields) f.copy(c.get(), copy.get());
    copy->SetEnabled(c->enabled());
    st.table.Add(c.get(), copy.get());
    st.components.emplace_back(c.get(), copy.get());
    g->Attach(std::move(copy), false);
  }
  for (auto& ch : src->children()) {
    auto cc = CloneTree(ch.get(), st);
    g->AdoptChildForClone(std::move(cc));
  }
  return g;
}
}  // namespace

GameObject* Engine::Instantiate(const GameObject* original, GameObject* parent,
                                bool worldPositionStays) {
  if (!original) {
    Log::Error("Instantiate: the template is missing");
    return nullptr;
  }
  CloneState st;
  std::unique_ptr<GameObject> root = CloneTree(original, st);
  // Waits for the finished tree, because a field may refer to an object or component that is
  // copied later than its own.
  for (auto& [from, to] : st.components)
    for (auto& f : to->type()->fields) f.remap(to, st.table);
  GameObject* raw = root.get();
  // Without a given parent the copy is placed beside the original, or among the roots of its
  // scene.
  GameObject* where = parent ? parent : original->parent();
  Vec3 world = original->transform.position();
  if (where) {
    where->AdoptChildForClone(std::move(root));
    raw->SetSceneRecursive(where->scene());
  } else if (original->scene()) {
    original->scene()->AdoptRoot(std::move(root));
  } else {
    // The copy is still owned by `root` here and is deleted on return.
    Log::Error("Instantiate: \"" + original->name + "\" is in no scene");
    return nullptr;
  }
  // An original at world x 7 under a parent at 5 has local x 2. Copied under an unscaled,
  // unrotated parent at 10, it stays at 7 with the flag and lands at 12 without.
  if (worldPositionStays) raw->transform.SetPosition(world);
  // Activation comes last, so the callbacks it brings on find the copy complete, remapped and in
  // place.
  raw->RefreshActive(where ? where->activeInHierarchy() : (raw->scene() && raw->scene()->live()));
  return raw;
}

}  // namespace ht
