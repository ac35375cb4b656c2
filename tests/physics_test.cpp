#include "engine/physics.h"

#include <functional>

#include "engine/camera.h"
#include "engine/ui.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// Writes every contact callback as "<label>.<call>:<other name>#<other tag>".
class ContactProbe : public Behaviour {
 public:
  static std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
  }
  std::string label;
  std::function<void(Collider2D&)> onEnter, onExit;
  void Note(const char* what, Collider2D& other, const std::function<void(Collider2D&)>& then) {
    GameObject* g = other.gameObject();
    Journal().push_back(label + "." + what + ":" + (g ? g->name + "#" + g->tag : "?"));
    if (then) then(other);
  }
  void OnTriggerEnter2D(Collider2D& o) override { Note("enter", o, onEnter); }
  void OnTriggerExit2D(Collider2D& o) override { Note("exit", o, onExit); }
  void OnCollisionEnter2D(Collider2D& o) override { Note("hit", o, onEnter); }
  void OnCollisionExit2D(Collider2D& o) override { Note("unhit", o, onExit); }
};
HT_REGISTER(ContactProbe) {
  HT_FIELDS(t, label);
}

// A UI tool and a UI target on one canvas, both trigger boxes that follow their
// rectangles; `tool` and `target` add JSON to each object.
std::string UiScene(const std::string& tool = "", const std::string& target = "",
                    const std::string& more = "") {
  return R"({"objects": [{"name": "Canvas", "rect": {"size": [1920, 1080]},
    "components": [{"type": "Canvas"}], "children": [
      {"name": "Tool", "tag": "TeethBrush", "position": [-600, 0, 0], "rect": {"size": [100, 100]},
       "components": [{"type": "Image"}, {"type": "BoxCollider2D", "isTrigger": true},
                      {"type": "ContactProbe", "label": "tool"})" +
         tool + R"(]},
      {"name": "Target", "tag": "BlackHoleCollider", "rect": {"size": [120, 80]},
       "components": [{"type": "Image"}, {"type": "BoxCollider2D", "isTrigger": true},
                      {"type": "ContactProbe", "label": "target"})" +
         target + "]}" + more + "]}]}";
}

class PhysicsTest : public EngineTest {
 protected:
  void SetUp() override { ContactProbe::Journal().clear(); }
  std::string Take() {
    std::string s = Join(ContactProbe::Journal());
    ContactProbe::Journal().clear();
    return s;
  }
  Physics2D& physics() { return *engine_.GetSubsystem<Physics2D>(); }
  ContactProbe* ProbeOf(std::string_view path) { return Get<ContactProbe>(path); }
  // Drags `g` along x by setting its position once per frame, as a held tool does;
  // returns the x at which each journal entry appeared.
  std::vector<std::pair<float, std::string>> DragX(GameObject* g, float from, float to,
                                                   float step) {
    std::vector<std::pair<float, std::string>> seen;
    for (float x = from; step > 0 ? x <= to : x >= to; x += step) {
      g->transform.SetPosition({x, g->transform.position().y, 0});
      Frames(1);
      for (auto& line : ContactProbe::Journal()) seen.emplace_back(x, line);
      ContactProbe::Journal().clear();
    }
    return seen;
  }
};

struct DragCase {
  const char* name;
  const char* toolExtra;
  float timeScale;
};

TEST_F(PhysicsTest, DraggedToolGetsOneEnterAndOneExitCarryingTheOthersTag) {
  const DragCase cases[] = {
      {"no rigid body", "", 1},
      {"kinematic rigid body", R"(, {"type": "Rigidbody2D", "bodyType": "Kinematic"})", 1},
      {"weightless dynamic rigid body", R"(, {"type": "Rigidbody2D", "gravityScale": 0})", 1},
      {"time scale 0", "", 0},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    Load(UiScene(c.toolExtra));
    engine_.SetTimeScale(c.timeScale);
    Take();
    GameObject* tool = Find("Canvas/Tool");
    // Box edges: the tool spans x +/- 50, the target -60..60; steps of 40 keep every
    // position at least 8 units from touching, so Box2D's skin cannot decide.
    auto seen = DragX(tool, -600, 600, 40);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], std::make_pair(-80.0f, std::string("tool.enter:Target#BlackHoleCollider")));
    EXPECT_EQ(seen[1], std::make_pair(-80.0f, std::string("target.enter:Tool#TeethBrush")));
    EXPECT_EQ(seen[2], std::make_pair(120.0f, std::string("tool.exit:Target#BlackHoleCollider")));
    EXPECT_EQ(seen[3], std::make_pair(120.0f, std::string("target.exit:Tool#TeethBrush")));
    // A body that follows its transform leaves the transform exactly as set.
    EXPECT_EQ(tool->transform.localPosition().x, 600.0f);
    EXPECT_EQ(tool->transform.localPosition().y, 0.0f);
  }
}

TEST_F(PhysicsTest, StepChangesDeliverExitsBeforeEntersInJoinOrder) {
  Load(UiScene("", "", R"(, {"name": "Second", "tag": "Other", "position": [300, 0, 0],
      "rect": {"size": [120, 80]}, "components": [{"type": "BoxCollider2D", "isTrigger": true},
      {"type": "ContactProbe", "label": "second"}]})"));
  GameObject* tool = Find("Canvas/Tool");
  tool->transform.SetPosition({0, 0, 0});
  Frames(1);
  Take();
  tool->transform.SetPosition({300, 0, 0});  // off the target and onto the second in one step
  Frames(1);
  EXPECT_EQ(Take(),
            "tool.exit:Target#BlackHoleCollider target.exit:Tool#TeethBrush "
            "tool.enter:Second#Other second.enter:Tool#TeethBrush");
  EXPECT_TRUE(physics().IsTouching(*Get<BoxCollider2D>("Canvas/Tool"),
                                   *Get<BoxCollider2D>("Canvas/Second")));
}

TEST_F(PhysicsTest, DisabledColliderOrInactiveObjectGivesNoContact) {
  const std::pair<const char*, std::function<void(GameObject*)>> cases[] = {
      {"collider disabled",
       [](GameObject* t) { t->GetComponent<Collider2D>()->SetEnabled(false); }},
      {"object inactive", [](GameObject* t) { t->SetActive(false); }},
  };
  for (auto& [name, off] : cases) {
    SCOPED_TRACE(name);
    Load(UiScene());
    off(Find("Canvas/Target"));
    Take();
    EXPECT_TRUE(DragX(Find("Canvas/Tool"), -600, 600, 40).empty());
  }
}

TEST_F(PhysicsTest, DisablingWhileTouchingEndsTheContactOnBothSides) {
  Load(UiScene());
  GameObject* tool = Find("Canvas/Tool");
  auto* toolBox = Get<BoxCollider2D>("Canvas/Tool");
  auto* targetBox = Get<BoxCollider2D>("Canvas/Target");
  tool->transform.SetPosition({0, 0, 0});
  Frames(1);
  Take();

  // The collider leaves at once; both sides hear of it in the next Physics phase,
  // the disabled collider's own behaviour included.
  toolBox->SetEnabled(false);
  EXPECT_FALSE(physics().IsTouching(*toolBox, *targetBox));
  EXPECT_EQ(Take(), "");
  Frames(1);
  EXPECT_EQ(Take(), "tool.exit:Target#BlackHoleCollider target.exit:Tool#TeethBrush");
  Frames(2);
  EXPECT_EQ(Take(), "");

  // Enabled again over the target: a new contact, and the tool has now joined
  // the world after the target, so the target is called first.
  toolBox->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(Take(), "target.enter:Tool#TeethBrush tool.enter:Target#BlackHoleCollider");

  // An object deactivated while touching: only the side still active is called.
  Find("Canvas/Target")->SetActive(false);
  Frames(1);
  EXPECT_EQ(Take(), "tool.exit:Target#BlackHoleCollider");
  Find("Canvas/Target")->SetActive(true);
  Frames(1);
  EXPECT_EQ(Take(), "tool.enter:Target#BlackHoleCollider target.enter:Tool#TeethBrush");
}

TEST_F(PhysicsTest, HandlersMayDestroyObjectsDuringDelivery) {
  // The tool's handler destroys the target at once: the target never hears of
  // the contact, and the tool's exit carries a stand-in with the target's name and tag.
  Load(UiScene());
  GameObject* tool = Find("Canvas/Tool");
  ProbeOf("Canvas/Tool")->onEnter = [&](Collider2D& other) {
    engine_.DestroyImmediate(other.gameObject());
  };
  std::string standInScene = "unset";
  ProbeOf("Canvas/Tool")->onExit = [&](Collider2D& other) {
    standInScene = other.gameObject()->scene() ? "in a scene" : "in no scene";
  };
  tool->transform.SetPosition({0, 0, 0});
  Frames(1);
  EXPECT_EQ(Take(), "tool.enter:Target#BlackHoleCollider tool.exit:Target#BlackHoleCollider");
  EXPECT_EQ(standInScene, "in no scene");
  EXPECT_EQ(Find("Canvas/Target"), nullptr);
  Frames(2);
  EXPECT_EQ(Take(), "");

  // Two targets met in one step; destroying the second in the first's handler
  // drops the second's enter and, with it, its exit.
  Load(UiScene("", "", R"(, {"name": "Second", "tag": "Other", "position": [40, 0, 0],
      "rect": {"size": [120, 80]}, "components": [{"type": "BoxCollider2D", "isTrigger": true},
      {"type": "ContactProbe", "label": "second"}]})"));
  Take();
  ProbeOf("Canvas/Tool")->onEnter = [&](Collider2D& other) {
    if (other.gameObject()->name == "Target") engine_.DestroyImmediate(Find("Canvas/Second"));
  };
  Find("Canvas/Tool")->transform.SetPosition({20, 0, 0});
  Frames(1);
  EXPECT_EQ(Take(), "tool.enter:Target#BlackHoleCollider target.enter:Tool#TeethBrush");
  Frames(1);
  EXPECT_EQ(Take(), "");

  // A deferred destroy of the handler's own object: the target's exit comes in
  // the next frame with a stand-in for the tool.
  Load(UiScene());
  Take();
  ProbeOf("Canvas/Tool")->onEnter = [&](Collider2D&) { Destroy(Find("Canvas/Tool")); };
  Find("Canvas/Tool")->transform.SetPosition({0, 0, 0});
  Frames(1);
  EXPECT_EQ(Take(), "tool.enter:Target#BlackHoleCollider target.enter:Tool#TeethBrush");
  EXPECT_EQ(Find("Canvas/Tool"), nullptr);
  Frames(1);
  EXPECT_EQ(Take(), "target.exit:Tool#TeethBrush");

  // Handlers that destroy their own side and the other at once, both ways round.
  Load(UiScene());
  Take();
  ProbeOf("Canvas/Tool")->onEnter = [&](Collider2D& other) {
    engine_.DestroyImmediate(other.gameObject());
    engine_.DestroyImmediate(Find("Canvas/Tool"));
  };
  Find("Canvas/Tool")->transform.SetPosition({0, 0, 0});
  Frames(2);
  EXPECT_EQ(Take(), "tool.enter:Target#BlackHoleCollider");
}

TEST_F(PhysicsTest, CollidersFromSceneDataHonourSizeRadiusAndOffset) {
  Load(R"({"objects": [
    {"name": "Box", "tag": "Wall", "position": [100, 0, 0],
     "components": [{"type": "BoxCollider2D", "size": [40, 20], "offset": [30, 0]},
                    {"type": "ContactProbe", "label": "box"}]},
    {"name": "Ball", "position": [-300, 0, 0],
     "components": [{"type": "CircleCollider2D", "radius": 10, "offset": [0, 5], "isTrigger": true},
                    {"type": "ContactProbe", "label": "ball"}]}
  ]})");
  Frames(1);
  auto* box = Get<BoxCollider2D>("Box");
  auto* ball = Get<CircleCollider2D>("Ball");
  ASSERT_TRUE(box->inWorld());
  EXPECT_TRUE(box->isTrigger() == false && ball->isTrigger());
  // Box spans x 110..150, y -10..10; the circle is centred 5 above its object.
  EXPECT_TRUE(box->OverlapPoint({145, 8}));
  EXPECT_FALSE(box->OverlapPoint({105, 0}));
  EXPECT_TRUE(ball->OverlapPoint({-300, 14}));
  EXPECT_FALSE(ball->OverlapPoint({-300, -7}));
  auto hits = physics().OverlapPoint({120, 0});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], box);

  // The trigger ball meets the solid box once (a trigger contact), at x 90 + 10.
  auto seen = DragX(Find("Ball"), -300, 300, 7);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].second, "box.enter:Ball#");
  EXPECT_EQ(seen[1].second, "ball.enter:Box#Wall");
  EXPECT_NEAR(seen[0].first, 100.0f, 7.0f);
  EXPECT_EQ(seen[3].second, "ball.exit:Box#Wall");
  EXPECT_NEAR(seen[3].first, 160.0f, 7.0f);
}

