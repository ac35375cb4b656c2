/*
 * Reads JSON scene data into component fields, keeps the registry of component types, and runs the
 * bindings held in events. ReadFields matches each key to a FieldInfo, whose read function calls
 * the Codec for the value's type. The codecs report bad data to a shared LoadContext, which tracks
 * the reader's position, so one pass can gather many errors. References to objects are only queued
 * during reading, and ResolveDeferred fills them in later. Values that were read must therefore
 * stay at the same address until it has run. At run time Event::Invoke passes each binding to
 * InvokeBinding, which finds the operation through the component's TypeInfo.
 */
#include "engine/reflect.h"

#include <charconv>
#include <cstdlib>
#include <map>

#include "engine/engine.h"
#include "engine/limits.h"
#include "engine/log.h"

namespace ht {

// ---- LoadContext -------------------------------------------------------------
void LoadContext::PushField(std::string_view name) {
  // Keys are data too: a vast one must not make every message as vast.
  constexpr size_t kShown = 200;
  if (name.size() <= kShown)
    fields_.emplace_back(name);
  else
    fields_.push_back(std::string(name.substr(0, kShown)) + "...");
}
void LoadContext::PopField() {
  if (!fields_.empty()) fields_.pop_back();
}

// Joins the position into one string. File "a.json", object "Menu", component "Button" and fields
// "steps", "[2]", "pos" give "a.json: Menu: Button.steps[2].pos". An index gets no dot before it,
// which is why callers push it with its brackets. With no component set, the field path follows ":
// " instead of ".".
std::string LoadContext::Location() const {
  std::string s = file_ + ": " + (object_.empty() ? "<scene>" : object_);
  if (!component_.empty()) s += ": " + component_;
  if (!fields_.empty()) {
    s += component_.empty() ? ": " : ".";
    for (size_t i = 0; i < fields_.size(); ++i) {
      if (i > 0 && fields_[i][0] != '[') s += ".";
      s += fields_[i];
    }
  }
  return s;
}

void LoadContext::Error(std::string_view message) {
  errors_.push_back(Location() + ": " + std::string(message));
}
void LoadContext::ErrorAt(const std::string& location, std::string_view message) {
  errors_.push_back(location + ": " + std::string(message));
}

// The location is captured now, because by the time the reference is resolved the reader has moved
// on and Location() would name another place.
void LoadContext::DeferReference(std::string path,
                                 std::function<void(GameObject*, LoadContext&)> apply) {
  deferred_.push_back({std::move(path), Location(), std::move(apply)});
}

// Runs the queue in the order it was filled, so an entry may rely on what an earlier one has set.
// An apply function must not call DeferReference: growing deferred_ would invalidate this loop.
void LoadContext::ResolveDeferred(const std::function<GameObject*(std::string_view)>& find) {
  for (auto& d : deferred_) {
    GameObject* g = find(d.path);
    if (!g) {
      ErrorAt(d.location, "reference \"" + d.path + "\" finds no object");
      continue;
    }
    // Lets apply report through ErrorAt(currentSite(), ...); plain Error would use the reader's
    // last position instead.
    site_ = d.location;
    d.apply(g, *this);
  }
  site_.clear();
  deferred_.clear();
}

std::string JsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an integer";
    case Json::value_t::number_float:
      return "a number";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "an unsupported value";
  }
}

// ---- limits ------------------------------------------------------------------
// A JSON number as a double: unsigned and signed integers beyond 2^53 round, which
// the range checks below refuse anyway.
static double AsDouble(const Json& j) {
  // Unsigned must be tested first, since is_number_integer is true for unsigned values too, and
  // those above the int64_t maximum would not survive the signed conversion.
  if (j.is_number_unsigned()) return double(j.get<uint64_t>());
  if (j.is_number_integer()) return double(j.get<int64_t>());
  return j.get<double>();
}

bool CheckNumber(const Json& j, LoadContext& c) {
  std::string why;
  if (limits::CheckNumber(AsDouble(j), &why)) return true;
  c.Error(why);
  return false;
}

