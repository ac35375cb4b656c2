#include "animation/play_itween.h"

#include <functional>
#include <sstream>
#include <string>

#include "engine/time.h"
#include "engine/tween.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

using TT = PlayITween::TweenType;

#define EXPECT_VEC(actual, expected)                                                        \
  do {                                                                                      \
    Vec3 a_ = (actual), e_ = (expected);                                                    \
    EXPECT_TRUE(NearlyEqual(a_, e_, 1e-3f))                                                 \
        << "found (" << a_.x << ", " << a_.y << ", " << a_.z << "), want (" << e_.x << ", " \
        << e_.y << ", " << e_.z << ")";                                                     \
  } while (0)

// An argument table as "key=value" words, in order.
std::string Describe(const TweenArgs& args) {
  std::ostringstream s;
  for (const TweenArg& a : args.entries()) {
    s << (s.tellp() > 0 ? " " : "") << a.key << "=";
    const TweenValue& v = a.value;
    switch (v.kind()) {
      case TweenValue::Kind::Number:
        s << v.number();
        break;
      case TweenValue::Kind::Bool:
        s << (v.flag() ? "true" : "false");
        break;
      case TweenValue::Kind::String:
        s << v.text();
        break;
      case TweenValue::Kind::Vector:
        s << "(" << v.vector().x << "," << v.vector().y << "," << v.vector().z << ")";
        break;
      default:
        s << TweenValue::KindName(v.kind());
    }
  }
  return s.str();
}

