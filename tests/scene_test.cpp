/*
 * Loads scenes from JSON text and checks what comes out of them: field values, references and
 * event bindings, the errors of a refused file, load modes, copies and the order in which roots
 * wake. Holder carries the fields to be filled, while Probe writes its lifecycle calls into a
 * static journal that the tests compare as one string. That journal and Holder::awakened outlive a
 * single test, so SetUp resets both before each one. The tests run on the fixture's engine, except
 * the one that loads scenes by name from files and builds its own.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/testkit.h"

namespace ht::test {
namespace {

enum class Mood { Happy, Sad };
// An element of Holder::steps. It puts an enumeration, a list of references and an event one level
// down, so loading, error paths such as Holder.steps[0].mood and copying are exercised inside a
// nested list as well.
struct Step {
  Mood mood = Mood::Happy;
  std::vector<Ref<GameObject>> objects;
  Event actions;
};

}  // namespace
}  // namespace ht::test

// The names follow the order of the enumerators: "Sad" in a scene becomes Mood::Sad and is read
// back as "Sad". The unnamed namespace is closed around these two macros so that they stand at
// global scope, and the qualified names still reach the types inside it.
HT_ENUM(ht::test::Mood, "Happy", "Sad");
HT_DECLARE_RECORD(ht::test::Step);

namespace ht::test {
namespace {

// The defaults differ from what kGood sets, for instance count 1 against 3 and Mood::Happy against
// Sad, so a field the loader skipped would show up as a failed check.
class Holder : public Behaviour {
 public:
  int count = 1;
  float speed = 0;
  bool flag = false;
  std::string text;
  Vec3 where;
  Color tint;
  Ref<GameObject> target;
  Ref<Probe> probe;
  std::vector<Step> steps;
  Event onDone;
  void Awake() override { awakened = true; }
  // Static, so a test can ask whether any Holder woke even when the load was refused and there is
  // no instance to look at.
  static inline bool awakened = false;
};

HT_RECORD(Step) {
  HT_FIELDS(r, mood, objects, actions);
}

HT_REGISTER(Holder) {
  // These names are the keys a scene may use. A key outside the list, such as "cont" in the bad
  // cases, is refused as an unknown field.
  HT_FIELDS(t, count, speed, flag, text, where, tint, target, probe, steps, onDone);
}

// Lives on for the whole run from the moment it wakes.
class Keeper : public Behaviour {
 public:
  void Awake() override { Engine::Get().scenes().DontDestroyOnLoad(gameObject()); }
};

HT_REGISTER(Keeper) {}

class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    Probe::Journal().clear();
    Holder::awakened = false;
  }
};

// References are written as paths from a root object. Hole starts inactive so that the SetActive
// binding has a visible effect; that binding names no component type because it acts on the object
// itself.
constexpr const char* kGood = R"({"objects": [
  {"name": "Canvas", "children": [
    {"name": "Tool", "tag": "Drill", "components": [{"type": "Probe", "label": "tool"}]},
    {"name": "Hole", "active": false}]},
  {"name": "Manager", "components": [{"type": "Holder", "count": 3, "speed": 1.5, "flag": true,
    "text": "hi", "where": [1, 2, 3], "tint": "#ff8000", "target": "Canvas/Hole", "probe": "Canvas/Tool",
    "steps": [{"mood": "Sad", "objects": ["Canvas/Tool", "Canvas/Hole"],
               "actions": [{"target": "Canvas/Tool", "type": "Probe", "op": "PingWith", "arg": 7},
                           {"target": "Canvas/Hole", "op": "SetActive", "arg": true}]}],
    "onDone": [{"target": "Canvas/Tool", "type": "Probe", "op": "Ping"}]}]}
]})";

TEST_F(SceneTest, FieldsRecordsReferencesAndBindingsLoad) {
  Load(kGood);
  auto* h = Get<Holder>("Manager");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->count, 3);
  EXPECT_FLOAT_EQ(h->speed, 1.5f);
  EXPECT_TRUE(h->flag);
  EXPECT_EQ(h->text, "hi");
  EXPECT_EQ(h->where, (Vec3{1, 2, 3}));
  // The middle pair of "#ff8000" is hex 80, which is 128 of 255, about 0.502.
  EXPECT_NEAR(h->tint.g, 128 / 255.0f, 1e-6);
  EXPECT_EQ(h->target.get(), Find("Canvas/Hole"));
  EXPECT_EQ(h->probe.get(), Get<Probe>("Canvas/Tool"));
  ASSERT_EQ(h->steps.size(), 1u);
  EXPECT_EQ(h->steps[0].mood, Mood::Sad);
  EXPECT_EQ(h->steps[0].objects[1].get(), Find("Canvas/Hole"));
  // Runs both bindings: PingWith passes its 7 on and journals "tool.Ping7", then SetActive turns
  // Hole on. No Start is journalled because no frame has been stepped since the load.
  h->steps[0].actions.Invoke();
  EXPECT_EQ(Join(Probe::Journal()), "tool.Awake tool.OnEnable tool.Ping7");
  EXPECT_TRUE(Find("Canvas/Hole")->activeSelf());
  EXPECT_EQ(ReadFieldValue(*h, "steps")[0]["mood"], "Sad");
  EXPECT_EQ(ReadFieldValue(*h, "target"), "Canvas/Hole");
}

struct BadCase {
  const char* name;
  const char* json;
  const char* expected;  // a fragment of the one error
};

class BadSceneTest : public SceneTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSceneTest, IsRefusedWithFileObjectAndField) {
  auto errors = LoadErrors(GetParam().json);
  ASSERT_FALSE(errors.empty());
  bool found = false;
  // One matching error is enough, wherever it stands in the list.
  for (auto& e : errors) found |= e.find(GetParam().expected) != std::string::npos;
  EXPECT_TRUE(found) << errors[0];
  EXPECT_FALSE(Holder::awakened);  // never half a scene
  // In the unknownType case a valid Probe on A comes before the faulty B/C, so an empty journal
  // shows that objects ahead of the fault were not woken either.
  EXPECT_TRUE(Probe::Journal().empty());
  EXPECT_EQ(engine_.scenes().GetSceneByName("Bad"), nullptr);
}

// The name of each case becomes part of the test's name, so it must be unique and hold only
// letters and digits. List positions in the expected errors count from zero, as in onDone[0].
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneTest,
    ::testing::Values(
        BadCase{"malformed", R"({"objects": [ {"name": "A", } ]})", "bad.json: malformed JSON"},
        BadCase{
            "unknownType",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}, {"name": "B", "children": [{"name": "C", "components": [{"type": "Nope"}]}]}]})",
            "bad.json: B/C: Nope: unknown component type \"Nope\""},
        BadCase{
            "wrongType",
            R"({"objects": [{"name": "M", "components": [{"type": "Holder", "count": "three"}]}]})",
            "bad.json: M: Holder.count: expected an integer, found a string"},
        BadCase{"unknownField",
                R"({"objects": [{"name": "M", "components": [{"type": "Holder", "cont": 1}]}]})",
                "bad.json: M: Holder.cont: unknown field"},
        BadCase{
            "nestedWrongType",
            R"({"objects": [{"name": "M", "components": [{"type": "Holder", "steps": [{"mood": "Angry"}]}]}]})",
            "bad.json: M: Holder.steps[0].mood: \"Angry\" is not a name of the enumeration"},
        BadCase{
            "danglingRef",
            R"({"objects": [{"name": "M", "components": [{"type": "Holder", "target": "Canvas/Gone"}]}]})",
            "bad.json: M: Holder.target: reference \"Canvas/Gone\" finds no object"},
        BadCase{
            "refWithoutComponent",
            R"({"objects": [{"name": "X"}, {"name": "M", "components": [{"type": "Holder", "probe": "X"}]}]})",
            "bad.json: M: Holder.probe: object \"X\" has no component of the referenced type"},
        BadCase{
            "unknownOperation",
            R"({"objects": [{"name": "X", "components": [{"type": "Probe"}]}, {"name": "M", "components": [{"type": "Holder", "onDone": [{"target": "X", "type": "Probe", "op": "Pong"}]}]}]})",
            "bad.json: M: Holder.onDone[0]: Probe has no operation \"Pong\""},
        BadCase{
            "wrongArgument",
            R"({"objects": [{"name": "X", "components": [{"type": "Probe"}]}, {"name": "M", "components": [{"type": "Holder", "onDone": [{"target": "X", "type": "Probe", "op": "PingWith", "arg": "x"}]}]}]})",
            "PingWith takes an integer \"arg\", found a string"},
        BadCase{"unknownObjectKey", R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})",
                "bad.json: A: postion: unknown object field"}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

TEST_F(SceneTest, SingleLoadReplacesScenesAdditiveKeepsThemPersistentSurvives) {
  Load(R"({"objects": [{"name": "Keeper", "components": [{"type": "Probe", "label": "keep"}]},
                       {"name": "Local", "components": [{"type": "Probe", "label": "local"}]}]})",
       "First");
  engine_.scenes().DontDestroyOnLoad(Find("Keeper"));
  // Drops the wake-up entries of the first load, leaving only what the second load causes.
  Probe::Journal().clear();
  Load(R"({"objects": [{"name": "Second"}]})", "Second");
  // Only Local is torn down, disabled before it is destroyed; an entry from "keep" here would mean
  // the persistent object was touched.
  EXPECT_EQ(Join(Probe::Journal()), "local.OnDisable local.OnDestroy");
  EXPECT_NE(Find("Keeper"), nullptr);
  EXPECT_EQ(engine_.scenes().activeScene()->name(), "Second");
  Load(R"({"objects": [{"name": "Popup"}]})", "Popup", LoadSceneMode::Additive);
  EXPECT_EQ(engine_.scenes().activeScene()->name(), "Second");
  EXPECT_NE(Find("Second"), nullptr);
  EXPECT_NE(Find("Popup"), nullptr);
  EXPECT_EQ(engine_.scenes().loadedScenes().size(), 3u);  // Second, Popup, persistent
}

TEST_F(SceneTest, ScenesLoadByNameAtTheEndOfTheFrameAndAsynchronously) {
  // The process id keeps test runs that share a temporary directory apart.
  std::string dir = ::testing::TempDir() + "/scenes_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir + "/scenes");
  // The order of this list gives the scene indexes, so LoadScene(0) below means "One". Each
  // temporary stream closes at the end of its statement, so the files are complete before the
  // engine is built.
  std::ofstream(dir + "/scenes/build.json") << R"({"scenes": ["One", "Two"]})";
  std::ofstream(dir + "/scenes/One.json") << R"({"objects": [{"name": "O"}]})";
  std::ofstream(dir + "/scenes/Two.json") << R"({"objects": [{"name": "T"}]})";
  EngineConfig cfg;
  cfg.assetRoot = dir;
  Engine e(cfg);
  std::vector<std::string> loaded;
  e.scenes().sceneLoaded.push_back([&](Scene& s, LoadSceneMode) { loaded.push_back(s.name()); });
  ASSERT_TRUE(e.scenes().LoadScene(0));
  // A true result means the load was accepted; the scene itself appears only with the next step.
  EXPECT_EQ(e.Find("O"), nullptr);
  e.Step();
  EXPECT_NE(e.Find("O"), nullptr);
  AsyncOperation op = e.scenes().LoadSceneAsync("Two", LoadSceneMode::Additive);
  // The asynchronous load takes two steps here: still pending after the first, done after the
  // second.
  e.Step();
  EXPECT_FALSE(op.isDone());
  e.Step();
  EXPECT_TRUE(op.isDone());
  EXPECT_EQ(Join(loaded), "One Two");
  EXPECT_FALSE(e.scenes().LoadScene("Three"));
  EXPECT_TRUE(e.scenes().Validate("One").empty());
}

TEST_F(SceneTest, InstantiateCopiesSubtreeAndPointsInternalReferencesIntoTheCopy) {
  Load(R"({"objects": [{"name": "Outside"}, {"name": "Template", "active": true, "children": [
      {"name": "Part", "components": [{"type": "Probe", "label": "p"}]}],
      "components": [{"type": "Holder", "target": "Template/Part", "probe": "Template/Part",
                      "steps": [{"objects": ["Outside", "Template/Part"]}]}]}]})");
  GameObject* tpl = Find("Template");
  GameObject* copy = engine_.Instantiate(tpl);
  ASSERT_NE(copy, nullptr);
  auto* h = copy->GetComponent<Holder>();
  // The path "Template/Part" lay inside the copied subtree, so it must now lead to the copy's own
  // Part; otherwise the copy would act on the template's child.
  EXPECT_EQ(h->target.get(), copy->FindChild("Part"));
  EXPECT_EQ(h->probe.get(), copy->FindChild("Part")->GetComponent<Probe>());
  EXPECT_EQ(h->steps[0].objects[0].get(), Find("Outside"));  // outside references stay
  EXPECT_EQ(h->steps[0].objects[1].get(), copy->FindChild("Part"));
  EXPECT_EQ(copy->FindChild("Part")->GetComponent<Probe>()->label, "p");
}

}  // namespace
}  // namespace ht::test

namespace ht::test {
namespace {

// Keep leaves the scene from within its own Awake, while the roots are still being woken. A walk
// by index over the shrunken list would step from Keep straight to Last and leave Next asleep.
TEST_F(SceneTest, ARootThatMovesToThePersistentSceneAsItWakesLeavesNoLaterRootAsleep) {
  Load(R"({"objects": [{"name": "Keep", "components": [{"type": "Keeper"}]},
                       {"name": "Next", "components": [{"type": "Probe", "label": "next"}]},
                       {"name": "Last", "components": [{"type": "Probe", "label": "last"}]}]})");
  EXPECT_EQ(Join(Probe::Journal()), "next.Awake next.OnEnable last.Awake last.OnEnable");
  EXPECT_NE(engine_.scenes().persistentScene().FindRoot("Keep"), nullptr);
  Frames(1);
  // The first frame runs Start on both probes before either gets its Update.
  EXPECT_EQ(Join(Probe::Journal()),
            "next.Awake next.OnEnable last.Awake last.OnEnable next.Start last.Start next.Update "
            "last.Update");
}

}  // namespace
}  // namespace ht::test
