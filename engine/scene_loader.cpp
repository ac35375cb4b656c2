#include "engine/scene_loader.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/reflect.h"

namespace ht {
namespace {

void ReadComponent(const Json& j, GameObject& g, LoadContext& c) {
  if (!j.is_object()) return c.Error("a component must be an object, found " + JsonKind(j));
  if (!j.contains("type") || !j["type"].is_string())
    return c.Error("a component needs a \"type\" name");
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

void ReadChildren(const Json& kids, GameObject& g, const std::string& path, LoadContext& c);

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

// One pass over the object's keys: scene files are large and lookups by key dominate.
void ReadObject(const Json& j, GameObject& g, const std::string& path, LoadContext& c) {
  c.SetObject(path);
  const Json* components = nullptr;
  const Json* children = nullptr;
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
      Vec3& t = k == "position"   ? g.transform.localPosition
                : k == "rotation" ? g.transform.localEulerAngles
                                  : g.transform.localScale;
      if (k == "rotation" && v.is_number())
        t = {0, 0, v.get<float>()};
      else if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
        t = {v[0].get<float>(), v[1].get<float>(), t.z};
      else
        Codec<Vec3>::Read(v, t, c);
    } else if (k == "rect") {
      if (!v.is_object())
        c.Error("expected an object, found " + JsonKind(v));
      else {
        RectData& rd = g.transform.EnsureRect();
        for (auto r = v.begin(); r != v.end(); ++r) {
          c.PushField(r.key());
          if (r.key() == "size")
            Codec<Vec2>::Read(r.value(), rd.size, c);
          else if (r.key() == "pivot")
            Codec<Vec2>::Read(r.value(), rd.pivot, c);
          else if (r.key() == "anchor" || r.key() == "anchorMin" || r.key() == "anchorMax")
            ReadAnchor(r.key(), r.value(), v, rd, c);
          else
            c.Error("unknown rectangle field");
          c.PopField();
        }
      }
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
  if (components)
    for (const Json& comp : *components) {
      c.SetObject(path);
      ReadComponent(comp, g, c);
    }
  if (children) ReadChildren(*children, g, path, c);
}

void ReadChildren(const Json& kids, GameObject& g, const std::string& path, LoadContext& c) {
  for (size_t i = 0; i < kids.size(); ++i) {
    const Json& k = kids[i];
    auto name = k.is_object() ? k.find("name") : k.end();
    if (!k.is_object() || name == k.end() || !name->is_string()) {
      c.SetObject(path + "/[" + std::to_string(i) + "]");
      c.Error("an object needs a \"name\"");
      continue;
    }
    auto child = std::make_unique<GameObject>(name->get<std::string>());
    GameObject* raw = child.get();
    g.AdoptChildForClone(std::move(child));
    ReadObject(k, *raw, path + "/" + raw->name, c);
  }
}

}  // namespace

std::unique_ptr<Scene> SceneLoader::Build(std::string_view text, std::string name, int buildIndex,
                                          const std::string& fileLabel,
                                          std::vector<std::string>& errors) {
  LoadContext c(fileLabel);
  Json doc;
  try {
    doc = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    errors.push_back(fileLabel + ": malformed JSON: " + e.what());
    return nullptr;
  }
  auto scene = std::make_unique<Scene>(std::move(name), buildIndex);
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    errors.push_back(fileLabel + ": a scene file is an object with an \"objects\" array");
    return nullptr;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects" && (it.key().empty() || it.key()[0] != '_'))
      errors.push_back(fileLabel + ": unknown scene field \"" + it.key() + "\"");
  const Json& objs = doc["objects"];
  for (size_t i = 0; i < objs.size(); ++i) {
    const Json& o = objs[i];
    if (!o.is_object() || !o.contains("name") || !o["name"].is_string()) {
      c.SetObject("[" + std::to_string(i) + "]");
      c.Error("an object needs a \"name\"");
      continue;
    }
    auto root = std::make_unique<GameObject>(o["name"].get<std::string>());
    GameObject* raw = root.get();
    scene->AdoptRoot(std::move(root));
    ReadObject(o, *raw, raw->name, c);
  }
  Scene* s = scene.get();
  c.ResolveDeferred([s](std::string_view path) { return s->FindPath(path); });
  errors.insert(errors.end(), c.errors().begin(), c.errors().end());
  if (!errors.empty()) return nullptr;  // the scene never woke: deleting it runs no callbacks
  return scene;
}

}  // namespace ht
