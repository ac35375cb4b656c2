// Scenes: named sets of root objects loaded from JSON data under
// <assets>/scenes/<Name>.json. The build list (<assets>/scenes/build.json) gives
// the scene names in build order. Loads requested during a frame happen at its
// end; LoadSceneNow loads at once (tests and tools).
//
// Single load: the new scene is built and checked first; only if it is sound are
// the loaded scenes (all but the persistent one) destroyed — children first,
// OnDisable then OnDestroy — and the new scene activated (Awake/OnEnable, parent
// first, in hierarchy order), then the scene-loaded callbacks run; Start comes in
// the next frame's start phase. Additive load: the same without destroying.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace ht {

enum class LoadSceneMode { Single, Additive };

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isPersistent() const { return buildIndex_ == -2; }

  // Creates an (active) root object; it wakes at once when the scene is live.
  GameObject* CreateRoot(std::string name);
  void AdoptRoot(std::unique_ptr<GameObject> obj, int index = -1);
  std::unique_ptr<GameObject> ReleaseRoot(GameObject* obj);
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  GameObject* FindRoot(std::string_view name) const;
  // "Canvas/Bar/Tool" from a root of this scene.
  GameObject* FindPath(std::string_view path) const;
  bool live() const { return live_; }

 private:
  friend class SceneManager;
  friend class GameObject;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  bool live_ = false;
};

class AsyncOperation {
 public:
  bool isDone() const { return *done_; }
  std::shared_ptr<bool> done_ = std::make_shared<bool>(false);
};

class SceneManager {
 public:
  explicit SceneManager(std::string sceneDir);
  ~SceneManager();

  // Build list.
  bool LoadBuildList(std::string* error = nullptr);
  const std::vector<std::string>& buildList() const { return buildList_; }
  int BuildIndexOf(std::string_view name) const;
  // The file of a scene; empty for a name that CheckSceneName refuses.
  std::string ScenePath(std::string_view name) const;
  // True when a file answers to the (valid) name.
  bool HasScene(std::string_view name) const;
  // A scene name is a resource path under the scene folder (relative, no "." or ".."
  // parts, no backslash or NUL) of at most 256 bytes; false with the reason otherwise.
  static bool CheckSceneName(std::string_view name, std::string* why);

  // Requests a load at the end of the current frame. False (with a log line) when
  // the name is not in the build list.
  bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  // Completes in a later frame; isDone() turns true once the scene is live.
  AsyncOperation LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads at once. Returns the scene, or nullptr with every error logged (and in
  // `errors` when given); on failure nothing of the new scene remains.
  Scene* LoadSceneNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single,
                      std::vector<std::string>* errors = nullptr);
  // Same from JSON text (file name used in messages).
  Scene* LoadSceneFromText(std::string_view text, std::string_view name, LoadSceneMode mode,
                           std::vector<std::string>* errors = nullptr,
                           std::string_view fileLabel = "");
  // An empty live scene (tests).
  Scene* CreateScene(std::string name, LoadSceneMode mode = LoadSceneMode::Additive);
  void UnloadScene(Scene* scene);

  // Checks one scene file without keeping it (validate). Unlike a load, a sprite or
  // sound that is missing or damaged counts as an error here.
  std::vector<std::string> Validate(std::string_view name);
  // The same for JSON text (fuzzing, tools).
  std::vector<std::string> ValidateText(std::string_view text, std::string_view name,
                                        std::string_view fileLabel);

  Scene* activeScene() const { return active_; }
  Scene& persistentScene() { return *persistent_; }
  std::vector<Scene*> loadedScenes() const;  // in load order, the persistent scene last
  Scene* GetSceneByName(std::string_view name) const;
  void DontDestroyOnLoad(GameObject* obj);

  // Called after a scene is live (name, mode).
  std::vector<std::function<void(Scene&, LoadSceneMode)>> sceneLoaded;

  void ProcessPending();  // end of frame
  bool hasPending() const { return !pending_.empty(); }
  void UnloadAll();

 private:
  struct Pending {
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<bool> done;
    int framesToWait;
  };
  Scene* Activate(std::unique_ptr<Scene> scene, LoadSceneMode mode);
  std::string sceneDir_;
  std::vector<std::string> buildList_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  std::vector<Pending> pending_;
};

}  // namespace ht
