/*
 * Answers the static Application calls from one DeviceServices record, reached through State().
 * Frame rate, orientation and the quit request are only stored and read back here, while
 * reachability is worked out afresh on each call. OpenURL checks the address, starts the opener
 * through SpawnProcess and leaves the child's pid in the record, where OnPhase collects it at the
 * end of a frame once it has exited.
 */
#include "engine/device.h"

#include <SDL.h>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstring>

#include "engine/log.h"

extern char** environ;

namespace ht {
namespace {

// Without an engine (tools, early start-up) the calls still answer, from defaults.
DeviceServices& State() {
  if (Engine* e = Engine::TryGet())
    if (auto* d = e->GetSubsystem<DeviceServices>()) return *d;
  // Made on first use and kept for the life of the process; settings made here do not carry over
  // to an engine created later.
  static DeviceServices fallback;
  return fallback;
}

// Having no engine counts as headless, so tools leave the screen saver alone.
bool Headless() {
  Engine* e = Engine::TryGet();
  return !e || e->config().headless;
}

bool RoutableAddress(const sockaddr* a) {
  if (a->sa_family == AF_INET) {
    uint32_t ip = ntohl(reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr);
    // 0.0.0.0, loopback and link-local (no DHCP answer) do not reach anything.
    return ip != 0 && (ip >> 24) != 127 && (ip >> 16) != 0xA9FE;
  }
  if (a->sa_family == AF_INET6) {
    const in6_addr& ip = reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr;
    return !IN6_IS_ADDR_LOOPBACK(&ip) && !IN6_IS_ADDR_LINKLOCAL(&ip) &&
           !IN6_IS_ADDR_UNSPECIFIED(&ip);
  }
  return false;
}

bool AnyNetworkInterfaceUp() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    Log::Warning(std::string("network check: cannot list interfaces (") + std::strerror(errno) +
                 ")");
    return false;
  }
  bool up = false;
  // The list has an entry per address, so one interface can turn up several times. The first entry
  // that passes ends the loop.
  for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
    // An interface without an address is listed with a null pointer.
    if (!i->ifa_addr) continue;
    unsigned flags = i->ifa_flags;
    // IFF_UP says the interface is switched on, IFF_RUNNING that its link works; an unplugged
    // cable can leave the first set without the second.
    if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK))
      up = RoutableAddress(i->ifa_addr);
  }
  freeifaddrs(list);
  return up;
}

// For log lines: control characters shown as \xNN so one address stays one line.
std::string Printable(std::string_view s) {
  std::string out;
  // Unsigned, because bytes from 0x80 up could otherwise be negative, pass the test below 0x20 and
  // have UTF-8 text escaped.
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7f) {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out;
}

// Only `s` is lowered, so the prefix has to be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

const char* NetworkReachabilityName(NetworkReachability r) {
  switch (r) {
    case NetworkReachability::NotReachable:
      return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork:
      return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork:
      return "ReachableViaLocalAreaNetwork";
  }
  // Reached only by a value outside the enum, such as a cast integer.
  return "NotReachable";
}

const char* ScreenOrientationName(ScreenOrientation o) {
  switch (o) {
    case ScreenOrientation::Portrait:
      return "Portrait";
    case ScreenOrientation::PortraitUpsideDown:
      return "PortraitUpsideDown";
    case ScreenOrientation::LandscapeLeft:
      return "LandscapeLeft";
    case ScreenOrientation::LandscapeRight:
      return "LandscapeRight";
    case ScreenOrientation::AutoRotation:
      return "AutoRotation";
  }
  return "LandscapeLeft";
}

// ---- Application ------------------------------------------------------------------
NetworkReachability Application::internetReachability() {
  // The tests ask whether a value is set, not what it is: an override of false is set, so it also
  // wins over an offline configuration.
  std::optional<bool> offline = State().offlineOverride;
  if (!offline) {
    Engine* e = Engine::TryGet();
    if (e && e->config().offline) offline = true;
  }
  if (offline) {
    return *offline ? NetworkReachability::NotReachable
                    : NetworkReachability::ReachableViaLocalAreaNetwork;
  }
  return AnyNetworkInterfaceUp() ? NetworkReachability::ReachableViaLocalAreaNetwork
                                 : NetworkReachability::NotReachable;
}

void Application::SetOfflineOverride(std::optional<bool> offline) {
  State().offlineOverride = offline;
}