// The tween object "Parent/Obj" sits at local (1, 2, 0) under a parent at
// (100, 0, 0) turned by 30 degrees; "Receiver" counts the callbacks.
std::string SceneWith(const std::string& fields) {
  return R"({"objects": [
    {"name": "Receiver", "components": [{"type": "Probe", "label": "r"}]},
    {"name": "Parent", "position": [100, 0, 0], "rotation": 30, "children": [
      {"name": "Obj", "position": [1, 2, 0], "components": [{"type": "PlayITween", )" +
         fields + "}]}]}]}";
}
constexpr const char* kCallback =
    R"("eventCallbacks": [{"target": "Receiver", "type": "Probe", "op": "Ping"}])";

class PlayITweenTest : public EngineTest {
 protected:
  void SetUp() override { Probe::Journal().clear(); }
  void TearDown() override { Time::SetTimeScale(1); }
  PlayITween* LoadWith(const std::string& fields) {
    Load(SceneWith(fields));
    obj = Find("Parent/Obj");
    return obj ? obj->GetComponent<PlayITween>() : nullptr;
  }
  int Pings() const {
    int n = 0;
    for (auto& j : Probe::Journal()) n += j == "r.Ping";
    return n;
  }
  Vec3 Local() const { return obj->transform.localPosition(); }
  GameObject* obj = nullptr;
};

// ---- argument tables --------------------------------------------------------------

struct TableCase {
  TT type;
  const char* configured;  // speed, linear, pingPong, world, unscaled, oncomplete, one callback
  const char* plain;       // time, defaults, local, onstart, no callback
};

const char* const kTo =
    "speed=4 delay=0.5 easetype=21 looptype=2 islocal=false "
    "ignoretimescale=true oncomplete=InvokeEventCallback";
const char* const kToPlain =
    "time=4 delay=0.5 easetype=0 looptype=0 islocal=true ignoretimescale=false onstart=";
const char* const kShake = "amount=(1,2,3) time=4 delay=0.5 oncomplete=InvokeEventCallback";
const char* const kShakePlain = "amount=(1,2,3) time=4 delay=0.5 onstart=InvokeEventCallback";
const char* const kPunch =
    "amount=(1,2,3) time=4 delay=0.5 easetype=21 looptype=2 space=0 "
    "ignoretimescale=true oncomplete=InvokeEventCallback";
const char* const kPunchPlain =
    "amount=(1,2,3) time=4 delay=0.5 easetype=0 looptype=0 space=1 "
    "ignoretimescale=false onstart=";

TEST_F(PlayITweenTest, EachKindBuildsItsArgumentTableInOrder) {
  auto to = [](const char* key, const char* rest) { return std::string(key) + "=(1,2,3) " + rest; };
  const TableCase cases[] = {
      {TT::MoveTo, "position", "position"},     {TT::MoveFrom, "position", "position"},
      {TT::RotateTo, "rotation", "rotation"},   {TT::RotateFrom, "rotation", "rotation"},
      {TT::ScaleTo, "scale", "scale"},          {TT::ScaleFrom, "scale", "scale"},
      {TT::ShakePosition, kShake, kShakePlain}, {TT::ShakeRotation, kShake, kShakePlain},
      {TT::ShakeScale, kShake, kShakePlain},    {TT::PunchPosition, kPunch, kPunchPlain},
      {TT::PunchRotation, kPunch, kPunchPlain}, {TT::PunchScale, kPunch, kPunchPlain},
      {TT::AddRotation, kPunch, kPunchPlain},   {TT::MoveAdd, kPunch, kPunchPlain},
  };
  PlayITween* p = LoadWith(std::string(R"("callType": "Manual", "tweenValue": [1, 2, 3],
      "durationType": "speed", "duration": 4, "delay": 0.5, "easeType": "linear",
      "loopType": "pingPong", "isLocal": false, "ignoreTimeScale": true,
      "callbackTrigger": "oncomplete", )") +
                           kCallback);
  ASSERT_NE(p, nullptr);
  PlayITween plain;
  plain.tweenValue = {1, 2, 3};
  plain.duration = 4;
  plain.delay = 0.5f;
  for (const TableCase& c : cases) {
    p->tweenType = plain.tweenType = c.type;
    bool toOrFrom = int(c.type) <= int(TT::ScaleFrom);
    EXPECT_EQ(Describe(p->PlayArgs()), toOrFrom ? to(c.configured, kTo) : c.configured)
        << EnumInfo<TT>::names[int(c.type)];
    EXPECT_EQ(Describe(plain.PlayArgs()), toOrFrom ? to(c.plain, kToPlain) : c.plain)
        << EnumInfo<TT>::names[int(c.type)] << " (plain)";
  }
}

TEST_F(PlayITweenTest, ReverseTablesAimAtTheCapturedStateWithoutCallbacks) {
  PlayITween* p = LoadWith(std::string(R"("callType": "Manual", "tweenValue": [1, 2, 3],
      "durationType": "speed", "duration": 4, "delay": 0.5, "easeType": "linear",
      "loopType": "pingPong", "isLocal": false, "ignoreTimeScale": true,
      "callbackTrigger": "oncomplete", )") +
                           kCallback);
  ASSERT_NE(p, nullptr);
  const std::string back =
      " speed=4 delay=0.5 easetype=21 looptype=2 islocal=false "
      "ignoretimescale=true";
  const std::pair<TT, std::string> cases[] = {
      {TT::MoveTo, "position=(7,8,9)" + back},
      {TT::MoveFrom, "position=(7,8,9)" + back},
      {TT::RotateTo, "rotation=(7,8,9)" + back},
      {TT::RotateFrom, "rotation=(7,8,9)" + back},
      {TT::ScaleTo, "scale=(7,8,9)" + back},
      {TT::ScaleFrom, "scale=(7,8,9)" + back},
      {TT::ShakePosition, "amount=(1,2,3) time=4"},
      {TT::ShakeRotation, "amount=(1,2,3) time=4"},
      {TT::ShakeScale, "amount=(1,2,3) time=4"},
      {TT::PunchPosition, kPunch},
      {TT::PunchRotation, kPunch},
      {TT::PunchScale, kPunch},
  };
  for (auto& [type, want] : cases) {
    p->tweenType = type;
    auto args = p->ReverseArgs({7, 8, 9});
    ASSERT_TRUE(args) << EnumInfo<TT>::names[int(type)];
    EXPECT_EQ(Describe(*args), want) << EnumInfo<TT>::names[int(type)];
  }
  for (TT type : {TT::AddRotation, TT::MoveAdd}) {
    p->tweenType = type;
    EXPECT_FALSE(p->ReverseArgs({7, 8, 9})) << EnumInfo<TT>::names[int(type)];
  }
}

// ---- the package call each kind makes ----------------------------------------------

struct KindCase {
  TT type;
  const char* family;  // the package's tween kind it starts
  std::function<Vec3(GameObject*)> read;
  Vec3 atEnd;  // from local (1, 2, 0), angles 0, scale 1, with tweenValue (10, 20, 90)
};

Vec3 Pos(GameObject* g) {
  return g->transform.localPosition();
}
Vec3 Rot(GameObject* g) {
  return g->transform.localEulerAngles();
}
Vec3 Scl(GameObject* g) {
  return g->transform.localScale();
}

TEST_F(PlayITweenTest, PlayTweenStartsThePackageOperationOfItsKind) {
  const KindCase cases[] = {
      {TT::MoveTo, "move", Pos, {10, 20, 90}},        {TT::MoveFrom, "move", Pos, {1, 2, 0}},
      {TT::RotateTo, "rotate", Rot, {10, 20, 90}},    {TT::RotateFrom, "rotate", Rot, {0, 0, 0}},
      {TT::ScaleTo, "scale", Scl, {10, 20, 90}},      {TT::ScaleFrom, "scale", Scl, {1, 1, 1}},
      {TT::ShakePosition, "shake", Pos, {1, 2, 0}},   {TT::ShakeRotation, "shake", Rot, {0, 0, 0}},
      {TT::ShakeScale, "shake", Scl, {1, 1, 1}},      {TT::PunchPosition, "punch", Pos, {1, 2, 0}},
      {TT::PunchRotation, "punch", Rot, {0, 0, 0}},   {TT::PunchScale, "punch", Scl, {1, 1, 1}},
      {TT::AddRotation, "rotate", Rot, {10, 20, 90}}, {TT::MoveAdd, "move", Pos, {11, 22, 90}},
  };
  PlayITween* p = LoadWith(R"("callType": "Manual", "tweenValue": [10, 20, 90], "duration": 0.5,
      "easeType": "linear")");
  ASSERT_NE(p, nullptr);
  for (const KindCase& c : cases) {
    const char* name = EnumInfo<TT>::names[int(c.type)];
    obj->transform.SetLocalPosition({1, 2, 0});
    obj->transform.SetLocalEulerAngles({});
    obj->transform.SetLocalScale({1, 1, 1});
    p->tweenType = c.type;
    p->PlayTween();
    EXPECT_EQ(Tween::Count(obj, c.family), 1) << name;
    EXPECT_EQ(Tween::Count(obj), 1) << name;
    Seconds(0.1);
    EXPECT_FALSE(NearlyEqual(c.read(obj), c.atEnd, 1e-3f)) << name << " moves meanwhile";
    Seconds(0.5);
    EXPECT_EQ(Tween::Count(obj), 0) << name;
    EXPECT_VEC(c.read(obj), c.atEnd);
  }
  EXPECT_FALSE(log_.Contains("Tween.")) << log_.Joined();
}

TEST_F(PlayITweenTest, SpeedMakesTheDurationFollowTheDistance) {
  // 10 units at 5 units a second: two seconds.
  LoadWith(R"("tweenValue": [11, 2, 0], "durationType": "speed", "duration": 5,
      "easeType": "linear")");
  Seconds(1);
  EXPECT_VEC(Local(), (Vec3{6, 2, 0}));
  Seconds(1.05);
  EXPECT_VEC(Local(), (Vec3{11, 2, 0}));
}

// ---- when it plays ------------------------------------------------------------------

TEST_F(PlayITweenTest, AwakePlaysAtOnceOrAfterTheCallDelayOnGameTime) {
  LoadWith(R"("tweenValue": [5, 5, 0], "duration": 0.5)");
  EXPECT_EQ(Tween::Count(obj), 1);

  LoadWith(R"("useCallDelay": true, "callDelayTime": 0.5, "tweenValue": [5, 5, 0],
      "duration": 0.5)");
  Time::SetTimeScale(0);
  Seconds(1);
  EXPECT_EQ(Tween::Count(obj), 0) << "the call delay is game time";
  Time::SetTimeScale(1);
  Seconds(0.45);
  EXPECT_EQ(Tween::Count(obj), 0);
  Seconds(0.1);
  EXPECT_EQ(Tween::Count(obj), 1);
  Seconds(0.5);
  EXPECT_VEC(Local(), (Vec3{5, 5, 0}));
}

TEST_F(PlayITweenTest, ManualPlaysOnlyWhenCalledAndThenWithoutTheCallDelay) {
  PlayITween* p = LoadWith(R"("callType": "Manual", "useCallDelay": true, "callDelayTime": 0.5,
      "tweenValue": [5, 5, 0], "duration": 0.5)");
  Seconds(1);
  EXPECT_EQ(Tween::Count(obj), 0);
  EXPECT_VEC(Local(), (Vec3{1, 2, 0}));
  p->PlayTween();
  EXPECT_EQ(Tween::Count(obj), 1);
  obj->SetActive(false);
  obj->SetActive(true);
  Seconds(1);
  EXPECT_EQ(Tween::Count(obj), 0) << "enabling a manual tween plays nothing";
}

TEST_F(PlayITweenTest, OnEnableSnapsBackToTheCapturedStateBeforeEachReplay) {
  for (bool local : {true, false}) {
    LoadWith(std::string(R"("callType": "OnEnable", "tweenType": "MoveAdd",
        "tweenValue": [5, 0, 0], "duration": 0.5, "isLocal": )") +
             (local ? "true" : "false"));
    Transform& t = obj->transform;
    const Vec3 world = t.position();
    EXPECT_EQ(Tween::Count(obj), 1);
    Seconds(0.6);
    t.SetLocalEulerAngles({0, 0, 45});
    t.SetLocalScale({2, 2, 1});
    obj->SetActive(false);
    obj->SetActive(true);
    // Back where it woke before the tween (which adds again) takes a step.
    EXPECT_VEC(t.localPosition(), (Vec3{1, 2, 0}));
    EXPECT_VEC(t.position(), world);
    EXPECT_VEC(t.localEulerAngles(), (Vec3{0, 0, 0}));
    EXPECT_VEC(t.localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(Tween::Count(obj), 1) << (local ? "local" : "world");
    Seconds(0.6);
    EXPECT_FALSE(NearlyEqual(t.position(), world, 1)) << (local ? "local" : "world");
  }
}

Vec3 WorldPos(GameObject* g) {
  return g->transform.position();
}
Vec3 WorldRot(GameObject* g) {
  const Transform& t = g->transform;
  return {t.localEulerAngles().x, t.localEulerAngles().y, t.worldRotationZ()};
}

TEST_F(PlayITweenTest, StartValueIsSetAtWakeAndIsWhatTheCapturesHold) {
  struct Case {
    const char* fields;
    std::function<Vec3(GameObject*)> read;
  };
  const Case cases[] = {
      {R"("tweenType": "MoveTo")", Pos},
      {R"("tweenType": "PunchPosition", "isLocal": false)", WorldPos},
      {R"("tweenType": "PunchRotation")", Rot},
      {R"("tweenType": "ShakeRotation", "isLocal": false)", WorldRot},
      {R"("tweenType": "ScaleTo", "isLocal": false)", Scl},
  };
  for (const Case& c : cases) {
    PlayITween* p = LoadWith(std::string(R"("callType": "Manual", "playFromStartTweenValue": true,
        "startTweenValue": [3, 4, 50], )") +
                             c.fields);
    ASSERT_NE(p, nullptr) << c.fields;
    EXPECT_VEC(c.read(obj), (Vec3{3, 4, 50}));
    const Transform& t = obj->transform;
    EXPECT_VEC(p->initialPositionLocal, t.localPosition());
    EXPECT_VEC(p->initialPositionWorld, t.position());
    EXPECT_VEC(p->initialRotationLocal, t.localEulerAngles());
    EXPECT_VEC(p->initialRotationWorld, WorldRot(obj));
    EXPECT_VEC(p->initialScaleLocal, t.localScale());
    EXPECT_VEC(p->initialScaleWorld, t.localScale());
  }
}

// ---- callbacks ---------------------------------------------------------------------

TEST_F(PlayITweenTest, CallbacksRunAtTheirTrigger) {
  auto play = [this](const char* trigger) {
    Probe::Journal().clear();
    LoadWith(std::string(R"("tweenValue": [5, 5, 0], "duration": 0.5, "callbackTrigger": ")") +
             trigger + "\", " + kCallback);
  };
  play("onstart");
  Frames(1);
  EXPECT_EQ(Pings(), 1);
  Seconds(0.6);
  EXPECT_EQ(Pings(), 1);

  play("oncomplete");
  Seconds(0.45);
  EXPECT_EQ(Pings(), 0);
  Seconds(0.1);
  EXPECT_EQ(Pings(), 1);

  play("onupdate");
  Seconds(0.25);
  int midway = Pings();
  EXPECT_GE(midway, 10);
  Seconds(0.5);
  EXPECT_GT(Pings(), midway);
  EXPECT_LE(Pings(), 32);
}

TEST_F(PlayITweenTest, AnEmptyCallbackListCallsNothingAndTheTweenStillRuns) {
  for (const char* type : {"MoveTo", "ShakePosition"}) {
    LoadWith(std::string(R"("tweenType": ")") + type +
             R"(", "tweenValue": [5, 5, 0], "duration": 0.5, "callbackTrigger": "oncomplete")");
    EXPECT_EQ(Tween::Count(obj), 1) << type;
    Seconds(0.6);
    EXPECT_EQ(Tween::Count(obj), 0) << type;
  }
  EXPECT_VEC(Local(), (Vec3{1, 2, 0}));  // the shake ends where it began
  EXPECT_EQ(Pings(), 0);
  EXPECT_FALSE(log_.Contains("Tween.")) << log_.Joined();
  EXPECT_FALSE(log_.Contains("InvokeEventCallback")) << log_.Joined();
}

TEST_F(PlayITweenTest, IgnoreTimeScaleRunsWhileTheGameIsPaused) {
  for (bool ignore : {true, false}) {
    LoadWith(std::string(R"("tweenType": "ScaleTo", "tweenValue": [2, 2, 1], "duration": 0.5,
        "ignoreTimeScale": )") +
             (ignore ? "true" : "false"));
    Time::SetTimeScale(0);
    Seconds(0.6);
    EXPECT_VEC(obj->transform.localScale(), (ignore ? Vec3{2, 2, 1} : Vec3{1, 1, 1}));
    Time::SetTimeScale(1);
  }
}

// ---- the way back --------------------------------------------------------------------

TEST_F(PlayITweenTest, ReverseReturnsToTheLocalOrWorldCaptureOfItsProperty) {
  struct Case {
    const char* fields;
    std::function<Vec3(GameObject*)> read;
  };
  const Case cases[] = {
      {R"("tweenType": "MoveTo", "tweenValue": [40, 50, 0])", Pos},
      {R"("tweenType": "MoveTo", "tweenValue": [40, 50, 0], "isLocal": false)", WorldPos},
      {R"("tweenType": "RotateTo", "tweenValue": [0, 0, 80])", Rot},
      {R"("tweenType": "RotateTo", "tweenValue": [0, 0, 80], "isLocal": false)", WorldRot},
      {R"("tweenType": "ScaleTo", "tweenValue": [3, 3, 1], "isLocal": false)", Scl},
  };
  for (const Case& c : cases) {
    PlayITween* p = LoadWith(std::string(R"("callType": "Manual", "duration": 0.5, )") + c.fields +
                             ", " + kCallback);
    const Vec3 before = c.read(obj);
    p->PlayTween();
    Seconds(0.6);
    ASSERT_FALSE(NearlyEqual(c.read(obj), before, 1e-2f)) << c.fields;
    int pings = Pings();
    p->PlayTweenReverse();
    Seconds(0.6);
    EXPECT_VEC(c.read(obj), before);
    EXPECT_VEC(p->reverseTweenValue, before);
    EXPECT_EQ(Pings(), pings) << "the way back runs no callback: " << c.fields;
  }
  // The world captures are the world values, not the local ones.
  EXPECT_NEAR(Find("Parent/Obj")->GetComponent<PlayITween>()->initialRotationWorld.z, 30, 1e-3f);
}

TEST_F(PlayITweenTest, ReverseShakesAgainPunchesAgainAndAddsNothing) {
  PlayITween* p = LoadWith(std::string(R"("callType": "Manual", "tweenValue": [5, 5, 5],
      "duration": 0.5, "delay": 0.3, )") +
                           kCallback);
  p->tweenType = TT::ShakeScale;
  p->PlayTweenReverse();
  Frames(1);
  EXPECT_EQ(Tween::Count(obj, "shake"), 1);
  EXPECT_NE(obj->transform.localScale(), (Vec3{1, 1, 1})) << "the short form has no delay";
  Seconds(0.6);
  EXPECT_EQ(Pings(), 0);

  p->tweenType = TT::PunchPosition;
  p->PlayTweenReverse();
  Seconds(0.4);
  EXPECT_EQ(Tween::Count(obj, "punch"), 1);
  EXPECT_EQ(Pings(), 1) << "a punch replays its own table, callback included";
  Seconds(0.5);

  p->reverseTweenValue = {9, 9, 9};
  for (TT type : {TT::AddRotation, TT::MoveAdd}) {
    p->tweenType = type;
    p->PlayTweenReverse();
    EXPECT_EQ(Tween::Count(obj), 0) << EnumInfo<TT>::names[int(type)];
  }
  EXPECT_EQ(p->reverseTweenValue, (Vec3{9, 9, 9}));
}

}  // namespace
}  // namespace ht::test
