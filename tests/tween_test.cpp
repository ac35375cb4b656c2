/*
 * Checks tweens in three layers: the ease curves as plain functions, the tweens started through
 * Tween and SeqTween, and the tween components. The object tests start a tween, step a counted
 * number of frames of 1/60 s and compare the transform with a value worked out by hand. A tween
 * without delay takes its first step in the next frame stepped, so half a second ends on the 30th
 * frame and not before. Callbacks are noted in one static journal, which the fixture empties
 * before a test, and misuse is checked by the text it logs.
 */
#include "engine/tween.h"

#include <cmath>
#include <functional>

#include "engine/component_tween.h"
#include "engine/time.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// Allows for rounding on the way. Where a tween must land exactly on its goal, the tests compare
// with EXPECT_EQ instead.
constexpr float kTol = 1e-3f;

// Both arguments are copied first, so each is evaluated once even though it is used again in the
// message. An expected Vec3 must stand in parentheses, or the commas inside its braces would split
// it into several macro arguments.
#define EXPECT_VEC(actual, expected)                                                        \
  do {                                                                                      \
    Vec3 a_ = (actual), e_ = (expected);                                                    \
    EXPECT_TRUE(NearlyEqual(a_, e_, kTol))                                                  \
        << "found (" << a_.x << ", " << a_.y << ", " << a_.z << "), want (" << e_.x << ", " \
        << e_.y << ", " << e_.z << ")";                                                     \
  } while (0)

// ---- eases ------------------------------------------------------------------
struct EaseCase {
  EaseType type;
  // Both are fractions: t of the duration, value of the distance. A value may leave the range 0 to
  // 1, as the back curves show.
  float t, value;
};

TEST(EaseTest, CurvesHitPennersValuesAndEveryCurveSpansZeroToOne) {
  const float pi = 3.14159265f;
  // An out curve is the in curve turned round, 1 - in(1 - t): quad at 0.5 gives 0.25 in and 0.75
  // out. The expo curves give 2^-5 = 0.03125 at half time. In-back gives 0.3377 - 0.4254 =
  // -0.0877, so it first runs backwards.
  const EaseCase cases[] = {
      {EaseType::linear, 0.25f, 0.25f},
      {EaseType::easeInQuad, 0.5f, 0.25f},
      {EaseType::easeOutQuad, 0.5f, 0.75f},
      {EaseType::easeInOutQuad, 0.25f, 0.125f},
      {EaseType::easeInCubic, 0.5f, 0.125f},
      {EaseType::easeOutQuint, 0.5f, 1 - 0.03125f},
      {EaseType::easeInOutSine, 0.25f, (1 - std::cos(pi / 4)) / 2},
      {EaseType::easeOutSine, 0.5f, std::sin(pi / 4)},
      {EaseType::easeOutExpo, 0.5f, 1 - 0.03125f},
      {EaseType::easeInExpo, 0.5f, 0.03125f},
      {EaseType::easeOutCirc, 0.5f, std::sqrt(0.75f)},
      {EaseType::easeInBack, 0.5f, 0.125f * 2.70158f - 0.25f * 1.70158f},
      {EaseType::easeOutBack, 0.5f, 1 - 0.125f * 2.70158f + 0.25f * 1.70158f},
      {EaseType::easeOutBounce, 0.5f, 0.765625f},
      {EaseType::easeInBounce, 0.5f, 1 - 0.765625f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Ease(c.type, c.t), c.value, 1e-4f) << EaseName(c.type) << " at " << c.t;
  // Goes through the enumeration by number, so its values must run from 0 to kEaseTypeCount - 1
  // without gaps; a curve added there is checked here without a new case.
  for (int i = 0; i < kEaseTypeCount; ++i) {
    auto e = EaseType(i);
    bool punch = e == EaseType::punch;
    EXPECT_EQ(Ease(e, 0), 0.0f) << EaseName(e);
    // Compared exactly, because tweens are expected to land on their goal without rounding. Punch
    // is the exception: it swings around the start and so ends at 0.
    EXPECT_EQ(Ease(e, 1), punch ? 0.0f : 1.0f) << EaseName(e);
    // Writing a curve's name and parsing it back must give the same curve, or a name printed in a
    // message could not be used as an argument.
    EXPECT_EQ(ParseEase(EaseName(e)), e) << EaseName(e);
  }
  // The overshooting curves do overshoot, and punch kicks out and back.
  EXPECT_GT(Ease(EaseType::easeOutBack, 0.6f), 1.0f);
  EXPECT_GT(Ease(EaseType::spring, 0.5f), 1.0f);
  EXPECT_GT(std::fabs(Ease(EaseType::punch, 0.1f)), 0.3f);
}

TEST(EaseTest, NamesOfEitherPackageParse) {
  // Upper and lower case, dashes and a leading "ease" make no difference, so in-out-sine,
  // InOutSine and easeInOutSine are one curve.
  const std::pair<const char*, EaseType> names[] = {
      {"easeInOutSine", EaseType::easeInOutSine},
      {"in-out-sine", EaseType::easeInOutSine},
      {"InOutSine", EaseType::easeInOutSine},
      {"out-back", EaseType::easeOutBack},
      {"in-back", EaseType::easeInBack},
      {"EASEOUTEXPO", EaseType::easeOutExpo},
      {"out-quad", EaseType::easeOutQuad},
      {"linear", EaseType::linear},
      {"spring", EaseType::spring},
      {"punch", EaseType::punch},
  };
  for (auto [name, type] : names) EXPECT_EQ(ParseEase(name), type) << name;
  // An unknown name gives no value instead of a default, since the callers fall back differently:
  // Tween to easeOutExpo, SeqTween to out-quad. The prefix "ease" alone names no curve either.
  EXPECT_EQ(ParseEase("wobble"), std::nullopt);
  EXPECT_EQ(ParseEase(""), std::nullopt);
  EXPECT_EQ(ParseEase("ease"), std::nullopt);
}

// ---- hash-argument and sequence tweens ------------------------------------------------
// Records the operations tweens call on it by name.
class TweenReceiver : public Behaviour {
 public:
  // One list for all receivers, so that the order of calls across objects can be checked. It
  // outlives a test and has to be cleared before the next.
  static std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
  }
  // Written in front of each journal entry to tell which object was called: label "other" and
  // argument 7 give "other.Ping7".
  std::string label;
  void Ping() { Calls().push_back(label + ".Ping"); }
  void PingWith(int n) { Calls().push_back(label + ".Ping" + std::to_string(n)); }
};
// Registration is what lets scene data set the label and lets a tween find Ping and PingWith by
// their names; an operation missing from the list would be reported as unknown.
HT_REGISTER(TweenReceiver) {
  HT_FIELDS(t, label);
  HT_OPS(t, Ping, PingWith);
}