TEST_F(PhysicsTest, BadColliderDataIsReportedWithItsPlace) {
  // Wrong kinds are load errors naming the field.
  auto errors = LoadErrors(R"({"objects": [{"name": "Ball",
    "components": [{"type": "CircleCollider2D", "radius": "big"}]}]})");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("bad.json"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("radius"), std::string::npos) << errors[0];

  // Values of the right kind but unusable: logged once with the object's path and
  // the field; the collider stays out of the world and nothing else breaks.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"type": "CircleCollider2D", "radius": 0})", "radius"},
      {R"({"type": "BoxCollider2D"})", "size"},
      {R"({"type": "BoxCollider2D", "size": [10, -4]})", "size"},
      {R"({"type": "PolygonCollider2D", "points": [[0, 0], [10, 10], [10, 0], [0, 10]]})",
       "crosses itself"},
      {R"({"type": "EdgeCollider2D", "points": [[0, 0]]})", "points"},
  };
  for (auto& [component, field] : cases) {
    SCOPED_TRACE(component);
    int before = log_.Count("\"Holder/Bad\"");
    Load(std::string(R"({"objects": [{"name": "Holder", "children": [{"name": "Bad",
      "components": [)") +
         component + "]}]}]}");
    Frames(3);
    auto* c = Get<Collider2D>("Holder/Bad");
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->inWorld());
    ASSERT_EQ(log_.Count("\"Holder/Bad\"") - before, 1) << log_.Joined();
    EXPECT_TRUE(log_.lines().back().find(field) != std::string::npos) << log_.Joined();
  }
}

