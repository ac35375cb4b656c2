#include "frontend/splash.h"

#include <charconv>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "frontend/parental_gate.h"
#include "frontend/store_links.h"
#include "monetization/kids_profile.h"
#include "monetization/tessivo.h"

namespace ht {

HT_REGISTER(SplashManager) {
  HT_ROUTINES(t, StartDelayE);
}

HT_REGISTER(SplashScreenManager) {
  HT_FIELDS(t, networkConnectionTestPanel, networkConnectionTryAgainPanel);
  HT_OPS(t, NetworkTestTryAgain, NetworkTestExit, Change_scene);
  HT_ROUTINES(t, st, CheckNetworkE, startMMAfterSplash);
}

HT_REGISTER(ATTDialog) {
  HT_FIELDS(t, portrait, landscape);
  HT_OPS(t, OKClicked);
}

HT_REGISTER(CustomATT) {
  HT_FIELDS(t, portait, landscape);
}

HT_REGISTER(Splash) {
  HT_FIELDS(t, UserConsentToggle, initButton, sceneIndextxtField, sceneIndex);
  HT_OPS(t, PendingButtonPressed, InitializeButtonPressed, LevelLoad, onKestradInitialization);
}

HT_REGISTER(ConsentScript) {
  HT_FIELDS(t, dialog, PrivacyPolicy);
  HT_OPS(t, Yes, No, Decline, openPrivacyPolicy, ShowConsentDialog);
}

namespace {
constexpr float kSplashSeconds = 5;
// The scene that follows the start-up scene in the build.
constexpr int kNextSceneIndex = 1;
// With a fresh install Mason is the one patient to play with.
constexpr int kMason = 3;

// The consent dialog keeps its answers under keys of its own.
constexpr const char* kShowConsent = "showConsent";
constexpr const char* kSetConsent = "setConsent";
constexpr const char* kComingFromOtherScene = "Coming_From_OtherScene";
}  // namespace

void SplashManager::Start() {
  if (!MyUtils::GetBool(MyConstants::KEY_IS_APP_LAUNCHED_FIRST_TIME)) {
    MyUtils::SetBool(MyConstants::KEY_IS_APP_LAUNCHED_FIRST_TIME, true);
    MyUtils::SetBool(MyConstants::MASON, true);
    MyUtils::SetBool(MyConstants::JASON, false);
    MyUtils::SetBool(MyConstants::MARRIE, false);
    MyUtils::SetBool(MyConstants::EMMA, false);
  }
  // A player who silenced the game last time hears it again at each launch.
  MyUtils::SetBool(MyConstants::KEY_SOUND, true);
  MyUtils::SetBool(MyConstants::SFX_KEY_SOUND, true);
  MyUtils::SetInt(MyConstants::SELECTED_CHARACTER, kMason);
  StartCoroutine(StartDelayE(), "StartDelayE");
}

// Scaled time: an open consent dialog holds the hand-over until it is answered.
Routine SplashManager::StartDelayE() {
  co_await WaitForSeconds(kSplashSeconds);
  Engine::Get().scenes().LoadScene(kNextSceneIndex);
}

namespace {
constexpr const char* kMainMenu = "Mainmenu";
constexpr float kHandOverSeconds = 3;
constexpr float kNetworkTestSeconds = 3;

void Show(const Ref<GameObject>& g, bool on) {
  if (GameObject* o = g.get()) o->SetActive(on);
}
}  // namespace

void SplashScreenManager::Start() {
  Application::SetTargetFrameRate(120);
  StartCoroutine(st(), "st");
}

// Scaled time, like every start-up timer: an open consent dialog holds it.
Routine SplashScreenManager::st() {
  co_await WaitForSeconds(kHandOverSeconds);
  Change_scene();
}

void SplashScreenManager::Change_scene() {
  Engine::Get().scenes().LoadScene(kMainMenu);
}

void SplashScreenManager::NetworkTestTryAgain() {
  Show(networkConnectionTryAgainPanel, false);
  StartCoroutine(CheckNetworkE(), "CheckNetworkE");
}

void SplashScreenManager::NetworkTestExit() {
  Application::Quit();
}

Routine SplashScreenManager::CheckNetworkE() {
  Show(networkConnectionTestPanel, true);
  co_await WaitForSeconds(kNetworkTestSeconds);
  NetworkReachability r = Application::internetReachability();
  if (r != NetworkReachability::NotReachable) {
    StartCoroutine(startMMAfterSplash(), "startMMAfterSplash");
  } else {
    Show(networkConnectionTestPanel, false);
    Show(networkConnectionTryAgainPanel, true);
  }
  Log::Info(std::string("SplashScreenManager: network ") + NetworkReachabilityName(r));
}

Routine SplashScreenManager::startMMAfterSplash() {
  Show(networkConnectionTestPanel, false);
  co_await WaitForSeconds(1);
  Change_scene();
}

bool ConsentScript::showConsent() {
  return MyUtils::GetInt(kShowConsent, 0) == 0;
}

bool ConsentScript::getuserconsent() {
  return MyUtils::GetInt(kSetConsent, 0) != 0;
}

void ConsentScript::RememberAnswer(bool consent) {
  MyUtils::SetInt(kShowConsent, 1);
  MyUtils::SetInt(kSetConsent, consent ? 1 : 0);
}

void ConsentScript::Start() {
  std::string where = Where() + ": ";
  if (!dialog) Log::Error(where + "dialog is not set");
  if (PrivacyPolicy.empty()) Log::Error(where + "PrivacyPolicy is not set");
  bool asking = showConsent();
  if (asking && !KidsProfile::Current().AskConsentAtStartUp()) {
    // A children's build puts no question about ads on a child's screen: ads
    // stay non-personalised unless a grown-up allows more in the parents' corner.
    asking = false;
    Log::Info("Consent: kids-store profile; no question at start-up");
  }
  if (MyUtils::GetInt(kComingFromOtherScene, 0) == 0) {
    if (GameObject* d = dialog.get()) d->SetActive(asking);
    if (!asking)
      Log::Info(MyUtils::GetInt(kSetConsent, 0) == 1 ? "Consent Given as True"
                                                     : "Consent Given as False");
    Log::Info("Initailizing start called...");
  } else {
    MyUtils::SetInt(kComingFromOtherScene, 0);
    // No dialog on this start, so no answer could ever lift a freeze.
    asking = false;
  }
  // Every scaled wait of the start-up scene stands still until the answer.
  Time::SetTimeScale(asking && dialog ? 0 : 1);
}

void ConsentScript::OnApplicationQuit() {
  MyUtils::SetInt(kComingFromOtherScene, 0);
}

void ConsentScript::Hide() {
  if (GameObject* d = dialog.get()) d->SetActive(false);
}

void ConsentScript::LogAnswer(const char* button) {
  Log::Info(std::string("Consent: ") + button + " pressed Consent Given " +
            std::to_string(MyUtils::GetInt(kSetConsent, 0)));
}

// Yes and No settle the question for every later launch, so they are a grown-up's
// answers and wait behind the parental gate. "Ask me later" settles nothing and
// gives nothing away: it stays one tap, so a child alone is never held at the
// start-up by a question only a parent can answer.
void ConsentScript::Yes() {
  Ref<ConsentScript> self(this);
  ParentalGate::Ask("consent: yes", [self] {
    if (ConsentScript* c = self.get()) c->AnswerYes();
  });
}

void ConsentScript::No() {
  Ref<ConsentScript> self(this);
  ParentalGate::Ask("consent: no", [self] {
    if (ConsentScript* c = self.get()) c->AnswerNo();
  });
}

void ConsentScript::AnswerYes() {
  Hide();
  MyUtils::SetInt(kShowConsent, 1);
  MyUtils::SetInt(kSetConsent, 1);
  Time::SetTimeScale(1);
  LogAnswer("Yes");
}

void ConsentScript::AnswerNo() {
  Hide();
  Time::SetTimeScale(1);
  MyUtils::SetInt(kShowConsent, 1);
  MyUtils::SetInt(kSetConsent, 0);
  LogAnswer("No");
}

void ConsentScript::Decline() {
  Hide();
  MyUtils::SetInt(kSetConsent, 0);
  Time::SetTimeScale(1);
  LogAnswer("Decline");
}

void ConsentScript::openPrivacyPolicy() {
  if (PrivacyPolicy.empty()) return;  // named at start
  StoreLinks::Open(PrivacyPolicy, "privacy policy (consent)",
                   [] { MyUtils::SetInt(kShowConsent, 1); });
}

void ConsentScript::ShowConsentDialog() {
  if (GameObject* d = dialog.get()) d->SetActive(true);
}

void ATTDialog::Start() {
  bool upright = Application::screenOrientation() == ScreenOrientation::Portrait;
  Show(upright ? portrait : landscape, true);
}

void ATTDialog::OKClicked() {
  if (Tessivo* t = Tessivo::Instance()) t->log("Showing ATT Dialog.");
}

void CustomATT::Start() {
  bool wide = Application::screenOrientation() == ScreenOrientation::LandscapeLeft;
  Show(wide ? landscape : portait, true);
}

void Splash::Start() {
  sceneIndex = 0;
}

void Splash::PendingButtonPressed() {
  const Text* field = sceneIndextxtField.get();
  if (field && !field->text.empty()) {
    const std::string& t = field->text;
    int32_t value = 0;
    auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (error == std::errc() && end == t.data() + t.size())
      sceneIndex = value;
    else
      Log::Warning("Unable to parse sceneIndex");
  }
  InitializeButtonPressed();
}

void Splash::InitializeButtonPressed() {
  if (Button* b = initButton.get()) b->SetInteractable(false);
  if (Button* b = UserConsentToggle.get()) b->SetInteractable(false);
}

void Splash::LevelLoad() {
  Engine::Get().scenes().LoadScene("KestradSample");
}

void Splash::onKestradInitialization() {
  Log::Info("Splash: onKestradInitialization called ");
  LevelLoad();
}

}  // namespace ht
