// SDL's accelerated path, off-screen, for tests: a hidden window of the
// off-screen video driver with an OpenGL renderer. Null when this machine
// cannot make one.
#pragma once
#include <SDL2/SDL.h>

namespace ht::test {

struct GlTarget {
  static constexpr int kW = 960, kH = 540;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool video = false;
  GlTarget() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    video = true;
    window = SDL_CreateWindow("paths", 0, 0, kW, kH, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    SDL_RendererInfo info{};
    if (renderer &&
        (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE))) {
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
    }
  }
  ~GlTarget() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_Surface* Read() const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels,
                                  s->pitch) != 0) {
      SDL_FreeSurface(s);
      return nullptr;
    }
    return s;
  }
  // One for the whole run: the GL driver is not unloaded under the leak
  // checker, which could then not name where the driver's own allocations
  // came from.
  static GlTarget& Shared() {
    static GlTarget& gl = *new GlTarget;
    return gl;
  }
};

}  // namespace ht::test
