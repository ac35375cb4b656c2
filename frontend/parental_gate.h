// The parental gate: a sum in digits ("34 + 7") that a grown-up answers on a
// keypad in a few seconds and a child of three to six cannot (they do not read
// sums yet, and a guess of the two-digit answer comes right once in ninety).
// Everything meant for parents waits behind it: every link out of the game, the
// consent answer and the parents' corner. A wrong answer or the cancel button
// closes it and nothing happens: the child is back where they were.
//
// A sum rather than a hold or a two-finger press: children hold and press with
// several fingers all the time, and the engine reads one pointer only; a sum is
// what grown-ups do without thinking and what the youngest cannot fake.
//
// The gate never touches the time scale: whatever was paused under it stays
// paused, whatever was running keeps running. It answers on real time, so it also
// works while the game stands still (the start-up consent card).
//
// One gate serves the whole run: the start-up scene carries it and it outlives
// every later scene. A scene started on its own (tests, scenarios) gets it from
// its own scene "ParentalGate" the first time something asks.
#pragma once
#include <functional>
#include <string>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/ui.h"

namespace ht {

class ParentalGate : public Behaviour {
 public:
  // The dimmed cover and the card; inactive while nobody is asked.
  Ref<GameObject> panel;
  // The sum, and the digits typed so far.
  Ref<Text> question;
  Ref<Text> typed;

  // The scene that holds a gate of its own, loaded when none is about.
  static constexpr const char* kSceneName = "ParentalGate";

  // The one way to anything for grown-ups. `what` names the request in the log.
  // `onPass` runs once a grown-up has answered; `onRefused` (optional) after a
  // wrong answer or a cancel. False, and nothing runs, when the gate is already
  // asking for something else or there is no gate to ask.
  static bool Ask(std::string what, std::function<void()> onPass,
                  std::function<void()> onRefused = {});
  // While a grown-up is known to be at the screen (the parents' corner is open),
  // Ask lets every request through at once.
  static void SetGrownUpPresent(bool present);
  static bool grownUpPresent();

  // The gate of this run (null before one has woken).
  static ParentalGate* Instance();

  bool isOpen() const;
  // The sum's two terms and its answer while open.
  int first() const { return first_; }
  int second() const { return second_; }
  int answer() const { return first_ + second_; }

  // A keypad key; the answer is checked once as many digits as it has are in.
  void Key(int digit);
  void Cancel();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool Open(std::string what, std::function<void()> onPass, std::function<void()> onRefused);
  void Close(bool passed);
  void ShowTyped();

  int first_ = 0, second_ = 0;
  std::string typed_;
  std::string what_;
  std::function<void()> onPass_, onRefused_;
};

// True while the gate or the parents' corner covers the screen, and in the frame
// one of them was closed: the back key that closed it must not also reach the
// screen below (the exit popup).
bool GrownUpsOnScreen();
// Marks a grown-ups' panel closed in this frame (see GrownUpsOnScreen).
void NoteGrownUpsClosed();

// Plays the opening pop of a grown-ups' panel (its card's scale tween), on real time.
void PopIn(GameObject* panel);

}  // namespace ht
