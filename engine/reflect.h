// Design-time data: every component type is registered once by name with its
// fields and operations, so scenes can create it from JSON, bindings can call
// its operations by name, templates can be copied, and tools can read fields.
//
// In a .cpp file:
//   HT_REGISTER(GameplayMainManager) {
//     HT_FIELDS(t, currentSelectedTool, toolSelected);
//     HT_OPS(t, NextTool);
//     HT_ROUTINES(t, NextToolTransition);
//   }
// (t.field("name", &T::member) and its kin register a member under another name;
// t.property("name", &T::getter, &T::Setter) a value behind accessors.)
// Records (plain structs used as field values) are declared in their header
// with HT_DECLARE_RECORD(Step) and described in a .cpp with HT_RECORD(Step).
// Enumerations with consecutive values from 0 are named with HT_ENUM.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace ht {

using Json = nlohmann::json;

// Maps objects of a copied subtree to their copies while templates are instantiated.
class RemapTable {
 public:
  void Add(const Object* from, Object* to) { map_[Key(from->id())] = to; }
  Object* Find(Id id) const {
    auto it = map_.find(Key(id));
    return it == map_.end() ? nullptr : it->second;
  }

 private:
  static uint64_t Key(Id id) { return (uint64_t(id.index) << 32) | id.generation; }
  std::unordered_map<uint64_t, Object*> map_;
};

// Collects errors (with file, object path and field) and deferred references
// while a scene is built.
class LoadContext {
 public:
  explicit LoadContext(std::string file) : file_(std::move(file)) {}

  void Error(std::string_view message);
  // A sprite or sound that cannot be used: an error when assets are strict (validate),
  // else left to the caller's stand-in, which logs it once.
  bool strictAssets() const { return strictAssets_; }
  void SetStrictAssets(bool strict) { strictAssets_ = strict; }
  const std::vector<std::string>& errors() const { return errors_; }
  bool ok() const { return errors_.empty(); }
  const std::string& file() const { return file_; }

  // Where the reader is: object path, component type, field path.
  void SetObject(std::string path) { object_ = std::move(path); }
  void SetComponent(std::string type) { component_ = std::move(type); }
  void PushField(std::string_view name);
  void PopField();
  std::string Location() const;

  // Resolves `path` once every object exists; `apply` gets the object or reports.
  void DeferReference(std::string path, std::function<void(GameObject*, LoadContext&)> apply);
  void ResolveDeferred(const std::function<GameObject*(std::string_view)>& find);
  // Errors raised from inside a deferred resolution are attributed to its site.
  void ErrorAt(const std::string& location, std::string_view message);
  const std::string& currentSite() const { return site_; }

 private:
  struct Deferred {
    std::string path;
    std::string location;
    std::function<void(GameObject*, LoadContext&)> apply;
  };
  std::string file_, object_, component_, site_;
  bool strictAssets_ = true;
  std::vector<std::string> fields_;
  std::vector<std::string> errors_;
  std::vector<Deferred> deferred_;
};

std::string JsonKind(const Json& j);

// The data limits (engine/limits.h) as the readers apply them: false, with the error
// reported where the reader is, when `j` breaks one.
bool CheckNumber(const Json& j, LoadContext& c);
bool CheckString(const Json& j, LoadContext& c);
bool CheckArray(const Json& j, LoadContext& c);

template <class T, class Enable = void>
struct Codec;  // Read / Write / Remap for each field value type

template <class T>
struct IsRecord : std::false_type {};
template <class E>
struct EnumInfo;  // names[] by value, specialised by HT_ENUM

template <class E, class = void>
struct HasEnumInfo : std::false_type {};
template <class E>
struct HasEnumInfo<E, std::void_t<decltype(EnumInfo<E>::names)>> : std::true_type {};

