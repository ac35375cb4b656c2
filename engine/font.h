// The game font: one round, friendly face (Quicksand Bold) found at run time and
// opened at each pixel size the texts need. Texts render white; the renderer
// tints them with the text colour, so a colour change costs no new raster.
//
// Lookup, first hit wins:
//   1. $HT_FONT, when set (and then only it: a wrong value is reported, not
//      papered over with another face)
//   2. <assets>/Fonts/Quicksand-Bold.ttf (a packaged build carries its font)
//   3. the usual install paths of fonts-quicksand (Debian, Arch, /usr/local)
//   4. fontconfig: `fc-match -f %{file} Quicksand:bold`, run directly (no shell)
// A file that is there but will not open or draw (damaged) is logged once and passed
// over for the next. With none found, one log line says so and texts are not drawn.
#pragma once
#include <map>
#include <string>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace ht {

enum class TextAlign { Left, Center, Right };

class FontLibrary {
 public:
  explicit FontLibrary(std::string assetRoot);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // True once a font file opened; the first call looks it up (and logs a miss once).
  bool Ready();
  const std::string& file() const { return file_; }

  // `text` in white at `pixelSize` (the em size in output pixels), broken into
  // lines at '\n' and, when `wrapWidth` > 0, wherever a line would pass that
  // many pixels; lines aligned within the block. Null when there is nothing to
  // draw or no font. The caller frees the surface.
  SDL_Surface* Render(const std::string& text, int pixelSize, int wrapWidth, TextAlign align);

  // Candidate files in lookup order (before fontconfig), for messages and tests.
  static std::vector<std::string> Candidates(const std::string& assetRoot);

 private:
  TTF_Font* FontAt(int pixelSize);
  std::string assetRoot_;
  std::string file_;
  bool looked_ = false;
  bool ttfInit_ = false;
  std::map<int, TTF_Font*> fonts_;
};

}  // namespace ht
