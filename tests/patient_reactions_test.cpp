// The patient's reactions: one face at a time with the delayed return to happy
// after pain, the faces' frame animations, blinking eyes (UI and world), the
// heart trace and the thermometer's climbing reading.
#include "gameplay/patient_reactions.h"

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "foundation/developer_keys.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "foundation/sound_controller.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "rect": {"size": [1920, 1080]}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Patient", "components": [{"type": "SetExpression", "happyGO": "Canvas/Patient/Happy",
       "normalGO": "Canvas/Patient/Normal", "painGO": "Canvas/Patient/Pain",
       "simpleGO": "Canvas/Patient/Simple", "painExtreme": "Canvas/Patient/PainExtreme"}],
     "children": [
      {"name": "Happy", "components": [{"type": "Image"},
        {"type": "CharacterExpressionAnim", "spriteLocation": "Art/Patients/Emma/happy"}]},
      {"name": "Normal", "active": false}, {"name": "Pain", "active": false},
      {"name": "Simple", "active": false}, {"name": "PainExtreme", "active": false},
      {"name": "Blink", "components": [{"type": "Image", "enabled": false},
                                       {"type": "EyeBlinkCanvas"}]}]},
    {"name": "Trace", "components": [{"type": "Image", "sprite": "Art/Devices/heart_monitor"},
                                     {"type": "HeartbeatAnimation"}]},
    {"name": "Thermometer", "active": false, "components": [{"type": "MachineOfThermometer",
       "txtValue": "Canvas/Label", "txtValueThermometer": "Canvas/Thermometer/Reading"}],
     "children": [{"name": "Reading", "components": [{"type": "Text", "text": "--"}]}]},
    {"name": "Label", "components": [{"type": "Text", "text": "--"}]}]},
  {"name": "Eyes", "components": [{"type": "SpriteRenderer"}, {"type": "SpriteRendererEyeBlink",
     "eyeFullOpenLocation": "Art/Patients/Emma/eyes_open",
     "eyeHalfOpenLocation": "Art/Patients/Emma/eyes_half",
     "eyeFullClosLocation": "Art/Patients/Emma/eyes_closed"}]}]})";

class PatientReactionsTest : public EngineTest {
 protected:
  void SetUp() override {
    Load(kScene);
    Frames(1);
    face = Get<SetExpression>("Canvas/Patient");
  }
  // The one face shown, or a list when the invariant is broken.
  std::string Shown() {
    std::string s;
    for (const char* f : {"Happy", "Normal", "Pain", "Simple", "PainExtreme"})
      if (Find(std::string("Canvas/Patient/") + f)->activeSelf())
        s += (s.empty() ? "" : "+") + std::string(f);
    return s;
  }
  // Samples `probe` after every frame for `frames` frames and returns the runs
  // of equal values as "value:frames".
  template <class F>
  std::vector<std::string> Runs(int frames, F probe) {
    std::vector<std::string> runs;
    std::string last;
    int count = 0;
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      std::string v = probe();
      if (count > 0 && v != last) {
        runs.push_back(last + ":" + std::to_string(count));
        count = 0;
      }
      last = v;
      ++count;
    }
    runs.push_back(last + ":" + std::to_string(count) + "+");
    return runs;
  }
  static std::string Tail(const Sprite& s) {
    const std::string& p = s.path();
    return p.substr(p.rfind('/') + 1);
  }

  SetExpression* face = nullptr;
};