// Starts a tween from inside Update, as game code does, and a routine that waits
// as long as the tween runs.
class Starter : public Behaviour {
 public:
  std::function<void(GameObject*)> start;
  float wait = 0;
  // The tween in the test never passes through this value, so a routine that did not wake up
  // cannot be mistaken for one that saw the goal.
  Vec3 seenAfterWait{-1, -1, -1};
  void Update() override {
    if (!start) return;
    start(gameObject());
    // Emptied after the call, so the tween is started in one Update only and the check at the top
    // ends the later ones.
    start = nullptr;
    // Started in the same Update as the tween, so that both count their time from the same frame.
    StartCoroutine(WaitThenLook());
  }
  Routine WaitThenLook() {
    co_await WaitForSeconds(wait);
    seenAfterWait = transform().localPosition();
  }
};

// Each test gets a new scene with one root, obj_. Objects made with Root have no parent, so their
// local and world positions agree.
class TweenTest : public EngineTest {
 protected:
  void SetUp() override {
    TweenReceiver::Calls().clear();
    scene_ = engine_.scenes().CreateScene("T");
    obj_ = scene_->CreateRoot("Obj");
  }
  GameObject* Root(const char* name) { return scene_->CreateRoot(name); }
  Scene* scene_ = nullptr;
  GameObject* obj_ = nullptr;
};

TEST_F(TweenTest, TweenMadeInUpdateLandsWithARoutineWaitingAsLong) {
  auto* s = obj_->AddComponent<Starter>();
  // 0.2 s is 12 frames, and 12 units in 12 linear steps makes one unit a frame.
  s->wait = 0.2f;
  s->start = [](GameObject* g) {
    Tween::MoveTo(g, {{"position", Vec3{12, 0, 0}}, {"time", 0.2f}, {"easetype", "linear"}});
  };
  Frames(1);  // Update starts the tween; this frame's phase is its first
  // The tween phase comes after Update within a frame, so a tween born in Update already takes its
  // first step there. Otherwise it would end one frame after a wait of the same length.
  EXPECT_VEC(obj_->transform.localPosition(), (Vec3{1, 0, 0}));
  Frames(10);
  EXPECT_VEC(obj_->transform.localPosition(), (Vec3{11, 0, 0}));
  EXPECT_EQ(Tween::Count(obj_), 1);
  Frames(1);  // the 12th
  EXPECT_EQ(obj_->transform.localPosition(), (Vec3{12, 0, 0}));
  // A finished tween is removed in the frame it lands, not one later.
  EXPECT_EQ(Tween::Count(obj_), 0);
  Frames(1);
  // The waiting routine must find the object on its goal, not one step short at 11; game code
  // waits for a tween by its duration and relies on it.
  EXPECT_EQ(s->seenAfterWait, (Vec3{12, 0, 0}));
}

struct KindCase {
  const char* name;
  // May be null when the plain child object will do.
  std::function<void(GameObject*)> setUp;  // the object's state before the tween
  std::function<TweenHandle(GameObject*)> make;
  // Chooses the space and the property compared; atHalf and atEnd are given in the same terms.
  std::function<Vec3(GameObject*)> read;
  Vec3 atHalf, atEnd;
};

// GoogleTest finds PrintTo by the parameter's type and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* os) {
  *os << c.name;
}

Vec3 LocalPos(GameObject* g) {
  return g->transform.localPosition();
}
Vec3 WorldPos(GameObject* g) {
  return g->transform.position();
}
Vec3 Scale(GameObject* g) {
  return g->transform.localScale();
}
// The angles come back as the tween set them, not folded into 0 to 360, so a case may expect 360
// or 720.
Vec3 Rot(GameObject* g) {
  return g->transform.localEulerAngles();
}

class TweenKindTest : public TweenTest, public ::testing::WithParamInterface<KindCase> {};

// Each kind over one second at 1/60: half way after 30 frames, on its exact end
// after 60 (not a frame before).
TEST_P(TweenKindTest, ReachesItsTargetOnTimeAlongItsEase) {
  const KindCase& c = GetParam();
  GameObject* parent = Root("Parent");
  // Moved off the origin so that local and world x differ by 100; a tween that mixed up the two
  // spaces would miss its values.
  parent->transform.SetLocalPosition({100, 0, 0});
  GameObject* g = parent->CreateChild("Child");
  // Runs after the child has its parent, because a case may turn the parent too.
  if (c.setUp) c.setUp(g);
  ASSERT_TRUE(c.make(g).valid());
  Frames(30);
  EXPECT_VEC(c.read(g), c.atHalf);
  Frames(29);
  // Frame 59 must still be short of the goal. Even the default ease, which is nearly flat there,
  // is about 0.1 away on a distance of 100, well above the tolerance.
  EXPECT_FALSE(NearlyEqual(c.read(g), c.atEnd, kTol));
  Frames(1);
  EXPECT_VEC(c.read(g), c.atEnd);
  // Catches a tween that reached its goal but was never removed.
  EXPECT_EQ(engine_.GetSubsystem<Tweens>()->activeCount(), 0u);
}

