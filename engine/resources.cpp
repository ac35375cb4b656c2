/*
 * Turns a resource path into a shared sprite handle. A load checks the path, looks for an .svg and
 * then a .png under the engine's asset root, and reads the native size from the file's header
 * without decoding a picture. The outcome, good or bad, goes into one static map, so a repeated
 * load touches neither disk nor parser. SVG sprites handed out are also queued in a second static
 * list until the renderer takes them. The scene codec sits on top and swaps a sprite that cannot
 * load for a placeholder.
 */
#include "engine/resources.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "engine/engine.h"
#include "engine/log.h"

namespace ht {
namespace {

// One entry per (root, path): a loaded sprite, or the reason it could not load.
// Misses are kept too, so a missing path is reported once, not every frame.
struct SpriteEntry {
  // Null data means `error` holds the reason; an entry has one or the other.
  std::shared_ptr<const SpriteData> data;
  std::string error;
  // Set by LoadSprite alone, so a silent TryLoadSprite that fails first does not use up the one
  // log line.
  bool logged = false;
};

// SVG sprites handed out since the renderer last took them; each held by its
// data, so an address in `seen` is never reused while it is listed.
struct LoadedSvgList {
  std::vector<Sprite> sprites;
  std::unordered_set<const SpriteData*> seen;
};
// A function-local static is built on first use, so a load during another file's static
// initialisation still finds it ready.
LoadedSvgList& LoadedSvgs() {
  static LoadedSvgList list;
  return list;
}

std::unordered_map<std::string, SpriteEntry>& SpriteCache() {
  static std::unordered_map<std::string, SpriteEntry> cache;
  return cache;
}

// stat follows symbolic links, so a link to a regular file counts; a directory that happens to
// carry the name does not.
bool IsRegularFile(const std::string& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An empty file reads as success with an empty string; the SVG parser then refuses it for having
// no root element.
bool ReadWholeFile(const std::string& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// ---- SVG: the root element's width/height, else its viewBox ----------------------
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Skips the prolog (declaration, comments, processing instructions, doctype) and
// returns the offset of the root element's '<', or npos.
size_t FindRootElement(const std::string& s) {
  size_t i = 0;
  // A UTF-8 byte order mark is not whitespace, so unless it is stepped over the '<' test below
  // would refuse the file.
  if (s.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
  while (i < s.size()) {
    if (IsSpace(s[i])) {
      ++i;
      continue;
    }
    if (s[i] != '<') return std::string::npos;
    if (s.compare(i, 4, "<!--") == 0) {
      size_t e = s.find("-->", i + 4);
      if (e == std::string::npos) return e;
      i = e + 3;
    } else if (s.compare(i, 2, "<?") == 0) {
      size_t e = s.find("?>", i + 2);
      if (e == std::string::npos) return e;
      i = e + 2;
    } else if (s.compare(i, 2, "<!") == 0) {
      // <!DOCTYPE ...> with an optional [internal subset].
      int depth = 0;
      // A '>' inside the brackets ends an inner declaration, not the doctype. In `<!DOCTYPE svg
      // [<!ENTITY a "b">]>` the first '>' is met at depth 1 and passed over; the last, at depth 0,
      // ends the skip.
      size_t j = i + 2;
      for (; j < s.size(); ++j) {
        if (s[j] == '[')
          ++depth;
        else if (s[j] == ']')
          --depth;
        else if (s[j] == '>' && depth <= 0)
          break;
      }
      if (j >= s.size()) return std::string::npos;
      i = j + 1;
    } else {
      return i;
    }
  }
  return std::string::npos;
}

// Raw attribute text. The flags tell an absent attribute from an empty one: without width the
// viewBox decides, while width="" is an error.
struct SvgAttributes {
  std::string width, height, viewBox;
  bool hasWidth = false, hasHeight = false, hasViewBox = false;
};

// `end` gets the offset of the '>' or '/' that closes the <svg> start tag.
bool ReadSvgAttributes(const std::string& s, SvgAttributes& a, std::string& error, size_t& end) {
  size_t i = FindRootElement(s);
  // The character after "<svg" must end the name, so a longer one such as <svgfoo> is refused. A
  // file that stops right after "<svg" passes here and is reported as not closed by the loop.
  if (i == std::string::npos || s.compare(i, 4, "<svg") != 0 ||
      (i + 4 < s.size() && !IsSpace(s[i + 4]) && s[i + 4] != '>' && s[i + 4] != '/')) {
    error = "the root element is not <svg>";
    return false;
  }
  i += 4;
  // Each pass consumes one name="value" pair. Attributes that are not needed are parsed too, so a
  // '>' or '/' inside their quotes cannot be taken for the end of the tag. If a name is repeated,
  // the last value wins.
  while (true) {
    while (i < s.size() && IsSpace(s[i])) ++i;
    if (i >= s.size()) {
      error = "the <svg> element is not closed";
      return false;
    }
    if (s[i] == '>' || s[i] == '/') {
      end = i;
      return true;
    }
    size_t nameStart = i;
    while (i < s.size() && !IsSpace(s[i]) && s[i] != '=' && s[i] != '>' && s[i] != '/') ++i;
    std::string name = s.substr(nameStart, i - nameStart);
    while (i < s.size() && IsSpace(s[i])) ++i;
    if (i >= s.size() || s[i] != '=') {
      error = "attribute \"" + name + "\" of <svg> has no value";
      return false;
    }
    ++i;
    while (i < s.size() && IsSpace(s[i])) ++i;
    if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) {
      error = "attribute \"" + name + "\" of <svg> is not quoted";
      return false;
    }
    // Only the same kind of quote closes the value, so an apostrophe may stand inside double
    // quotes.
    char quote = s[i++];
    size_t close = s.find(quote, i);
    if (close == std::string::npos) {
      error = "attribute \"" + name + "\" of <svg> is not closed";
      return false;
    }
    std::string value = s.substr(i, close - i);
    i = close + 1;
    if (name == "width")
      a.width = value, a.hasWidth = true;
    else if (name == "height")
      a.height = value, a.hasHeight = true;
    else if (name == "viewBox")
      a.viewBox = value, a.hasViewBox = true;
  }
}

// Moves `p` past the number only on success. strtod also accepts "inf" and "nan", which isfinite
// turns away, and ERANGE catches numbers such as 1e999.
bool ParseNumber(const char*& p, double& v) {
  char* end = nullptr;
  errno = 0;
  v = std::strtod(p, &end);
  if (end == p || errno == ERANGE || !std::isfinite(v)) return false;
  p = end;
  return true;
}

// All four numbers must be there with nothing but blanks after them; the first two, the origin,
// are read and dropped. "0 0 24 32" and "0,0,24,32" both give 24 x 32.
bool ParseViewBox(const std::string& text, double& w, double& h) {
  double n[4];
  const char* p = text.c_str();
  for (int k = 0; k < 4; ++k) {
    while (*p && (IsSpace(*p) || *p == ',')) ++p;
    if (!ParseNumber(p, n[k])) return false;
  }
  while (*p && IsSpace(*p)) ++p;
  if (*p) return false;
  w = n[2], h = n[3];
  return w > 0 && h > 0;
}

// A length in px (or without unit), or a percentage of the viewBox extent.
bool ParseLength(const std::string& name, const std::string& text, bool haveBox, double box,
                 double& out, std::string& error) {
  const char* p = text.c_str();
  while (*p && IsSpace(*p)) ++p;
  double v = 0;
  if (!ParseNumber(p, v)) {
    error = name + "=\"" + text + "\" is not a number";
    return false;
  }
  // Whatever follows the number is the unit, trimmed only at its end: "12px " gives "px", but "12
  // px" gives " px" and is refused.
  std::string unit(p);
  while (!unit.empty() && IsSpace(unit.back())) unit.pop_back();
  if (unit == "%") {
    if (!haveBox) {
      error = name + "=\"" + text + "\" is relative and there is no viewBox";
      return false;
    }
    // With a viewBox 200 wide, width="50%" becomes 200 * 50 / 100 = 100.
    v = box * v / 100.0;
  } else if (!unit.empty() && unit != "px") {
    error = name + "=\"" + text + "\" has the unit \"" + unit + "\" (only px is supported)";
    return false;
  }
  // Tested after the percentage is resolved, so "0%" is refused as well as "0" and "-5".
  if (!(v > 0)) {
    error = name + "=\"" + text + "\" is not a positive size";
    return false;
  }
  out = v;
  return true;
}

bool SvgSize(const std::string& file, Vec2& size, std::string& error) {
  std::string text;
  if (!ReadWholeFile(file, text)) {
    error = "cannot read the file";
    return false;
  }
  SvgAttributes a;
  // Where the start tag stops. A '/' there means the element closes itself and needs no </svg>;
  // otherwise the search for the closing tag begins at this offset.
  size_t end = 0;
  if (!ReadSvgAttributes(text, a, error, end)) return false;
  // A file cut short still has its header; without its closing tag it would draw as
  // nothing at all.
  if (text[end] != '/' && text.find("</svg>", end) == std::string::npos) {
    error = "the file is cut short (no closing </svg>)";
    return false;
  }
  double bw = 0, bh = 0;
  bool haveBox = a.hasViewBox && ParseViewBox(a.viewBox, bw, bh);
  if (a.hasViewBox && !haveBox) {
    error = "viewBox=\"" + a.viewBox + "\" is not four numbers with a positive size";
    return false;
  }
  // The viewBox gives the defaults and each attribute present replaces its own side only:
  // viewBox="0 0 200 100" with width="50" and no height gives 50 x 100.
  double w = bw, h = bh;
  if (a.hasWidth && !ParseLength("width", a.width, haveBox, bw, w, error)) return false;
  if (a.hasHeight && !ParseLength("height", a.height, haveBox, bh, h, error)) return false;
  // Without a viewBox the side that has no attribute would still be 0 here.
  if ((!a.hasWidth || !a.hasHeight) && !haveBox) {
    error = "the <svg> element has no width/height and no viewBox";
    return false;
  }
  size = {float(w), float(h)};
  return true;
}

// ---- PNG: the IHDR chunk that must follow the signature -------------------------
uint32_t BigEndian32(const unsigned char* p) {
  // Each byte is widened before the shift: an unsigned char promotes to int, and 0x80 or more
  // shifted by 24 would run into its sign bit. Bytes 00 00 01 00 give 256.
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool PngSize(const std::string& file, Vec2& size, std::string& error) {
  // 8 bytes of signature, then the first chunk's length (offset 8), type (12), width (16) and
  // height (20). Nothing beyond is read, so damage further on does not show here.
  unsigned char h[24];
  std::ifstream in(file, std::ios::binary);
  if (!in || !in.read(reinterpret_cast<char*>(h), sizeof h)) {
    error = "not a PNG file (too short)";
    return false;
  }
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::memcmp(h, kSignature, 8) != 0) {
    error = "not a PNG file (bad signature)";
    return false;
  }
  // The data of an IHDR chunk is always 13 bytes long.
  if (BigEndian32(h + 8) != 13 || std::memcmp(h + 12, "IHDR", 4) != 0) {
    error = "not a PNG file (no IHDR chunk first)";
    return false;
  }
  uint32_t w = BigEndian32(h + 16), hh = BigEndian32(h + 20);
  // PNG limits both sides to 2^31 - 1 and forbids zero.
  if (w == 0 || hh == 0 || w > 0x7fffffffu || hh > 0x7fffffffu) {
    error = "the PNG header gives an invalid size";
    return false;
  }
  size = {float(w), float(hh)};
  return true;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

const std::string& Sprite::path() const {
  // The function returns a reference, so an empty sprite needs a string that outlives the call.
  // For other sprites the reference lasts as long as some handle holds the data.
  static const std::string kEmpty;
  return data_ ? data_->path : kEmpty;
}

bool Resources::IsValidPath(std::string_view path, std::string* error) {
  // Always returns false, so each check can report and leave in one statement; the text is built
  // only when the caller wants it.
  auto fail = [&](const char* why) {
    if (error) *error = "resource path \"" + std::string(path) + "\" " + why;
    return false;
  };
  if (path.empty()) return fail("is empty");
  if (path.front() == '/') return fail("is absolute; resource paths are relative to the root");
  if (path.find('\\') != std::string_view::npos) return fail("contains a backslash");
  if (path.find('\0') != std::string_view::npos) return fail("contains a NUL byte");
  size_t start = 0;
  // `<=` gives a trailing slash one more pass: for "a/" start reaches 2, the size, and the empty
  // last part is refused. For "a/b" start becomes 4, past the size of 3, and the loop ends.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part == "..") return fail("leaves the resource root");
    if (part.empty() || part == ".") return fail("has an empty or \".\" part");
    start = end + 1;
  }
  return true;
}

std::string Resources::FindFile(std::string_view path,
                                std::initializer_list<std::string_view> extensions) {
  Engine* engine = Engine::TryGet();
  if (!engine || !IsValidPath(path)) return {};
  std::string base = engine->assetRoot() + "/" + std::string(path);
  // A path that already names its file ("Sounds/_bgMusic.ogg") is taken as it is.
  for (std::string_view ext : extensions)
    if (EndsWith(path, ext) && IsRegularFile(base)) return base;
  // The order of the list is the priority: with both 4.svg and 4.png on disk, {".svg", ".png"}
  // picks the SVG.
  for (std::string_view ext : extensions) {
    std::string file = base + std::string(ext);
    if (IsRegularFile(file)) return file;
  }
  return {};
}

Sprite Resources::TryLoadSprite(std::string_view path, std::string* error) {
  Engine* engine = Engine::TryGet();
  if (!engine) {
    if (error) *error = "no engine: sprites load from the engine's resource root";
    return {};
  }
  // The root is part of the key, so the same path under another asset root is a separate entry.
  // Failures are stored as well: a file added after a miss is not seen until ClearCache.
  // LoadSprite builds the same key and must stay in step.
  std::string key = engine->assetRoot() + '\n' + std::string(path);
  auto& cache = SpriteCache();
  auto it = cache.find(key);
  if (it == cache.end()) {
    SpriteEntry e;
    std::string why;
    if (!IsValidPath(path, &why)) {
      e.error = why;
    } else if (std::string file = FindFile(path, {".svg", ".png"}); file.empty()) {
      e.error = "missing sprite \"" + std::string(path) + "\"";
    } else {
      auto d = std::make_shared<SpriteData>();
      d->path = std::string(path);
      d->file = file;
      d->svg = EndsWith(file, ".svg");
      bool ok = d->svg ? SvgSize(file, d->nativeSize, why) : PngSize(file, d->nativeSize, why);
      if (ok)
        e.data = std::move(d);
      else
        e.error = "sprite \"" + std::string(path) + "\": " + file + ": " + why;
    }
    it = cache.emplace(std::move(key), std::move(e)).first;
  }
  // `error` is written only on failure; on success the caller's string stays as it was.
  if (!it->second.data && error) *error = it->second.error;
  // Runs on cache hits too, so a sprite loaded long ago is queued again once the list has been
  // taken. `seen` keeps it from being listed twice in between.
  if (it->second.data && it->second.data->svg) {
    auto& loaded = LoadedSvgs();
    if (loaded.seen.insert(it->second.data.get()).second)
      loaded.sprites.emplace_back(it->second.data);
  }
  return Sprite(it->second.data);
}

Sprite Resources::LoadSprite(std::string_view path) {
  Sprite s = TryLoadSprite(path, nullptr);
  if (s) return s;
  Engine* engine = Engine::TryGet();
  if (!engine) {
    Log::Error("missing sprite \"" + std::string(path) + "\": no engine");
    return s;
  }
  // TryLoadSprite has just stored the entry for this key, so its reason is read from there rather
  // than worked out again.
  auto it = SpriteCache().find(engine->assetRoot() + '\n' + std::string(path));
  if (it != SpriteCache().end() && !it->second.logged) {
    it->second.logged = true;
    Log::Error(it->second.error);
  }
  return s;
}

// Handles already given out stay valid, since they share their data. A later load makes new data,
// so old and new handles of one path compare unequal, and a missing path is logged afresh.
void Resources::ClearCache() {
  SpriteCache().clear();
  LoadedSvgs() = {};
}

std::vector<Sprite> Resources::TakeLoadedSvgSprites() {
  auto& loaded = LoadedSvgs();
  std::vector<Sprite> out;
  // Both halves are emptied together; an address left in `seen` would keep its sprite from being
  // queued again.
  out.swap(loaded.sprites);
  loaded.seen.clear();
  return out;
}

Sprite Resources::Placeholder(std::string_view path) {
  // New data on each call, outside the cache, so two placeholders for one path are not equal.
  // `svg` stays false and `file` empty.
  auto d = std::make_shared<SpriteData>();
  d->path = std::string(path);
  d->nativeSize = {128, 128};
  d->placeholder = true;
  return Sprite(std::move(d));
}

void Codec<Sprite>::Read(const Json& j, Sprite& v, LoadContext& c) {
  if (j.is_null()) return void(v = Sprite());
  if (!j.is_string()) return c.Error("expected a sprite path or null, found " + JsonKind(j));
  if (!CheckString(j, c)) return;
  const std::string& path = j.get_ref<const std::string&>();
  std::string error;
  v = Resources::TryLoadSprite(path, &error);
  if (v) return;
  // Returns with `v` already emptied by the failed load. The path is tested again because the
  // error text does not tell a forbidden path from a missing file.
  if (c.strictAssets() || !Resources::IsValidPath(path)) return c.Error(error);
  Resources::LoadSprite(path);  // logs it, once
  // Keeps the path, so Write gives back the path that was read and the scene's data is not lost.
  v = Resources::Placeholder(path);
}

}  // namespace ht