TEST_F(PhysicsTest, ConcavePolygonIsSplitAndKeepsItsNotch) {
  // A "U" shape: the notch between the arms is outside the collider.
  Load(R"({"objects": [{"name": "U", "components": [{"type": "PolygonCollider2D",
    "points": [[0, 0], [90, 0], [90, 90], [60, 90], [60, 30], [30, 30], [30, 90], [0, 90]]}]}]})");
  Frames(1);
  auto* u = Get<PolygonCollider2D>("U");
  ASSERT_TRUE(u->inWorld());
  EXPECT_TRUE(u->OverlapPoint({15, 80}));
  EXPECT_TRUE(u->OverlapPoint({75, 80}));
  EXPECT_TRUE(u->OverlapPoint({45, 15}));
  EXPECT_FALSE(u->OverlapPoint({45, 60}));
}

TEST_F(PhysicsTest, UiCollidersFollowTheCanvasScaleAndTheRectangleCentre) {
  // A camera-space canvas is placed on its camera and scaled by its size (here x2);
  // the target's pivot at its corner must not move its box off the rectangle.
  Load(R"({"objects": [
    {"name": "Cam", "position": [300, 200, -10], "components": [{"type": "Camera", "orthographicSize": 1080}]},
    {"name": "Canvas", "rect": {"size": [1920, 1080]},
     "components": [{"type": "Canvas", "renderMode": "ScreenSpaceCamera", "worldCamera": "Cam"}],
     "children": [
       {"name": "Target", "tag": "T", "position": [100, 0, 0], "rect": {"size": [100, 60], "pivot": [0, 0]},
        "components": [{"type": "BoxCollider2D", "isTrigger": true}]}]}
  ]})");
  Frames(2);  // the canvas is placed at the end of the first frame
  // Rectangle in canvas units: x 100..200, y 0..60; in the world x 500..700, y 200..320.
  auto* target = Get<BoxCollider2D>("Canvas/Target");
  EXPECT_TRUE(target->OverlapPoint({690, 310}));
  EXPECT_TRUE(target->OverlapPoint({510, 210}));
  EXPECT_FALSE(target->OverlapPoint({490, 260}));
  EXPECT_FALSE(target->OverlapPoint({600, 330}));
  // A new pivot and a new size follow at the next phase.
  Find("Canvas/Target")->transform.SetPivot({0.5f, 0.5f});
  Find("Canvas/Target")->transform.SetSize({20, 20});
  Frames(1);
  EXPECT_TRUE(target->OverlapPoint({500, 200}));
  EXPECT_FALSE(target->OverlapPoint({530, 200}));
}

