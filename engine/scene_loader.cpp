#include "engine/scene_loader.h"

#include "engine/engine.h"
#include "engine/limits.h"
#include "engine/log.h"
#include "engine/reflect.h"

namespace ht {
namespace {

void ReadComponent(const Json& j, GameObject& g, LoadContext& c) {
  if (!j.is_object()) return c.Error("a component must be an object, found " + JsonKind(j));
  if (!j.contains("type") || !j["type"].is_string())
    return c.Error("a component needs a \"type\" name");
  if (!CheckString(j["type"], c)) return;
  std::string type = j["type"].get<std::string>();
  c.SetComponent(type);
  const TypeInfo* info = Registry::Find(type);
  if (!info) {
    c.Error("unknown component type \"" + type + "\"");
    c.SetComponent("");
    return;
  }
  std::unique_ptr<Component> comp = info->create();
  Component* raw = comp.get();
  SceneLoader::SetType(*raw, info);
  if (j.contains("enabled")) {
    bool en = true;
    c.PushField("enabled");
    Codec<bool>::Read(j["enabled"], en, c);
    c.PopField();
    raw->SetEnabled(en);  // not attached yet: only the flag changes
  }
  g.Attach(std::move(comp), false);
  ReadFields(info->fields, raw, j, c, {"type", "enabled"});
  c.SetComponent("");
}

// "anchor" is one point of the parent's rectangle, or "stretch" to fill the
// whole parent; "anchorMin" and "anchorMax" (both needed) name the same: one
// point twice, or [0, 0] and [1, 1] for the whole parent. Stretching between
// other anchors is not supported: art is drawn large enough for every screen.
void ReadAnchor(const std::string& key, const Json& value, const Json& rect, RectData& rd,
                LoadContext& c) {
  if (key == "anchor" && value == "stretch") {
    rd.stretch = true;
    rd.anchored = false;
    return;
  }
  Vec2 a{0.5f, 0.5f};
  Codec<Vec2>::Read(value, a, c);
  if (!(a.x >= 0 && a.x <= 1 && a.y >= 0 && a.y <= 1))
    return c.Error("anchor " + value.dump() + " lies outside the parent's rectangle (0..1)");
  if (key != "anchor") {
    const char* other = key == "anchorMin" ? "anchorMax" : "anchorMin";
    if (!rect.contains(other))
      return c.Error(std::string("\"") + key + "\" needs \"" + other +
                     "\" (or give one \"anchor\")");
    if (rect[other] != value) {
      if (key == "anchorMax") return;  // judged once, at anchorMin
      if (value == Json::array({0, 0}) && rect[other] == Json::array({1, 1})) {
        rd.stretch = true;
        rd.anchored = false;
        return;
      }
      return c.Error(
          "anchorMin and anchorMax differ: only one point or the whole parent ([0, 0] to "
          "[1, 1]) is supported");
    }
  }
  if (rd.stretch) return;
  rd.anchor = a;
  rd.anchored = true;
}

void ReadRect(const Json& v, RectData& rd, LoadContext& c) {
  for (auto r = v.begin(); r != v.end(); ++r) {
    c.PushField(r.key());
    if (r.key() == "size") {
      Vec2 size = rd.size;
      Codec<Vec2>::Read(r.value(), size, c);
      // Negative or vast sizes have no meaning and make every layout and draw slow.
      if (!(size.x >= 0 && size.x <= limits::kRectSize))
        c.Error(limits::RectSizeOutOfRange(size.x));
      else if (!(size.y >= 0 && size.y <= limits::kRectSize))
        c.Error(limits::RectSizeOutOfRange(size.y));
      else
        rd.size = size;
    } else if (r.key() == "pivot") {
      Codec<Vec2>::Read(r.value(), rd.pivot, c);
    } else if (r.key() == "anchor" || r.key() == "anchorMin" || r.key() == "anchorMax") {
      ReadAnchor(r.key(), r.value(), v, rd, c);
    } else {
      c.Error("unknown rectangle field");
    }
    c.PopField();
  }
}

// Walks the object tree with one path string that grows and shrinks as it goes, so
// deep trees cost linear work; nesting past the limit is reported and not entered.
class TreeReader {
 public:
  explicit TreeReader(LoadContext& c) : c_(c) {}

