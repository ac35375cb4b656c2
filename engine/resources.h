// Resources by path relative to the resource root (<assets>/): "Gameplay/ToolsMove/4"
// finds Gameplay/ToolsMove/4.svg or .png. A missing resource is logged with its
// path and the caller gets an empty handle it can keep using.
#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/reflect.h"

namespace ht {

struct SpriteData {
  std::string path;  // resource path, as asked for
  std::string file;  // file on disk
  Vec2 nativeSize;   // SVG width/height or PNG pixel size, in UI units
  bool svg = false;
  bool placeholder = false;  // stands in for a sprite that cannot be used (no file)
};

// A shared, immutable sprite; empty when the resource was missing.
class Sprite {
 public:
  Sprite() = default;
  explicit Sprite(std::shared_ptr<const SpriteData> d) : data_(std::move(d)) {}
  bool valid() const { return data_ != nullptr; }
  explicit operator bool() const { return valid(); }
  const std::string& path() const;
  Vec2 nativeSize() const { return data_ ? data_->nativeSize : Vec2{0, 0}; }
  const SpriteData* data() const { return data_.get(); }
  friend bool operator==(const Sprite& a, const Sprite& b) { return a.data_ == b.data_; }

 private:
  std::shared_ptr<const SpriteData> data_;
};

class Resources {
 public:
  // Cached by path. Logs "missing sprite \"PATH\"" (once per path) when absent.
  static Sprite LoadSprite(std::string_view path);
  // The same without logging: an empty sprite and the reason in `error` (when given).
  static Sprite TryLoadSprite(std::string_view path, std::string* error);
  // The file for `path` with one of the extensions (".svg", ".png", ".ogg", ".wav"), or empty.
  static std::string FindFile(std::string_view path,
                              std::initializer_list<std::string_view> extensions);
  // A visible stand-in that keeps the path of a sprite that cannot be used, so a
  // broken picture shows as a plain patterned card rather than as nothing.
  static Sprite Placeholder(std::string_view path);
  static void ClearCache();
  // The SVG sprites handed out (by any load, cached or not) since the last call,
  // each once: what the renderer rasterises ahead of drawing.
  static std::vector<Sprite> TakeLoadedSvgSprites();
  // A resource path stays inside the root: relative, no "." or ".." parts, no
  // backslashes or empty parts. False with the reason in `error` otherwise.
  static bool IsValidPath(std::string_view path, std::string* error = nullptr);
};

// In scene data a sprite is its resource path. A missing or damaged one is logged once and
// drawn as the placeholder (an error when validating); a path that leaves the resource
// root is always an error.
template <>
struct Codec<Sprite> {
  static void Read(const Json& j, Sprite& v, LoadContext& c);
  static Json Write(const Sprite& v) { return v ? Json(v.path()) : Json(nullptr); }
  static void Remap(Sprite&, const RemapTable&) {}
};

}  // namespace ht
