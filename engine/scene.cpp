/*
 * Turns scene files into live object trees and keeps the list of loaded scenes. A load request is
 * checked for its name and file, queued, and carried out when ProcessPending runs; LoadSceneNow
 * skips the queue. Both go through reading the text, building the scene apart from the loaded
 * ones, and Activate, which unloads the others for a single load, wakes the roots and runs the
 * callbacks. Scenes own their roots, and a root changes scene by being released from one and
 * adopted by another.
 */
#include "engine/scene.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/engine.h"
#include "engine/limits.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/safe_area.h"
#include "engine/scene_loader.h"

namespace ht {

using Json = nlohmann::json;

// ---- Scene ------------------------------------------------------------------
Scene::~Scene() {
  // Cleared in the body, so the root objects go while the scene's members are still alive.
  roots_.clear();
}

// The root is adopted before its active state is refreshed, so code that runs on waking already
// finds the object in its scene.
GameObject* Scene::CreateRoot(std::string name) {
  auto obj = std::make_unique<GameObject>(std::move(name));
  GameObject* raw = obj.get();
  AdoptRoot(std::move(obj));
  raw->RefreshActive(live_);
  return raw;
}

// With three roots, index 1 inserts before the second, while -1 or 3 appends. Adopting does not
// refresh the active state: that is left to the caller.
void Scene::AdoptRoot(std::unique_ptr<GameObject> obj, int index) {
  obj->parent_ = nullptr;
  obj->SetSceneRecursive(this);
  if (index < 0 || size_t(index) >= roots_.size())
    roots_.push_back(std::move(obj));
  else
    roots_.insert(roots_.begin() + index, std::move(obj));
}

// Looked for from the back: a scene is torn down last root first, and a root
// made late is the likelier to go, so neither costs a walk over all the roots.
std::unique_ptr<GameObject> Scene::ReleaseRoot(GameObject* obj) {
  // The test comes before the decrement, so the unsigned index runs from the last root down to 0
  // and an empty list ends the loop at once.
  for (size_t i = roots_.size(); i-- > 0;)
    if (roots_[i].get() == obj) {
      // Ownership is taken out first, so the erase drops an empty pointer and the object lives on.
      auto owned = std::move(roots_[i]);
      roots_.erase(roots_.begin() + std::ptrdiff_t(i));
      return owned;
    }
  return nullptr;
}

// Roots waiting to be destroyed are passed over, so a replacement of the same name is found; among
// duplicates the first in root order wins.
GameObject* Scene::FindRoot(std::string_view name) const {
  for (auto& r : roots_)
    if (r->name == name && !r->destroyPending()) return r.get();
  return nullptr;
}

GameObject* Scene::FindPath(std::string_view path) const {
  // "Canvas/Bar/Tool" splits at 6: the root is "Canvas" and "Bar/Tool" is looked up below it.
  // Without a slash the whole path is the root's name.
  size_t slash = path.find('/');
  GameObject* root = FindRoot(path.substr(0, slash));
  if (!root || slash == std::string_view::npos) return root;
  return root->FindPath(path.substr(slash + 1));
}

// ---- SceneManager -------------------------------------------------------------
SceneManager::SceneManager(std::string sceneDir)
    : sceneDir_(std::move(sceneDir)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -2)) {
  // Live from the start, as this scene does not pass through Activate; a root created in it wakes
  // at once.
  persistent_->live_ = true;
  LoadBuildList();
}

SceneManager::~SceneManager() {
  UnloadAll();
}

bool SceneManager::LoadBuildList(std::string* error) {
  std::string path = sceneDir_ + "/build.json";
  std::ifstream in(path);
  if (!in) {
    if (error) *error = path + ": missing";
    return false;
  }
  std::string msg;
  try {
    Json j = Json::parse(in);
    // Names are gathered aside and replace the list once the whole file has proved sound, so a bad
    // entry leaves the previous list as it was.
    std::vector<std::string> names;
    for (auto& s : j.at("scenes")) {
      std::string name = s.get<std::string>();
      if (std::string why; !CheckSceneName(name, &why)) {
        msg = path + ": " + why;
        break;
      }
      names.push_back(std::move(name));
    }
    if (msg.empty()) buildList_ = std::move(names);
  } catch (const std::exception& e) {
    msg = path + ": " + e.what();
  }
  if (msg.empty()) return true;
  Log::Error(msg);
  if (error) *error = msg;
  return false;
}

bool SceneManager::CheckSceneName(std::string_view name, std::string* why) {
  constexpr size_t kMaxName = 256;
  std::string reason;
  if (name.size() > kMaxName)
    reason = "is longer than " + std::to_string(kMaxName) + " bytes";
  else if (!Resources::IsValidPath(name, &reason))
    // The resource check names the path; the scene message names the scene.
    reason = reason.substr(reason.find("\" ", 16) + 2);
  if (reason.empty()) return true;
  if (why) *why = limits::BadSceneName(name, reason);
  return false;
}