// ---- scalar codecs -------------------------------------------------------
template <>
struct Codec<bool> {
  static void Read(const Json& j, bool& v, LoadContext& c) {
    if (j.is_boolean())
      v = j.get<bool>();
    else if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1))
      v = j.get<int64_t>() == 1;
    else
      c.Error("expected a bool, found " + JsonKind(j));
  }
  static Json Write(const bool& v) { return v; }
  static void Remap(bool&, const RemapTable&) {}
};
template <>
struct Codec<int> {
  static void Read(const Json& j, int& v, LoadContext& c);
  static Json Write(const int& v) { return v; }
  static void Remap(int&, const RemapTable&) {}
};
template <>
struct Codec<float> {
  static void Read(const Json& j, float& v, LoadContext& c);
  static Json Write(const float& v) { return v; }
  static void Remap(float&, const RemapTable&) {}
};
template <>
struct Codec<std::string> {
  static void Read(const Json& j, std::string& v, LoadContext& c) {
    if (!j.is_string()) return c.Error("expected a string, found " + JsonKind(j));
    if (CheckString(j, c)) v = j.get<std::string>();
  }
  static Json Write(const std::string& v) { return v; }
  static void Remap(std::string&, const RemapTable&) {}
};
template <>
struct Codec<Vec2> {
  static void Read(const Json& j, Vec2& v, LoadContext& c);
  static Json Write(const Vec2& v) { return Json::array({v.x, v.y}); }
  static void Remap(Vec2&, const RemapTable&) {}
};
template <>
struct Codec<Vec3> {
  static void Read(const Json& j, Vec3& v, LoadContext& c);
  static Json Write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
  static void Remap(Vec3&, const RemapTable&) {}
};
template <>
struct Codec<Color> {
  // [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
  static void Read(const Json& j, Color& v, LoadContext& c);
  static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
  static void Remap(Color&, const RemapTable&) {}
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E> && HasEnumInfo<E>::value>> {
  static constexpr int Count() { return int(std::size(EnumInfo<E>::names)); }
  static void Read(const Json& j, E& v, LoadContext& c) {
    if (j.is_number_integer()) {
      int64_t n = j.get<int64_t>();
      if (n >= 0 && n < Count())
        v = E(n);
      else
        c.Error("value " + std::to_string(n) + " is outside the enumeration (0.." +
                std::to_string(Count() - 1) + ")");
      return;
    }
    if (j.is_string()) {
      if (!CheckString(j, c)) return;
      auto s = j.get<std::string>();
      for (int i = 0; i < Count(); ++i)
        if (s == EnumInfo<E>::names[i]) return void(v = E(i));
      c.Error("\"" + s + "\" is not a name of the enumeration");
      return;
    }
    c.Error("expected an enumeration name or number, found " + JsonKind(j));
  }
  static Json Write(const E& v) {
    int n = int(v);
    return (n >= 0 && n < Count()) ? Json(EnumInfo<E>::names[n]) : Json(n);
  }
  static void Remap(E&, const RemapTable&) {}
};

// ---- references ----------------------------------------------------------
template <>
struct Codec<Ref<GameObject>> {
  static void Read(const Json& j, Ref<GameObject>& v, LoadContext& c) {
    if (j.is_null()) return void(v = nullptr);
    if (!j.is_string()) return c.Error("expected an object path, found " + JsonKind(j));
    if (!CheckString(j, c)) return;
    c.DeferReference(j.get<std::string>(), [&v](GameObject* g, LoadContext&) { v = g; });
  }
  static Json Write(const Ref<GameObject>& v) {
    GameObject* g = v.get();
    return g ? Json(g->Path()) : Json(nullptr);
  }
  static void Remap(Ref<GameObject>& v, const RemapTable& t) {
    if (Object* o = t.Find(v.id())) v = static_cast<GameObject*>(o);
  }
};

template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void Read(const Json& j, Ref<T>& v, LoadContext& c) {
    if (j.is_null()) return void(v = nullptr);
    if (!j.is_string()) return c.Error("expected an object path, found " + JsonKind(j));
    if (!CheckString(j, c)) return;
    c.DeferReference(j.get<std::string>(), [&v](GameObject* g, LoadContext& ctx) {
      T* t = g->GetComponent<T>();
      if (!t)
        ctx.ErrorAt(ctx.currentSite(),
                    "object \"" + g->Path() + "\" has no component of the referenced type");
      v = t;
    });
  }
  static Json Write(const Ref<T>& v) {
    T* t = v.get();
    return t && t->gameObject() ? Json(t->gameObject()->Path()) : Json(nullptr);
  }
  static void Remap(Ref<T>& v, const RemapTable& t) {
    if (Object* o = t.Find(v.id())) v = static_cast<T*>(o);
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static void Read(const Json& j, std::vector<T>& v, LoadContext& c) {
    if (!j.is_array()) return c.Error("expected an array, found " + JsonKind(j));
    if (!CheckArray(j, c)) return;
    v.clear();
    v.resize(j.size());  // sized once: deferred references keep element addresses
    for (size_t i = 0; i < j.size(); ++i) {
      c.PushField("[" + std::to_string(i) + "]");
      Codec<T>::Read(j[i], v[i], c);
      c.PopField();
    }
  }
  static Json Write(const std::vector<T>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(Codec<T>::Write(e));
    return a;
  }
  static void Remap(std::vector<T>& v, const RemapTable& t) {
    for (auto& e : v) Codec<T>::Remap(e, t);
  }
};

// ---- fields, records, types ----------------------------------------------
struct FieldInfo {
  std::string name;
  std::function<void(void* owner, const Json&, LoadContext&)> read;
  std::function<Json(const void* owner)> write;
  std::function<void(const void* from, void* to)> copy;
  std::function<void(void* owner, const RemapTable&)> remap;
  bool namesScene = false;  // a string that names a scene to load (see namesScene())
};

template <class Owner, class F>
FieldInfo MakeField(const char* name, F Owner::*member) {
  FieldInfo f;
  f.name = name;
  f.read = [member](void* o, const Json& j, LoadContext& c) {
    Codec<F>::Read(j, static_cast<Owner*>(o)->*member, c);
  };
  f.write = [member](const void* o) {
    return Codec<F>::Write(static_cast<const Owner*>(o)->*member);
  };
  f.copy = [member](const void* from, void* to) {
    static_cast<Owner*>(to)->*member = static_cast<const Owner*>(from)->*member;
  };
  f.remap = [member](void* o, const RemapTable& t) {
    Codec<F>::Remap(static_cast<Owner*>(o)->*member, t);
  };
  return f;
}

// A value read and written through a getter and a setter (so the setter sees
// scene loading and copies too).
template <class Owner, class G, class S>
FieldInfo MakeProperty(const char* name, G get, S set) {
  using F = std::decay_t<std::invoke_result_t<G, const Owner&>>;
  FieldInfo f;
  f.name = name;
  f.read = [get, set](void* o, const Json& j, LoadContext& c) {
    auto* owner = static_cast<Owner*>(o);
    F v = (owner->*get)();
    Codec<F>::Read(j, v, c);
    (owner->*set)(std::move(v));
  };
  f.write = [get](const void* o) {
    return Codec<F>::Write((static_cast<const Owner*>(o)->*get)());
  };
  f.copy = [get, set](const void* from, void* to) {
    (static_cast<Owner*>(to)->*set)((static_cast<const Owner*>(from)->*get)());
  };
  f.remap = [get, set](void* o, const RemapTable& t) {
    auto* owner = static_cast<Owner*>(o);
    F v = (owner->*get)();
    Codec<F>::Remap(v, t);
    (owner->*set)(std::move(v));
  };
  return f;
}

const FieldInfo* FindField(const std::vector<FieldInfo>& fields, std::string_view name);
// Reads a JSON object into fields, reporting unknown keys (except those in `skip`).
void ReadFields(const std::vector<FieldInfo>& fields, void* owner, const Json& j, LoadContext& c,
                std::initializer_list<std::string_view> skip = {});

template <class R>
struct RecordInfo {
  static std::vector<FieldInfo>& Fields() {
    static std::vector<FieldInfo> fields;
    return fields;
  }
};
template <class R>
class RecordBuilder {
 public:
  using Owner = R;
  template <class F>
  RecordBuilder& field(const char* name, F R::*member) {
    RecordInfo<R>::Fields().push_back(MakeField(name, member));
    return *this;
  }
};

template <class R>
struct Codec<R, std::enable_if_t<IsRecord<R>::value>> {
  static void Read(const Json& j, R& v, LoadContext& c) {
    if (!j.is_object()) return c.Error("expected an object, found " + JsonKind(j));
    ReadFields(RecordInfo<R>::Fields(), &v, j, c);
  }
  static Json Write(const R& v) {
    Json o = Json::object();
    for (auto& f : RecordInfo<R>::Fields()) o[f.name] = f.write(&v);
    return o;
  }
  static void Remap(R& v, const RemapTable& t) {
    for (auto& f : RecordInfo<R>::Fields()) f.remap(&v, t);
  }
};

// The type whose members a builder registers (HT_FIELDS and its kin below).
template <class Builder>
using BuilderOwner = typename std::remove_reference_t<Builder>::Owner;

// Argument of an operation bound at design time.
using ArgValue = std::variant<std::monostate, bool, int, float, std::string>;
enum class ArgKind { None, Bool, Int, Float, String };
const char* ArgKindName(ArgKind k);
// Converts JSON to the argument kind; false (and no change) when it does not fit.
bool ArgFromJson(const Json& j, ArgKind kind, ArgValue& out);
// Parses text typed in a script ("true", "3", "0.5", "abc").
bool ArgFromText(std::string_view text, ArgKind kind, ArgValue& out);

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component*, const ArgValue&)> call;
  std::function<Routine(Component*)> routine;  // set for routine operations
  bool namesScene = false;                     // its string argument names a scene to load
};

