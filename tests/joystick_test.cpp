// The on-screen joystick: a press anywhere in its area takes the stick there,
// the axes follow the drag with a dead zone and a clamp at the rim, and a
// release zeroes them at once while the knob springs back.
#include "engine/joystick.h"

#include "engine/input.h"
#include "engine/ui.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// A 1000 x 600 area centred at (-400, -200) on the canvas; the base rests at
// (-300, -100) in the area, the knob inside it. Travel 100, dead zone 0.2.
constexpr const char* kStick = R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}],
  "children": [
  {"name": "Area", "position": [-400, -200, 0], "rect": {"size": [1000, 600]},
   "components": [{"type": "Image", "raycastTarget": true},
     {"type": "Joystick", "handle": "UI/Area/Base/Knob", "background": "UI/Area/Base",
      "radius": 100, "deadZone": 0.2, "springTime": 0.2}],
   "children": [{"name": "Base", "position": [-300, -100, 0], "rect": {"size": [200, 200]},
     "components": [{"type": "Image"}],
     "children": [{"name": "Knob", "rect": {"size": [80, 80]},
                   "components": [{"type": "Image"}]}]}]},
  {"name": "Button", "position": [700, 400, 0], "rect": {"size": [100, 100]},
   "components": [{"type": "Image", "raycastTarget": true}, {"type": "Button"}]}]}]})";

class JoystickTest : public EngineTest {
 protected:
  Joystick* Open() {
    Load(kStick);
    Frames(1);
    return Get<Joystick>("UI/Area");
  }
  // Area-local point to reference-screen pixels.
  static Vec2 Screen(float x, float y) { return {960 - 400 + x, 540 - 200 + y}; }
  void At(float x, float y, bool down) {
    Input::SetPointer(Screen(x, y), down);
    Frames(1);
  }
  Vec3 Knob() { return Find("UI/Area/Base/Knob")->transform.position(); }
  Vec3 Base() { return Find("UI/Area/Base")->transform.localPosition(); }
  static Vec2 Axes() { return {Input::GetAxis("Horizontal"), Input::GetAxis("Vertical")}; }
};

TEST_F(JoystickTest, APressAnywhereInTheAreaTakesTheStickThereAndTheKnobFollows) {
  Joystick* j = Open();
  At(250, 150, true);  // far from where the base rests
  EXPECT_TRUE(j->held());
  EXPECT_TRUE(NearlyEqual(Base(), {250, 150, 0})) << Base().x << " " << Base().y;
  EXPECT_EQ(Axes().x, 0.0f);
  EXPECT_EQ(Axes().y, 0.0f);
  At(250, 210, true);  // 0.6 of the travel up
  EXPECT_TRUE(NearlyEqual(Knob(), {-400 + 250, -200 + 210, 0}));
  EXPECT_NEAR(Axes().y, 0.5f, 1e-5f);  // (0.6 - 0.2) / 0.8
  EXPECT_EQ(Axes().x, 0.0f);
}

TEST_F(JoystickTest, DeadZoneAndClampAtTheRim) {
  struct Case {
    float dx, dy;
    Vec2 axes;     // what the stick reads
    Vec2 knobOff;  // the knob from the base
  };
  // Inside the dead zone the knob still moves; at and beyond the rim the length is 1.
  for (const Case& c : {Case{10, 10, {0, 0}, {10, 10}}, Case{-20, 0, {0, 0}, {-20, 0}},
                        Case{-60, 0, {-0.5f, 0}, {-60, 0}}, Case{0, -100, {0, -1}, {0, -100}},
                        Case{300, 0, {1, 0}, {100, 0}}, Case{300, 400, {0.6f, 0.8f}, {60, 80}}}) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    Open();
    At(0, 0, true);
    At(c.dx, c.dy, true);
    EXPECT_NEAR(Axes().x, c.axes.x, 1e-5f);
    EXPECT_NEAR(Axes().y, c.axes.y, 1e-5f);
    EXPECT_TRUE(NearlyEqual(Knob(), {-400 + c.knobOff.x, -200 + c.knobOff.y, 0}, 0.01f))
        << Knob().x << " " << Knob().y;
    At(c.dx, c.dy, false);
  }
}

TEST_F(JoystickTest, ReleaseZeroesTheAxesAtOnceAndTheKnobAndBaseSpringBackEvenWhilePaused) {
  Joystick* j = Open();
  At(100, 0, true);
  At(100, 300, true);
  ASSERT_NEAR(Axes().y, 1.0f, 1e-5f);
  engine_.SetTimeScale(0);
  At(100, 300, false);
  EXPECT_FALSE(j->held());
  EXPECT_EQ(Axes().x, 0.0f);
  EXPECT_EQ(Axes().y, 0.0f);
  EXPECT_GT(Base().x, -290.0f);  // still on its way home
  Seconds(0.25);
  EXPECT_TRUE(NearlyEqual(Base(), {-300, -100, 0}));
  EXPECT_TRUE(NearlyEqual(Find("UI/Area/Base/Knob")->transform.localPosition(), {0, 0, 0}));
  engine_.SetTimeScale(1);
  // A drag that leaves the area still steers; a press elsewhere does not.
  At(0, 0, true);
  At(-900, 0, true);
  EXPECT_NEAR(Axes().x, -1.0f, 1e-5f);
  At(-900, 0, false);
  Input::SetPointer({960 + 700, 540 + 400}, true);
  Frames(1);
  EXPECT_FALSE(j->held());
  EXPECT_EQ(Axes().x, 0.0f);
}

TEST_F(JoystickTest, DisablingItWhileHeldZeroesTheAxesAndSettlesTheKnob) {
  Joystick* j = Open();
  At(0, 0, true);
  At(0, 80, true);
  ASSERT_GT(Axes().y, 0.5f);
  Find("UI/Area")->SetActive(false);
  EXPECT_EQ(Axes().y, 0.0f);
  EXPECT_FALSE(j->held());
  EXPECT_TRUE(NearlyEqual(Base(), {-300, -100, 0}));
}

TEST_F(JoystickTest, WithoutABaseTheAreaCentreIsTheBase) {
  Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Stick", "position": [-700, -300, 0], "rect": {"size": [200, 200]},
     "components": [{"type": "Image", "raycastTarget": true},
                    {"type": "Joystick", "handle": "UI/Stick/Knob"}],
     "children": [{"name": "Knob", "rect": {"size": [60, 60]},
                   "components": [{"type": "Image"}]}]}]}]})");
  Frames(1);
  Input::SetPointer({960 - 700 + 50, 540 - 300 + 30}, true);  // a press off centre reads at once
  Frames(1);
  EXPECT_NEAR(Axes().x, 0.5f, 1e-5f);
  EXPECT_NEAR(Axes().y, 0.3f, 1e-5f);
  EXPECT_TRUE(NearlyEqual(Find("UI/Stick/Knob")->transform.localPosition(), {50, 30, 0}, 0.01f));
}

TEST_F(JoystickTest, ADeadZoneOutsideZeroToOneIsNamedAndReadAsNone) {
  Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Stick", "rect": {"size": [200, 200]},
     "components": [{"type": "Image", "raycastTarget": true},
                    {"type": "Joystick", "deadZone": 1.5}]}]}]})");
  Frames(1);
  EXPECT_TRUE(log_.Contains("Joystick on 'UI/Stick': deadZone 1.5")) << log_.Joined();
  Input::SetPointer({960 + 10, 540}, true);
  Frames(1);
  EXPECT_NEAR(Axes().x, 0.1f, 1e-5f);
}

}  // namespace
}  // namespace ht::test
