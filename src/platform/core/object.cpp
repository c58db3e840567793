/*
 * Gives each object a slot in one process-wide table and turns handles back into pointers.
 * Construction reuses a freed slot or appends one; destruction empties the slot and raises its
 * generation before the index can be taken again. The table has no lock, so callers must not use
 * it from several threads at once.
 */
#include "platform/core/object.h"

#include <memory>
#include <vector>

namespace vesk {
namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct ObjectTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used: index 0 means "none"
  std::vector<uint32_t> freeList;
  uint64_t nextInstanceId = 1;
};
ObjectTable& Table() {
  // Never freed: templates held by static caches outlive everything else at exit.
  static ObjectTable* table = new ObjectTable();
  return *table;
}
}  // namespace

Object::Object() {
  ObjectTable& t = Table();
  uint32_t index;
  if (!t.freeList.empty()) {
    index = t.freeList.back();
    t.freeList.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  t.slots[index].object = this;
  handle_ = ObjectHandle{index, t.slots[index].generation};
  instanceId_ = t.nextInstanceId++;
}

Object::~Object() {
  ObjectTable& t = Table();
  Slot& s = t.slots[handle_.index];
  s.object = nullptr;
  ++s.generation;
  // Wrapping past 4294967295 skips 0, the generation of the "none" handle.
  if (s.generation == 0) s.generation = 1;
  t.freeList.push_back(handle_.index);
}

// Slot and pointer stay: if generation 3 becomes 4, handles holding 3 stop resolving.
void Object::Renew() {
  Slot& s = Table().slots[handle_.index];
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  handle_.generation = s.generation;
  instanceId_ = Table().nextInstanceId++;
}

Object* Object::Resolve(ObjectHandle h) {
  if (h.index == 0) return nullptr;
  const ObjectTable& t = Table();
  if (h.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[h.index];
  return s.generation == h.generation ? s.object : nullptr;
}

}  // namespace vesk
