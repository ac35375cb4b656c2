// Generational handles. Every scene object and component is an `Object` with a
// slot in one table; a `Ref<T>` stores {index, generation} and resolves through
// the table, so a reference to something destroyed reads as absent instead of
// dangling. Dereferencing an absent Ref logs once per call site kind and hands
// back a detached stand-in, so a forgotten check degrades to a no-op.
#pragma once
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace ht {

struct Id {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 means null
  bool IsNull() const { return generation == 0; }
  friend bool operator==(Id a, Id b) = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  Id id() const { return id_; }

  // The live object in slot `id`, or nullptr when it was destroyed (or never was).
  static Object* Resolve(Id id);
  static size_t LiveCount();

 private:
  Id id_;
};

namespace detail {
void ReportAbsentAccess(std::string_view typeName);
template <class T>
T& Tombstone() {
  // A detached stand-in for calls through an absent reference; never attached to
  // a scene, so nothing it does reaches the game.
  static T* stone = new T();
  return *stone;
}
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : id_(p ? p->id() : Id{}) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : id_(other.id()) {}

  // The object, or nullptr once it has been destroyed.
  T* get() const {
    if (id_.IsNull()) return nullptr;
    return static_cast<T*>(Object::Resolve(id_));
  }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const {
    if (T* p = get()) return p;
    detail::ReportAbsentAccess(typeid(T).name());
    return &detail::Tombstone<T>();
  }
  T& operator*() const { return *operator->(); }
  Id id() const { return id_; }
  void reset() { id_ = {}; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  Id id_;
};

}  // namespace ht
