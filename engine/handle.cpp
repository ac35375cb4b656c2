#include "engine/handle.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/log.h"

namespace ht {
namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used
  std::vector<uint32_t> free;
  size_t live = 0;
};
Table& table() {
  // Never destroyed: objects with static lifetime (tombstones) outlive everything.
  static Table* t = new Table();
  return *t;
}
}  // namespace

Object::Object() {
  Table& t = table();
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  t.slots[index].object = this;
  id_ = Id{index, t.slots[index].generation};
  ++t.live;
}

Object::~Object() {
  Table& t = table();
  Slot& s = t.slots[id_.index];
  s.object = nullptr;
  // A new generation makes every old Ref to this slot read as absent.
  if (++s.generation == 0) s.generation = 1;
  t.free.push_back(id_.index);
  --t.live;
}

Object* Object::Resolve(Id id) {
  Table& t = table();
  if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

size_t Object::LiveCount() {
  return table().live;
}

namespace detail {
void ReportAbsentAccess(std::string_view typeName) {
  Log::Error("call through a reference to a destroyed or missing " + std::string(typeName) +
             " ignored");
}
}  // namespace detail

}  // namespace ht
