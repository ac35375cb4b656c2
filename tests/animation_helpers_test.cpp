/*
 * Plays small JSON scenes and checks what the animation components do to them over time. The fill
 * tests go through LoadWith, which builds the bar scene, remembers its Image and returns the
 * tween; Seconds and Frames then let the engine run, and Fill reads the amount reached. The
 * remaining tests share one scene of helper components, or a broken one whose log messages are
 * compared. Time checks use a tolerance while something is moving and exact equality once it has
 * ended. Both fixtures put the time scale back to 1 because some tests pause the game.
 */
#include "animation/animation_helpers.h"

#include <string>

#include "engine/camera.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// A filled bar at 0 whose fill tween takes the given settings.
std::string BarWith(const std::string& fields) {
  // The caller's text lands straight after a comma inside the tween's object, so it must be one or
  // more complete JSON members without a trailing comma.
  return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Bar", "components": [
      {"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0},
      {"type": "ImageFillTween", "fillingImage": "Canvas/Bar", )" +
         fields + "}]}]}]}";
}

class ImageFillTweenTest : public EngineTest {
 protected:
  // TearDown runs even when a test stops at a failed assertion, so a scale of 0 does not outlive
  // the test that set it.
  void TearDown() override { Time::SetTimeScale(1); }
  ImageFillTween* LoadWith(const std::string& fields) {
    Load(BarWith(fields));
    bar = Get<Image>("Canvas/Bar");
    return Get<ImageFillTween>("Canvas/Bar");
  }
  float Fill() const { return bar->fillAmount; }
  // Null until LoadWith runs, and replaced by each further LoadWith; Fill dereferences it
  // unchecked, so a test that calls Load directly must not use Fill.
  Image* bar = nullptr;
};

// Half a second after the delay the bar has half of 0.8, which is 0.4; at 0.75 s it has 0.6. The
// last wait passes the end by 0.05 s, so the value must have landed exactly, without overshoot.
TEST_F(ImageFillTweenTest, FillsLinearlyAfterItsDelayAndEndsExactlyOnTheValue) {
  LoadWith(R"("fillValue": 0.8, "duration": 1, "delay": 0.5)");
  Seconds(0.5);
  EXPECT_EQ(Fill(), 0);
  Seconds(0.5);
  EXPECT_NEAR(Fill(), 0.4, 0.02);
  Seconds(0.25);
  EXPECT_NEAR(Fill(), 0.6, 0.02);
  Seconds(0.3);
  EXPECT_EQ(Fill(), 0.8f);
}

TEST_F(ImageFillTweenTest, ReplayingMidFillStartsFromThePartlyFilledAmountForTheWholeDuration) {
  ImageFillTween* f = LoadWith(R"("fillValue": 1, "duration": 1)");
  Seconds(0.5);
  const float part = Fill();
  EXPECT_NEAR(part, 0.5, 0.02);
  f->PlayImageFillTween();
  Frames(1);
  EXPECT_NEAR(Fill(), part, 0.001) << "the first frame shows where it stood";
  Seconds(0.5);
  EXPECT_NEAR(Fill(), 0.75, 0.02);
  Seconds(0.4);
  EXPECT_LT(Fill(), 0.99f);
  Seconds(0.15);
  EXPECT_EQ(Fill(), 1.0f);
}

TEST_F(ImageFillTweenTest, ZeroDurationJumpsToTheValueOnceTheDelayIsOver) {
  LoadWith(R"("fillValue": 0.7, "duration": 0, "delay": 0.5)");
  Seconds(0.45);
  EXPECT_EQ(Fill(), 0);
  Seconds(0.1);
  EXPECT_EQ(Fill(), 0.7f);
}

// The pause comes right after the load, so the delay as well as the fill must run on unscaled
// time: 0.3 + 0.5 = 0.8 s, within the one second waited.
TEST_F(ImageFillTweenTest, IgnoreTimeScaleFillsWhilePausedAndOtherwiseStandsStill) {
  for (bool ignore : {true, false}) {
    // The pass before left the scale at 0; each pass loads its scene at normal speed.
    Time::SetTimeScale(1);
    LoadWith(std::string(R"("fillValue": 1, "duration": 0.5, "delay": 0.3, "ignoreTimeScale": )") +
             (ignore ? "true" : "false"));
    Time::SetTimeScale(0);
    Seconds(1);
    EXPECT_EQ(Fill(), ignore ? 1.0f : 0.0f) << (ignore ? "unscaled" : "scaled");
  }
}

// A stop clears startFilling but keeps the amount; the check above 0.4 makes sure there was a
// running fill to stop.
TEST_F(ImageFillTweenTest, StopLeavesTheAmountWhereItIs) {
  ImageFillTween* f = LoadWith(R"("fillValue": 1, "duration": 1)");
  Seconds(0.5);
  f->StopImageFillTween();
  EXPECT_FALSE(f->startFilling);
  const float stopped = Fill();
  Seconds(1);
  EXPECT_EQ(Fill(), stopped);
  EXPECT_GT(stopped, 0.4f);
  f->StopImageFillTween();  // nothing left to stop
  EXPECT_EQ(Fill(), stopped);
}

TEST_F(ImageFillTweenTest, CallTypeDecidesWhenItPlaysByItself) {
  ImageFillTween* f = LoadWith(R"("callType": "Manual", "fillValue": 1, "duration": 0.2)");
  // Switching the object off and on would start an OnEnable fill, so a Manual one is put through
  // it to show that it stays at 0.
  Find("Canvas/Bar")->SetActive(false);
  Find("Canvas/Bar")->SetActive(true);
  Seconds(0.5);
  EXPECT_EQ(Fill(), 0) << "a manual fill waits for its call";
  f->PlayImageFillTween();
  Seconds(0.3);
  EXPECT_EQ(Fill(), 1.0f);

  // This load renews bar, while f still refers to the tween of the previous scene and is not used
  // again.
  LoadWith(R"("callType": "OnEnable", "fillValue": 1, "duration": 1)");
  Seconds(0.5);
  EXPECT_NEAR(Fill(), 0.5, 0.02);
  Find("Canvas/Bar")->SetActive(false);
  Seconds(0.5);
  EXPECT_NEAR(Fill(), 0.5, 0.02) << "the fill stops with its object";
  Find("Canvas/Bar")->SetActive(true);
  Seconds(0.5);
  EXPECT_NEAR(Fill(), 0.75, 0.02) << "each enable replays from the current amount";
}

// The two mistakes surface at different moments: a missing image is logged while the scene runs,
// whereas a fillValue of 1.5 is already an error when the scene data is checked.
TEST_F(ImageFillTweenTest, MissingImageAndOutOfRangeValueAreNamed) {
  Load(R"({"objects": [{"name": "Bar", "components": [
    {"type": "ImageFillTween", "fillValue": 1, "duration": 0.1}]}]})");
  Seconds(0.2);
  EXPECT_TRUE(log_.Contains("ImageFillTween on 'Bar': no \"fillingImage\" to fill"))
      << log_.Joined();

  auto errors = LoadErrors(BarWith(R"("fillValue": 1.5)"));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("fillValue"), std::string::npos) << errors[0];
}

