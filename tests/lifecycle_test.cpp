/*
 * Pins down the order in which the engine calls its components, using Probe components that write
 * each call to one shared journal. A test loads a small tree, changes it or runs frames, then
 * compares the journal text taken since the last look. Later tests turn to what surrounds those
 * calls: references to destroyed objects, world placement when a parent changes, and sibling order
 * in lookups.
 */
#include "tests/testkit.h"

namespace ht::test {
namespace {

class LifecycleTest : public EngineTest {
 protected:
  // The journal is static, so entries from an earlier test would otherwise show up in this one.
  void SetUp() override { Probe::Journal().clear(); }
  // Empties the journal as it reads it, so each expectation covers only the calls since the
  // previous Take. A bare Take() throws away the start-up entries.
  std::string Take() {
    std::string s = Join(Probe::Journal());
    Probe::Journal().clear();
    return s;
  }
  static constexpr const char* kTree = R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "label": "a"}],
     "children": [{"name": "B", "components": [{"type": "Probe", "label": "b"}]},
                  {"name": "C", "active": false, "components": [{"type": "Probe", "label": "c"}]}]}
  ]})";
};

// Each object gets Awake and OnEnable together before its child gets either, but Start and Update
// go in whole passes: every Start comes before the first Update. C wakes inside SetActive, yet its
// Start waits for the next frame.
TEST_F(LifecycleTest, LoadWakesParentFirstStartsBeforeFirstUpdate) {
  Load(kTree);
  // Inactive objects in the data do not wake.
  EXPECT_EQ(Take(), "a.Awake a.OnEnable b.Awake b.OnEnable");
  Frames(1);
  EXPECT_EQ(Take(), "a.Start b.Start a.Update b.Update");
  Find("A/C")->SetActive(true);
  EXPECT_EQ(Take(), "c.Awake c.OnEnable");
  Frames(1);
  EXPECT_EQ(Take(), "c.Start c.Update");
}

TEST_F(LifecycleTest, DeactivateDisablesChildrenFirstAndReactivateDoesNotWakeAgain) {
  Load(kTree);
  Frames(1);
  Take();
  Find("A")->SetActive(false);
  EXPECT_EQ(Take(), "b.OnDisable a.OnDisable");
  EXPECT_FALSE(Find("A/B")->activeInHierarchy());
  // B keeps its own active flag while its parent is off, which is why switching A back on enables
  // B too.
  EXPECT_TRUE(Find("A/B")->activeSelf());
  Find("A")->SetActive(true);
  EXPECT_EQ(Take(), "a.OnEnable b.OnEnable");
  Frames(1);
  EXPECT_EQ(Take(), "");  // Start runs once per component; Update logged only once
}

// Awake depends on the object being active, not on the component being enabled; OnEnable, Start
// and Update wait for SetEnabled.
TEST_F(LifecycleTest, DisabledComponentWakesButDoesNotEnableOrStart) {
  Load(
      R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a", "enabled": false}]}]})");
  Frames(2);
  EXPECT_EQ(Take(), "a.Awake");
  Get<Probe>("A")->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(Take(), "a.OnEnable a.Start a.Update");
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameChildrenFirst) {
  Load(kTree);
  Frames(1);
  Take();
  GameObject* a = Find("A");
  Ref<GameObject> ref = a;
  Ref<Probe> probe = a->GetComponent<Probe>();
  engine_.Destroy(a);
  EXPECT_TRUE(ref);  // still there until the frame ends
  Frames(1);
  // The whole tree is disabled before anything is destroyed. C was never woken, so it gets neither
  // call.
  EXPECT_EQ(Take(), "b.OnDisable a.OnDisable b.OnDestroy a.OnDestroy");
  EXPECT_FALSE(ref);
  EXPECT_FALSE(probe);
  EXPECT_EQ(Find("A"), nullptr);
}