// The value must already be known to be a string, as get_ref throws on any other type. The limit
// counts bytes, not characters, so non-ASCII text reaches it sooner.
bool CheckString(const Json& j, LoadContext& c) {
  size_t n = j.get_ref<const std::string&>().size();
  if (n <= limits::kStringBytes) return true;
  c.Error(limits::StringTooLong(n));
  return false;
}

bool CheckArray(const Json& j, LoadContext& c) {
  if (j.size() <= limits::kArrayLength) return true;
  c.Error(limits::ArrayTooLong(j.size()));
  return false;
}

// ---- codecs ------------------------------------------------------------------
void Codec<int>::Read(const Json& j, int& v, LoadContext& c) {
  if (!j.is_number()) return c.Error("expected an integer, found " + JsonKind(j));
  double d = AsDouble(j);
  std::string why;
  if (!limits::CheckWhole(d, -limits::kNumberMagnitude, limits::kNumberMagnitude, &why))
    return c.Error(why);
  // Converting a double that does not fit in an int is undefined, so the range check has to come
  // first.
  v = int(d);
}

void Codec<float>::Read(const Json& j, float& v, LoadContext& c) {
  if (!j.is_number()) return c.Error("expected a number, found " + JsonKind(j));
  if (CheckNumber(j, c)) v = float(AsDouble(j));
}

// Tests the length before walking the elements, so an oversized array is refused without being
// scanned. Both bounds are inclusive: 3 and 4 let a colour come with or without alpha.
static bool NumberArray(const Json& j, size_t minN, size_t maxN) {
  if (!j.is_array() || j.size() < minN || j.size() > maxN) return false;
  for (auto& e : j)
    if (!e.is_number()) return false;
  return true;
}

// Every element of a number array within the limits (each one out of them reported).
static bool NumbersInRange(const Json& j, LoadContext& c) {
  bool ok = true;
  for (size_t i = 0; i < j.size(); ++i) {
    c.PushField("[" + std::to_string(i) + "]");
    // With &= the check still runs after an earlier failure; a short-circuiting && would stop
    // reporting at the first bad element.
    ok &= CheckNumber(j[i], c);
    c.PopField();
  }
  return ok;
}

void Codec<Vec2>::Read(const Json& j, Vec2& v, LoadContext& c) {
  if (!NumberArray(j, 2, 2)) return c.Error("expected [x, y], found " + JsonKind(j));
  if (!NumbersInRange(j, c)) return;
  v = {j[0].get<float>(), j[1].get<float>()};
}

void Codec<Vec3>::Read(const Json& j, Vec3& v, LoadContext& c) {
  if (!NumberArray(j, 3, 3)) return c.Error("expected [x, y, z], found " + JsonKind(j));
  if (!NumbersInRange(j, c)) return;
  v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// An array of three numbers gets alpha 1, as does the seven-character string form. A string of
// another shape falls through to the shared error at the end, and v is then left alone.
void Codec<Color>::Read(const Json& j, Color& v, LoadContext& c) {
  if (NumberArray(j, 3, 4)) {
    if (!NumbersInRange(j, c)) return;
    v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
         j.size() == 4 ? j[3].get<float>() : 1.0f};
    return;
  }
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
      // Skips the '#' and reads the digits as one number, from which byte() takes the low eight
      // bits after a shift. "#ff8000" gives 0xff8000: the shift by 16 leaves 0xff, or 1.0, the
      // shift by 8 leaves 0x80 after masking, or about 0.502, and the last byte is 0. Eight digits
      // still fit, as unsigned long has at least 32 bits.
      unsigned long n = std::strtoul(s.c_str() + 1, nullptr, 16);
      auto byte = [](unsigned long x) { return float(x & 0xff) / 255.0f; };
      if (s.size() == 7)
        v = {byte(n >> 16), byte(n >> 8), byte(n), 1.0f};
      else
        v = {byte(n >> 24), byte(n >> 16), byte(n >> 8), byte(n)};
      return;
    }
  }
  c.Error("expected a colour [r, g, b(, a)] or \"#rrggbb(aa)\", found " + JsonKind(j));
}