// ---- spin, particle layer, canvas camera, marker -------------------------------------

constexpr const char* kHelpers = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Spin", "components": [{"type": "PowerUp"}]},
  {"name": "Back", "rotation": 10, "components": [{"type": "PowerUp", "rotationSpeed": 45,
                                                  "reverse": true}]},
  {"name": "Sparkles", "components": [{"type": "ParticleSystem"},
    {"type": "ParticleSortLayerScript", "particle": "Sparkles"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "renderMode": "ScreenSpaceCamera"},
                                    {"type": "AssignMeCamera"}]},
  {"name": "Marker", "components": [{"type": "EventsListener"}]}]})";

class AnimationHelpersTest : public EngineTest {
 protected:
  void TearDown() override { Time::SetTimeScale(1); }
};

// Spin gives no speed, so 99 degrees in one second is the component's default. Back starts at 10
// and turns the other way at 45, ending at -35; the angle is compared as it is, not wrapped into 0
// to 360.
TEST_F(AnimationHelpersTest, PowerUpTurnsAtItsSpeedOfGameTimeEitherWay) {
  Load(kHelpers);
  Seconds(1);
  EXPECT_NEAR(Find("Spin")->transform.localEulerAngles().z, 99, 0.01);
  EXPECT_NEAR(Find("Back")->transform.localEulerAngles().z, 10 - 45, 0.01);
  Time::SetTimeScale(0);
  Seconds(1);
  EXPECT_NEAR(Find("Spin")->transform.localEulerAngles().z, 99, 0.01) << "paused, it stands";
}

TEST_F(AnimationHelpersTest, StartLiftsTheParticlesAndHooksTheCanvasToTheMainCamera) {
  Load(kHelpers);
  // Still Default directly after the load: the layer changes with the first frame, so code that
  // reads it earlier sees the old name.
  EXPECT_EQ(Get<ParticleSystem>("Sparkles")->sortingLayerName, "Default");
  Frames(1);
  EXPECT_EQ(Get<ParticleSystem>("Sparkles")->sortingLayerName, "Foreground");
  EXPECT_EQ(Get<Canvas>("Canvas")->worldCamera.get(), Get<Camera>("Main Camera"));
  EXPECT_NE(Get<EventsListener>("Marker"), nullptr);
  EXPECT_FALSE(log_.Contains("AssignMeCamera")) << log_.Joined();
}

// Each object lacks a different thing: a particle reference, a Canvas beside the component, and a
// main camera in the scene. In the last case worldCamera has to stay null.
TEST_F(AnimationHelpersTest, MissingParticleCanvasOrCameraAreNamed) {
  Load(R"({"objects": [
    {"name": "Sparkles", "components": [{"type": "ParticleSortLayerScript"}]},
    {"name": "Plain", "components": [{"type": "AssignMeCamera"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "AssignMeCamera"}]}]})");
  Frames(1);
  EXPECT_TRUE(log_.Contains("ParticleSortLayerScript on 'Sparkles': no \"particle\" system"))
      << log_.Joined();
  EXPECT_TRUE(log_.Contains("AssignMeCamera on 'Plain': no canvas on its object"));
  EXPECT_TRUE(log_.Contains("AssignMeCamera on 'Canvas': the scene has no main camera"));
  EXPECT_EQ(Get<Canvas>("Canvas")->worldCamera.get(), nullptr);
}

}  // namespace
}  // namespace ht::test
