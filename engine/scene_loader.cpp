#include "engine/scene_loader.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/reflect.h"

namespace ht {
namespace {

void ReadTransform(const Json& j, GameObject& g, LoadContext& c) {
  auto vec3 = [&](const char* key, Vec3& v, bool zOnlyAllowed) {
    if (!j.contains(key)) return;
    c.PushField(key);
    const Json& x = j[key];
    if (zOnlyAllowed && x.is_number())
      v = {0, 0, x.get<float>()};
    else if (x.is_array() && x.size() == 2 && x[0].is_number() && x[1].is_number())
      v = {x[0].get<float>(), x[1].get<float>(), v.z};
    else
      Codec<Vec3>::Read(x, v, c);
    c.PopField();
  };
  vec3("position", g.transform.localPosition, false);
  vec3("rotation", g.transform.localEulerAngles, true);
  vec3("scale", g.transform.localScale, false);
  if (j.contains("rect")) {
    c.PushField("rect");
    const Json& r = j["rect"];
    if (!r.is_object())
      c.Error("expected an object, found " + JsonKind(r));
    else {
      RectData& rd = g.transform.EnsureRect();
      for (auto it = r.begin(); it != r.end(); ++it) {
        c.PushField(it.key());
        if (it.key() == "size")
          Codec<Vec2>::Read(it.value(), rd.size, c);
        else if (it.key() == "pivot")
          Codec<Vec2>::Read(it.value(), rd.pivot, c);
        else
          c.Error("unknown rectangle field");
        c.PopField();
      }
    }
    c.PopField();
  }
}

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

void ReadObject(const Json& j, GameObject& g, const std::string& path, LoadContext& c) {
  c.SetObject(path);
  static const char* kKeys[] = {"name",  "tag",  "active",     "position", "rotation",
                                "scale", "rect", "components", "children"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (!k.empty() && k[0] == '_') continue;
    bool known = false;
    for (const char* kk : kKeys) known |= k == kk;
    if (!known) {
      c.PushField(k);
      c.Error("unknown object field");
      c.PopField();
    }
  }
  if (j.contains("tag")) {
    c.PushField("tag");
    Codec<std::string>::Read(j["tag"], g.tag, c);
    c.PopField();
  }
  if (j.contains("active")) {
    bool a = true;
    c.PushField("active");
    Codec<bool>::Read(j["active"], a, c);
    c.PopField();
    g.SetActiveSelfForClone(a);
  }
  ReadTransform(j, g, c);
  if (j.contains("components")) {
    const Json& comps = j["components"];
    if (!comps.is_array()) {
      c.PushField("components");
      c.Error("expected an array, found " + JsonKind(comps));
      c.PopField();
    } else {
      for (size_t i = 0; i < comps.size(); ++i) {
        c.SetObject(path);
        ReadComponent(comps[i], g, c);
      }
    }
  }
  if (j.contains("children")) {
    const Json& kids = j["children"];
    if (!kids.is_array()) {
      c.PushField("children");
      c.Error("expected an array, found " + JsonKind(kids));
      c.PopField();
      return;
    }
    for (size_t i = 0; i < kids.size(); ++i) {
      const Json& k = kids[i];
      if (!k.is_object() || !k.contains("name") || !k["name"].is_string()) {
        c.SetObject(path + "/[" + std::to_string(i) + "]");
        c.Error("an object needs a \"name\"");
        continue;
      }
      auto child = std::make_unique<GameObject>(k["name"].get<std::string>());
      GameObject* raw = child.get();
      g.AdoptChildForClone(std::move(child));
      ReadObject(k, *raw, path + "/" + raw->name, c);
    }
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