// The first match wins. TypeBuilder::base puts inherited fields in front, so an inherited field is
// found before one of the same name that the type adds itself.
const FieldInfo* FindField(const std::vector<FieldInfo>& fields, std::string_view name) {
  for (auto& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

// Walks the keys of the data, not the fields, so a field the data does not mention keeps the value
// it had. j must be an object, because it.key() throws for other kinds.
void ReadFields(const std::vector<FieldInfo>& fields, void* owner, const Json& j, LoadContext& c,
                std::initializer_list<std::string_view> skip) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    bool skipped = false;
    for (auto s : skip) skipped |= k == s;
    if (skipped) continue;
    const FieldInfo* f = FindField(fields, k);
    // Many field names begin with "_" (_soundController, _bgMusic): such a key is a
    // comment only when the type has no field of that name.
    if (!f && !k.empty() && k[0] == '_') continue;
    c.PushField(k);
    if (f) {
      f->read(owner, it.value(), c);
      // The field's own reader has already reported a value that is not a string, so only
      // non-empty strings go on to the scene name check.
      if (f->namesScene && it.value().is_string() &&
          !it.value().get_ref<const std::string&>().empty())
        CheckSceneReference(it.value(), c);
    } else {
      c.Error("unknown field");
    }
    c.PopField();
  }
}

// ---- registry ------------------------------------------------------------------
namespace {
// byName owns the TypeInfo objects, and byType only points at them. std::less<> allows a lookup by
// string_view without building a std::string.
struct RegistryData {
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
  std::unordered_map<std::type_index, TypeInfo*> byType;
  uint32_t nextId = 0;
};
// HT_REGISTER runs during static initialisation, whose order between source files is not fixed, so
// the data is created on first use. It is never deleted, which keeps it usable while other statics
// are being destroyed.
RegistryData& data() {
  static RegistryData* d = new RegistryData();
  return *d;
}
}  // namespace

// The type arrives with its fields and operations still empty: Add fills them in afterwards
// through a reference. That works because the TypeInfo lives on the heap and stays put when its
// unique_ptr moves into the map.
void Registry::Insert(std::unique_ptr<TypeInfo> info) {
  auto& d = data();
  if (d.byName.count(info->name))
    Log::Error("component type \"" + info->name + "\" registered twice");
  info->id = d.nextId++;
  // Must come before the move below, which leaves info null.
  d.byType[info->type] = info.get();
  d.byName[info->name] = std::move(info);
}

const TypeInfo* Registry::Find(std::string_view name) {
  auto& d = data();
  auto it = d.byName.find(name);
  return it == d.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::Find(std::type_index type) {
  auto& d = data();
  auto it = d.byType.find(type);
  return it == d.byType.end() ? nullptr : it->second;
}

// The order is by name, as the map sorts it, and not by id.
std::vector<const TypeInfo*> Registry::All() {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : data().byName) out.push_back(t.get());
  return out;
}

std::unique_ptr<Component> Registry::Create(std::string_view name) {
  const TypeInfo* t = Find(name);
  return t ? t->create() : nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view op) const {
  for (auto& o : ops)
    if (o.name == op) return &o;
  return nullptr;
}

// ---- arguments -------------------------------------------------------------------
const char* ArgKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None:
      return "no argument";
    case ArgKind::Bool:
      return "a bool";
    case ArgKind::Int:
      return "an integer";
    case ArgKind::Float:
      return "a number";
    case ArgKind::String:
      return "a string";
  }
  return "?";
}

// Conversion is strict except that Float also accepts an integer, so 3 becomes 3.0f. Bool refuses
// 0 and 1, which Codec<bool> and ArgFromText accept, and None accepts only null. The limit checks
// get no string for a reason, since the caller words the error.
bool ArgFromJson(const Json& j, ArgKind kind, ArgValue& out) {
  switch (kind) {
    case ArgKind::None:
      return j.is_null();
    case ArgKind::Bool:
      if (!j.is_boolean()) return false;
      out = j.get<bool>();
      return true;
    case ArgKind::Int:
      if (!j.is_number_integer() || !limits::CheckWhole(AsDouble(j), -limits::kNumberMagnitude,
                                                        limits::kNumberMagnitude, nullptr))
        return false;
      out = int(j.get<int64_t>());
      return true;
    case ArgKind::Float:
      if (!j.is_number() || !limits::CheckNumber(AsDouble(j), nullptr)) return false;
      out = float(AsDouble(j));
      return true;
    case ArgKind::String:
      if (!j.is_string()) return false;
      out = j.get<std::string>();
      return true;
  }
  return false;
}

