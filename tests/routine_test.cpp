#include <limits>
#include <utility>

#include "tests/testkit.h"

namespace ht::test {
namespace {

// Counts live instances so tests can see that a stopped routine's locals were destroyed.
struct Guard {
  static inline int alive = 0;
  Guard() { ++alive; }
  ~Guard() { --alive; }
};

class Runner : public Behaviour {
 public:
  std::vector<std::string> log;
  Routine Waits(float seconds) {
    Guard g;
    log.push_back("begin");
    co_await WaitForSeconds(seconds);
    log.push_back("end");
  }
  Routine Realtime(float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    log.push_back("real");
  }
  Routine Outer() {
    log.push_back("outer");
    co_await Waits(0.5f);
    log.push_back("after-inner");
  }
  Routine Forever() {
    Guard g;
    for (;;) {
      co_await NextFrame();
      log.push_back("tick");
    }
  }
  Routine StopsItself() {
    log.push_back("a");
    StopAllCoroutines();
    co_await NextFrame();
    log.push_back("never");
  }
  void Happy() { log.push_back("happy"); }
};

HT_REGISTER(Runner) {
  HT_OPS(t, Happy);
  HT_ROUTINES(t, Forever);
}

class RoutineTest : public EngineTest {
 protected:
  void SetUp() override {
    Guard::alive = 0;
    Scene* s = engine_.scenes().CreateScene("S");
    obj_ = s->CreateRoot("R");
    runner_ = obj_->AddComponent<Runner>();
  }
  GameObject* obj_ = nullptr;
  Runner* runner_ = nullptr;
};

TEST_F(RoutineTest, StartsAtOnceAndWaitsRoundToFrames) {
  runner_->StartCoroutine(runner_->Waits(0.1f));
  EXPECT_EQ(Join(runner_->log), "begin");
  Frames(5);
  EXPECT_EQ(Join(runner_->log), "begin");
  Frames(1);  // 6 frames of 1/60 s are exactly 0.1 s
  EXPECT_EQ(Join(runner_->log), "begin end");
  EXPECT_EQ(Guard::alive, 0);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndFirst) {
  runner_->StartCoroutine(runner_->Outer());
  Seconds(0.5);
  EXPECT_EQ(Join(runner_->log), "outer begin end after-inner");
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsOnly) {
  runner_->StartCoroutine(runner_->Waits(0.2f));
  runner_->StartCoroutine(runner_->Realtime(0.2f));
  engine_.SetTimeScale(0);
  Seconds(1.0);
  EXPECT_EQ(Join(runner_->log), "begin real");
  engine_.SetTimeScale(1);
  Seconds(0.2);
  EXPECT_EQ(Join(runner_->log), "begin real end");
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButDisablingTheBehaviourDoesNot) {
  runner_->StartCoroutine(runner_->Forever(), "Forever");
  Frames(1);
  runner_->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(Join(runner_->log), "tick tick");
  obj_->SetActive(false);
  EXPECT_EQ(Guard::alive, 0);  // the frame was destroyed at once, locals included
  obj_->SetActive(true);
  Frames(2);
  EXPECT_EQ(Join(runner_->log), "tick tick");
}

TEST_F(RoutineTest, DestroyStopsRoutines) {
  runner_->StartCoroutine(runner_->Forever());
  engine_.Destroy(obj_);
  Frames(1);
  EXPECT_EQ(Guard::alive, 0);
  EXPECT_EQ(engine_.scheduler().Count(), 0u);
}

TEST_F(RoutineTest, StopByNameHandleAndAll) {
  runner_->StartCoroutine("Forever");
  RoutineHandle h = runner_->StartCoroutine(runner_->Waits(5));
  EXPECT_TRUE(runner_->IsRunning("Forever"));
  runner_->StopCoroutine("Forever");
  EXPECT_FALSE(runner_->IsRunning("Forever"));
  EXPECT_EQ(Guard::alive, 1);
  EXPECT_TRUE(h.IsRunning());
  runner_->StopCoroutine(h);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(Guard::alive, 0);
  runner_->StartCoroutine(runner_->Forever());
  runner_->StopAllCoroutines();
  EXPECT_EQ(Guard::alive, 0);
}

TEST_F(RoutineTest, ARoutineThatStopsItselfEndsAtItsNextWait) {
  runner_->StartCoroutine(runner_->StopsItself());
  Frames(2);
  EXPECT_EQ(Join(runner_->log), "a");
  EXPECT_EQ(engine_.scheduler().Count(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectFailsWithALogLine) {
  obj_->SetActive(false);
  EXPECT_FALSE(runner_->StartCoroutine(runner_->Forever()));
  EXPECT_TRUE(log_.Contains("is not active"));
  EXPECT_EQ(Guard::alive, 0);
}

TEST_F(RoutineTest, DelayedCallsByNameSurviveDeactivationAndCanBeCancelled) {
  runner_->Invoke("Happy", 4);
  Seconds(1);
  obj_->SetActive(false);
  Seconds(3);
  EXPECT_EQ(Join(runner_->log), "happy");
  runner_->Invoke("Happy", 1);
  EXPECT_TRUE(runner_->IsInvoking("Happy"));
  runner_->CancelInvoke("Happy");
  Seconds(2);
  EXPECT_EQ(Join(runner_->log), "happy");
  runner_->Invoke("Nope", 1);
  EXPECT_TRUE(log_.Contains("has no operation \"Nope\""));
}

// A window that sleeps until the next timed wait must wake exactly in time: one
// frame stepped by the time it was told is the frame the wait ends in, and a
// frame a millisecond short is not. Every-frame routines never hold it awake.
TEST_F(RoutineTest, TheNextTimedWakeIsExact) {
  Scheduler& s = engine_.scheduler();
  auto next = [&] { return s.SecondsToNextTimedWake(engine_.timeScale()); };
  EXPECT_EQ(next(), std::numeric_limits<double>::infinity());
  runner_->StartCoroutine(runner_->Forever());
  EXPECT_EQ(next(), std::numeric_limits<double>::infinity());
  runner_->StartCoroutine(runner_->Waits(0.5f));
  runner_->StartCoroutine(runner_->Realtime(0.8f));
  runner_->Invoke("Happy", 0.3f);
  runner_->log.clear();
  struct Wake {
    float timeScale;
    double seconds;
    const char* fires;
  };
  // The delayed call first; then the scaled wait at half speed takes twice its
  // 0.2 s left; then, with the clock stopped, only the real-time wait counts.
  for (Wake w : {Wake{1, 0.3, "happy"}, Wake{0.5f, 0.4, "end"}, Wake{0, 0.1, "real"}}) {
    engine_.SetTimeScale(w.timeScale);
    ASSERT_NEAR(next(), w.seconds, 1e-4) << w.fires;
    engine_.Step(next() - 1e-3);
    engine_.Step(1e-3 - 2e-5);
    std::erase(runner_->log, "tick");
    EXPECT_TRUE(runner_->log.empty()) << w.fires << " came early";
    engine_.Step(next());
    std::erase(runner_->log, "tick");
    EXPECT_EQ(Join(runner_->log), w.fires);
    runner_->log.clear();
  }
  EXPECT_EQ(next(), std::numeric_limits<double>::infinity());
  runner_->StopAllCoroutines();
}

// A process that has played for hours (a soak plays a level a thousand times in
// one) measures waits as it did at its start: the clock's readings keep what each
// frame's rounding lost, so neither a script's wait nor a routine's runs a frame
// long or short, whatever the clock's magnitude.
TEST_F(RoutineTest, WaitsRunTheSameFramesHoweverLongTheProcessHasRun) {
  const double step = 1.0 / 60;
  for (double age : {0.0, 65536.0, 1048576.0}) {
    SCOPED_TRACE(age);
    engine_.Step(age - engine_.unscaledTime() + step);
    for (auto [seconds, frames] : {std::pair{4.8, 288}, {60.0, 3600}}) {
      const double t0 = engine_.unscaledTime(), scaled0 = engine_.time();
      runner_->log.clear();
      runner_->StartCoroutine(runner_->Waits(float(seconds)));
      Frames(frames - 1);
      EXPECT_EQ(Join(runner_->log), "begin") << seconds << " s ended a frame early";
      Frames(1);
      EXPECT_EQ(Join(runner_->log), "begin end") << seconds << " s ran a frame long";
      EXPECT_NEAR(engine_.unscaledTime() - t0, frames * step, 1e-9) << seconds;
      EXPECT_NEAR(engine_.time() - scaled0, frames * step, 1e-9) << seconds;
      const uint64_t f0 = engine_.frameCount();
      Seconds(seconds);
      EXPECT_EQ(engine_.frameCount() - f0, uint64_t(frames)) << seconds << " s of a script";
    }
  }
}

}  // namespace
}  // namespace ht::test