TEST_F(LifecycleTest, CallsThroughAbsentReferencesAreLoggedNoOps) {
  Load(kTree);
  Ref<GameObject> ref = Find("A");
  Ref<Probe> probe = Find("A")->GetComponent<Probe>();
  engine_.Destroy(Find("A"));
  Frames(1);
  // Under AddressSanitizer this proves nothing dangles.
  ref->SetActive(true);
  ref->transform.SetLocalPosition({1, 2, 3});
  probe->Ping();
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_GE(log_.Count("destroyed or missing"), 3);
}

TEST_F(LifecycleTest, ObjectsActivatedDuringStartStartInTheSameFrame) {
  class Activator : public Behaviour {
   public:
    Ref<GameObject> other;
    void Start() override { other->SetActive(true); }
  };
  Scene* s = engine_.scenes().CreateScene("S");
  GameObject* hidden = s->CreateRoot("Hidden");
  // Deactivated before the Probe is added, so the Probe doesn't wake at once and its label is set
  // before Awake writes to the journal.
  hidden->SetActive(false);
  hidden->AddComponent<Probe>()->label = "h";
  s->CreateRoot("Act")->AddComponent<Activator>()->other = hidden;
  Probe::Journal().clear();
  Frames(1);
  EXPECT_EQ(Take(), "h.Awake h.OnEnable h.Start h.Update");
}

// Each focus change reaches both behaviours before the next one is sent; C is inactive and hears
// nothing.
TEST_F(LifecycleTest, FocusReachesEveryEnabledBehaviour) {
  Load(kTree);
  Frames(1);
  Take();
  engine_.SendFocus(false);
  engine_.SendFocus(true);
  EXPECT_EQ(Take(), "a.FocusLost b.FocusLost a.FocusGained b.FocusGained");
}

// To keep its world scale of 1 under a parent scaled by 2, T must take a local scale of 0.5, and
// its local rotation must cancel the parent's 90 degrees.
TEST_F(LifecycleTest, ReparentKeepsWorldPlacementUnlessAsked) {
  Load(R"({"objects": [
    {"name": "P", "position": [100, 50, 0], "scale": [2, 2, 1], "rotation": 90},
    {"name": "T", "position": [10, 20, 0]}]})");
  GameObject* t = Find("T");
  GameObject* p = Find("P");
  t->SetParent(p);
  EXPECT_TRUE(NearlyEqual(t->transform.position(), Vec3{10, 20, 0}, 1e-3f));
  EXPECT_TRUE(NearlyEqual(t->transform.lossyScale(), Vec3{1, 1, 1}));
  EXPECT_NEAR(t->transform.worldRotationZ(), 0, 1e-4);
  EXPECT_EQ(t->Path(), "P/T");
  t->SetParent(nullptr, false);
  EXPECT_EQ(t->Path(), "T");
  EXPECT_EQ(engine_.Find("P/T"), nullptr);
}

TEST_F(LifecycleTest, SiblingOrderTagsAndPaths) {
  Load(R"({"objects": [{"name": "Canvas", "children": [
    {"name": "X", "tag": "Tooth"}, {"name": "Y", "tag": "Tooth"}, {"name": "Z", "tag": "Tooth", "active": false}]}]})");
  GameObject* canvas = Find("Canvas");
  // Moves X behind Z, giving Y, Z, X. The tag search follows this new order and passes over the
  // inactive Z, so it returns Y, then X.
  Find("Canvas/X")->SetAsLastSibling();
  EXPECT_EQ(canvas->GetChild(0)->name, "Y");
  EXPECT_EQ(canvas->GetChild(2)->name, "X");
  auto tagged = engine_.FindGameObjectsWithTag("Tooth");
  ASSERT_EQ(tagged.size(), 2u);  // inactive objects are not found
  EXPECT_EQ(tagged[0]->name, "Y");
  EXPECT_EQ(tagged[1]->name, "X");
  Find("Canvas/Z")->SetAsFirstSibling();
  EXPECT_EQ(canvas->GetChild(0)->name, "Z");
  EXPECT_EQ(canvas->FindPath("Y"), Find("Canvas/Y"));
}

}  // namespace
}  // namespace ht::test