  // Reads one object (its fields, components, then children) at `depth` (roots: 1).
  void Object(const Json& j, GameObject& g, int depth);
  // Makes the named object for `j`, or reports why it cannot be one; `where` is the
  // object's place when it has no usable name ("[3]").
  std::unique_ptr<GameObject> Make(const Json& j, const std::string& where);
  bool Full() const { return full_; }

 private:
  void Children(const Json& kids, GameObject& g, int depth);
  void Fields(const Json& j, GameObject& g, const Json*& components, const Json*& children);

  LoadContext& c_;
  std::string path_;
  size_t objects_ = 0;
  bool full_ = false;
};

std::unique_ptr<GameObject> TreeReader::Make(const Json& j, const std::string& where) {
  auto name = j.is_object() ? j.find("name") : j.end();
  if (!j.is_object() || name == j.end() || !name->is_string()) {
    c_.SetObject(where);
    c_.Error("an object needs a \"name\"");
    return nullptr;
  }
  if (++objects_ > limits::kObjectsPerScene) {
    if (!full_) {
      c_.SetObject(where);
      c_.Error(limits::TooManyObjects());
    }
    full_ = true;
    return nullptr;
  }
  c_.SetObject(where);
  if (!CheckString(*name, c_)) return nullptr;
  return std::make_unique<GameObject>(name->get<std::string>());
}

void TreeReader::Object(const Json& j, GameObject& g, int depth) {
  size_t base = path_.size();
  if (depth > 1) path_ += '/';
  path_ += g.name;
  c_.SetObject(path_);
  const Json* components = nullptr;
  const Json* children = nullptr;
  Fields(j, g, components, children);
  if (components) {
    if (components->size() > limits::kComponentsPerObject) {
      c_.SetObject(path_);
      c_.Error(limits::TooManyComponents(components->size()));
    } else {
      for (const Json& comp : *components) {
        c_.SetObject(path_);
        ReadComponent(comp, g, c_);
      }
    }
  }
  if (children && !children->empty()) {
    c_.SetObject(path_);
    if (depth >= limits::kObjectDepth)
      c_.Error(limits::ObjectsTooDeep());
    else
      Children(*children, g, depth);
  }
  path_.resize(base);
}

void TreeReader::Children(const Json& kids, GameObject& g, int depth) {
  if (!CheckArray(kids, c_)) return;
  for (size_t i = 0; i < kids.size() && !full_; ++i) {
    auto child = Make(kids[i], path_ + "/[" + std::to_string(i) + "]");
    if (!child) continue;
    GameObject* raw = child.get();
    g.AdoptChildForClone(std::move(child));
    Object(kids[i], *raw, depth + 1);
  }
}

// One pass over the object's keys: scene files are large and lookups by key dominate.
void TreeReader::Fields(const Json& j, GameObject& g, const Json*& components,
                        const Json*& children) {
  LoadContext& c = c_;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const Json& v = it.value();
    if (k.empty() || k[0] == '_' || k == "name") continue;
    c.PushField(k);
    if (k == "tag") {
      Codec<std::string>::Read(v, g.tag, c);
    } else if (k == "active") {
      bool a = true;
      Codec<bool>::Read(v, a, c);
      g.SetActiveSelfForClone(a);
    } else if (k == "position" || k == "rotation" || k == "scale") {
      Transform& tf = g.transform;
      Vec3 t = k == "position"   ? tf.localPosition()
               : k == "rotation" ? tf.localEulerAngles()
                                 : tf.localScale();
      if (k == "rotation" && v.is_number()) {
        float z = t.z;
        Codec<float>::Read(v, z, c);
        t = {0, 0, z};
      } else if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
        Vec2 xy{t.x, t.y};
        Codec<Vec2>::Read(v, xy, c);
        t = {xy.x, xy.y, t.z};
      } else {
        Codec<Vec3>::Read(v, t, c);
      }
      if (k == "position")
        tf.SetLocalPosition(t);
      else if (k == "rotation")
        tf.SetLocalEulerAngles(t);
      else
        tf.SetLocalScale(t);
    } else if (k == "rect") {
      if (!v.is_object())
        c.Error("expected an object, found " + JsonKind(v));
      else
        ReadRect(v, g.transform.EnsureRect(), c);
    } else if (k == "components") {
      if (!v.is_array())
        c.Error("expected an array, found " + JsonKind(v));
      else
        components = &v;
    } else if (k == "children") {
      if (!v.is_array())
        c.Error("expected an array, found " + JsonKind(v));
      else
        children = &v;
    } else {
      c.Error("unknown object field");
    }
    c.PopField();
  }
}

