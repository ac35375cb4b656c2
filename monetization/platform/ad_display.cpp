#include "monetization/platform/ad_display.h"

#include <algorithm>
#include <cmath>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/screen.h"
#include "engine/ui.h"
#include "monetization/kids_profile.h"

namespace ht::services {
namespace {

// Above every canvas a scene may bring.
constexpr int kAdSortingOrder = 32000;
const Color kBannerColor{0.16f, 0.55f, 0.30f, 1};
const Color kBigBannerColor{0.12f, 0.42f, 0.62f, 1};
const Color kBlack{0, 0, 0, 1};
const Color kFullScreenColor{0.08f, 0.08f, 0.12f, 0.96f};
const Color kMarkColor{1, 0.82f, 0.15f, 1};
const Color kWhite{1, 1, 1, 1};

GameObject* Rect(GameObject* parent, const std::string& name, Vec2 size, Vec2 at) {
  GameObject* g = parent->CreateChild(name);
  g->transform.SetSize(size);
  g->transform.SetAnchoredPosition(at);
  return g;
}

// With raycast true the image takes the touches over it, as the strips, the overlay panel and the
// close button do. Labels never take them, so a tap on the X reaches the button beneath it.
Image* Fill(GameObject* g, Color c, bool raycast) {
  Image* img = g->AddComponent<Image>();
  img->color = c;
  img->raycastTarget = raycast;
  return img;
}

Text* Label(GameObject* parent, const std::string& name, Vec2 size, Vec2 at,
            const std::string& text, int fontSize, Color c) {
  GameObject* g = Rect(parent, name, size, at);
  Text* t = g->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->alignment = TextAnchor::MiddleCenter;
  t->color = c;
  t->raycastTarget = false;
  return t;
}

// -1, 0, 1 across and up for a position code.
void Corner(PositionCodes codes, int position, int& hx, int& vy) {
  // The row is the network's position code and the pair its horizontal and vertical side. The two
  // numberings differ: code 0 is top centre for AdMob but top left for MAX. A code outside its
  // table leaves 0, 0, the centre.
  static constexpr int kAdmob[7][2] = {{0, 1}, {0, -1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}, {0, 0}};
  static constexpr int kMax[9][2] = {{-1, 1}, {0, 1},   {1, 1},  {0, 0}, {-1, 0},
                                     {1, 0},  {-1, -1}, {0, -1}, {1, -1}};
  hx = 0, vy = 0;
  if (codes == PositionCodes::AdMob && position >= 0 && position < 7) {
    hx = kAdmob[position][0], vy = kAdmob[position][1];
  } else if (codes == PositionCodes::Max && position >= 0 && position < 9) {
    hx = kMax[position][0], vy = kMax[position][1];
  }
}

}  // namespace

// The shown screen, which is wider or taller than the reference one on most shapes.
int ScreenWidthDp() {
  return int(std::lround(Screen::viewSize().x / kReferencePerDp));
}
int ScreenHeightDp() {
  return int(std::lround(Screen::viewSize().y / kReferencePerDp));
}
// A 411 dp high screen gives 61.65, rounded to 62 dp.
int AdaptiveBannerHeightDp() {
  // Anchored adaptive banners take about 15 % of the screen's height, 50 to 90 dp.
  return std::clamp(int(std::lround(ScreenHeightDp() * 0.15)), 50, 90);
}

// The offset pulls the centre inwards by half the banner's size, so its edge meets the screen's.
// AdMob code 0 with 840 x 131.25 pixels gives anchor (0.5, 1) and offset (0, -65.625).
BannerPlace PlaceBanner(PositionCodes codes, int position, float w, float h) {
  int hx = 0, vy = 0;
  Corner(codes, position, hx, vy);
  return {{0.5f + hx * 0.5f, 0.5f + vy * 0.5f}, {-hx * w / 2.0f, -vy * h / 2.0f}};
}

AdDisplay::AdDisplay() = default;

// The engine may already be gone at shutdown, hence TryGet before anything is destroyed.
AdDisplay::~AdDisplay() {
  if (Engine::TryGet())
    if (GameObject* r = root_.get()) Engine::Get().Destroy(r);
}

GameObject* AdDisplay::Root() {
  // Created on first use, and again if the old root has been destroyed. Living in the persistent
  // scene, it outlasts scene changes.
  if (GameObject* r = root_.get()) return r;
  Engine& e = Engine::Get();
  GameObject* r = e.scenes().persistentScene().CreateRoot("ServicesAds");
  r->transform.SetSize({float(kReferenceWidth), float(kReferenceHeight)});
  r->AddComponent<Canvas>()->sortingOrder = kAdSortingOrder;
  root_ = r;
  return r;
}

void AdDisplay::ShowBanner(AdId id, const std::string& network, AdUnitFormat format,
                           const BannerLayout& layout, PositionCodes codes) {
  // Showing an id again replaces its old strip instead of stacking a second one.
  Remove(id);
  bool big = format == AdUnitFormat::MedRect;
  float w = layout.widthDp * kReferencePerDp, h = layout.heightDp * kReferencePerDp;
  BannerPlace at = PlaceBanner(codes, layout.position, w, h);
  GameObject* strip =
      Rect(Root(), "TestAd " + network + " " + AdUnitFormatKey(format) + " " + std::to_string(id),
           {w, h}, at.offset);
  strip->transform.EnsureRect().anchor = at.anchor;
  strip->transform.EnsureRect().anchored = true;
  Fill(strip, layout.blackBackground ? kBlack : (big ? kBigBannerColor : kBannerColor), true);
  std::string size = std::to_string(layout.widthDp) + "x" + std::to_string(layout.heightDp);
  std::string what = std::string("TEST AD  ") + network + "  " + (big ? "big banner " : "banner ") +
                     size + (layout.adaptive ? " adaptive" : "") +
                     (layout.collapsible.empty() ? "" : " collapsible " + layout.collapsible);
  // A 50 dp strip is 131.25 pixels high and gets a font of about 42; a 90 dp one would get 75 and
  // is held at 44.
  int font = int(std::clamp(h * 0.32f, 18.0f, 44.0f));
  Label(strip, "Label", {w - 16, h - 8}, {0, 0}, what, font, kWhite);
  // A strip flush with the top edge covers its height of the screen's top.
  const float band = at.anchor.y >= 1 ? h : 0;
  banners_.push_back({id, Ref<GameObject>(strip), band});
  // A full-screen ad covers everything, a banner that arrives while it shows
  // included: above it, the banner would hide (and take the taps of) its close
  // button, and nobody could leave the ad.
  if (GameObject* full = full_.object.get()) full->SetAsLastSibling();
}

void AdDisplay::Remove(AdId id) {
  for (size_t i = 0; i < banners_.size(); ++i)
    if (banners_[i].id == id) {
      if (GameObject* g = banners_[i].object.get()) Engine::Get().Destroy(g);
      banners_.erase(banners_.begin() + long(i));
      return;
    }
  // Dropping the callback first means that a removed ad never reports itself closed, though the
  // time scale and focus are still given back.
  if (full_.id == id && id != 0) {
    full_.closed = nullptr;
    CloseFullScreen();
  }
}

void AdDisplay::ShowFullScreen(AdId id, const std::string& network, AdUnitFormat format,
                               const std::string& placement, double closeAfter,
                               std::function<void()> closed, bool skip) {
  // The earlier ad must close before the time scale is saved below; otherwise the saved value
  // would be its 0 and the game would stay frozen afterwards.
  if (full_.id) CloseFullScreen();
  Engine& e = Engine::Get();
  // The whole shown screen, whatever its shape, with the close button in its corner.
  GameObject* panel = Rect(Root(), "TestAd " + network + " " + AdUnitFormatKey(format),
                           {float(kReferenceWidth), float(kReferenceHeight)}, {0, 0});
  panel->transform.EnsureRect().stretch = true;
  Transform::LayOutStretched(Root());
  Fill(panel, kFullScreenColor, true);
  GameObject* band = Rect(panel, "Mark", {float(kMaxViewWidth), 150}, {0, 330});
  Fill(band, kMarkColor, false);
  Label(band, "Text", {1800, 140}, {0, 0}, "TEST AD", 110, kBlack);
  static constexpr const char* kNames[] = {"Banner",       "Big banner", "App-open ad",
                                           "Interstitial", "Rewarded",   "Rewarded interstitial"};
  Label(panel, "Network", {1600, 90}, {0, 120}, network, 80, kWhite);
  // Indexed by the format's numeric value, so the names must keep the order of the enum.
  Label(panel, "Format", {1600, 80}, {0, 10}, kNames[int(format)], 64, kWhite);
  Label(panel, "Placement", {1600, 70}, {0, -90},
        "placement: " + (placement.empty() ? std::string("none") : placement), 48, kWhite);
  // The centre sits 110 pixels in from the top right corner, which leaves a 35 pixel margin around
  // the 150 pixel button.
  GameObject* close = Rect(panel, "CloseButton", {150, 150}, {-110, -110});
  close->transform.EnsureRect().anchor = {1, 1};
  close->transform.EnsureRect().anchored = true;
  Fill(close, kWhite, true);
  Label(close, "X", {150, 150}, {0, 0}, "X", 96, kBlack);
  // The tap only sets a flag. Tick does the closing, so the button is not destroyed inside its own
  // click handler.
  close->AddComponent<Button>()->onClick.AddListener([this] { closeRequested_ = true; });
  close->SetActive(false);
  const bool rewarded =
      format == AdUnitFormat::Rewarded || format == AdUnitFormat::RewardedInterstitial;
  if (rewarded)
    full_.countdown = Label(panel, "Countdown", {1600, 90}, {0, -230}, "", 72, kMarkColor);
  full_.rewarded = rewarded;
  full_.skip = skip;
  full_.shownCount = -1;
  full_.id = id;
  full_.object = panel;
  full_.closeButton = close;
  full_.shownAt = -1;  // stamped at the next tick
  // A children's build: whatever the network asks, closeable within 5 s.
  full_.closeAfter = KidsProfile::Current().CloseAfter(float(closeAfter));
  full_.closed = std::move(closed);
  full_.savedTimeScale = e.timeScale();
  e.SetTimeScale(0);
  // Queued for the next Tick, and it replaces a pending focus gain from an ad closed just above.
  focusToSend_ = -1;
}

void AdDisplay::CloseFullScreen() {
  if (!full_.id) return;
  Engine& e = Engine::Get();
  if (GameObject* g = full_.object.get()) e.Destroy(g);
  // Something else (a pause popup) may own the time scale by now.
  if (e.timeScale() == 0) e.SetTimeScale(full_.savedTimeScale);
  // The callback is moved out and run last, after the state is reset, so it can show another ad
  // without that one being wiped here.
  auto closed = std::move(full_.closed);
  // An ad closed before its first tick has no start time and counts as not run to its end.
  ranToEnd_ = full_.shownAt >= 0 && full_.ran >= full_.closeAfter - 1e-6;
  full_ = {};
  closeRequested_ = false;
  focusToSend_ = 1;
  if (closed) closed();
}

// Takes the deepest strip rather than a sum, and skips strips whose object is gone.
float AdDisplay::topBand() const {
  float band = 0;
  for (const Shown& b : banners_)
    if (b.object.get()) band = std::max(band, b.band);
  return band;
}

namespace {
// Moves by `dy` the UI anchored to the top edge below `node`, looking through the
// layers that stretch over the whole canvas (a popup's own corners stay on it).
void MoveTopAnchored(GameObject* node, float dy) {
  // A moved node's children are not visited, since they already move with it.
  for (const auto& child : node->children()) {
    const RectData* rect = child->transform.rect();
    if (!rect) continue;
    if (rect->anchored && rect->anchor.y >= 1.0f)
      child->transform.SetLocalPosition(child->transform.localPosition() + Vec3{0, dy, 0});
    else if (rect->stretch)
      MoveTopAnchored(child.get(), dy);
  }
}
}  // namespace

void AdDisplay::ClearTopBand() {
  if (!Engine::TryGet()) return;
  Scene* scene = Engine::Get().scenes().activeScene();
  const float band = topBand();
  const bool fresh = scene != clearedScene_ || !clearedCanvas_.get();
  if (fresh) clearedBand_ = 0;  // a scene loaded since: its UI stands where it was laid out
  if (!scene || band == clearedBand_) return;
  // A 131.25 pixel banner appearing gives -131.25 and moves the UI down; its removal gives +131.25
  // and moves it back.
  const float dy = clearedBand_ - band;
  Ref<GameObject> canvas;
  for (const auto& root : scene->roots())
    if (root->GetComponent<Canvas>()) {
      MoveTopAnchored(root.get(), dy);
      if (!canvas.get()) canvas = Ref<GameObject>(root.get());
    }
  // If the scene has no canvas yet, the reference stays empty, so the next tick treats the scene
  // as new and tries again.
  clearedScene_ = scene;
  clearedCanvas_ = canvas;
  clearedBand_ = band;
}

void AdDisplay::Tick(double unscaledNow) {
  if (focusToSend_ != 0 && Engine::TryGet()) {
    bool gained = focusToSend_ > 0;
    // Cleared before sending, so that a focus change queued by a handler is kept for the next
    // tick.
    focusToSend_ = 0;
    Engine::Get().SendFocus(gained);
  }
  // Comes before the early return because banners need it without a full-screen ad too.
  ClearTopBand();
  if (!full_.id) return;
  if (full_.shownAt < 0) full_.shownAt = unscaledNow;
  const double ran = full_.ran = unscaledNow - full_.shownAt;
  bool due = ran >= full_.closeAfter - 1e-6;
  // A rewarded ad may be closed early (and its reward skipped) from its first second.
  bool closable = due || (full_.rewarded && ran >= 1);
  if (closable)
    if (GameObject* c = full_.closeButton.get(); c && !c->activeSelf()) c->SetActive(true);
  if (Text* t = full_.countdown.get()) {
    // With 5 s to run and 1.2 s gone, 3.8 rounds up to 4. The small margin stops a rounding error
    // at a whole second from showing one too many.
    const int left = due ? 0 : int(std::ceil(full_.closeAfter - ran - 1e-6));
    if (left != full_.shownCount) {
      full_.shownCount = left;
      t->SetText(left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward earned");
    }
  }
  // A skipped 5 s ad is done at 2.5 s. Outside headless runs this has no effect and the ad waits
  // for a tap.
  bool headlessDone = due || (full_.skip && ran >= full_.closeAfter / 2 - 1e-6);
  if (closeRequested_ || (headlessDone && Engine::Get().config().headless)) CloseFullScreen();
}

}  // namespace ht::services