template <class A>
constexpr ArgKind ArgKindOf() {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, bool>)
    return ArgKind::Bool;
  else if constexpr (std::is_same_v<D, int>)
    return ArgKind::Int;
  else if constexpr (std::is_same_v<D, float>)
    return ArgKind::Float;
  else {
    static_assert(std::is_same_v<D, std::string>,
                  "operations take no argument, or a bool, int, float or std::string");
    return ArgKind::String;
  }
}
template <class A>
std::decay_t<A> ArgAs(const ArgValue& v) {
  using D = std::decay_t<A>;
  if (auto* p = std::get_if<D>(&v)) return *p;
  return D{};
}

struct TypeInfo {
  std::string name;
  std::type_index type{typeid(void)};
  // Dense and stable for the run (0, 1, 2, ... in registration order), so engine
  // services can keep per-type facts in a plain array instead of a hash.
  uint32_t id = 0;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  const OpInfo* FindOp(std::string_view op) const;
  const FieldInfo* FindFieldNamed(std::string_view f) const { return FindField(fields, f); }
};

template <class T>
class TypeBuilder {
 public:
  using Owner = T;
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  // Members may be declared by T or by a base of T (a tool's family fields and
  // default handlers live in its base).
  template <class F, class B>
  requires std::is_base_of_v<B, T> TypeBuilder& field(const char* name, F B::*member) {
    info_.fields.push_back(MakeField<T, F>(name, member));
    lastIsField_ = true;
    return *this;
  }
  template <class G, class S>
  TypeBuilder& property(const char* name, G get, S set) {
    info_.fields.push_back(MakeProperty<T>(name, get, set));
    lastIsField_ = true;
    return *this;
  }
  template <class R, class B>
  requires std::is_base_of_v<B, T> TypeBuilder& op(const char* name, R (B::*fn)()) {
    lastIsField_ = false;
    OpInfo o;
    o.name = name;
    o.call = [fn](Component* c, const ArgValue&) { (static_cast<T*>(c)->*fn)(); };
    info_.ops.push_back(std::move(o));
    return *this;
  }
  template <class R, class A, class B>
  requires std::is_base_of_v<B, T> TypeBuilder& op(const char* name, R (B::*fn)(A)) {
    lastIsField_ = false;
    OpInfo o;
    o.name = name;
    o.arg = ArgKindOf<A>();
    o.call = [fn](Component* c, const ArgValue& v) { (static_cast<T*>(c)->*fn)(ArgAs<A>(v)); };
    info_.ops.push_back(std::move(o));
    return *this;
  }
  // A routine operation: StartCoroutine(name) and bindings start it on the behaviour.
  template <class B>
  requires std::is_base_of_v<B, T> TypeBuilder& routine(const char* name, Routine (B::*fn)());
  // The field or operation just described takes the name of a scene that it loads:
  // scene data is then checked for a name that stays in the scene folder.
  TypeBuilder& namesScene() {
    if (lastIsField_ && !info_.fields.empty())
      info_.fields.back().namesScene = true;
    else if (!lastIsField_ && !info_.ops.empty())
      info_.ops.back().namesScene = true;
    return *this;
  }
  // Inherit the fields and operations of an engine base type already registered.
  TypeBuilder& base(std::string_view baseName);