int Application::targetFrameRate() {
  return State().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
  // Zero and negative rates all become -1, the platform's own.
  State().targetFrameRate = fps > 0 ? fps : -1;
}

int Application::sleepTimeout() {
  return State().sleepTimeout;
}
void Application::SetSleepTimeout(int timeout) {
  State().sleepTimeout = timeout;
  // The value is already stored, so sleepTimeout() reports it even when headless. A timeout in
  // seconds is not passed to SDL; it just allows the screen saver, as SystemSetting does.
  if (Headless()) return;
  // Harmless before a window exists: SDL ignores it until video is up.
  if (timeout == SleepTimeout::NeverSleep)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

ScreenOrientation Application::screenOrientation() {
  return State().orientation;
}
void Application::SetScreenOrientation(ScreenOrientation o) {
  State().orientation = o;
}

bool Application::IsOpenableURL(std::string_view url, std::string* why) {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  size_t schemeEnd;
  if (StartsWithNoCase(url, "http://"))
    schemeEnd = 7;
  else if (StartsWithNoCase(url, "https://"))
    schemeEnd = 8;
  else
    return fail("only http:// and https:// addresses are opened");
  // OpenURL logs an accepted address unescaped, so a newline let through here would split the log
  // line.
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return fail("the address contains a control character");
  if (schemeEnd >= url.size() || url[schemeEnd] == '/' || url[schemeEnd] == '?' ||
      url[schemeEnd] == '#')
    return fail("the address has no host");
  return true;
}

void Application::SetUrlOpener(std::string program) {
  State().urlOpener = std::move(program);
}
const std::string& Application::urlOpener() {
  return State().urlOpener;
}

// True means the address was accepted and, if an opener is set, that the opener started. It does
// not say that a page was shown.
bool Application::OpenURL(std::string_view url) {
  std::string why;
  if (!IsOpenableURL(url, &why)) {
    Log::Error("OpenURL: refused \"" + Printable(url) + "\": " + why);
    return false;
  }
  Log::Info("OpenURL: " + std::string(url));
  DeviceServices& s = State();
  if (s.urlOpener.empty()) return true;
  std::string error;
  pid_t pid = SpawnProcess({s.urlOpener, std::string(url)}, &error);
  if (pid < 0) {
    Log::Error("OpenURL: cannot start " + s.urlOpener + ": " + error);
    return false;
  }
  // A child that has exited stays in the process table until it is waited for, so its pid is kept
  // for OnPhase.
  s.children.push_back(pid);
  return true;
}

void Application::Quit() {
  // Asking again is harmless; only the first request is logged.
  if (!State().quitRequested) Log::Info("Application quit requested");
  State().quitRequested = true;
}
bool Application::quitRequested() {
  return State().quitRequested;
}

std::string Application::platformName() {
  return SDL_GetPlatform();
}

pid_t SpawnProcess(const std::vector<std::string>& argv, std::string* error) {
  if (argv.empty() || argv[0].empty()) {
    if (error) *error = "no program given";
    return -1;
  }
  // posix_spawnp wants a null-terminated array of char*. The pointers lead into `argv`, which
  // outlives the call, and the strings are not modified.
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawnp reports a program that cannot be run as its result, and never
  // goes through /bin/sh: the address reaches the program byte for byte.
  int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  // The error number is the result itself, so it is read from rc and not from errno.
  if (rc != 0) {
    if (error) *error = std::strerror(rc);
    return -1;
  }
  return pid;
}

// ---- DeviceServices ------------------------------------------------------------------
DeviceServices::DeviceServices() {
  // The Engine constructor makes itself current before it creates subsystems, so its configuration
  // can be read here. Headless engines keep an empty opener and only log addresses.
  Engine* e = Engine::TryGet();
  if (e && !e->config().headless) urlOpener = "xdg-open";
}

DeviceServices::~DeviceServices() {
  // Openers still running are left to finish; once this process ends, init reaps them.
  for (pid_t p : children) waitpid(p, nullptr, WNOHANG);
}

void DeviceServices::OnPhase(FramePhase phase) {
  if (phase != FramePhase::EndFrame || children.empty()) return;
  // waitpid gives 0 while the child still runs, and that pid stays. Its own pid (exited) or -1
  // (nothing to wait for) drops it, and WNOHANG keeps the frame from blocking.
  std::erase_if(children, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
}

HT_SUBSYSTEM(DeviceServices, 5);

}  // namespace ht
