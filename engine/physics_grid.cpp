/*
 * Files each entry's id under every cell its box covers, or in one shared list when the box spans
 * too many, so that Query can read just the cells beneath it. Link and Unlink both walk the range
 * stored in the entry, so Move must unlink before it writes the new range. An id stays valid until
 * Remove, after which Insert may hand it out again.
 */
#include "engine/physics_grid.h"

#include <algorithm>
#include <cmath>

namespace ht::physics {

namespace {

void EraseId(std::vector<int>& ids, int id) {
  auto it = std::find(ids.begin(), ids.end(), id);
  if (it == ids.end()) return;
  *it = ids.back();
  ids.pop_back();
}

}  // namespace

int BoxGrid::CellOf(float v) const {
  float c = std::floor(v / cell_);
  // Far-off or broken coordinates land in the outermost cells (NaN included).
  if (!(c > -1e9f)) c = -1e9f;
  // The clamps also keep the cast below defined, since a float outside the range of int has no
  // valid conversion.
  if (!(c < 1e9f)) c = 1e9f;
  return int(c);
}

BoxGrid::Range BoxGrid::RangeOf(const Box& b) const {
  return {CellOf(b.x0), CellOf(b.y0), CellOf(b.x1), CellOf(b.y1)};
}

int BoxGrid::Insert(const Box& box, void* user) {
  int id;
  if (!free_.empty()) {
    id = free_.back();
    free_.pop_back();
  } else {
    id = int(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[size_t(id)];
  e.box = box;
  e.user = user;
  e.live = true;
  e.range = RangeOf(box);
  Link(id);
  return id;
}

void BoxGrid::Move(int id, const Box& box) {
  Entry& e = entries_[size_t(id)];
  e.box = box;
  Range r = RangeOf(box);
  // The new box is already stored, which is enough here because Query tests the exact box.
  if (r == e.range) return;
  Unlink(id);
  e.range = r;
  Link(id);
}

void BoxGrid::Remove(int id) {
  Unlink(id);
  Entry& e = entries_[size_t(id)];
  e.live = false;
  e.user = nullptr;
  free_.push_back(id);
}

void BoxGrid::Link(int id) {
  const Range& r = entries_[size_t(id)].range;
  if (r.Oversize()) {
    oversize_.push_back(id);
    return;
  }
  for (int cx = r.x0; cx <= r.x1; ++cx)
    for (int cy = r.y0; cy <= r.y1; ++cy) cells_[Key(cx, cy)].push_back(id);
}

void BoxGrid::Unlink(int id) {
  const Range& r = entries_[size_t(id)].range;
  if (r.Oversize()) {
    EraseId(oversize_, id);
    return;
  }
  for (int cx = r.x0; cx <= r.x1; ++cx)
    for (int cy = r.y0; cy <= r.y1; ++cy) {
      auto it = cells_.find(Key(cx, cy));
      if (it == cells_.end()) continue;
      EraseId(it->second, id);  // an emptied cell stays, ready for the next box
    }
}

}  // namespace ht::physics