TEST_F(PhysicsTest, FallingBodyHitsTheFloorOnceAndRestsOnIt) {
  Load(R"({"objects": [
    {"name": "Floor", "tag": "Ground", "position": [0, -200, 0],
     "components": [{"type": "BoxCollider2D", "size": [1000, 40]},
                    {"type": "ContactProbe", "label": "floor"}]},
    {"name": "Item", "tag": "Mini1Target", "position": [0, 100, 0],
     "components": [{"type": "Rigidbody2D", "freezeRotation": true},
                    {"type": "BoxCollider2D", "size": [50, 50]},
                    {"type": "ContactProbe", "label": "item"}]}
  ]})");
  auto* rb = Get<Rigidbody2D>("Item");
  Seconds(0.25);
  EXPECT_LT(rb->velocity.y, -100.0f);  // falling at g = 981 units/s^2
  EXPECT_LT(Find("Item")->transform.position().y, 100.0f);
  EXPECT_EQ(Take(), "");
  Seconds(1.5);
  EXPECT_EQ(Take(), "floor.hit:Item#Mini1Target item.hit:Floor#Ground");
  // On the floor's top (y -180) with its half height of 25, within Box2D's skin.
  EXPECT_NEAR(Find("Item")->transform.position().y, -155.0f, 2.0f);
  EXPECT_NEAR(rb->velocity.y, 0.0f, 1.0f);

  // The floor destroys what reaches it, as the catch game's floor does.
  Load(R"({"objects": [
    {"name": "Floor", "position": [0, -200, 0],
     "components": [{"type": "BoxCollider2D", "size": [1000, 40]}, {"type": "ContactProbe", "label": "floor"}]},
    {"name": "Item", "position": [0, 0, 0],
     "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 20}]}]})");
  Take();
  ProbeOf("Floor")->onEnter = [](Collider2D& other) { Destroy(other.gameObject()); };
  Seconds(2);
  EXPECT_EQ(Take(), "floor.hit:Item# floor.unhit:Item#");
  EXPECT_EQ(Find("Item"), nullptr);
  EXPECT_EQ(physics().bodyCount(), 1);
}