// Values of the two curves at half time, 1 - 2^-5 and 0.5 squared, used to work out atHalf below.
const float kOutExpoHalf = 1 - 0.03125f;
const float kInQuadHalf = 0.25f;

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TweenKindTest,
    ::testing::Values(
        KindCase{"MoveToWorldDefaultEase", nullptr,
                 [](GameObject* g) {
                   // The position is a world goal, reached from world x 100. Half way the default
                   // ease has covered 0.96875 of the distance: x 196.875, y 38.75.
                   return Tween::MoveTo(g, Vec3{200, 40, 0}, 1);
                 },
                 WorldPos, Vec3{100 + 100 * kOutExpoHalf, 40 * kOutExpoHalf, 0}, Vec3{200, 40, 0}},
        KindCase{"MoveToLocalOneAxis",
                 [](GameObject* g) {
                   g->transform.SetLocalPosition({0, 5, 0});
                 },
                 [](GameObject* g) {
                   // Only x is given, so y must stay at 5. The key is spelt easeType here and
                   // easetype elsewhere: case does not matter in keys.
                   return Tween::MoveTo(
                       g, {{"x", 20}, {"time", 1}, {"islocal", true}, {"easeType", "easeInQuad"}});
                 },
                 LocalPos, Vec3{20 * kInQuadHalf, 5, 0}, Vec3{20, 5, 0}},
        KindCase{"MoveFromGoesBackToWhereItWas",
                 [](GameObject* g) {
                   g->transform.SetLocalPosition({10, 0, 0});
                 },
                 [](GameObject* g) {
                   // The object is put at 30 and travels back to the 10 it had when the tween was
                   // made, passing 20 half way.
                   return Tween::MoveFrom(g, {{"position", Vec3{30, 0, 0}},
                                              {"time", 1},
                                              {"islocal", true},
                                              {"easetype", EaseType::linear}});
                 },
                 LocalPos, Vec3{20, 0, 0}, Vec3{10, 0, 0}},
        KindCase{"MoveByAlongItsOwnAxes",
                 [](GameObject* g) {
                   g->transform.SetLocalEulerAngles({0, 0, 90});
                 },
                 [](GameObject* g) {
                   // Turned by 90 degrees, the child's own x axis points along world y, so 10
                   // along x raises y from 0 to 10.
                   return Tween::MoveBy(g, {{"amount", Vec3{10, 0, 0}},
                                            {"time", 1},
                                            {"easetype", "linear"},
                                            {"space", Space::Self}});
                 },
                 WorldPos, Vec3{100, 5, 0}, Vec3{100, 10, 0}},
        KindCase{"ScaleToSpeed",
                 nullptr,  // distance 2 at 2 units a second: one second
                 [](GameObject* g) {
                   return Tween::ScaleTo(
                       g, {{"scale", Vec3{3, 1, 1}}, {"speed", 2}, {"easetype", "linear"}});
                 },
                 Scale, Vec3{2, 1, 1}, Vec3{3, 1, 1}},
        KindCase{"ScaleFrom", nullptr,
                 [](GameObject* g) {
                   return Tween::ScaleFrom(
                       g, {{"scale", Vec3{0, 0, 0}}, {"time", 1}, {"easetype", "linear"}});
                 },
                 Scale, Vec3{0.5f, 0.5f, 0.5f}, Vec3{1, 1, 1}},
        KindCase{"RotateToTheShortWayRound",
                 [](GameObject* g) {
                   g->transform.SetLocalEulerAngles({0, 0, 350});
                 },
                 [](GameObject* g) {
                   // From 350 to 10 the short way is 20 degrees forward, passing 360; the long way
                   // would show 180 at half time. The end reads 10 as asked, not 370.
                   return Tween::RotateTo(g, {{"rotation", Vec3{0, 0, 10}},
                                              {"time", 1},
                                              {"islocal", true},
                                              {"easetype", "linear"}});
                 },
                 Rot, Vec3{0, 0, 360}, Vec3{0, 0, 10}},
        KindCase{"RotateToWorldUnderATurnedParent",
                 [](GameObject* g) {
                   g->parent()->transform.SetLocalEulerAngles({0, 0, 30});
                 },
                 [](GameObject* g) {
                   // Without islocal the goal is a world angle: 90 under a parent turned by 30 is
                   // a local 60, so half way is 30.
                   return Tween::RotateTo(
                       g, {{"rotation", Vec3{0, 0, 90}}, {"time", 1}, {"easetype", "linear"}});
                 },
                 Rot, Vec3{0, 0, 30}, Vec3{0, 0, 60}},
        KindCase{"RotateByTwoTurns", nullptr,
                 [](GameObject* g) {
                   // The amount is in degrees and is added as it stands. Taking the short way here
                   // would mean not turning at all, as 720 ends where it began.
                   return Tween::RotateBy(
                       g, {{"amount", Vec3{0, 0, 720}}, {"time", 1}, {"easetype", "linear"}});
                 },
                 Rot, Vec3{0, 0, 360}, Vec3{0, 0, 720}},
        KindCase{"SeqScaleInBack", nullptr,
                 [](GameObject* g) {
                   // In-back is at -0.0877 at half time, so the scale is then 1.0877: the object
                   // swells before it shrinks to nothing.
                   return SeqTween::Scale(g, Vec3{0, 0, 0}, 1, "in-back");
                 },
                 Scale, Vec3{1, 1, 1} * (1 - (0.125f * 2.70158f - 0.25f * 1.70158f)),
                 Vec3{0, 0, 0}},
        KindCase{"SeqAnchorPosKeepsZ",
                 [](GameObject* g) {
                   g->transform.SetLocalPosition({0, 0, 7});
                 },
                 [](GameObject* g) {
                   // The goal has only two components, so the z of 7 must be left alone.
                   return SeqTween::AnchorPos(g, Vec2{40, -80}, 1, "linear");
                 },
                 LocalPos, Vec3{20, -40, 7}, Vec3{40, -80, 7}}),
    [](const ::testing::TestParamInfo<KindCase>& i) { return std::string(i.param.name); });

