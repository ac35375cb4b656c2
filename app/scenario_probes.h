// What the scenario runner reads from and feeds into the engine beyond the core:
// pointer and keys, screen positions, graphics, sounds, screenshots.
#pragma once
#include <string>

#include "engine/math.h"

namespace ht {
class Engine;
class GameObject;
namespace probes {

void SetPointer(Vec2 screen, bool down);
void PressKey(const std::string& name);
// Where a player would touch the object: the centre of its rectangle (UI) or its
// position (world), in reference-screen pixels.
Vec2 ScreenPosition(GameObject* g);
// alpha, fill, sprite, text or enabled of the object's image / text / sprite renderer.
// False with the reason in `out` when the object has nothing to read.
bool Graphic(GameObject* g, const std::string& kind, std::string& out);
// Whether the sound controller's audio source field `field` is playing ("true"/"false").
bool SoundPlaying(Engine& e, const std::string& field, std::string& out);
bool Screenshot(const std::string& path);
// The analytics file of this run: "all" gives every event name in order,
// "A,B,C" whether those events came in that order ("true", or "false: " and all
// names), a single NAME how many events had it.
std::string AnalyticsEvents(const std::string& query);
// Rebuilds the services from a services file; the error when it is refused.
std::string UseServicesFile(const std::string& path);
// The device's network from now on: "online", "offline", or "device" (what the
// machine and --offline say). The services see it at once.
void SetNetwork(const std::string& state);
// This process's resident memory in MiB.
double ResidentMiB();
// Whether memory that had settled at `settled` MiB has grown past what settling
// explains by `now` (more than a fifth plus 64 MiB): the rule the monkey and the
// soak judge a leak by.
bool MemoryGrew(double settled, double now);

}  // namespace probes
}  // namespace ht