TEST_F(PhysicsTest, RigidBodyCarriesChildCollidersAndSwitchingItOffEndsTheirContacts) {
  Load(R"({"objects": [
    {"name": "Target", "tag": "Goal", "components": [{"type": "BoxCollider2D", "size": [100, 100],
      "isTrigger": true}, {"type": "ContactProbe", "label": "target"}]},
    {"name": "Cart", "position": [-300, 0, 0],
     "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic", "velocity": [600, 0]}],
     "children": [{"name": "Hook", "position": [0, 0, 0], "components": [
       {"type": "BoxCollider2D", "size": [50, 50], "isTrigger": true},
       {"type": "ContactProbe", "label": "hook"}]}]}
  ]})");
  auto* rb = Get<Rigidbody2D>("Cart");
  auto* hook = Get<BoxCollider2D>("Cart/Hook");
  Seconds(0.5);  // moved by its velocity: 300 units, onto the target
  EXPECT_NEAR(Find("Cart")->transform.position().x, 0.0f, 11.0f);
  EXPECT_EQ(hook->attachedRigidbody(), rb);
  EXPECT_EQ(Take(), "target.enter:Hook# hook.enter:Target#Goal");
  rb->velocity = {0, 0};
  Frames(1);

  rb->simulated = false;  // applied at the next phase: the contact ends there
  Frames(1);
  EXPECT_EQ(Take(), "target.exit:Hook# hook.exit:Target#Goal");
  EXPECT_FALSE(hook->inWorld());
  rb->simulated = true;
  Frames(1);
  EXPECT_EQ(Take(), "target.enter:Hook# hook.enter:Target#Goal");

  // Without its rigid body the collider leaves, and joins again on a body of its
  // own in the next phase: the exit comes first, then a new enter.
  rb->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(Take(),
            "target.exit:Hook# hook.exit:Target#Goal target.enter:Hook# hook.enter:Target#Goal");
  EXPECT_EQ(hook->attachedRigidbody(), nullptr);
  EXPECT_TRUE(hook->inWorld());
}