bool SceneManager::HasScene(std::string_view name) const {
  std::string path = ScenePath(name);
  return !path.empty() && std::ifstream(path).good();
}

int SceneManager::BuildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i] == name) return int(i);
  return -1;
}

std::string SceneManager::ScenePath(std::string_view name) const {
  if (!CheckSceneName(name, nullptr)) return {};
  return sceneDir_ + "/" + std::string(name) + ".json";
}

// True means the load is queued: the name is well formed and its file opens. The build list is not
// consulted, and the content is not read until ProcessPending.
bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  if (std::string why; !CheckSceneName(name, &why)) {
    Log::Error("LoadScene: " + why);
    return false;
  }
  std::ifstream probe(ScenePath(name));
  if (!probe) {
    Log::Error("LoadScene: no scene named \"" + std::string(name) + "\" (" + ScenePath(name) + ")");
    return false;
  }
  pending_.push_back({std::string(name), mode, nullptr, 0});
  return true;
}

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  if (buildIndex < 0 || size_t(buildIndex) >= buildList_.size()) {
    Log::Error("LoadScene: build index " + std::to_string(buildIndex) +
               " is not in the build list");
    return false;
  }
  return LoadScene(buildList_[size_t(buildIndex)], mode);
}

AsyncOperation SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  // The returned operation and the queue entry share one done flag. A refused request comes back
  // already done, so a caller that polls it does not wait for a load that was not queued.
  AsyncOperation op;
  std::string why;
  if (!CheckSceneName(name, &why) || !HasScene(name)) {
    Log::Error("LoadSceneAsync: " +
               (why.empty() ? "no scene named \"" + std::string(name) + "\"" : why));
    *op.done_ = true;
    return op;
  }
  // A wait of 1 is counted down by the first ProcessPending and loaded by the second.
  pending_.push_back({std::string(name), mode, op.done_, 1});
  return op;
}

void SceneManager::ProcessPending() {
  if (pending_.empty()) return;
  std::vector<Pending> now;
  std::vector<Pending> later;
  for (auto& p : pending_) (p.framesToWait > 0 ? later : now).push_back(p);
  for (auto& p : later) --p.framesToWait;
  // The queue is replaced before loading starts, so requests made by waking objects or callbacks
  // join the next call and do not disturb the list being walked.
  pending_ = std::move(later);
  // The done flag is set after a failed load too: it tells that the request is finished, not that
  // the scene exists.
  for (auto& p : now) {
    LoadSceneNow(p.name, p.mode);
    if (p.done) *p.done = true;
  }
}

// Reads a scene file, refusing one past the size limit before reading it whole.
static bool ReadFile(const std::string& path, std::string& out, std::string& why) {
  // Opened at the end so that tellg gives the size; the seek below goes back to the start for
  // reading.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::streamoff size = in.tellg();
  if (size < 0) return false;  // a directory or a stream without an end
  if (size_t(size) > limits::kSceneFileBytes) {
    why = limits::FileTooLarge(size_t(size));
    return false;
  }
  in.seekg(0);
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  // An empty file marks the string stream as failed, not the input, so it counts as read and is
  // refused later by the JSON parser.
  return !in.bad();
}

// Why a scene cannot be read: a bad name, an unreadable file or one too large.
static std::string ReadSceneFile(const SceneManager& sm, std::string_view name, std::string& path,
                                 std::string& text) {
  std::string why;
  if (!SceneManager::CheckSceneName(name, &why)) return why;
  path = sm.ScenePath(name);
  if (ReadFile(path, text, why)) return {};
  return path + ": " + (why.empty() ? "cannot read scene \"" + std::string(name) + "\"" : why);
}

Scene* SceneManager::LoadSceneNow(std::string_view name, LoadSceneMode mode,
                                  std::vector<std::string>* errors) {
  std::string path, text;
  if (std::string msg = ReadSceneFile(*this, name, path, text); !msg.empty()) {
    Log::Error(msg);
    if (errors) errors->push_back(msg);
    return nullptr;
  }
  return LoadSceneFromText(text, name, mode, errors, path);
}

Scene* SceneManager::LoadSceneFromText(std::string_view text, std::string_view name,
                                       LoadSceneMode mode, std::vector<std::string>* errors,
                                       std::string_view fileLabel) {
  std::string label = fileLabel.empty() ? std::string(name) + ".json" : std::string(fileLabel);
  // Errors are collected in a fresh list because Build refuses the scene if the list it is given
  // holds anything, even entries from before.
  std::vector<std::string> errs;
  auto scene = SceneLoader::Build(text, std::string(name), BuildIndexOf(name), label, errs);
  if (!scene) {
    for (auto& e : errs) Log::Error(e);
    Log::Error("scene \"" + std::string(name) + "\" not loaded: " + std::to_string(errs.size()) +
               " error(s)");
    if (errors) errors->insert(errors->end(), errs.begin(), errs.end());
    return nullptr;
  }
  return Activate(std::move(scene), mode);
}

