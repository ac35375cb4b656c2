// svgcheck: loads each SVG given on the command line through SDL2_image (the same
// nanosvg rasteriser the game uses) and reports its size and how many pixels it
// actually draws. nanosvg skips elements it does not know without a word, so a
// sprite can "load" and still be empty or lose parts; the pixel count catches the
// empty case and the element scan catches the parts nanosvg would drop.
//
// Build:
//   g++ -std=c++20 tools/svgcheck.cpp $(pkg-config --cflags --libs SDL2_image sdl2) -o
//   /tmp/svgcheck
// Usage: /tmp/svgcheck [-o dir] file.svg...   (exit 1 if any file fails)
//   -o dir  also save what the game's rasteriser drew, as dir/<path with / as _>.png,
//           to compare with the rsvg-convert previews.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Constructs outside the subset the game's rasteriser draws faithfully.
constexpr std::string_view kForbidden[] = {
    "<text",   "<tspan",    "<use",           "<style",   "class=",  "<filter",
    "filter=", "<clipPath", "clip-path=",     "<mask",    "mask=",   "<image",
    "href=",   "<symbol",   "<foreignObject", "<pattern", "<marker",
};

bool ReadFile(const char* path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// Returns the 1-based line of byte offset pos in text.
int LineOf(const std::string& text, size_t pos) {
  int line = 1;
  for (size_t i = 0; i < pos && i < text.size(); ++i) {
    if (text[i] == '\n') ++line;
  }
  return line;
}

bool CheckSubset(const char* path, const std::string& text) {
  bool ok = true;
  for (std::string_view bad : kForbidden) {
    size_t pos = text.find(bad);
    if (pos != std::string::npos) {
      std::fprintf(stderr, "%s:%d: uses '%.*s', which is outside the sprite SVG subset\n", path,
                   LineOf(text, pos), static_cast<int>(bad.size()), bad.data());
      ok = false;
    }
  }
  return ok;
}

long CountDrawnPixels(SDL_Surface* surface) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (rgba == nullptr) return -1;
  long drawn = 0;
  if (SDL_LockSurface(rgba) == 0) {
    const auto* base = static_cast<const Uint8*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
      const Uint8* row = base + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch);
      for (int x = 0; x < rgba->w; ++x) {
        if (row[x * 4 + 3] != 0) ++drawn;
      }
    }
    SDL_UnlockSurface(rgba);
  } else {
    drawn = -1;
  }
  SDL_FreeSurface(rgba);
  return drawn;
}

bool CheckOne(const char* path, const std::string& png_dir) {
  std::string text;
  if (!ReadFile(path, text)) {
    std::fprintf(stderr, "%s: cannot read file\n", path);
    return false;
  }
  bool ok = CheckSubset(path, text);

  SDL_Surface* surface = IMG_Load(path);
  if (surface == nullptr) {
    std::fprintf(stderr, "%s: IMG_Load failed: %s\n", path, IMG_GetError());
    return false;
  }
  long drawn = CountDrawnPixels(surface);
  if (drawn < 0) {
    std::fprintf(stderr, "%s: cannot read pixels: %s\n", path, SDL_GetError());
    ok = false;
  } else if (drawn == 0) {
    std::fprintf(stderr, "%s: loads as %dx%d but draws no pixels\n", path, surface->w, surface->h);
    ok = false;
  }
  if (!png_dir.empty()) {
    std::string name = path;
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    std::string out = png_dir + "/" + name + ".png";
    if (IMG_SavePNG(surface, out.c_str()) != 0) {
      std::fprintf(stderr, "%s: cannot write %s: %s\n", path, out.c_str(), IMG_GetError());
      ok = false;
    }
  }
  std::printf("%s %s %dx%d drawn=%ld bytes=%zu\n", ok ? "ok  " : "FAIL", path, surface->w,
              surface->h, drawn, text.size());
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string png_dir;
  int first = 1;
  if (argc > 2 && std::string_view(argv[1]) == "-o") {
    png_dir = argv[2];
    first = 3;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: %s [-o dir] file.svg...\n", argv[0]);
    return 2;
  }
  std::vector<const char*> failed;
  for (int i = first; i < argc; ++i) {
    if (!CheckOne(argv[i], png_dir)) failed.push_back(argv[i]);
  }
  if (!failed.empty()) {
    std::fprintf(stderr, "svgcheck: %zu of %d files failed\n", failed.size(), argc - first);
    return 1;
  }
  return 0;
}