TEST_F(PhysicsTest, AnObjectAndItsDescendantsNeverTouch) {
  Load(R"({"objects": [
    {"name": "Tool", "components": [{"type": "BoxCollider2D", "size": [100, 100], "isTrigger": true},
                                     {"type": "ContactProbe", "label": "tool"}],
     "children": [{"name": "Tip", "components": [{"type": "CircleCollider2D", "radius": 20,
       "isTrigger": true}, {"type": "ContactProbe", "label": "tip"}]}]},
    {"name": "Other", "position": [30, 0, 0], "components": [
      {"type": "CircleCollider2D", "radius": 20, "isTrigger": true}]}
  ]})");
  Frames(2);
  EXPECT_EQ(Take(), "tool.enter:Other# tip.enter:Other#");
}

// A trigger that has stood still for a long time meets a resting tool the moment
// either moves, keeps the contact while both rest, and its parent's move counts as
// its own.
TEST_F(PhysicsTest, StillTriggerThatStartsMovingStopsOrIsMovedByItsParent) {
  Load(UiScene("", "", R"(, {"name": "Holder", "position": [400, 300, 0], "children": [
      {"name": "Pad", "tag": "Pad", "rect": {"size": [60, 60]}, "components": [
        {"type": "BoxCollider2D", "isTrigger": true}, {"type": "ContactProbe", "label": "pad"}]}]})"));
  GameObject* tool = Find("Canvas/Tool");
  auto* toolBox = Get<BoxCollider2D>("Canvas/Tool");
  auto* targetBox = Get<BoxCollider2D>("Canvas/Target");
  Frames(30);
  EXPECT_EQ(Take(), "");

  Find("Canvas/Target")->transform.SetPosition({-600, 0, 0});
  Frames(1);
  EXPECT_EQ(Take(), "tool.enter:Target#BlackHoleCollider target.enter:Tool#TeethBrush");
  Frames(30);
  EXPECT_EQ(Take(), "");
  EXPECT_TRUE(physics().IsTouching(*toolBox, *targetBox));
  tool->transform.SetPosition({-300, 0, 0});
  Frames(1);
  EXPECT_EQ(Take(), "tool.exit:Target#BlackHoleCollider target.exit:Tool#TeethBrush");

  GameObject* holder = Find("Canvas/Holder");
  Frames(30);
  holder->transform.SetLocalPosition({-300, 20, 0});
  Frames(1);
  EXPECT_EQ(Take(), "tool.enter:Pad#Pad pad.enter:Tool#TeethBrush");
  Frames(30);
  EXPECT_EQ(Take(), "");
  holder->transform.SetLocalPosition({-300, 200, 0});
  Frames(1);
  EXPECT_EQ(Take(), "tool.exit:Pad#Pad pad.exit:Tool#TeethBrush");
}

