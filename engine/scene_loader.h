// Builds a scene from JSON, transactionally: every object and component is made
// and every reference resolved before anything wakes; on any error nothing of
// the scene is kept and every error names the file, the object path and the field.
//
// Scene file: {"objects": [OBJECT, ...]}
// OBJECT: {"name": "Tool", "tag": "", "active": true,
//          "position": [x, y, z], "rotation": [x, y, z] or z, "scale": [x, y, z] or [x, y],
//          "rect": {"size": [w, h], "pivot": [px, py]},
//          "components": [{"type": "Image", "enabled": true, FIELD: VALUE, ...}],
//          "children": [OBJECT, ...]}
// Keys starting with "_" are comments, except a component's own fields of such a
// name (_soundController). A reference is the path of an object from
// a scene root ("Canvas/Bar/Tool"); a component reference takes that object's
// first component of the field's type. Bindings: [{"target": PATH, "type": TYPE,
// "op": OPERATION, "arg": VALUE}].
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect.h"
#include "engine/scene.h"

namespace ht {

class SceneLoader {
 public:
  // How sprites and sounds that cannot be used count. Playing, each is logged once and
  // stands in as a placeholder picture or as silence, so one bad asset never stops a
  // scene; validating, each is an error like any other.
  enum class Assets { Lenient, Strict };
  // Every limit of engine/limits.h is checked on the way.
  static std::unique_ptr<Scene> Build(std::string_view text, std::string name, int buildIndex,
                                      const std::string& fileLabel,
                                      std::vector<std::string>& errors,
                                      Assets assets = Assets::Lenient);
  static void SetType(Component& c, const TypeInfo* t) { c.type_ = t; }
};

}  // namespace ht
