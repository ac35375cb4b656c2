// Test kit: an engine per test, scenes from JSON strings, stepping time, and a
// recording probe behaviour for lifecycle tests.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/reflect.h"

namespace ht::test {

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : engine_(MakeConfig()) {}
  static EngineConfig MakeConfig() {
    EngineConfig c;
    c.headless = true;
    c.offline = true;
    return c;
  }
  // Loads a scene from JSON text; fails the test (with every error) when it does not load.
  Scene* Load(std::string_view json, std::string_view name = "Test",
              LoadSceneMode mode = LoadSceneMode::Single) {
    std::vector<std::string> errors;
    Scene* s = engine_.scenes().LoadSceneFromText(json, name, mode, &errors);
    std::string all;
    for (auto& e : errors) all += e + "\n";
    EXPECT_NE(s, nullptr) << all;
    return s;
  }
  std::vector<std::string> LoadErrors(std::string_view json) {
    std::vector<std::string> errors;
    Scene* s = engine_.scenes().LoadSceneFromText(json, "Bad", LoadSceneMode::Additive, &errors,
                                                  "bad.json");
    EXPECT_EQ(s, nullptr);
    return errors;
  }
  void Frames(int n) { engine_.RunFrames(n); }
  void Seconds(double s) { engine_.RunFor(s); }
  GameObject* Find(std::string_view path) { return engine_.Find(path); }
  template <class T>
  T* Get(std::string_view path) {
    GameObject* g = Find(path);
    return g ? g->GetComponent<T>() : nullptr;
  }

  LogCapture log_;
  Engine engine_;
};

// The same on a device that is online: the services' simulated clients (ad
// networks, remote configuration, the store) reach their servers.
class OnlineEngineTest : public EngineTest {
 protected:
  OnlineEngineTest() { Application::SetOfflineOverride(false); }
};

// Records lifecycle calls as "<name>.<call>" into a shared journal.
class Probe : public Behaviour {
 public:
  static std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
  }
  std::string label;
  int updates = 0;
  void Note(const char* what) { Journal().push_back(label + "." + what); }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    if (updates++ == 0) Note("Update");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationFocus(bool f) override { Note(f ? "FocusGained" : "FocusLost"); }
  void Ping() { Note("Ping"); }
  void PingWith(int n) { Journal().push_back(label + ".Ping" + std::to_string(n)); }
};

std::string Join(const std::vector<std::string>& v);

}  // namespace ht::test
