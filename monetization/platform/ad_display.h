// Test ads as the player sees them: banners are strips of their real size at
// their position code, full-screen ads a clearly marked overlay above every
// canvas that names the network, format and placement and offers a close
// button after a set time (headless, the ad closes itself then).
//
// While a full-screen ad is up the game is held the way a phone holds it: the
// overlay takes every touch, the global time scale is 0 (restored on close
// unless something else changed it meanwhile), and the application hears that
// it lost focus and, after the close, that it has it again.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"
#include "monetization/platform/clients.h"

namespace ht {
class GameObject;
class Text;
}  // namespace ht

namespace ht::services {

// Reference pixels per density-independent pixel: a 1080-pixel-high landscape
// phone screen of 411 dp.
constexpr float kReferencePerDp = 2.625f;
// The shown screen's size in dp (see engine/screen.h): a 4:3 tablet is taller
// and a 21:9 phone wider than the 16:9 reference.
int ScreenWidthDp();
int ScreenHeightDp();
// The anchored adaptive banner height for a full-width banner in this orientation.
int AdaptiveBannerHeightDp();

// Where a banner of `w` x `h` reference pixels goes for a position code: the
// point of the shown screen it is anchored to (0..1, (0, 0) bottom-left) and its
// centre's offset from there, so a top banner meets the top edge of a 4:3
// screen as it does a 16:9 one, and follows the window when it is resized.
struct BannerPlace {
  Vec2 anchor{0.5f, 0.5f};
  Vec2 offset{0, 0};
};
BannerPlace PlaceBanner(PositionCodes codes, int position, float w, float h);

class AdDisplay {
 public:
  AdDisplay();
  ~AdDisplay();

  void ShowBanner(AdId id, const std::string& network, AdUnitFormat format,
                  const BannerLayout& layout, PositionCodes codes);
  void Remove(AdId id);
  // `closed` runs (from Tick) when the player closes the ad or, headless, when
  // `closeAfter` seconds of unscaled time have passed.
  //
  // A rewarded format runs `closeAfter` seconds with a countdown to its reward;
  // its close button is there from the first second, and closing before the
  // countdown is over skips the reward (ranToEnd() is false in `closed`).
  // Headless, `skip` closes it halfway, else at its end.
  void ShowFullScreen(AdId id, const std::string& network, AdUnitFormat format,
                      const std::string& placement, double closeAfter, std::function<void()> closed,
                      bool skip = false);
  // Whether the full-screen ad that closed last had run its whole length.
  bool ranToEnd() const { return ranToEnd_; }
  bool fullScreenShowing() const { return full_.id != 0; }
  AdId fullScreenId() const { return full_.id; }
  // Closes the full-screen ad now (its close button).
  void CloseFullScreen();
  // Once a frame, outside any behaviour's Update (focus is sent from here).
  void Tick(double unscaledNow);
  // Banners on screen, for checks.
  int bannersShown() const { return int(banners_.size()); }
  // How far down from the top edge the banners shown there reach, in reference
  // pixels (0 without one). The screen's UI anchored to the top edge of its
  // canvases is kept below it, so that a banner never hides a pause, home or
  // settings button, nor takes the taps meant for it.
  float topBand() const;

 private:
  GameObject* Root();
  // Moves the top-anchored UI of the active scene's canvases by the change of
  // topBand() since the last call, and the UI of a scene loaded since by all of it.
  void ClearTopBand();
  struct Shown {
    AdId id = 0;
    Ref<GameObject> object;
    float band = 0;  // reference pixels it covers from the top edge
  };
  struct Full {
    AdId id = 0;
    Ref<GameObject> object;
    Ref<GameObject> closeButton;
    double shownAt = -1;
    double closeAfter = 0;
    double ran = 0;  // seconds on screen at the last tick
    bool rewarded = false;
    bool skip = false;
    int shownCount = -1;  // the countdown's last shown second
    Ref<Text> countdown;
    float savedTimeScale = 1;
    std::function<void()> closed;
  };
  Ref<GameObject> root_;
  std::vector<Shown> banners_;
  Full full_;
  bool closeRequested_ = false;
  bool ranToEnd_ = false;
  int focusToSend_ = 0;  // -1 lost, +1 gained
  // The scene whose UI was last moved clear of the top band, one of its canvases
  // (a scene loaded at the same address is told apart by this one being gone),
  // and the band its UI stands clear of now.
  const void* clearedScene_ = nullptr;
  Ref<GameObject> clearedCanvas_;
  float clearedBand_ = 0;
};

}  // namespace ht::services
