#include "engine/camera.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/screen.h"

namespace ht {

namespace {
constexpr float kHalfW = Input::kReferenceWidth / 2;
constexpr float kHalfH = Input::kReferenceHeight / 2;

// Enabled cameras in enable order. Entries leave on disable and on destruction,
// so the list never holds a dangling camera, whichever engine made it.
std::vector<Camera*>& LiveCameras() {
  static std::vector<Camera*> cams;
  return cams;
}

// Does nothing for a camera that is not listed, so the destructor can call it after OnDisable
// already has.
void Forget(Camera* c) {
  auto& v = LiveCameras();
  v.erase(std::remove(v.begin(), v.end(), c), v.end());
}

// Owns the stand-in camera of one engine; it lives outside every scene, so no
// lookup or frame ever sees it.
class CameraSystem : public Subsystem {
 public:
  Camera* Fallback() {
    if (!holder_) {
      holder_ = std::make_unique<GameObject>("Default Camera");
      holder_->Attach(std::make_unique<Camera>(), /*wake=*/false);
      camera_ = holder_->GetComponent<Camera>();
    }
    Transform& t = holder_->transform;
    t.SetLocalPosition({});
    t.SetLocalEulerAngles({});
    t.SetLocalScale({1, 1, 1});
    camera_->orthographicSize = 540;
    return camera_;
  }

 private:
  std::unique_ptr<GameObject> holder_;
  Camera* camera_ = nullptr;
};
}  // namespace

HT_SUBSYSTEM(CameraSystem, 10);

float Camera::unitsPerPixel() const {
  return orthographicSize / kHalfH;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  Vec3 c = transform().position();
  float k = unitsPerPixel();
  // With size 270 a pixel is 0.5 units, so for a camera at x = 100, screen x 1160 gives 100 +
  // (1160 - 960) * 0.5 = 200. WorldToScreenPoint is the exact inverse and divides by the same
  // scale, which must not be zero.
  return {c.x + (s.x - kHalfW) * k, c.y + (s.y - kHalfH) * k, c.z + s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 w) const {
  Vec3 c = transform().position();
  float k = unitsPerPixel();
  return {(w.x - c.x) / k + kHalfW, (w.y - c.y) / k + kHalfH, w.z - c.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
  Letterbox f = Screen::fit();
  return {(s.x - f.viewMin.x) / f.viewSize.x, (s.y - f.viewMin.y) / f.viewSize.y, s.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
  Letterbox f = Screen::fit();
  return {f.viewMin.x + v.x * f.viewSize.x, f.viewMin.y + v.y * f.viewSize.y, v.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 w) const {
  return ScreenToViewportPoint(WorldToScreenPoint(w));
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
  return ScreenToWorldPoint(ViewportToScreenPoint(v));
}

Camera* Camera::main() {
  const auto& cams = LiveCameras();
  // Two passes, so a tagged camera wins even over untagged ones enabled before it.
  for (Camera* c : cams)
    if (c->isActiveAndEnabled() && c->gameObject()->tag == "MainCamera") return c;
  for (Camera* c : cams)
    if (c->isActiveAndEnabled()) return c;
  Engine* e = Engine::TryGet();
  if (!e) return nullptr;
  auto* sys = e->GetSubsystem<CameraSystem>();
  return sys ? sys->Fallback() : nullptr;
}

int Camera::allCamerasCount() {
  return int(LiveCameras().size());
}

void Camera::Awake() {
  // A non-positive size would divide by zero in every conversion.
  if (!(orthographicSize > 0)) {
    // The negated comparison brings NaN here as well, which a plain `<= 0` would let through.
    Log::Error("Camera on \"" + gameObject()->Path() + "\": orthographicSize " +
               std::to_string(orthographicSize) + " must be positive; using 540");
    orthographicSize = 540;
  }
}

void Camera::OnEnable() {
  LiveCameras().push_back(this);
}

void Camera::OnDisable() {
  Forget(this);
}

Camera::~Camera() {
  Forget(this);
}

HT_REGISTER(Camera) {
  HT_FIELDS(t, orthographicSize, backgroundColor);
}

}  // namespace ht
