// The four check-up tools on the real check-up scene: what each does from its
// contact to passing the turn, the pump's presses and the needle, the faces and
// the devices.
#include "gameplay/tools/checkup_tools.h"

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "foundation/sound_controller.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// Drives the four check-up tools through the loaded scene with a pretend finger and stepped time,
// then compares faces, pictures, sounds and devices with what a player would meet. A test fetches
// its tool, DragOnto gives it the turn and carries it to contact, and from there the test just
// lets time pass. The manager's processedTool is the shared turn counter: it opens a tool's gate
// and moves on when that tool is home. The sound controller has to be loaded before the check-up
// scene, because StartCheckup picks up its instance.
constexpr const char* kTray = "Canvas/ToolBar/Tray/";
constexpr const char* kFaces = "Canvas/Patients/Character1/";

class CheckupToolsTest : public EngineTest {
 protected:
  void SetUp() override {
    // Stored before either scene loads, so whatever reads these settings while starting up already
    // finds 1.
    MyUtils::SetInt(MyConstants::SFX_KEY_SOUND, 1);
    MyUtils::SetInt(MyConstants::SELECTED_CHARACTER, 1);
    ASSERT_NE(engine_.scenes().LoadSceneNow("SoundController"), nullptr);
    StartCheckup();
  }
  // A fresh check-up; the sound controller lives on.
  void StartCheckup() {
    ASSERT_NE(engine_.scenes().LoadSceneNow("GameplayCommon"), nullptr);
    Frames(1);
    manager = engine_.FindObjectOfType<GameplayCommonManager>();
    sounds = SoundController::Instance();
    // Every tool has looked the patient's face up again.
    Seconds(3.1);
  }
  template <class T>
  T* Tool(const char* name) {
    // Finds a tool by its place in the tray, so call it before the drag: from contact until the
    // glide home the tool hangs under Moveable and this path no longer leads to it.
    return Get<T>(std::string(kTray) + name);
  }
  // Drags the tool at its turn from where it rests onto its target, as a finger
  // would, and lifts the finger.
  template <class T>
  void DragOnto(T* tool, std::string_view target) {
    // Handing over the turn directly lets a test start with any tool without playing the earlier
    // ones. The mask's value is 1, and the counter reads 2 once it is done.
    manager->processedTool = T::kDef.gateValue;
    PointAt(tool->transform().position());
    tool->ObjectBeginDrag();
    ASSERT_TRUE(tool->isBegin);
    PointAt(Find(target)->transform.position());
    tool->ObjectDrag();
    Frames(2);
    // A tool locks itself at contact, so canMove turning false is the sign that the target was
    // hit. The two frames before it give the collision time to be noticed.
    ASSERT_FALSE(tool->canMove) << "no contact with " << target;
    tool->ObjectPointerUp();
  }
  void PointAt(Vec3 canvas) {
    // Canvas positions count from the middle and the pointer from a corner, hence half of 1920 by
    // 1080 is added: canvas (0, 0) becomes pointer (960, 540).
    Input::SetPointer({canvas.x + 960, canvas.y + 540}, true);
    Frames(1);
  }
  // Joins the names of the active faces with "+", so comparing with a single name also proves that
  // no other listed face is showing. Happy and Pain together would give "Happy+Pain".
  std::string Face() {
    std::string s;
    for (const char* f : {"Happy", "Normal", "Pain", "Simple", "PainExtreme"})
      if (Find(std::string(kFaces) + f)->activeSelf()) s += (s.empty() ? "" : "+") + std::string(f);
    return s;
  }
  bool Active(std::string_view path) { return Find(path)->activeInHierarchy(); }
  // Keeps what follows the last slash: "Gameplay/Tray/3-1" gives "3-1". Without a slash, npos + 1
  // wraps to 0 and the whole path comes back.
  static std::string Tail(const Image* img) {
    const std::string& p = img->sprite.path();
    return p.substr(p.rfind('/') + 1);
  }

  GameplayCommonManager* manager = nullptr;
  SoundController* sounds = nullptr;
};

