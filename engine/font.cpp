#include "engine/font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/limits.h"
#include "engine/log.h"

extern char** environ;

namespace ht {
namespace {

// Wider than any output the game draws on; SDL_ttf makes the surface this wide at most.
constexpr int kMaxWrapPixels = 16384;

bool IsFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFontFile(const std::string& path) {
  auto ends = [&](std::string_view ext) {
    return path.size() >= ext.size() &&
           path.compare(path.size() - ext.size(), ext.size(), ext) == 0;
  };
  return ends(".ttf") || ends(".otf") || ends(".TTF") || ends(".OTF");
}

// fontconfig's choice for the pattern, or empty. Run without a shell so that
// nothing in the environment or the pattern is ever interpreted.
std::string FcMatch(const char* pattern) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char arg0[] = "fc-match", arg1[] = "-f", arg2[] = "%{file}";
  std::string pat = pattern;
  char* argv[] = {arg0, arg1, arg2, pat.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "fc-match", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string out;
  if (rc == 0) {
    char buf[512];
    for (;;) {
      ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n > 0) {
        out.append(buf, size_t(n));
        if (out.size() > 4096) break;
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        break;
      }
    }
  }
  ::close(fds[0]);
  if (rc != 0) return {};
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace

FontLibrary::FontLibrary(std::string assetRoot) : assetRoot_(std::move(assetRoot)) {}

FontLibrary::~FontLibrary() {
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
  if (ttfInit_) TTF_Quit();
}

std::vector<std::string> FontLibrary::Candidates(const std::string& assetRoot) {
  std::vector<std::string> c;
  if (!assetRoot.empty()) c.push_back(assetRoot + "/Fonts/Quicksand-Bold.ttf");
  for (const char* p :
       {"/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
        "/usr/share/fonts/opentype/quicksand/Quicksand-Bold.otf",
        "/usr/share/fonts/TTF/Quicksand-Bold.ttf", "/usr/share/fonts/quicksand/Quicksand-Bold.ttf",
        "/usr/local/share/fonts/Quicksand-Bold.ttf",
        "/usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf"})
    c.push_back(p);
  return c;
}

// Whether `file` opens as a font and draws a glyph; the reason in `why` otherwise. A
// damaged file may pass the first test and fail the second.
static bool Usable(const std::string& file, std::string& why) {
  TTF_Font* f = TTF_OpenFont(file.c_str(), 32);
  if (!f) {
    why = TTF_GetError();
    return false;
  }
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, "Aa", SDL_Color{255, 255, 255, 255});
  if (!s) why = std::string("it draws no glyph: ") + TTF_GetError();
  SDL_FreeSurface(s);
  TTF_CloseFont(f);
  return s != nullptr;
}

bool FontLibrary::Ready() {
  if (looked_) return !file_.empty();
  looked_ = true;
  // TTF_Init counts its callers, so each library holds its own reference.
  if (TTF_Init() != 0) {
    Log::Error(std::string("text: the font library did not start: ") + TTF_GetError() +
               "; texts are not drawn");
    return false;
  }
  ttfInit_ = true;
  std::string why;
  if (const char* env = std::getenv("HT_FONT"); env && *env) {
    if (!IsFile(env))
      why = std::string("HT_FONT names no file: \"") + env + "\"";
    else if (std::string bad; !Usable(env, bad))
      why = std::string("HT_FONT names a font that cannot be used: \"") + env + "\" (" + bad + ")";
    else
      file_ = env;
  } else {
    // A damaged file is passed over for the next one, down to the system's fonts.
    auto tryFile = [&](const std::string& c) {
      std::string bad;
      if (!IsFile(c)) return false;
      if (Usable(c, bad)) return file_ = c, true;
      Log::Error("text: font \"" + c + "\" cannot be used (" + bad + "); trying the next");
      return false;
    };
    for (auto& c : Candidates(assetRoot_))
      if (tryFile(c)) break;
    if (file_.empty()) {
      std::string fc = FcMatch("Quicksand:bold");
      if (IsFontFile(fc) && tryFile(fc) && fc.find("uicksand") == std::string::npos)
        Log::Warning("text: Quicksand is not installed; using \"" + fc + "\" instead");
    }
    if (file_.empty())
      why = "no usable Quicksand font (install fonts-quicksand or set HT_FONT to a .ttf file)";
  }
  if (file_.empty()) {
    Log::Error("text: " + why + "; texts are not drawn");
    return false;
  }
  return true;
}

TTF_Font* FontLibrary::FontAt(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 1024);
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(file_.c_str(), pixelSize);
  if (!f) {
    Log::Error("text: cannot open font \"" + file_ + "\": " + TTF_GetError() +
               "; texts are not drawn");
    file_.clear();
    return nullptr;
  }
  fonts_.emplace(pixelSize, f);
  return f;
}

SDL_Surface* FontLibrary::Render(const std::string& text, int pixelSize, int wrapWidth,
                                 TextAlign align) {
  if (text.empty() || pixelSize <= 0 || !Ready()) return nullptr;
  TTF_Font* font = FontAt(std::min(pixelSize, limits::kTextPixels));
  if (!font) return nullptr;
  TTF_SetFontWrappedAlign(font, align == TextAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                : align == TextAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                             : TTF_WRAPPED_ALIGN_RIGHT);
  SDL_Color white{255, 255, 255, 255};
  // The text as far as the limit, cut where no UTF-8 character is split.
  size_t n = limits::Utf8Prefix(text, limits::kDrawnTextBytes);
  const std::string shown = n < text.size() ? text.substr(0, n) : std::string();
  const char* chars = n < text.size() ? shown.c_str() : text.c_str();
  // Wrapped or not, a text covers about its one-line width times its line height; past
  // the area limit it is drawn smaller instead of allocating without end.
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, chars, &w, &h) == 0 && double(w) * double(h) > limits::kTextArea) {
    double k = std::sqrt(limits::kTextArea / (double(w) * double(h)));
    font = FontAt(std::max(1, int(pixelSize * k)));
    if (!font) return nullptr;
    wrapWidth = int(wrapWidth * k);
  }
  return TTF_RenderUTF8_Blended_Wrapped(font, chars, white,
                                        Uint32(std::clamp(wrapWidth, 0, kMaxWrapPixels)));
}

}  // namespace ht