// A still trigger costs nothing because the world hears of every change instead
// of looking: whichever way a placement or a design value changes, the contact
// begins in the phase right after it.
TEST_F(PhysicsTest, EveryWayOfMovingOrReshapingAStillTriggerIsSeenAtOnce) {
  const char* kBoth = "tool.enter:Target#BlackHoleCollider target.enter:Tool#TeethBrush";
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"moved directly",
       [this] {
         Find("Canvas/Holder/Target")->transform.SetLocalPosition({-600, 0, 0});
       }},
      {"its parent moved",
       [this] {
         Find("Canvas/Holder")->transform.SetLocalPosition({-600, 0, 0});
       }},
      {"its parent turned about it",
       [this] {
         GameObject* h = Find("Canvas/Holder");
         h->transform.SetLocalPosition({0, 300, 0});
         Frames(1);
         h->transform.SetLocalEulerAngles({0, 0, 180});  // the target goes 300 over to x -600
         Find("Canvas/Holder/Target")->transform.SetLocalPosition({600, 300, 0});
       }},
      {"put under another parent where it stays in place",
       [this] { Find("Canvas/Holder/Target")->SetParent(Find("Canvas/Beside"), false); }},
      {"its anchor moved",
       [this] {
         RectData& r = Find("Canvas/Holder/Target")->transform.EnsureRect();
         r.anchored = true;
         r.anchor = {-5.5f, 0.5f};  // six holder widths left of its centre
       }},
      {"its parent's rectangle grew under its anchor",
       [this] {
         Find("Canvas/Holder")->transform.SetSize({1200, 100});
       }},
      {"its own rectangle grew",
       [this] {
         Find("Canvas/Holder/Target")->transform.SetSize({1400, 80});
       }},
      {"box offset set in code",
       [this] {
         Get<BoxCollider2D>("Canvas/Holder/Target")->SetOffset({-600, 0});
       }},
      {"box size written as scene data do",
       [this] {
         auto* box = Get<BoxCollider2D>("Canvas/Holder/Target");
         LoadContext c("test");
         ReadFields(box->type()->fields, box, Json{{"size", {1400, 80}}}, c);
         ASSERT_TRUE(c.ok());
       }},
      {"moved while inactive",
       [this] {
         GameObject* g = Find("Canvas/Holder/Target");
         g->SetActive(false);
         Frames(1);
         g->transform.SetLocalPosition({-600, 0, 0});
         Frames(1);
         g->SetActive(true);
       }},
  };
  for (const auto& c : cases) {
    // The target sits in a holder at the centre, anchored to the holder's left
    // edge (the holder is 100 wide: the edge is 50 left of its centre).
    Load(UiScene("", "",
                 R"(, {"name": "Beside", "position": [-600, 0, 0], "rect": {"size": [10, 10]}},
        {"name": "Holder", "rect": {"size": [100, 100]}})"));
    GameObject* target = Find("Canvas/Target");
    target->SetParent(Find("Canvas/Holder"));
    if (std::string(c.name) == "its parent's rectangle grew under its anchor") {
      RectData& r = target->transform.EnsureRect();
      r.anchored = true;
      r.anchor = {0, 0.5f};
      target->transform.SetLocalPosition({50, 0, 0});  // the holder's centre
    }
    Frames(30);
    EXPECT_EQ(Take(), "") << c.name;
    c.change();
    Frames(1);
    EXPECT_EQ(Take(), kBoth) << c.name;
  }
}