TEST_F(CheckupToolsTest, TheMaskGivesOxygenForFourSecondsThenSparklesAndPassesTheTurn) {
  auto* mask = Tool<OxygenMaskTool>("OxygenMaskTool");
  // Without the patient's face the mask does not come out of its tray.
  Ref<SetExpression> face = mask->_setExpression;
  mask->_setExpression = nullptr;
  mask->ObjectBeginDrag();
  EXPECT_FALSE(mask->isBegin);
  // The face must be back before DragOnto, whose isBegin check would fail without it.
  mask->_setExpression = face;

  DragOnto(mask, "Canvas/Targets/Nose");
  EXPECT_EQ(Face(), "Simple");
  EXPECT_TRUE(Active("Canvas/OxygenParticle"));
  EXPECT_EQ(mask->gameObject()->parent()->name, "Moveable");
  EXPECT_FALSE(sounds->_oxygenMask->isPlaying());  // after the pop
  Seconds(0.3);
  EXPECT_TRUE(sounds->_oxygenMask->isPlaying());
  // With the 0.3 s above this makes 4.2 s, still too early; 0.1 s later the sparkles are on. The
  // four seconds therefore run from the end of the pop, not from contact.
  Seconds(3.9);
  EXPECT_FALSE(Active("Canvas/Finish/OxygenMask"));
  Seconds(0.1);
  EXPECT_TRUE(Active("Canvas/Finish/OxygenMask"));
  Seconds(2);
  EXPECT_FALSE(Active("Canvas/Finish/OxygenMask"));
  EXPECT_FALSE(Active("Canvas/OxygenParticle"));
  EXPECT_FALSE(sounds->_oxygenMask->isPlaying());
  EXPECT_TRUE(sounds->_doneEffect->isPlaying());
  // The sparkles are over but the turn has not passed yet: it passes once the tool has glided
  // home, within the next 0.25 s.
  EXPECT_EQ(manager->processedTool, 1);
  Seconds(0.25);
  EXPECT_EQ(manager->processedTool, 2);
  EXPECT_EQ(Face(), "Happy");
  EXPECT_EQ(mask->gameObject()->parent()->name, "Tray");
  EXPECT_NEAR(mask->transform().localPosition().x, mask->stationartyPos.x, 1e-3);
  EXPECT_EQ(Tail(mask->imgOfTool.get()), "tray-oxygen");
  EXPECT_FALSE(mask->_tweenScaleOfTool->enabled());
  EXPECT_TRUE(Tool<TemperatureTool>("TemperatureTool")->_tweenScaleOfTool->enabled());
}

TEST_F(CheckupToolsTest, TheThermometerAlwaysEndsHappyWhateverItRead) {
  struct Case {
    int reading;
    const char* faceAfterReading;
  };
  for (const Case& c : {Case{98, "Happy"}, Case{103, "Pain"}}) {
    SCOPED_TRACE(c.reading);
    StartCheckup();
    auto* thermo = Tool<TemperatureTool>("TemperatureTool");
    DragOnto(thermo, "Canvas/Targets/MouthCorner");
    EXPECT_EQ(Face(), "Simple");
    EXPECT_TRUE(Active("Canvas/Hints/TemperatureValue"));
    Frames(1);
    auto* display = Get<MachineOfThermometer>("Canvas/Devices/TemperatureMachine");
    ASSERT_NE(display, nullptr);
    // Replaces the display's own number one frame after contact, so the test knows where the count
    // will stop.
    display->random = c.reading;
    EXPECT_TRUE(sounds->playthermometerSound->isPlaying());
    // The count climbs from 50 by one every 0.1 s: 98 takes 4.8 s and 103 takes 5.3 s. The extra
    // 0.4 s covers the pop and a margin.
    Seconds(0.1 * (c.reading - 50) + 0.4);
    EXPECT_EQ(Face(), c.faceAfterReading);
    EXPECT_FALSE(sounds->playthermometerSound->isPlaying());
    // 7 s after the pop the sparkles, 2 s later the glide home.
    Seconds(9.5 - (0.1 * (c.reading - 50) + 0.4));
    // Both readings are checked 9.5 s in, as the wait above subtracts the time already spent: 4.3
    // s are left for 98 and 3.8 s for 103.
    EXPECT_EQ(manager->processedTool, 3);
    EXPECT_EQ(Face(), "Happy");
    EXPECT_FALSE(Active("Canvas/Hints/TemperatureValue"));
    // The display slides to its parking place and stays.
    Seconds(1.05);
    EXPECT_TRUE(Active("Canvas/Devices/TemperatureMachine"));
    Vec3 parked = display->transform().localPosition();
    EXPECT_NEAR(parked.x, -771, 1e-3);
    EXPECT_NEAR(parked.y, -53, 1e-3);
    EXPECT_EQ(Get<Text>("Canvas/Devices/TemperatureMachine/Reading")->text,
              std::to_string(c.reading));
  }
}

