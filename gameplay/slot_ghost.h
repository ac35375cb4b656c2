// What a tool bar slot shows when its tool is not sitting in it. A carried
// tool leaves its outline in its slot (so the child sees where it goes back),
// and a dock whose tool is not in this level is closed over instead of gaping
// white, as is the tray slot while none of the tools that rest there is in the
// bar (the third bar's own tools at work). The object's own image is drawn only
// while that holds.
#pragma once
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/object.h"

namespace ht {

class SlotGhost : public Behaviour {
 public:
  Ref<GameObject> tool;
  // A cover's further tools: it shows while neither `tool` nor any of these is in the bar.
  std::vector<Ref<GameObject>> tools;
  // Outline: shown while the tool is in the bar but out of its slot.
  // Cover (false): shown while the tool is not in the bar at all.
  bool outline = true;

  void Update() override;
  void Start() override { Update(); }

  // How far (reference units) a tool may move in its slot (a pulse, a nudge)
  // before its outline shows.
  static constexpr float kAway = 12;
};

}  // namespace ht