TEST_F(PatientReactionsTest, PainTurnsHappyFourSecondsLaterWhateverFaceCameBetween) {
  struct Case {
    const char* name;
    void (*between)(SetExpression&);
    const char* shown;
  };
  const Case cases[] = {{"happy", [](SetExpression& e) { e.Happy(); }, "Happy"},
                        {"simple", [](SetExpression& e) { e.Simple(); }, "Simple"},
                        {"extreme", [](SetExpression& e) { e.PainExtreme(); }, "PainExtreme"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    face->Pain();
    EXPECT_EQ(Shown(), "Pain");
    Seconds(1);
    c.between(*face);
    EXPECT_EQ(Shown(), c.shown);
    Seconds(2.9);
    EXPECT_EQ(Shown(), c.shown);
    Seconds(0.15);
    EXPECT_EQ(Shown(), "Happy");
    Seconds(5);
    EXPECT_EQ(Shown(), "Happy");
  }
}

TEST_F(PatientReactionsTest, KeysQWERPickAFaceOnlyBehindTheDeveloperSwitch) {
  Input::PressKey(Key::E);
  Frames(1);
  EXPECT_EQ(Shown(), "Happy");
  DeveloperKeys::Set(true);
  struct Back {
    ~Back() { DeveloperKeys::Reset(); }
  } back;
  for (auto [key, shown] :
       {std::pair{Key::W, "Normal"}, {Key::R, "Simple"}, {Key::E, "Pain"}, {Key::Q, "Happy"}}) {
    Input::PressKey(key);
    Frames(1);
    EXPECT_EQ(Shown(), shown);
  }
}

TEST_F(PatientReactionsTest, AFacePlaysItsFramesUpAndBackAndStartsOverWhenShownAgain) {
  Image* img = Get<Image>("Canvas/Patient/Happy");
  auto frame = [&] { return Tail(img->sprite); };
  // Frames show 0.05 s (three frames); the last holds 1 s more, the first 2 s more.
  std::vector<std::string> expected;
  for (int n = 2; n <= 9; ++n) expected.push_back("happy" + std::to_string(n) + ":3");
  expected.push_back("happy10:66");
  for (int n = 9; n >= 2; --n) expected.push_back("happy" + std::to_string(n) + ":3");
  expected.push_back("happy1:126");
  expected.push_back("happy2:1+");
  // Frame 1 showed from the load on, through the set-up's frame.
  std::vector<std::string> runs = Runs(1 + 24 + 66 + 24 + 126 + 1, frame);
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs.front(), "happy1:1");
  runs.erase(runs.begin());
  EXPECT_EQ(Join(runs), Join(expected));

  // Hidden mid-animation and shown again, or the behaviour switched off and on:
  // one animation runs, from frame 1.
  for (bool wholeObject : {true, false}) {
    SCOPED_TRACE(wholeObject);
    Seconds(0.4);
    if (wholeObject) {
      face->Normal();
      Frames(1);
      face->Happy();
    } else {
      auto* anim = Get<CharacterExpressionAnim>("Canvas/Patient/Happy");
      anim->SetEnabled(false);
      Frames(1);
      anim->SetEnabled(true);
    }
    EXPECT_EQ(frame(), "happy1");
    std::vector<std::string> again = Runs(12, frame);
    EXPECT_EQ(Join(again), "happy1:2 happy2:3 happy3:3 happy4:3 happy5:1+");
  }
}

TEST_F(PatientReactionsTest, EyesBlinkForATenthThenRestOneOrTwoSecondsWithOneRoutineOnly) {
  Image* lids = Get<Image>("Canvas/Patient/Blink");
  auto state = [&] { return std::string(lids->enabled() ? "shut" : "open"); };
  auto check = [&](const std::vector<std::string>& runs) {
    // Whole runs only: the first and last may be cut by the sampling window.
    for (size_t i = 1; i + 1 < runs.size(); ++i) {
      SCOPED_TRACE(runs[i]);
      if (runs[i].starts_with("shut"))
        EXPECT_EQ(runs[i], "shut:6");
      else
        EXPECT_TRUE(runs[i] == "open:66" || runs[i] == "open:126");
    }
    EXPECT_GE(runs.size(), 6u);
  };
  check(Runs(600, state));
  // Deactivated and back: the blinking goes on, not twice over.
  GameObject* patient = Find("Canvas/Patient");
  patient->SetActive(false);
  Frames(1);
  patient->SetActive(true);
  check(Runs(600, state));

  // Alone in a scene, the eyes run exactly one routine, also after being
  // hidden and shown or switched off and on.
  Load(R"({"objects": [{"name": "Blink", "components": [{"type": "Image", "enabled": false},
                                                       {"type": "EyeBlinkCanvas"}]}]})");
  Frames(1);
  Scheduler& routines = engine_.scheduler();
  EXPECT_EQ(routines.Count(), 1u);
  Find("Blink")->SetActive(false);
  Frames(1);
  EXPECT_EQ(routines.Count(), 0u);
  Find("Blink")->SetActive(true);
  Frames(1);
  EXPECT_EQ(routines.Count(), 1u);
  Get<EyeBlinkCanvas>("Blink")->SetEnabled(false);
  Get<EyeBlinkCanvas>("Blink")->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(routines.Count(), 1u);
}