 private:
  TypeInfo& info_;
  bool lastIsField_ = false;
};

class Registry {
 public:
  template <class T>
  static bool Add(const char* name, void (*describe)(TypeBuilder<T>&)) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = std::type_index(typeid(T));
    info->create = [] { return std::unique_ptr<Component>(new T()); };
    TypeInfo& ref = *info;
    Insert(std::move(info));
    TypeBuilder<T> b(ref);
    describe(b);
    return true;
  }
  static const TypeInfo* Find(std::string_view name);
  static const TypeInfo* Find(std::type_index type);
  static std::vector<const TypeInfo*> All();
  static std::unique_ptr<Component> Create(std::string_view name);

 private:
  static void Insert(std::unique_ptr<TypeInfo> info);
};

// Starts the routine operation `name` of c's type on `c` (which must be a Behaviour).
RoutineHandle StartRoutineByName(Component* c, std::string_view name);

template <class T>
template <class B>
requires std::is_base_of_v<B, T> TypeBuilder<T>
&TypeBuilder<T>::routine(const char* name, Routine (B::*fn)()) {
  OpInfo o;
  o.name = name;
  o.routine = [fn](Component* c) { return (static_cast<T*>(c)->*fn)(); };
  std::string nm = name;
  o.call = [nm](Component* c, const ArgValue&) { StartRoutineByName(c, nm); };
  info_.ops.push_back(std::move(o));
  return *this;
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::base(std::string_view baseName) {
  if (const TypeInfo* b = Registry::Find(baseName)) {
    info_.fields.insert(info_.fields.begin(), b->fields.begin(), b->fields.end());
    info_.ops.insert(info_.ops.begin(), b->ops.begin(), b->ops.end());
  }
  return *this;
}

// ---- design-time action lists ---------------------------------------------
struct Binding {
  Ref<GameObject> target;
  std::string type;  // component type name, or "GameObject"
  std::string op;
  ArgValue arg;
};

// An event whose handlers are bound in the scene data (and optionally in code).
class Event {
 public:
  std::vector<Binding> bindings;
  void Invoke() const;
  void AddListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
  void RemoveAllListeners() { listeners_.clear(); }
  bool empty() const { return bindings.empty() && listeners_.empty(); }

 private:
  std::vector<std::function<void()>> listeners_;
};

// Runs one binding as the engine would: finds the component by type on the target
// and calls the operation. Returns false (with a log line) when it cannot.
bool InvokeBinding(const Binding& b);

template <>
struct Codec<Event> {
  static void Read(const Json& j, Event& v, LoadContext& c);
  static Json Write(const Event& v);
  static void Remap(Event& v, const RemapTable& t) {
    for (auto& b : v.bindings) Codec<Ref<GameObject>>::Remap(b.target, t);
  }
};

// Reports a scene name in scene data that would leave the scene folder.
void CheckSceneReference(const Json& name, LoadContext& c);

// Field value of a component as JSON (for dumps and scripted expectations).
Json ReadFieldValue(const Component& c, std::string_view field, bool* found = nullptr);

}  // namespace ht

