// Finger and mouse events from the platform, through the pointer router to the
// game's one pointer: which finger owns it, fingers lifted outside the window,
// mouse and fingers mixed, and the screen fit at other shapes.
#include "engine/input.h"
#include "engine/pointer_router.h"
#include "engine/screen.h"
#include "engine/ui.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// Records the pointer events its object gets.
class TouchProbe : public Component, public PointerHandler {
 public:
  static std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
  }
  void OnPointerEvent(PointerEventType type, const PointerEventData&) override {
    static const char* names[] = {"Down", "Up",      "Click", "BeginDrag",
                                  "Drag", "EndDrag", "Enter", "Exit"};
    if (type != PointerEventType::PointerEnter && type != PointerEventType::PointerExit)
      Journal().push_back(names[int(type)]);
  }
};
HT_REGISTER(TouchProbe) {}

class TouchTest : public EngineTest {
 protected:
  void SetUp() override {
    TouchProbe::Journal().clear();
    // A 1920 x 1080 window (points and pixels alike) with a tool left of centre.
    router_.SetWindowSize(1920, 1080, 1920, 1080);
    Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Tool", "position": [-400, 0, 0], "rect": {"size": [200, 200]},
       "components": [{"type": "Image"}, {"type": "TouchProbe"}]}]}]})");
    Frames(1);
  }
  // x, y in window fractions (0..1, y down), as SDL gives fingers.
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event ev{};
    ev.type = type;
    ev.tfinger.fingerId = id;
    ev.tfinger.x = x, ev.tfinger.y = y;
    router_.Handle(ev);
    Frames(1);
  }
  void Mouse(Uint32 type, int x, int y, bool fromTouch = false) {
    SDL_Event ev{};
    ev.type = type;
    if (type == SDL_MOUSEMOTION) {
      ev.motion.x = x, ev.motion.y = y;
      ev.motion.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
    } else {
      ev.button.x = x, ev.button.y = y, ev.button.button = SDL_BUTTON_LEFT;
      ev.button.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
    }
    router_.Handle(ev);
    Frames(1);
  }
  std::vector<std::string> Take() {
    std::vector<std::string> j;
    j.swap(TouchProbe::Journal());
    return j;
  }
  using V = std::vector<std::string>;
  // The tool's centre (-400, 0) as a window fraction.
  static constexpr float kToolX = 560.0f / 1920, kMidY = 0.5f;
  PointerRouter router_;
};

TEST_F(TouchTest, TheFirstFingerOwnsThePointerAndASecondOneIsIgnored) {
  Finger(SDL_FINGERDOWN, 1, kToolX, kMidY);
  Finger(SDL_FINGERDOWN, 2, 0.9f, 0.1f);  // a second finger lands elsewhere
  Finger(SDL_FINGERMOTION, 2, 0.95f, 0.2f);
  EXPECT_NEAR(Input::mousePosition().x, 560, 0.5) << "the tool does not jump to finger 2";
  Finger(SDL_FINGERMOTION, 1, kToolX + 0.1f, kMidY);
  Finger(SDL_FINGERUP, 2, 0.95f, 0.2f);
  EXPECT_TRUE(Input::GetMouseButton(0)) << "finger 2 lifting does not end finger 1's press";
  Finger(SDL_FINGERUP, 1, kToolX + 0.1f, kMidY);
  EXPECT_EQ(Take(), (V{"Down", "BeginDrag", "Drag", "Up", "EndDrag"}));
  // A finger already down when the owner lifted stays ignored; a new one taps.
  Finger(SDL_FINGERDOWN, 3, 0.9f, 0.9f);
  Finger(SDL_FINGERDOWN, 4, kToolX, kMidY);
  Finger(SDL_FINGERUP, 3, 0.9f, 0.9f);
  EXPECT_EQ(Take(), V{});
}

TEST_F(TouchTest, AFingerLiftedOutsideTheWindowEndsItsDrag) {
  Finger(SDL_FINGERDOWN, 7, kToolX, kMidY);
  Finger(SDL_FINGERMOTION, 7, -0.1f, kMidY);
  Finger(SDL_FINGERUP, 7, -0.2f, 1.3f);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Take(), (V{"Down", "BeginDrag", "Drag", "Up", "EndDrag"}));
  EXPECT_LT(Input::pointer().releasePosition.x, 0);
  EXPECT_LT(Input::pointer().releasePosition.y, 0);
}

TEST_F(TouchTest, MouseAndFingerNeverShareAPressAndTouchMadeMouseEventsAreDropped) {
  Mouse(SDL_MOUSEBUTTONDOWN, 560, 540);
  Finger(SDL_FINGERDOWN, 1, 0.9f, 0.9f);  // the mouse has the press
  Finger(SDL_FINGERMOTION, 1, 0.95f, 0.9f);
  Mouse(SDL_MOUSEBUTTONUP, 560, 540);
  EXPECT_EQ(Take(), (V{"Down", "Up", "Click"}));
  Finger(SDL_FINGERUP, 1, 0.95f, 0.9f);
  // A tap by finger, with the copies SDL makes of it as mouse events.
  Finger(SDL_FINGERDOWN, 2, kToolX, kMidY);
  Mouse(SDL_MOUSEBUTTONDOWN, 1800, 100, /*fromTouch=*/true);
  Mouse(SDL_MOUSEMOTION, 1800, 100, true);
  Mouse(SDL_MOUSEBUTTONDOWN, 1800, 100);  // the real mouse waits for the finger
  Finger(SDL_FINGERUP, 2, kToolX, kMidY);
  EXPECT_EQ(Take(), (V{"Down", "Up", "Click"}));
}

TEST_F(TouchTest, APressThatStartsOnNothingDragsNothingItPassesOver) {
  Finger(SDL_FINGERDOWN, 1, 0.1f, kMidY);
  for (float x = 0.1f; x <= 0.6f; x += 0.05f) Finger(SDL_FINGERMOTION, 1, x, kMidY);
  Finger(SDL_FINGERUP, 1, kToolX, kMidY);
  EXPECT_EQ(Take(), V{});
}

TEST_F(TouchTest, FingersMapThroughTheScreenFitAtEveryShape) {
  // A 21:9 window on a high-DPI screen: 1280 x 540 points, 2560 x 1080 pixels.
  router_.SetWindowSize(1280, 540, 2560, 1080);
  Screen::SetSize(2560, 1080);
  Finger(SDL_FINGERDOWN, 1, 0, 0.5f);
  EXPECT_NEAR(Input::mousePosition().x, -320, 0.5) << "the left edge lies past the reference area";
  EXPECT_NEAR(Input::mousePosition().y, 540, 0.5);
  Finger(SDL_FINGERUP, 1, 0, 0.5f);
  Mouse(SDL_MOUSEMOTION, 1280, 0);
  EXPECT_NEAR(Input::mousePosition().x, 2240, 0.5);
  EXPECT_NEAR(Input::mousePosition().y, 1080, 0.5);
  // 4:3: the top edge is 180 above the reference area's.
  router_.SetWindowSize(2048, 1536, 2048, 1536);
  Finger(SDL_FINGERDOWN, 2, 0.5f, 0);
  EXPECT_NEAR(Input::mousePosition().y, 1260, 0.5);
  Finger(SDL_FINGERUP, 2, 0.5f, 0);
}

}  // namespace
}  // namespace ht::test