std::vector<std::string> SceneManager::Validate(std::string_view name) {
  std::string path, text;
  if (std::string msg = ReadSceneFile(*this, name, path, text); !msg.empty()) return {msg};
  return ValidateText(text, name, path);
}

std::vector<std::string> SceneManager::ValidateText(std::string_view text, std::string_view name,
                                                    std::string_view fileLabel) {
  std::vector<std::string> errs;
  auto scene = SceneLoader::Build(text, std::string(name), BuildIndexOf(name),
                                  std::string(fileLabel), errs, SceneLoader::Assets::Strict);
  // Build returns a scene only when it found no errors, so the layout check runs on sound scenes
  // alone. It resizes root canvases, which is harmless here: the scene is dropped on return
  // without waking.
  if (scene)
    for (auto& fault : SafeAreaFaults(*scene, std::string(fileLabel))) errs.push_back(fault);
  return errs;
}

Scene* SceneManager::CreateScene(std::string name, LoadSceneMode mode) {
  auto s = std::make_unique<Scene>(std::move(name), -1);
  return Activate(std::move(s), mode);
}

Scene* SceneManager::Activate(std::unique_ptr<Scene> scene, LoadSceneMode mode) {
  if (mode == LoadSceneMode::Single) {
    while (!scenes_.empty()) UnloadScene(scenes_.back().get());
  }
  Scene* raw = scene.get();
  scenes_.push_back(std::move(scene));
  // An additive scene becomes the active one only when there is none.
  if (mode == LoadSceneMode::Single || !active_) active_ = raw;
  // Set before the roots wake, so a root created by a waking object wakes at once; it is not in
  // the id list below.
  raw->live_ = true;
  // A root that wakes may move itself to the persistent scene (DontDestroyOnLoad),
  // which shifts the roots after it: walk the roots as they were, so none is skipped.
  std::vector<Id> roots;
  roots.reserve(raw->roots_.size());
  for (auto& root : raw->roots_) roots.push_back(root->id());
  // Ids are resolved afresh at each step, since an earlier root's waking may have destroyed a
  // later one or moved it to another scene.
  for (Id id : roots)
    if (auto* root = static_cast<GameObject*>(Object::Resolve(id)); root && root->scene() == raw)
      root->RefreshActive(true);
  auto callbacks = sceneLoaded;  // a callback may register another
  for (auto& cb : callbacks) cb(*raw, mode);
  return raw;
}

void SceneManager::UnloadScene(Scene* scene) {
  if (!scene || scene == persistent_.get()) return;
  if (Engine* e = Engine::TryGet()) {
    // Subsystems are told while the scene's objects still exist.
    e->ForEachSubsystem([&](Subsystem& s) { s.OnSceneUnloading(*scene); });
    while (!scene->roots_.empty()) e->DestroyImmediate(scene->roots_.back().get());
  }
  // Without an engine the roots are still there at this point and go with the scene's destructor.
  scene->live_ = false;
  for (auto it = scenes_.begin(); it != scenes_.end(); ++it)
    if (it->get() == scene) {
      if (active_ == scene) active_ = nullptr;
      scenes_.erase(it);
      break;
    }
  // The longest-loaded remaining scene takes over: with A and B loaded and A active, unloading A
  // makes B active.
  if (!active_ && !scenes_.empty()) active_ = scenes_.front().get();
}

void SceneManager::UnloadAll() {
  while (!scenes_.empty()) UnloadScene(scenes_.back().get());
  if (Engine* e = Engine::TryGet())
    while (!persistent_->roots_.empty()) e->DestroyImmediate(persistent_->roots_.back().get());
  // Cleared last, so loads requested while objects were being destroyed are dropped as well.
  pending_.clear();
}

std::vector<Scene*> SceneManager::loadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_) out.push_back(s.get());
  out.push_back(persistent_.get());
  return out;
}

// Loaded scenes are searched first, in load order, so one sharing the persistent scene's name
// hides it.
Scene* SceneManager::GetSceneByName(std::string_view name) const {
  for (auto& s : scenes_)
    if (s->name() == name) return s.get();
  if (name == persistent_->name()) return persistent_.get();
  return nullptr;
}

void SceneManager::DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  // Whole trees move: given a child, its topmost ancestor goes along with everything below it.
  GameObject* root = obj;
  while (root->parent()) root = root->parent();
  if (root->scene() == persistent_.get()) return;
  Scene* from = root->scene();
  if (!from) return;
  // Ownership passes straight from one scene to the other, so nothing is destroyed on the way; the
  // root lands last in the persistent scene.
  auto owned = from->ReleaseRoot(root);
  if (owned) persistent_->AdoptRoot(std::move(owned));
}

}  // namespace ht