#define HT_REGISTER(Type)                                    \
  static void HtDescribe_##Type(::ht::TypeBuilder<Type>& t); \
  [[maybe_unused]] static const bool kHtRegistered_##Type =  \
      ::ht::Registry::Add<Type>(#Type, &HtDescribe_##Type);  \
  static void HtDescribe_##Type([[maybe_unused]] ::ht::TypeBuilder<Type>& t)

#define HT_DECLARE_RECORD(Type) \
  template <>                   \
  struct ht::IsRecord<Type> : std::true_type {}

#define HT_RECORD(Type)                                              \
  static void HtDescribeRecord_##Type(::ht::RecordBuilder<Type>& r); \
  [[maybe_unused]] static const bool kHtRecord_##Type = [] {         \
    ::ht::RecordBuilder<Type> b;                                     \
    HtDescribeRecord_##Type(b);                                      \
    return true;                                                     \
  }();                                                               \
  static void HtDescribeRecord_##Type([[maybe_unused]] ::ht::RecordBuilder<Type>& r)

#define HT_ENUM(Type, ...)                                \
  template <>                                             \
  struct ht::EnumInfo<Type> {                             \
    static constexpr const char* names[] = {__VA_ARGS__}; \
  }

// Registers members under their own names, each name written once:
//   HT_FIELDS(t, currentSelectedTool, toolSelected);
//   HT_OPS(t, NextTool);
//   HT_ROUTINES(t, NextToolTransition);
// (`r` for a record's fields.) A member registered under another name, an
// overloaded operation or one marked namesScene() is written out in full.
#define HT_FIELDS(b, ...) b HT_FOR_EACH_(HT_FIELD_, b, __VA_ARGS__)
#define HT_OPS(b, ...) b HT_FOR_EACH_(HT_OP_, b, __VA_ARGS__)
#define HT_ROUTINES(b, ...) b HT_FOR_EACH_(HT_ROUTINE_, b, __VA_ARGS__)

