#include "tests/testkit.h"

namespace ht::test {
namespace {

class LifecycleTest : public EngineTest {
 protected:
  void SetUp() override { Probe::Journal().clear(); }
};

TEST_F(LifecycleTest, SceneLoadWakesParentFirstAndStartsNextFrame) {
  Load(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "label": "a"}],
     "children": [{"name": "B", "components": [{"type": "Probe", "label": "b"}]},
                  {"name": "C", "active": false, "components": [{"type": "Probe", "label": "c"}]}]}
  ]})");
  EXPECT_EQ(Join(Probe::Journal()), "a.Awake a.OnEnable b.Awake b.OnEnable");
  Frames(1);
  EXPECT_EQ(Join(Probe::Journal()),
            "a.Awake a.OnEnable b.Awake b.OnEnable a.Start b.Start a.Update b.Update");
}

}  // namespace
}  // namespace ht::test