TEST_F(TweenTest, ShakeAndPunchMoveWithinTheirAmountAndEndWhereTheyStarted) {
  obj_->transform.SetLocalPosition({5, 5, 0});
  GameObject* turner = Root("Turner");
  GameObject* grower = Root("Grower");
  Tween::ShakePosition(obj_, Vec3{4, 2, 0}, 1);
  Tween::PunchRotation(turner, Vec3{0, 0, 30}, 1);
  Tween::PunchScale(grower, Vec3{1, 1, 0}, 1);
  float maxDx = 0, maxAngle = 0;
  // 59 frames keep the loop inside the one-second tweens, so the limits are checked on every step
  // before the end.
  for (int i = 0; i < 59; ++i) {
    Frames(1);
    Vec3 p = obj_->transform.localPosition();
    EXPECT_LE(std::fabs(p.x - 5), 4.0f);
    EXPECT_LE(std::fabs(p.y - 5), 2.0f);
    EXPECT_EQ(p.z, 0.0f);
    maxDx = std::max(maxDx, std::fabs(p.x - 5));
    maxAngle = std::max(maxAngle, std::fabs(turner->transform.localEulerAngles().z));
  }
  // The lower bounds matter as well: a shake or punch that never moved would pass all the upper
  // ones.
  EXPECT_GT(maxDx, 1.0f);
  EXPECT_GT(maxAngle, 10.0f);
  EXPECT_LE(maxAngle, 30.0f);
  Frames(1);
  // Exact, since any remainder would add up when an object is shaken again and again.
  EXPECT_EQ(obj_->transform.localPosition(), (Vec3{5, 5, 0}));
  EXPECT_EQ(turner->transform.localEulerAngles(), (Vec3{0, 0, 0}));
  EXPECT_EQ(grower->transform.localScale(), (Vec3{1, 1, 1}));
}

