#include "frontend/parental_gate.h"

#include "engine/component_tween.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/reflect.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "foundation/sound_controller.h"
#include "frontend/parents_corner.h"

namespace ht {

HT_REGISTER(ParentalGate) {
  HT_FIELDS(t, panel, question, typed);
  HT_OPS(t, Key, Cancel);
}

namespace {

ParentalGate* instance_ = nullptr;
bool grownUpPresent_ = false;

// A request made while no gate was about: it waits for the gate its own scene
// brings (loaded at the end of the frame). Kept with the engine that asked, so a
// request can never reach a gate of a later engine.
struct Pending {
  Engine* engine = nullptr;
  std::string what;
  std::function<void()> onPass, onRefused;
};
Pending pending_;

const std::string kPrefix = "ParentalGate: ";

void Refused(const std::function<void()>& onRefused) {
  if (onRefused) onRefused();
}

}  // namespace

namespace {
uint64_t closedFrame_ = ~uint64_t(0);
}  // namespace

void NoteGrownUpsClosed() {
  closedFrame_ = Time::frameCount();
}

bool GrownUpsOnScreen() {
  if (closedFrame_ == Time::frameCount()) return true;
  if (ParentalGate* g = ParentalGate::Instance(); g && g->isOpen()) return true;
  ParentsCorner* c = ParentsCorner::Instance();
  return c && c->isOpen();
}

void PopIn(GameObject* panel) {
  if (!panel) return;
  if (auto* pop = panel->GetComponentInChildren<TweenScale>()) {
    pop->ResetToBeginning();
    pop->PlayForward();
  }
}

ParentalGate* ParentalGate::Instance() {
  return instance_;
}

void ParentalGate::SetGrownUpPresent(bool present) {
  grownUpPresent_ = present;
}

bool ParentalGate::grownUpPresent() {
  return grownUpPresent_;
}

bool ParentalGate::Ask(std::string what, std::function<void()> onPass,
                       std::function<void()> onRefused) {
  if (grownUpPresent_) {
    Log::Info(kPrefix + "a grown-up is here; " + what + " goes ahead");
    if (onPass) onPass();
    return true;
  }
  if (instance_) return instance_->Open(std::move(what), std::move(onPass), std::move(onRefused));
  Engine* engine = Engine::TryGet();
  if (pending_.engine == engine && engine) {
    Log::Info(kPrefix + "already asking; " + what + " is ignored");
    return false;
  }
  if (!engine || !engine->scenes().LoadScene(kSceneName, LoadSceneMode::Additive)) {
    // Without a gate nothing for grown-ups may happen: the safe answer is no.
    Log::Error(kPrefix + "there is no gate to ask; " + what + " stays shut");
    Refused(onRefused);
    return false;
  }
  pending_ = {engine, std::move(what), std::move(onPass), std::move(onRefused)};
  return true;
}

bool ParentalGate::isOpen() const {
  return bool(onPass_);
}

void ParentalGate::Awake() {
  if (instance_ && instance_ != this) {
    // The start-up scene met again, or the gate's own scene loaded beside it.
    Destroy(gameObject());
    return;
  }
  instance_ = this;
  grownUpPresent_ = false;
  Engine::Get().scenes().DontDestroyOnLoad(gameObject());
  if (GameObject* p = panel.get()) p->SetActive(false);
}

void ParentalGate::Start() {
  const std::string where = Where() + ": ";
  if (!panel) Log::Error(where + "panel is not set");
  if (!question) Log::Error(where + "question is not set");
  if (!typed) Log::Error(where + "typed is not set");
  if (pending_.engine == &Engine::Get()) {
    Pending p = std::move(pending_);
    pending_ = {};
    Open(std::move(p.what), std::move(p.onPass), std::move(p.onRefused));
  }
}

void ParentalGate::OnDestroy() {
  if (instance_ != this) return;
  instance_ = nullptr;
  grownUpPresent_ = false;
  pending_ = {};
}

bool ParentalGate::Open(std::string what, std::function<void()> onPass,
                        std::function<void()> onRefused) {
  if (isOpen()) {
    Log::Info(kPrefix + "already asking; " + what + " is ignored");
    return false;
  }
  // Two digits in the answer, so one tap can never be right by chance.
  first_ = Random::Range(11, 90);
  second_ = Random::Range(2, 10);
  if (first_ + second_ > 99) first_ -= 10;
  typed_.clear();
  what_ = std::move(what);
  onPass_ = onPass ? std::move(onPass) : [] {};
  onRefused_ = std::move(onRefused);
  if (Text* q = question.get())
    q->SetText(std::to_string(first_) + " + " + std::to_string(second_));
  ShowTyped();
  if (GameObject* p = panel.get()) {
    p->SetActive(true);
    // Above whatever canvas opened it.
    p->SetAsLastSibling();
    PopIn(p);
  }
  Log::Info(kPrefix + "asked for " + what_);
  return true;
}

void ParentalGate::ShowTyped() {
  if (Text* t = typed.get()) {
    std::string shown = typed_;
    while (shown.size() < 2) shown += "_";
    t->SetText(shown);
  }
}

void ParentalGate::Key(int digit) {
  if (!onPass_) return;
  if (digit < 0 || digit > 9) {
    Log::Error(kPrefix + std::string("key ") + std::to_string(digit) + " is not a digit");
    return;
  }
  if (SoundController* sound = SoundController::Instance()) sound->PlayButtonTapSound();
  typed_ += char('0' + digit);
  ShowTyped();
  const std::string want = std::to_string(answer());
  if (typed_.size() < want.size()) return;
  const bool right = typed_ == want;
  Log::Info(kPrefix + (right ? "passed; " : "wrong answer; ") + what_ +
            (right ? " goes ahead" : " stays shut"));
  Close(right);
}

void ParentalGate::Cancel() {
  if (!onPass_) return;
  Log::Info(kPrefix + "cancelled; " + what_ + " stays shut");
  Close(false);
}

void ParentalGate::Update() {
  // The back key is a grown-up's "no" as much as the cancel button.
  if (onPass_ && Input::GetKeyDown(ht::Key::Escape)) Cancel();
}

void ParentalGate::Close(bool passed) {
  std::function<void()> pass = std::move(onPass_), refused = std::move(onRefused_);
  onPass_ = nullptr;
  onRefused_ = nullptr;
  typed_.clear();
  if (GameObject* p = panel.get()) p->SetActive(false);
  NoteGrownUpsClosed();
  // After closing: what runs may ask again (a corner's own link).
  if (passed)
    pass();
  else
    Refused(refused);
}

}  // namespace ht
