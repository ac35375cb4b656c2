/*
 * Gives the scenario runner its access to the running game: it feeds input in, reads back what is
 * drawn, heard and logged, and switches services and network state. Functions that can fail return
 * false with the reason in `out`, or return the reason itself with an empty text for success, so
 * the runner can pass it straight into its messages. Nothing here steps the engine; the caller
 * plays the frames in which a change takes effect.
 */
#include "app/scenario_probes.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/render.h"
#include "engine/sprite_renderer.h"
#include "engine/ui.h"
#include "monetization/platform/analytics_file.h"
#include "monetization/platform/services.h"

namespace ht::probes {
namespace {
// Four significant digits, the same form the runner uses for its own numbers.
std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4g", double(v));
  return buf;
}
}  // namespace

void SetPointer(Vec2 screen, bool down) {
  Input::SetPointer(screen, down);
}
void PressKey(const std::string& name) {
  Input::PressKey(name);
}
Vec2 ScreenPosition(GameObject* g) {
  Vec3 world = g->transform.position();
  if (g->transform.isRect()) {
    // The rectangle's centre, wherever its pivot is.
    Vec2 size = g->transform.size(), pivot = g->transform.pivot();
    // Local points are measured from the pivot. With a size of 200 by 100 and the pivot at the
    // corner (0, 0) the centre is (100, 50); with the pivot at (0.5, 0.5) the offset is zero.
    world = g->transform.TransformPoint({(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0});
  }
  // UI is seen the way its canvas shows it; everything else through the main camera.
  if (Canvas* cv = g->transform.isRect() ? Canvas::Of(g) : nullptr) return cv->WorldToScreen(world);
  // Also reached by a rectangle for which no canvas was found. Depends on there being a main
  // camera.
  Vec3 s = Camera::main()->WorldToScreenPoint(world);
  return {s.x, s.y};
}

bool Graphic(GameObject* g, const std::string& kind, std::string& out) {
  // An object may carry several of these; where a kind fits more than one, Image goes before Text
  // and Text before SpriteRenderer.
  auto* image = g->GetComponent<Image>();
  auto* text = g->GetComponent<Text>();
  auto* sprite = g->GetComponent<SpriteRenderer>();
  const std::string who = "\"" + g->Path() + "\"";
  if (kind == "fill") {
    // The comma stores the reason in `out` and then returns false; the other failures below do the
    // same.
    if (!image) return out = who + " has no Image", false;
    out = Number(image->fillAmount);
  } else if (kind == "text") {
    if (!text) return out = who + " has no Text", false;
    out = text->text;
  } else if (kind == "sprite") {
    // Null only when neither component is there. A component without a valid sprite is no error
    // and gives empty text.
    const Sprite* s = image ? &image->sprite : sprite ? &sprite->sprite : nullptr;
    if (!s) return out = who + " has no Image or SpriteRenderer", false;
    out = s->valid() ? s->path() : "";
  } else if (kind == "alpha") {
    // The alpha as drawn: the colour's alpha times the cross-fade multiplier.
    if (image || text)
      out = Number(image ? image->drawColor().a : text->drawColor().a);
    else if (sprite)
      out = Number(sprite->color.a);
    else
      return out = who + " has no Image, Text or SpriteRenderer", false;
  } else if (kind == "enabled") {
    const Component* c = image  ? static_cast<const Component*>(image)
                         : text ? static_cast<const Component*>(text)
                                : static_cast<const Component*>(sprite);
    if (!c) return out = who + " has no Image, Text or SpriteRenderer", false;
    out = c->enabled() ? "true" : "false";
  } else {
    return out = "unknown graphic expression \"" + kind + "\"", false;
  }
  return true;
}
bool SoundPlaying(Engine& e, const std::string& field, std::string& out) {
  // Goes from the controller's field, which holds an object's path, to that object and then to its
  // AudioSource.
  Component* controller = e.FindObjectOfTypeName("SoundController");
  if (!controller) {
    out = "there is no SoundController";
    return false;
  }
  bool found = false;
  Json path = ReadFieldValue(*controller, field, &found);
  if (!found) {
    out = "SoundController has no field \"" + field + "\"";
    return false;
  }
  // A field that is not a string, a path that leads nowhere and an object without a source all end
  // in the same message below.
  GameObject* g = path.is_string() ? e.Find(path.get<std::string>()) : nullptr;
  AudioSource* src = g ? g->GetComponent<AudioSource>() : nullptr;
  if (!src) {
    out = "SoundController." + field + " has no audio source";
    return false;
  }
  out = src->isPlaying() ? "true" : "false";
  return true;
}
bool Screenshot(const std::string& path) {
  return SaveScreenshot(path);
}

std::string AnalyticsEvents(const std::string& query) {
  auto& a = services::Services::Get().analyticsFile();
  std::vector<std::string> lines;
  if (!a.path().empty()) {
    // The file itself: what a killed process would leave behind.
    std::ifstream in(a.path());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  } else {
    lines = a.lines();
  }
  std::vector<std::string> names;
  for (const auto& l : lines) {
    // Parsing without exceptions: a broken line gives a value that is not an object and gets a
    // placeholder, so the events around it keep their order.
    auto j = nlohmann::json::parse(l, nullptr, false);
    names.push_back(j.is_object() && j.contains("event") ? j["event"].get<std::string>()
                                                         : std::string("<unreadable line>"));
  }
  std::string all;
  for (const auto& n : names) all += (all.empty() ? "" : " ") + n;
  if (query == "all") return all;
  if (query.find(',') != std::string::npos) {
    std::stringstream q(query);
    size_t at = 0;
    // Looks for the wanted names in order, with others allowed in between. For the events start
    // win ad, the query start,ad is true, while ad,start gives false followed by the full list.
    for (std::string want; std::getline(q, want, ',');) {
      while (at < names.size() && names[at] != want) ++at;
      if (at == names.size()) return "false: " + all;
      // Steps past the match, so win,win needs two separate events.
      ++at;
    }
    return "true";
  }
  // A single name gives the number of exact matches, 0 when there is none.
  int n = 0;
  for (const auto& name : names) n += name == query;
  return std::to_string(n);
}

std::string UseServicesFile(const std::string& path) {
  auto parsed = services::LoadServicesFile(path);
  // Returns before anything is replaced, so a file with errors leaves the current services as they
  // are. Only the first error is passed on.
  if (!parsed.ok()) return parsed.errors.front();
  services::Services::SetServicesFile(path);
  services::Services::Get().Configure(std::move(parsed.settings));
  return "";
}

void SetNetwork(const std::string& state) {
  // Clears the override, so that the device's own state counts again. Of the other words only
  // "offline" means offline; the runner has checked the spelling.
  if (state == "device")
    Application::SetOfflineOverride(std::nullopt);
  else
    Application::SetOfflineOverride(state == "offline");
  // The hub may not exist yet. If it does, it checks again right after the change.
  if (services::Services* hub = services::Services::TryGet()) hub->CheckOnline();
}

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  // The second number in statm is the resident size in pages: 25600 pages of 4096 bytes are 100
  // MiB. If the file cannot be opened, the count stays 0 and so does the result.
  statm >> pages >> resident;
  return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool MemoryGrew(double settled, double now) {
  // Growth must exceed a fifth plus 64 MiB: from 100 MiB, only more than 184 counts. The fixed
  // part keeps small processes from failing over noise. A base of 0 means there was no reading,
  // and nothing is concluded from it.
  return settled > 0 && now > settled * 1.2 + 64;
}

}  // namespace ht::probes
