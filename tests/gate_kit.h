// Answering the parental gate in tests as a grown-up does: its sum on the keypad.
#pragma once
#include <string>

#include "engine/engine.h"
#include "frontend/parental_gate.h"

namespace ht::test {

// Runs frames until the gate is asking (its own scene may have to load first);
// null when it never does.
inline ParentalGate* AskingGate(Engine& e, int frames = 4) {
  for (int i = 0;; ++i) {
    if (ParentalGate* g = ParentalGate::Instance(); g && g->isOpen()) return g;
    if (i == frames) return nullptr;
    e.Step();
  }
}

// Types the right answer, or a wrong one, on the keypad. False when nobody was asking.
inline bool AnswerGate(Engine& e, bool right = true) {
  ParentalGate* g = AskingGate(e);
  if (!g) return false;
  const std::string typed = std::to_string(right ? g->answer() : g->answer() + 1);
  for (char c : typed.substr(0, 2)) g->Key(c - '0');
  return true;
}

}  // namespace ht::test