#define HT_FIELD_(b, m) .field(#m, &::ht::BuilderOwner<decltype(b)>::m)
#define HT_OP_(b, m) .op(#m, &::ht::BuilderOwner<decltype(b)>::m)
#define HT_ROUTINE_(b, m) .routine(#m, &::ht::BuilderOwner<decltype(b)>::m)

// HT_FOR_EACH_(M, b, x, y, ...) is M(b, x) M(b, y) ..., for up to 256 members.
#define HT_FOR_EACH_(M, b, ...) __VA_OPT__(HT_EXPAND_(HT_FOR_EACH_STEP_(M, b, __VA_ARGS__)))
#define HT_FOR_EACH_STEP_(M, b, m, ...) \
  M(b, m) __VA_OPT__(HT_FOR_EACH_AGAIN_ HT_PARENS_(M, b, __VA_ARGS__))
#define HT_FOR_EACH_AGAIN_() HT_FOR_EACH_STEP_
#define HT_PARENS_ ()
#define HT_EXPAND_(...) HT_EXPAND4_(HT_EXPAND4_(HT_EXPAND4_(HT_EXPAND4_(__VA_ARGS__))))
#define HT_EXPAND4_(...) HT_EXPAND3_(HT_EXPAND3_(HT_EXPAND3_(HT_EXPAND3_(__VA_ARGS__))))
#define HT_EXPAND3_(...) HT_EXPAND2_(HT_EXPAND2_(HT_EXPAND2_(HT_EXPAND2_(__VA_ARGS__))))
#define HT_EXPAND2_(...) HT_EXPAND1_(HT_EXPAND1_(HT_EXPAND1_(HT_EXPAND1_(__VA_ARGS__))))
#define HT_EXPAND1_(...) __VA_ARGS__