TEST_F(PatientReactionsTest, WorldEyesBlinkInBurstsOfOneOrTwo) {
  auto* eyes = Get<SpriteRendererEyeBlink>("Eyes");
  SpriteRenderer* sr = Get<SpriteRenderer>("Eyes");
  auto shown = [&] { return sr->sprite ? Tail(sr->sprite) : std::string("none"); };
  // Nothing for the first 2 s; then the burst's values are drawn.
  int frames = 1;
  while (shown() == "none" && frames < 200) {
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames / 60.0, 2.0, 0.03);
  EXPECT_GE(eyes->ran, 1);
  EXPECT_LE(eyes->ran, 3);
  EXPECT_GE(eyes->animExecution, 1);
  EXPECT_LE(eyes->animExecution, 2);
  // A burst of two, then a pause of 3 s.
  eyes->animExecution = 2;
  eyes->ran = 3;
  std::vector<std::string> runs = Runs(5 + 3 + 6 + 3 + 12 + 3 + 6 + 3 + 6 + 180 + 6 + 2, shown);
  EXPECT_EQ(Join(runs),
            "eyes_open:5 eyes_half:3 eyes_closed:6 eyes_half:3 eyes_open:12 eyes_half:3 "
            "eyes_closed:6 eyes_half:3 eyes_open:192 eyes_half:2+");
}

TEST_F(PatientReactionsTest, TheHeartTraceAlternatesEveryFifthOfASecond) {
  Image* trace = Get<Image>("Canvas/Trace");
  std::vector<std::string> runs = Runs(5 + 4 * 12 + 1, [&] { return Tail(trace->sprite); });
  EXPECT_EQ(Join(runs),
            "heart_monitor:5 heart-machine-4:12 heart-machine-5:12 heart-machine-4:12 "
            "heart-machine-5:12 heart-machine-4:1+");
}

class ThermometerTest : public PatientReactionsTest {
 protected:
  void SetUp() override {
    MyUtils::SetInt(MyConstants::SFX_KEY_SOUND, 1);
    ASSERT_NE(engine_.scenes().LoadSceneNow("SoundController"), nullptr);
    PatientReactionsTest::SetUp();
  }
};

TEST_F(ThermometerTest, TheReadingClimbsToItsTargetAndDecidesTheFace) {
  struct Case {
    int target;
    const char* face;
  };
  for (const Case& c : {Case{98, "Happy"}, Case{100, "Pain"}}) {
    SCOPED_TRACE(c.target);
    Load(kScene);  // a fresh display; the sound controller stays
    Frames(1);
    face = Get<SetExpression>("Canvas/Patient");
    face->Simple();
    GameObject* machine = Find("Canvas/Thermometer");
    machine->SetActive(true);
    Frames(1);
    auto* m = machine->GetComponent<MachineOfThermometer>();
    EXPECT_GE(m->random, 98);
    EXPECT_LE(m->random, 103);
    m->random = c.target;
    Text* reading = Get<Text>("Canvas/Thermometer/Reading");
    Text* label = Get<Text>("Canvas/Label");
    AudioSource* sound = SoundController::Instance()->playthermometerSound.get();
    EXPECT_EQ(reading->text, "--");  // until the first step
    EXPECT_TRUE(sound->isPlaying());
    Seconds(0.1);
    EXPECT_EQ(reading->text, "51");
    EXPECT_EQ(label->text, "51");
    // One degree per 0.1 s.
    Seconds(0.1 * (c.target - 51) - 0.05);
    EXPECT_EQ(m->value, c.target);
    EXPECT_EQ(reading->text, std::to_string(c.target - 1));
    Seconds(0.1);
    EXPECT_EQ(reading->text, std::to_string(c.target));
    EXPECT_EQ(label->text, std::to_string(c.target));
    EXPECT_EQ(Shown(), "Simple");
    // The display pops, then the sound stops and the face follows the reading.
    EXPECT_GT(machine->transform.localScale().x, 1.1f);
    Seconds(0.25);
    EXPECT_NEAR(machine->transform.localScale().x, 1, 1e-4);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(Shown(), c.face);
    EXPECT_EQ(m->value, c.target);
    Seconds(4.1);
    EXPECT_EQ(Shown(), "Happy");
  }
}

}  // namespace
}  // namespace ht::test