TEST_F(PhysicsTest, StillTriggerLeavingMidContactEndsItForTheOtherSide) {
  const struct {
    const char* name;
    std::function<void(GameObject*)> leave;
    const char* exits;
  } cases[] = {
      {"collider disabled", [](GameObject* t) { t->GetComponent<Collider2D>()->SetEnabled(false); },
       "tool.exit:Target#BlackHoleCollider target.exit:Tool#TeethBrush"},
      {"object deactivated", [](GameObject* t) { t->SetActive(false); },
       "tool.exit:Target#BlackHoleCollider"},
      {"object destroyed", [](GameObject* t) { Destroy(t); }, "tool.exit:Target#BlackHoleCollider"},
      {"object destroyed at once", [this](GameObject* t) { engine_.DestroyImmediate(t); },
       "tool.exit:Target#BlackHoleCollider"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(UiScene());
    Frames(30);
    GameObject* tool = Find("Canvas/Tool");
    tool->transform.SetPosition({0, 0, 0});
    Frames(31);
    EXPECT_EQ(Take(), "tool.enter:Target#BlackHoleCollider target.enter:Tool#TeethBrush");
    c.leave(Find("Canvas/Target"));
    Frames(2);
    EXPECT_EQ(Take(), c.exits);
    EXPECT_TRUE(DragX(tool, 0, 300, 40).empty());
  }
}

// Box2D meets a pair only where one side is dynamic; a collider without a rigid
// body counts as dynamic when it is a trigger and as static when it is solid.
TEST_F(PhysicsTest, WhichBodiesMeetFollowsTheirTypes) {
  const std::string trigger = R"({"type": "BoxCollider2D", "size": [40, 40], "isTrigger": true})";
  const std::string solid = R"({"type": "BoxCollider2D", "size": [40, 40]})";
  auto rb = [](const char* type) {
    return std::string(R"({"type": "Rigidbody2D", "gravityScale": 0, "bodyType": ")") + type +
           "\"}, ";
  };
  const struct {
    const char* name;
    std::string a, b;
    bool meet;
  } cases[] = {
      {"two triggers", trigger, trigger, true},
      {"trigger and solid", trigger, solid, true},
      {"two solids", solid, solid, false},
      {"trigger and kinematic solid", trigger, rb("Kinematic") + solid, true},
      {"solid and kinematic trigger", solid, rb("Kinematic") + trigger, false},
      {"trigger and static-body trigger", trigger, rb("Static") + trigger, true},
      {"solid and static-body trigger", solid, rb("Static") + trigger, false},
      {"trigger and dynamic solid", trigger, rb("Dynamic") + solid, true},
      {"two kinematic triggers", rb("Kinematic") + trigger, rb("Kinematic") + trigger, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(R"({"objects": [
      {"name": "A", "components": [)" +
         c.a + R"(, {"type": "ContactProbe", "label": "a"}]},
      {"name": "B", "position": [30, 0, 0], "components": [)" +
         c.b + R"(, {"type": "ContactProbe", "label": "b"}]}]})");
    Frames(2);
    EXPECT_EQ(Take(), c.meet ? "a.enter:B# b.enter:A#" : "");
    Find("B")->transform.SetPosition({300, 0, 0});
    Frames(2);
    EXPECT_EQ(Take(), c.meet ? "a.exit:B# b.exit:A#" : "");
    Find("B")->transform.SetPosition({-30, 5, 0});
    Frames(2);
    EXPECT_EQ(Take(), c.meet ? "a.enter:B# b.enter:A#" : "");
  }
}

// Where a dragged box begins and stops touching shapes of every kind, turned or
// not: at Box2D's skin (1 unit on polygons and edges), the same for every path.
TEST_F(PhysicsTest, DraggedBoxMeetsEachShapeAtItsOutline) {
  const struct {
    const char* name;
    std::string shape;
    float enter, exit;
  } cases[] = {
      {"box", R"({"type": "BoxCollider2D", "size": [40, 40], "isTrigger": true})", -37, 37.5f},
      {"box turned 45 degrees",
       R"({"type": "BoxCollider2D", "size": [40, 40], "isTrigger": true}], "rotation": [0, 0, 45)",
       -45, 45.5f},
      {"box turned 90 degrees",
       R"({"type": "BoxCollider2D", "size": [40, 40], "isTrigger": true}], "rotation": [0, 0, 90)",
       -37, 37.5f},
      {"circle", R"({"type": "CircleCollider2D", "radius": 20, "isTrigger": true})", -36, 36.5f},
      {"triangle",
       R"({"type": "PolygonCollider2D", "points": [[-20, -20], [20, -20], [0, 20]], "isTrigger": true})",
       -27, 27.5f},
      {"solid edge", R"({"type": "EdgeCollider2D", "points": [[-20, -20], [20, 20]]})", -17.5f,
       37.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(R"({"objects": [
      {"name": "Shape", "components": [)" +
         c.shape + R"(]},
      {"name": "Tool", "position": [-100, 15, 0], "components": [
        {"type": "BoxCollider2D", "size": [30, 30], "isTrigger": true},
        {"type": "ContactProbe", "label": "tool"}]}]})");
    Frames(1);
    Take();
    auto seen = DragX(Find("Tool"), -100, 100, 0.5f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].second, "tool.enter:Shape#");
    EXPECT_EQ(seen[1].second, "tool.exit:Shape#");
    EXPECT_FLOAT_EQ(seen[0].first, c.enter);
    EXPECT_FLOAT_EQ(seen[1].first, c.exit);
  }
}

}  // namespace
}  // namespace ht::test