// How deep brackets nest outside strings, in a cheap pass before the parser, so that
// no reader after it meets a document deeper than the limit: 0 when within it, else
// the line where the limit is passed.
int LineTooDeep(std::string_view text) {
  int depth = 0, line = 1;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch == '\n') ++line;
    if (inString) {
      if (ch == '\\')
        ++i;
      else if (ch == '"')
        inString = false;
    } else if (ch == '"') {
      inString = true;
    } else if (ch == '[' || ch == '{') {
      if (++depth > limits::kJsonNesting) return line;
    } else if (ch == ']' || ch == '}') {
      --depth;
    }
  }
  return 0;
}

}  // namespace

std::unique_ptr<Scene> SceneLoader::Build(std::string_view text, std::string name, int buildIndex,
                                          const std::string& fileLabel,
                                          std::vector<std::string>& errors, Assets assets) {
  if (text.size() > limits::kSceneFileBytes) {
    errors.push_back(fileLabel + ": " + limits::FileTooLarge(text.size()));
    return nullptr;
  }
  if (int line = LineTooDeep(text)) {
    errors.push_back(fileLabel + ": " + limits::NestedTooDeep(line));
    return nullptr;
  }
  Json doc;
  try {
    doc = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    errors.push_back(fileLabel + ": malformed JSON: " + e.what());
    return nullptr;
  } catch (const Json::exception& e) {
    // A number too large for a double, and whatever else the parser cannot hold.
    errors.push_back(fileLabel + ": " + limits::UnreadableJson(e.what()));
    return nullptr;
  }
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    errors.push_back(fileLabel + ": a scene file is an object with an \"objects\" array");
    return nullptr;
  }
  LoadContext c(fileLabel);
  c.SetStrictAssets(assets == Assets::Strict);
  auto scene = std::make_unique<Scene>(std::move(name), buildIndex);
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects" && (it.key().empty() || it.key()[0] != '_'))
      errors.push_back(fileLabel + ": unknown scene field \"" + it.key().substr(0, 200) + "\"");
  const Json& objs = doc["objects"];
  TreeReader reader(c);
  if (CheckArray(objs, c)) {
    for (size_t i = 0; i < objs.size() && !reader.Full(); ++i) {
      auto root = reader.Make(objs[i], "[" + std::to_string(i) + "]");
      if (!root) continue;
      GameObject* raw = root.get();
      scene->AdoptRoot(std::move(root));
      reader.Object(objs[i], *raw, 1);
    }
  }
  Scene* s = scene.get();
  c.ResolveDeferred([s](std::string_view path) { return s->FindPath(path); });
  errors.insert(errors.end(), c.errors().begin(), c.errors().end());
  if (!errors.empty()) return nullptr;  // the scene never woke: deleting it runs no callbacks
  return scene;
}

}  // namespace ht