TEST_F(CheckupToolsTest, TheHeartMonitorBeatsTwentyTimesThenThePatientFeelsIt) {
  auto* heart = Tool<HeartTool>("HeartTool");
  DragOnto(heart, "Canvas/Targets/Chest");
  EXPECT_EQ(Face(), "PainExtreme");
  EXPECT_TRUE(Active("Canvas/Devices/HeartMachine"));
  EXPECT_TRUE(sounds->_heartbeat->isPlaying());
  // The first beat shows at contact; the face changes after the last one.
  std::string last = Tail(heart->imgOfTool.get());
  int beats = last == "heart-machine-1" ? 1 : 0;
  int frames = 0;
  // The cap of 300 frames, 5 s, ends the loop if the face never changes.
  for (; Face() == "PainExtreme" && frames < 5 * 60; ++frames) {
    Frames(1);
    std::string now = Tail(heart->imgOfTool.get());
    // Counts changes to the first picture, so a beat that stays up for several frames still counts
    // once.
    if (now != last && now == "heart-machine-1") ++beats;
    last = now;
  }
  EXPECT_EQ(beats, HeartTool::kBeats);
  // Twenty beats in 4 s make 0.2 s a beat; the tolerance is three frames.
  EXPECT_NEAR(frames / 60.0, 4.0, 0.05);
  EXPECT_EQ(last, "heart-machine-2");
  std::string felt = Face();
  EXPECT_TRUE(felt == "Pain" || felt == "Happy") << felt;
  EXPECT_FALSE(sounds->_heartbeat->isPlaying());
  EXPECT_TRUE(Active("Canvas/Finish/Heart"));
  Seconds(2.25);
  EXPECT_EQ(manager->processedTool, 4);
  EXPECT_FALSE(Active("Canvas/Devices/HeartMachine"));
  EXPECT_EQ(Tail(heart->imgOfTool.get()), "tray-heart-machine");
}

TEST_F(CheckupToolsTest, TenPumpsKeepTheCuffOnTheEleventhFinishes) {
  auto* pump = Tool<StethoTool>("StethoTool");
  GameObject* needle = Find("Canvas/Devices/StethoMachine/Needle");
  DragOnto(pump, "Canvas/Targets/UpperArm");
  EXPECT_TRUE(pump->isCollided);
  EXPECT_EQ(Face(), "Simple");
  EXPECT_TRUE(Active("Canvas/Devices/StethoMachine"));
  // Lifting the finger that brought the cuff is no pump.
  EXPECT_EQ(pump->pressCount, 0);
  EXPECT_NEAR(needle->transform.localEulerAngles().z, -180, 1e-3);
  for (int press = 1; press <= 11; ++press) {
    SCOPED_TRACE(press);
    pump->ObjectPointerDown();
    EXPECT_EQ(Tail(pump->imgOfTool.get()), "bp-1");
    EXPECT_TRUE(sounds->_BPcheckSound->isPlaying());
    Frames(1);
    pump->ObjectPointerUp();
    EXPECT_EQ(Tail(pump->imgOfTool.get()), "bp");
    EXPECT_EQ(pump->pressCount, press);
    // The tenth press leaves the tool unfinished and the eleventh sets the flag.
    EXPECT_EQ(pump->toolProcessed, press == 11);
    EXPECT_EQ(pump->gameObject()->parent()->name, "Moveable");
    Seconds(0.45);
    // The first press takes the needle to -183 and each further one 10 degrees on, so the eleventh
    // ends at -283. The 0.45 s wait lets it settle before it is read.
    EXPECT_NEAR(needle->transform.localEulerAngles().z, -183 - 10 * (press - 1), 1e-3);
  }
  // After the finish begins, presses do nothing.
  pump->ObjectPointerDown();
  pump->ObjectPointerUp();
  EXPECT_EQ(pump->pressCount, 11);
  EXPECT_TRUE(Active("Canvas/Finish/Stetho"));
  // The loop already waited 0.45 s after the eleventh press, so this brings the time since that
  // press to 3.25 s.
  Seconds(3.25 - 0.45);
  EXPECT_EQ(manager->processedTool, 5);
  EXPECT_EQ(pump->gameObject()->parent()->name, "Tray");
  std::string felt = Face();
  EXPECT_TRUE(felt == "Pain" || felt == "Happy") << felt;
  Seconds(1.05);
  Vec3 parked = Find("Canvas/Devices/StethoMachine")->transform.localPosition();
  EXPECT_NEAR(parked.x, -900, 1e-3);
  EXPECT_NEAR(parked.y, 322, 1e-3);
  EXPECT_NE(engine_.scenes().GetSceneByName("FinalPopup"), nullptr);
}

TEST_F(CheckupToolsTest, APressOnThePumpBeforeItsContactIsAnEarlyRelease) {
  auto* pump = Tool<StethoTool>("StethoTool");
  // The turn is set by hand, since DragOnto would bring the cuff to its contact.
  manager->processedTool = 4;
  PointAt(pump->transform().position());
  pump->ObjectPointerDown();
  pump->ObjectBeginDrag();
  PointAt({0, 0, 0});
  pump->ObjectDrag();
  pump->ObjectPointerUp();
  EXPECT_EQ(pump->pressCount, 0);
  EXPECT_FALSE(sounds->_BPcheckSound->isPlaying());
  Seconds(0.45);
  EXPECT_NEAR(pump->transform().localPosition().x, pump->stationartyPos.x, 1e-3);
  EXPECT_NEAR(pump->transform().localPosition().y, pump->stationartyPos.y, 1e-3);
  EXPECT_TRUE(pump->canMove);
}

}  // namespace
}  // namespace ht::test