bool ArgFromText(std::string_view text, ArgKind kind, ArgValue& out) {
  switch (kind) {
    case ArgKind::None:
      return text.empty();
    case ArgKind::Bool:
      if (text == "true" || text == "1")
        out = true;
      else if (text == "false" || text == "0")
        out = false;
      else
        return false;
      return true;
    case ArgKind::Int: {
      int v = 0;
      auto r = std::from_chars(text.data(), text.data() + text.size(), v);
      // The whole text must be consumed: "12x" stops at the 'x' and is refused. from_chars also
      // rejects leading spaces and a plus sign, and sets an error code when the number overflows
      // an int.
      if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
      out = v;
      return true;
    }
    case ArgKind::Float: {
      // strtod needs a terminated string, which a string_view does not promise, hence the copy.
      std::string s(text);
      char* end = nullptr;
      double v = std::strtod(s.c_str(), &end);
      // Empty text needs its own test: strtod would return 0 with end at the terminator, which
      // looks like a complete parse. Trailing text, as in "0.5s", leaves *end non-zero.
      if (s.empty() || *end || !limits::CheckNumber(v, nullptr)) return false;
      out = float(v);
      return true;
    }
    case ArgKind::String:
      out = std::string(text);
      return true;
  }
  return false;
}

// ---- events ---------------------------------------------------------------------
static Component* FindComponentByTypeName(GameObject* g, std::string_view type) {
  for (auto& c : g->components())
    if (c->type() && c->type()->name == type && !c->destroyPendingFlag()) return c.get();
  return nullptr;
}

bool InvokeBinding(const Binding& b) {
  GameObject* g = b.target.get();
  if (!g) {
    Log::Warning("binding " + b.type + "." + b.op + ": its target object is gone");
    return false;
  }
  // "GameObject" is not looked up as a component; SetActive is its one operation and is handled
  // here. An argument that does not hold a bool counts as false, so the object is deactivated.
  if (b.type == "GameObject") {
    if (b.op == "SetActive") {
      g->SetActive(std::holds_alternative<bool>(b.arg) ? std::get<bool>(b.arg) : false);
      return true;
    }
    Log::Warning("binding: GameObject has no operation \"" + b.op + "\"");
    return false;
  }
  Component* c = FindComponentByTypeName(g, b.type);
  if (!c) {
    Log::Warning("binding " + b.type + "." + b.op + ": \"" + g->Path() + "\" has no " + b.type);
    return false;
  }
  const OpInfo* op = c->type()->FindOp(b.op);
  if (!op) return false;
  // The operation comes from the component's own type, which makes the static_cast inside call
  // valid. If the argument holds another type than the operation takes, ArgAs passes a default
  // value such as 0 or an empty string.
  op->call(c, b.arg);
  return true;
}

void Event::Invoke() const {
  // Copy: a handler may change this event's bindings.
  auto bindings = this->bindings;
  for (auto& b : bindings) InvokeBinding(b);
  // Copied only after the bindings have run, so a listener that a binding adds is called in this
  // same Invoke. One added by another listener waits for the next.
  auto listeners = listeners_;
  for (auto& f : listeners) f();
}