TEST_F(TweenTest, ANewTweenOfTheSameKindTakesOverWhenItStarts) {
  Tween::MoveTo(obj_, {{"x", 60}, {"time", 1}, {"easetype", "linear"}});
  Tween::ScaleTo(obj_, {{"scale", Vec3{2, 2, 2}}, {"time", 1}, {"easetype", "linear"}});
  // The first move has gone half way: x is 30, one unit a frame.
  Frames(30);
  // Waiting out its delay it leaves the first one running.
  Tween::MoveTo(obj_, {{"y", 10}, {"time", 0.5f}, {"delay", 0.25f}, {"easetype", "linear"}});
  // The delay of 0.25 s is 15 frames. One frame before it ends both moves exist and the first
  // still drives x, now 44.
  Frames(14);
  EXPECT_EQ(Tween::Count(obj_, "move"), 2);
  EXPECT_NEAR(obj_->transform.localPosition().x, 44, kTol);
  Frames(1);  // it starts: the first stops where it is
  EXPECT_EQ(Tween::Count(obj_, "move"), 1);
  // The first move still takes its step in the frame the second one starts, so x stops at 45 and
  // not at 44.
  EXPECT_NEAR(obj_->transform.localPosition().x, 45, kTol);
  // The frame in which the delay ends only sets the start, so the 30 frames of movement are
  // counted from the next one.
  Frames(29);
  EXPECT_LT(obj_->transform.localPosition().y, 10.0f);
  Frames(1);
  EXPECT_EQ(obj_->transform.localPosition().y, 10.0f);
  // The second move was given y alone. If the first were merely covered up and not stopped, x
  // would have reached 60 by now.
  EXPECT_NEAR(obj_->transform.localPosition().x, 45, kTol);
  // Another kind on the same object was not touched.
  EXPECT_VEC(obj_->transform.localScale(), (Vec3{2, 2, 2}));
  // A sequence scale takes over from a hash scale too.
  Tween::ScaleTo(obj_, Vec3{4, 4, 4}, 1);
  Frames(1);
  SeqTween::Scale(obj_, Vec3{1, 1, 1}, 0.5f);
  // The sequence scale needs 30 frames, the hash scale would need 60. That nothing is active
  // afterwards proves the older one was stopped, not just overwritten.
  Frames(30);
  EXPECT_EQ(obj_->transform.localScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(engine_.GetSubsystem<Tweens>()->activeCount(), 0u);
}

TEST_F(TweenTest, IgnoringTheTimeScaleRunsWhilePausedAndDelaysCountRealTime) {
  GameObject* paused = Root("Paused");
  GameObject* panel = Root("Panel");
  Tween::MoveTo(
      obj_,
      {{"position", Vec3{10, 0, 0}}, {"time", 0.5f}, {"delay", 0.5f}, {"ignoretimescale", true}});
  // The same kind of move without the flag, to show that the pause does stop ordinary tweens.
  Tween::MoveTo(paused, Vec3{10, 0, 0}, 0.5f);
  bool seqDone = false;
  SeqTween::AnchorPos(panel, Vec2{0, 9}, 0.5f, "linear",
                      {.ignoreTimeScale = true, .onComplete = [&] { seqDone = true; }});
  engine_.SetTimeScale(0);
  // 30 frames of delay and 30 of movement fill the second exactly, so a delay that followed the
  // stopped game clock would leave obj_ at 0.
  Frames(60);
  EXPECT_EQ(obj_->transform.localPosition(), (Vec3{10, 0, 0}));
  EXPECT_TRUE(seqDone);
  EXPECT_EQ(paused->transform.localPosition().x, 0.0f);
  engine_.SetTimeScale(1);
  // The paused move kept its full 0.5 s: it needs all 30 frames from the moment time runs again.
  Frames(30);
  EXPECT_EQ(paused->transform.localPosition().x, 10.0f);
}

TEST_F(TweenTest, CompletionCallsByNameOnTargetsWithParamsAndOncePerCycle) {
  obj_->AddComponent<TweenReceiver>()->label = "self";
  GameObject* other = Root("Other");
  other->AddComponent<TweenReceiver>()->label = "other";
  GameObject* looper = Root("Looper");
  looper->AddComponent<TweenReceiver>()->label = "loop";
  int calls = 0;

  // With no target named, the operation is looked up on the tweened object itself.
  Tween::MoveTo(obj_, {{"x", 1}, {"time", 0.5f}, {"oncomplete", "Ping"}});
  // The call goes to a different object than the one tweened, with oncompleteparams passed as the
  // argument.
  Tween::ScaleTo(obj_, {{"scale", Vec3{2, 2, 2}},
                        {"time", 0.25f},
                        {"oncomplete", "PingWith"},
                        {"oncompletetarget", other},
                        {"oncompleteparams", 7}});
  // A callable may stand in place of an operation's name.
  Tween::RotateBy(obj_, {{"z", 90}, {"time", 0.25f}, {"oncomplete", [&] { ++calls; }}});
  // One cycle is one way, 30 frames. onstart belongs to the whole tween, oncomplete to each cycle,
  // so two cycles give one Ping and two Ping2.
  Tween::MoveBy(looper, {{"x", 10},
                         {"time", 0.5f},
                         {"easetype", "linear"},
                         {"looptype", "pingPong"},
                         {"onstart", "Ping"},
                         {"oncomplete", "PingWith"},
                         {"oncompleteparams", 2}});
  Frames(14);
  // One frame before the quarter-second tweens end, only the looper's start has been noted.
  EXPECT_EQ(Join(TweenReceiver::Calls()), "loop.Ping");
  Frames(1);
  EXPECT_EQ(Join(TweenReceiver::Calls()), "loop.Ping other.Ping7");
  EXPECT_EQ(calls, 1);
  Frames(15);
  // At frame 30 two tweens finish together; their calls come in the order in which the tweens were
  // made.
  EXPECT_EQ(Join(TweenReceiver::Calls()), "loop.Ping other.Ping7 self.Ping loop.Ping2");
  Frames(30);  // back at the start after the second cycle
  EXPECT_EQ(looper->transform.position().x, 0.0f);
  EXPECT_EQ(TweenReceiver::Calls().back(), "loop.Ping2");
  // Four entries from the first 30 frames and the looper's second Ping2. A sixth would mean that
  // onstart had been called again.
  EXPECT_EQ(TweenReceiver::Calls().size(), 5u);
  EXPECT_EQ(Tween::Count(looper), 1);
  // A stopped tween makes no completion call.
  Tween::Stop(looper);
  Frames(60);
  EXPECT_EQ(TweenReceiver::Calls().size(), 5u);
  EXPECT_EQ(calls, 1);
  // The calls above are all valid, so the tweens must have logged nothing, under either spelling.
  EXPECT_EQ(log_.Count("tween") + log_.Count("Tween"), 0) << log_.Joined();
}

TEST_F(TweenTest, ADestroyedOrHiddenObjectEndsItsTweenSilently) {
  obj_->AddComponent<TweenReceiver>()->label = "gone";
  GameObject* hidden = Root("Hidden");
  hidden->AddComponent<TweenReceiver>()->label = "hidden";
  TweenHandle a = Tween::MoveTo(obj_, {{"x", 5}, {"time", 0.5f}, {"oncomplete", "Ping"}});
  TweenHandle b = Tween::ScaleTo(hidden, {{"x", 5}, {"time", 0.5f}, {"oncomplete", "Ping"}});
  // A tween whose goal object goes away before it starts stops with an error.
  GameObject* goal = Root("Goal");
  goal->transform.SetLocalPosition({50, 0, 0});
  GameObject* chaser = Root("Chaser");
  // The delay of 12 frames is still running when the goal is destroyed after five, so the chaser
  // never learns where to go.
  Tween::MoveTo(chaser, {{"position", goal}, {"time", 0.5f}, {"delay", 0.2f}});
  Frames(5);
  EXPECT_TRUE(a.IsRunning());
  Destroy(obj_);
  Destroy(goal);
  // Hiding an object ends its tweens for good, and showing it again does not revive them. Tween
  // components behave otherwise: they pause and carry on.
  hidden->SetActive(false);
  Frames(60);
  hidden->SetActive(true);
  Frames(60);
  EXPECT_FALSE(a.IsRunning());
  EXPECT_FALSE(b.IsRunning());
  EXPECT_TRUE(TweenReceiver::Calls().empty()) << Join(TweenReceiver::Calls());
  // The scale stayed where the tween left it, short of the goal of 5.
  EXPECT_LT(hidden->transform.localScale().x, 5.0f);
  EXPECT_EQ(chaser->transform.localPosition(), (Vec3{0, 0, 0}));
  // Counted and not just looked for, so the message must not be repeated every frame.
  EXPECT_EQ(log_.Count("tween on \"Chaser\": the object it was to reach is gone; stopped"), 1)
      << log_.Joined();
  EXPECT_EQ(engine_.GetSubsystem<Tweens>()->activeCount(), 0u);
}

TEST_F(TweenTest, StopAndCountByObjectAndKind) {
  GameObject* other = Root("Other");
  Tween::MoveTo(obj_, Vec3{1, 0, 0}, 1);
  Tween::ScaleTo(obj_, Vec3{2, 2, 2}, 1);
  Tween::ShakeRotation(obj_, Vec3{0, 0, 5}, 1);
  Tween::MoveTo(other, Vec3{1, 0, 0}, 1);
  SeqTween::Options later;
  // Still waiting when the counts are taken, so it has not yet taken over the hash scale on the
  // same object.
  later.delay = 5;
  TweenHandle seq = SeqTween::Scale(obj_, Vec3{3, 3, 3}, 1, "out-quad", later);
  Frames(1);
  // Move, scale and shake. The sequence tween is not part of the count, and the fourth in the
  // total belongs to the other object.
  EXPECT_EQ(Tween::Count(obj_), 3);
  EXPECT_EQ(Tween::Count(), 4);
  Tween::Stop(obj_, "scale");
  EXPECT_EQ(Tween::Count(obj_, "scale"), 0);
  EXPECT_EQ(Tween::Count(obj_, "shake"), 1);
  Tween::Stop(obj_);
  EXPECT_EQ(Tween::Count(obj_), 0);
  EXPECT_EQ(Tween::Count(other), 1);
  EXPECT_TRUE(seq.IsRunning());  // the sequence package is not the hash package's to stop
  // Kill also reaches a tween still in its delay, and returns how many it ended.
  EXPECT_EQ(SeqTween::Kill(obj_), 1);
  EXPECT_FALSE(seq.IsRunning());
  Vec3 where = obj_->transform.localPosition();
  Frames(60);
  // Stopping leaves an object where it is; it neither goes back nor jumps to the goal.
  EXPECT_EQ(obj_->transform.localPosition(), where);
  // An unknown kind counts as 0 but is reported, so a misspelt kind does not pass for "none
  // running".
  EXPECT_EQ(Tween::Count(obj_, "wiggle"), 0);
  EXPECT_TRUE(log_.Contains("unknown tween type \"wiggle\""));
}

struct BadArgsCase {
  const char* name;
  std::function<TweenHandle(GameObject*)> make;
  // Needs only to be contained in the log, so a case may leave out the beginning of the message.
  const char* error;
  // False where the object or the goal is missing or unusable. A bad secondary argument is
  // reported and replaced by its default or ignored, and the tween runs.
  bool starts;
};

void PrintTo(const BadArgsCase& c, std::ostream* os) {
  *os << c.name;
}

class TweenBadArgsTest : public TweenTest, public ::testing::WithParamInterface<BadArgsCase> {};

TEST_P(TweenBadArgsTest, IsReportedByOperationObjectAndArgument) {
  const BadArgsCase& c = GetParam();
  TweenHandle h = c.make(obj_);
  // An operation that refuses to start returns a handle that is not valid, so callers can tell
  // without reading the log.
  EXPECT_EQ(h.valid(), c.starts);
  EXPECT_TRUE(log_.Contains(c.error)) << log_.Joined();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TweenBadArgsTest,
    ::testing::Values(
        BadArgsCase{"noTarget",
                    [](GameObject* g) {
                      return Tween::MoveTo(g, {{"time", 1}});
                    },
                    "Tween.MoveTo on \"Obj\": needs \"position\" (or \"x\", \"y\", \"z\"); not "
                    "started",
                    false},
        BadArgsCase{"targetOfWrongKind",
                    [](GameObject* g) {
                      return Tween::ScaleTo(g, {{"scale", "big"}});
                    },
                    "Tween.ScaleTo on \"Obj\": \"scale\" must be a vector or an object, found a "
                    "string; not started",
                    false},
        BadArgsCase{"noObject",
                    [](GameObject*) {
                      // With no object there is no name to give, so the message carries the
                      // operation alone.
                      return Tween::RotateTo(nullptr, Vec3{0, 0, 1}, 1);
                    },
                    "Tween.RotateTo: no object to tween", false},
        BadArgsCase{"unknownEase",
                    [](GameObject* g) {
                      return Tween::MoveTo(g, {{"x", 1}, {"easetype", "easeOutWobble"}});
                    },
                    "Tween.MoveTo on \"Obj\": unknown \"easetype\" \"easeOutWobble\"; using "
                    "easeOutExpo",
                    true},
        BadArgsCase{"timeAsText",
                    [](GameObject* g) {
                      // Text is not converted, even when it reads as a number.
                      return Tween::MoveTo(g, {{"x", 1}, {"time", "2"}});
                    },
                    "\"time\" must be a number, found a string; ignored", true},
        BadArgsCase{"negativeDelay",
                    [](GameObject* g) {
                      return Tween::MoveTo(g, {{"x", 1}, {"delay", -1}});
                    },
                    "Tween.MoveTo on \"Obj\": \"delay\" must not be negative, found -1; ignored",
                    true},
        BadArgsCase{"unknownKey",
                    [](GameObject* g) {
                      // Position is known to the move operations but not to this one. The x is
                      // enough of a goal, so the scale still starts.
                      return Tween::ScaleTo(g, {{"x", 1}, {"position", 1}});
                    },
                    "Tween.ScaleTo on \"Obj\": \"position\" is not an argument of this "
                    "operation; ignored",
                    true},
        BadArgsCase{"badLoopType",
                    [](GameObject* g) {
                      return Tween::MoveTo(g, {{"x", 1}, {"looptype", "yoyo"}});
                    },
                    "unknown \"looptype\" \"yoyo\" (none, loop, pingPong); using none", true},
        BadArgsCase{"seqUnknownEase",
                    [](GameObject* g) { return SeqTween::Scale(g, Vec3{}, 1, "out-wobble"); },
                    "SeqTween.Scale on \"Obj\": unknown ease \"out-wobble\"; using out-quad",
                    true}),
    [](const ::testing::TestParamInfo<BadArgsCase>& i) { return std::string(i.param.name); });

TEST_F(TweenTest, ACallbackNoComponentTakesIsReportedAndParamsMustFit) {
  obj_->AddComponent<TweenReceiver>()->label = "p";
  Tween::MoveTo(obj_, {{"x", 1}, {"time", 0.1f}, {"oncomplete", "Pong"}});
  Tween::ScaleTo(
      obj_, {{"x", 2}, {"time", 0.1f}, {"oncomplete", "PingWith"}, {"oncompleteparams", "seven"}});
  // Both tweens last 0.1 s, six frames, so both have tried their callback by now.
  Frames(6);
  EXPECT_TRUE(log_.Contains("no component of \"Obj\" has an operation \"Pong\""));
  EXPECT_TRUE(log_.Contains("TweenReceiver.PingWith takes an integer"));
  // An argument that does not fit cancels the call; PingWith is not run with some substitute
  // number.
  EXPECT_TRUE(TweenReceiver::Calls().empty());
}

// ---- component tweens ----------------------------------------------------------------
TEST_F(TweenTest, ComponentTweenPausesWhileDisabledAndResumes) {
  // With pingPong a breath is 30 frames up and 30 down, from scale 1 to 1.2, so 15 frames give
  // 1.1.
  auto* pulse = obj_->AddComponent<TweenScale>();
  pulse->to = {1.2f, 1.2f, 1};
  pulse->duration = 0.5f;
  pulse->style = TweenStyle::pingPong;
  Frames(15);
  EXPECT_VEC(obj_->transform.localScale(), (Vec3{1.1f, 1.1f, 1}));
  pulse->SetEnabled(false);
  Frames(20);
  // Disabled, the tween holds the value it had reached; the 20 frames must not be made up for
  // later.
  EXPECT_VEC(obj_->transform.localScale(), (Vec3{1.1f, 1.1f, 1}));
  EXPECT_FALSE(pulse->isPlaying());
  pulse->SetEnabled(true);
  Frames(15);  // up to the top of the breath
  EXPECT_VEC(obj_->transform.localScale(), (Vec3{1.2f, 1.2f, 1}));
  Frames(15);  // and half way down again
  EXPECT_VEC(obj_->transform.localScale(), (Vec3{1.1f, 1.1f, 1}));
  // The object going inactive pauses it too.
  obj_->SetActive(false);
  Frames(10);
  obj_->SetActive(true);
  Frames(15);
  // Only frames in which the tween ran count: 15 four times makes one full breath, back at 1.
  EXPECT_VEC(obj_->transform.localScale(), (Vec3{1, 1, 1}));
  // A pingPong tween has no end, so being back at the start is not finishing.
  EXPECT_FALSE(pulse->finished());
}

TEST_F(TweenTest, OnceComponentTweenFinishesDisablesItselfAndReplaysWhenEnabled) {
  auto* slide = obj_->AddComponent<TweenPosition>();
  // Set after AddComponent, as code that adds one for a single move does.
  slide->from = {0, 0, 0};
  slide->to = {0, -100, 0};
  slide->duration = 0.25f;
  slide->delay = 0.25f;
  slide->ease = EaseType::easeInQuad;
  int finished = 0;
  slide->onFinished.AddListener([&] { ++finished; });
  // Differs from the start value, so the test can see when the tween first writes to the object.
  obj_->transform.SetLocalPosition({0, 50, 0});
  Frames(14);  // the delay: nothing moves
  // During the delay the object keeps its own position; from is not applied early.
  EXPECT_EQ(obj_->transform.localPosition(), (Vec3{0, 50, 0}));
  Frames(1);  // the delay ends: the tween takes its start value
  EXPECT_EQ(obj_->transform.localPosition(), (Vec3{0, 0, 0}));
  Frames(8);
  // Eight of the 15 frames with easeInQuad cover (8/15) squared, about 0.284, of the way: y is
  // about -28.4.
  EXPECT_NEAR(obj_->transform.localPosition().y, -100 * (8.f / 15) * (8.f / 15), 0.01f);
  Frames(6);
  EXPECT_EQ(finished, 0);
  Frames(1);
  EXPECT_EQ(obj_->transform.localPosition(), (Vec3{0, -100, 0}));
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(slide->finished());
  // A tween that runs once switches itself off when done, which is why enabling it is enough to
  // play it again.
  EXPECT_FALSE(slide->enabled());
  Frames(30);
  EXPECT_EQ(finished, 1);
  slide->SetEnabled(true);  // plays again from the start, delay included
  Frames(14);
  // In the second run the delay holds the object at the old end, and only then does it jump to
  // from.
  EXPECT_EQ(obj_->transform.localPosition(), (Vec3{0, -100, 0}));
  Frames(1);
  EXPECT_EQ(obj_->transform.localPosition(), (Vec3{0, 0, 0}));
  Frames(15);
  EXPECT_EQ(finished, 2);
  // Played backwards it returns to `from`.
  slide->PlayReverse();
  // 30 frames are again enough for delay and movement together.
  Frames(30);
  EXPECT_EQ(obj_->transform.localPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(finished, 3);
}

TEST_F(TweenTest, ComponentTweensAddedForOneMoveAndRemovedWhenItEnds) {
  GameObject* home = Root("Home");
  GameObject* music = Root("Music");
  home->transform.SetLocalPosition({10, 0, 0});
  music->transform.SetLocalPosition({10, 0, 0});
  TweenPosition::Begin(home, 0.2f, Vec3{10, -107, 0});
  // Begin takes the object's present position as the start and adds the component; the delay set
  // on the next line still counts, since nothing has run yet.
  TweenPosition* last = TweenPosition::Begin(music, 0.2f, Vec3{10, -212, 0});
  last->delay = 0.2f;
  bool done = false;
  last->onFinished.AddListener([&] {
    done = true;
    // The listener destroys the very component that is calling it, so the tween has to survive its
    // own removal during the call.
    Destroy(home->GetComponent<TweenPosition>());
    Destroy(music->GetComponent<TweenPosition>());
  });
  Frames(12);
  EXPECT_EQ(home->transform.localPosition(), (Vec3{10, -107, 0}));
  // Home has arrived after 12 frames, while the other has only just waited out its delay and not
  // moved.
  EXPECT_EQ(music->transform.localPosition(), (Vec3{10, 0, 0}));
  Frames(12);
  EXPECT_TRUE(done);
  EXPECT_EQ(music->transform.localPosition(), (Vec3{10, -212, 0}));
  EXPECT_EQ(home->GetComponent<TweenPosition>(), nullptr);
  EXPECT_EQ(music->GetComponent<TweenPosition>(), nullptr);
  // The next move starts from where the last one left the button.
  TweenPosition* back = TweenPosition::Begin(music, 0.2f, Vec3{10, 0, 0});
  // The earlier component is gone, so a new one is made, and its start is the place the button was
  // left at, not the original one.
  EXPECT_EQ(back->from, (Vec3{10, -212, 0}));
  Frames(12);
  EXPECT_EQ(music->transform.localPosition(), (Vec3{10, 0, 0}));
}

TEST_F(TweenTest, ComponentTweenIgnoringTimeScaleRunsWhilePaused) {
  auto* wiggle = obj_->AddComponent<TweenRotation>();
  wiggle->from = {0, 0, 10};
  wiggle->to = {0, 0, -10};
  wiggle->duration = 0.3f;
  wiggle->style = TweenStyle::loop;
  wiggle->ignoreTimeScale = true;
  GameObject* still = Root("Still");
  auto* paused = still->AddComponent<TweenRotation>();
  paused->to = {0, 0, 90};
  engine_.SetTimeScale(0);
  // Nine of the 18 frames take the angle half way from 10 to -10, which is 0.
  Frames(9);
  EXPECT_VEC(obj_->transform.localEulerAngles(), (Vec3{0, 0, 0}));
  Frames(9);  // a loop jumps back to `from`
  // The end of a loop counts as the start of the next round, so the angle reads 10 here and not
  // -10.
  EXPECT_VEC(obj_->transform.localEulerAngles(), (Vec3{0, 0, 10}));
  // Its counterpart without the flag must not have moved, which shows that time really stood
  // still.
  EXPECT_EQ(still->transform.localEulerAngles(), (Vec3{0, 0, 0}));
}

TEST_F(TweenTest, ComponentTweensLoadFromSceneDataWithTheirFinishBinding) {
  Load(R"({"objects": [
    {"name": "Tool", "components": [
      {"type": "TweenScale", "to": [1.5, 1.5, 1], "duration": 0.5, "style": "pingPong",
       "ease": "easeInOutSine"}]},
    {"name": "Panel", "components": [
      {"type": "TweenReceiver", "label": "panel"},
      {"type": "TweenPosition", "enabled": false, "from": [0, -500, 0], "to": [0, 0, 0],
       "duration": 0.25, "onFinished": [{"target": "Panel", "type": "TweenReceiver", "op": "Ping"}]}]}]})");
  GameObject* tool = Find("Tool");
  auto* pulse = tool->GetComponent<TweenScale>();
  ASSERT_NE(pulse, nullptr);
  EXPECT_EQ(pulse->ease, EaseType::easeInOutSine);
  Frames(15);
  // easeInOutSine is at exactly 0.5 at half time, so the scale is half way between 1 and 1.5.
  EXPECT_VEC(tool->transform.localScale(), (Vec3{1.25f, 1.25f, 1}));
  auto* slide = Get<TweenPosition>("Panel");
  // The tween is disabled in the data, so loading must not have moved the panel to its from at y
  // -500.
  EXPECT_EQ(Find("Panel")->transform.localPosition(), (Vec3{0, 0, 0}));
  slide->SetEnabled(true);
  Frames(15);
  // The panel ends where it already stood, so its position alone proves little; the call bound in
  // the data shows that the tween ran to its end.
  EXPECT_EQ(Join(TweenReceiver::Calls()), "panel.Ping");
  EXPECT_EQ(Find("Panel")->transform.localPosition(), (Vec3{0, 0, 0}));

  // A style that does not exist is an error of the scene data, named with file, object and field.
  auto errors = LoadErrors(R"({"objects": [{"name": "P", "components": [
      {"type": "TweenScale", "style": "bounce"}]}]})");
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0],
            "bad.json: P: TweenScale.style: \"bounce\" is not a name of the enumeration");
  // A negative duration is a proper number, so the scene loads; the component reports it and goes
  // on with 0.
  Load(R"({"objects": [{"name": "Q", "components": [{"type": "TweenRotation", "duration": -2}]}]})",
       "Neg", LoadSceneMode::Additive);
  EXPECT_TRUE(
      log_.Contains("TweenRotation on \"Q\": duration -2 is not a time in seconds; using 0"));
}

}  // namespace
}  // namespace ht::test
