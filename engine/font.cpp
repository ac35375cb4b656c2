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
#include <cstdlib>

#include "engine/log.h"

extern char** environ;

namespace ht {
namespace {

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

bool FontLibrary::Ready() {
  if (looked_) return !file_.empty();
  looked_ = true;
  std::string why;
  if (const char* env = std::getenv("HT_FONT"); env && *env) {
    if (IsFile(env))
      file_ = env;
    else
      why = std::string("HT_FONT names no file: \"") + env + "\"";
  } else {
    for (auto& c : Candidates(assetRoot_))
      if (IsFile(c)) {
        file_ = c;
        break;
      }
    if (file_.empty()) {
      std::string fc = FcMatch("Quicksand:bold");
      if (IsFile(fc) && IsFontFile(fc)) {
        file_ = fc;
        if (fc.find("uicksand") == std::string::npos)
          Log::Warning("text: Quicksand is not installed; using \"" + fc + "\" instead");
      }
    }
    if (file_.empty())
      why = "no Quicksand font (install fonts-quicksand or set HT_FONT to a .ttf file)";
  }
  if (!file_.empty()) {
    // TTF_Init counts its callers, so each library holds its own reference.
    if (TTF_Init() != 0) {
      why = std::string("the font library did not start: ") + TTF_GetError();
      file_.clear();
    } else {
      ttfInit_ = true;
    }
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
  TTF_Font* font = FontAt(pixelSize);
  if (!font) return nullptr;
  TTF_SetFontWrappedAlign(font, align == TextAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                : align == TextAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                             : TTF_WRAPPED_ALIGN_RIGHT);
  SDL_Color white{255, 255, 255, 255};
  return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, Uint32(std::max(wrapWidth, 0)));
}

}  // namespace ht