void Codec<Event>::Read(const Json& j, Event& v, LoadContext& c) {
  if (!j.is_array()) return c.Error("expected an array of bindings, found " + JsonKind(j));
  if (!CheckArray(j, c)) return;
  v.bindings.clear();
  // Sized once, because the deferred target reference keeps the address of out.target and a
  // reallocation would leave it dangling. A rejected entry stays as a default Binding, so
  // positions still match the data.
  v.bindings.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    c.PushField("[" + std::to_string(i) + "]");
    const Json& b = j[i];
    Binding& out = v.bindings[i];
    // The contains tests must come first, since operator[] on a const Json does not allow a
    // missing key.
    if (!b.is_object() || !b.contains("target") || !b.contains("op") || !b["op"].is_string()) {
      c.Error("a binding is {\"target\": PATH, \"type\": TYPE, \"op\": NAME, \"arg\": VALUE}");
      c.PopField();
      continue;
    }
    for (auto it = b.begin(); it != b.end(); ++it)
      if (it.key() != "target" && it.key() != "type" && it.key() != "op" && it.key() != "arg")
        c.Error("unknown binding field \"" + it.key() + "\"");
    // A missing "arg" is treated as null, which suits an operation without an argument and fails
    // the conversion for the other kinds.
    const Json& arg = b.contains("arg") ? b["arg"] : Json(nullptr);
    bool inLimits = CheckString(b["op"], c);
    for (const char* k : {"type", "target"})
      if (b.contains(k) && b[k].is_string()) inLimits &= CheckString(b[k], c);
    if (arg.is_string()) inLimits &= CheckString(arg, c);
    // ArgFromJson repeats this check without giving a reason; doing it here first puts the broken
    // limit in the message.
    if (arg.is_number()) inLimits &= CheckNumber(arg, c);
    if (!inLimits) {
      c.PopField();
      continue;
    }
    out.type =
        b.contains("type") && b["type"].is_string() ? b["type"].get<std::string>() : "GameObject";
    out.op = b["op"].get<std::string>();
    if (out.type == "GameObject") {
      if (out.op != "SetActive")
        c.Error("GameObject has no operation \"" + out.op + "\"");
      else if (!ArgFromJson(arg, ArgKind::Bool, out.arg))
        c.Error("SetActive takes a bool \"arg\"");
    } else if (const TypeInfo* t = Registry::Find(out.type)) {
      const OpInfo* op = t->FindOp(out.op);
      if (!op)
        c.Error(out.type + " has no operation \"" + out.op + "\"");
      else if (op->arg == ArgKind::None && !arg.is_null())
        c.Error(out.op + " takes no argument");
      else if (op->arg != ArgKind::None && !ArgFromJson(arg, op->arg, out.arg))
        c.Error(out.op + " takes " + std::string(ArgKindName(op->arg)) + " \"arg\", found " +
                JsonKind(arg));
      else if (op->namesScene)
        CheckSceneReference(arg, c);
    } else {
      c.Error("unknown component type \"" + out.type + "\"");
    }
    // Runs even if the operation or argument was wrong, so a bad target is reported in the same
    // pass.
    Codec<Ref<GameObject>>::Read(b["target"], out.target, c);
    std::string type = out.type;
    if (type != "GameObject" && b["target"].is_string())
      c.DeferReference(b["target"].get<std::string>(), [type](GameObject* g, LoadContext& ctx) {
        if (!FindComponentByTypeName(g, type))
          ctx.ErrorAt(ctx.currentSite(), "binding target \"" + g->Path() + "\" has no " + type);
      });
    c.PopField();
  }
}

// Only bindings are written, as listeners are code and have no JSON form. An empty argument leaves
// out "arg", which Read turns back into null.
Json Codec<Event>::Write(const Event& v) {
  Json a = Json::array();
  for (auto& b : v.bindings) {
    Json o = {{"target", Codec<Ref<GameObject>>::Write(b.target)}, {"type", b.type}, {"op", b.op}};
    std::visit(
        [&](auto&& x) {
          using X = std::decay_t<decltype(x)>;
          if constexpr (!std::is_same_v<X, std::monostate>) o["arg"] = x;
        },
        b.arg);
    a.push_back(o);
  }
  return a;
}

void CheckSceneReference(const Json& name, LoadContext& c) {
  // Silent on purpose: the reader of the value reports a wrong type itself.
  if (!name.is_string()) return;
  const std::string& n = name.get_ref<const std::string&>();
  // A scene the build leaves out is fine here: screens shut what they cannot open.
  if (std::string why; !SceneManager::CheckSceneName(n, &why)) c.Error(why);
}

// Null is also what an unset reference field writes, so a caller that must tell it from an unknown
// field has to pass found. A component without type information counts as having no such field.
Json ReadFieldValue(const Component& c, std::string_view field, bool* found) {
  const FieldInfo* f = c.type() ? c.type()->FindFieldNamed(field) : nullptr;
  if (found) *found = f != nullptr;
  if (!f) return nullptr;
  return f->write(&c);
}

}  // namespace ht
