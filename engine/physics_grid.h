// A uniform grid of boxes: what the trigger pass asks for the colliders under a
// box, among the rigid-body-less triggers that Box2D's broadphase does not hold.
//
// Why a grid of our own: those triggers are still nearly always and of similar
// sizes (UI rectangles, sized boxes), and a moving one asks every frame. Box2D's
// tree answers with a descent through fat boxes that overlap their neighbours
// (about 150 ns a question among 200 boxes in the profile) and moves a leaf
// whenever a box leaves its fat box; here a question reads the few cells under
// the box, and a box that moves changes cells only when it crosses one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ht::physics {

class BoxGrid {
 public:
  struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // lower and upper corners
  };

  explicit BoxGrid(float cellSize) : cell_(cellSize) {}

  int Insert(const Box& box, void* user);
  void Move(int id, const Box& box);
  void Remove(int id);
  size_t size() const { return entries_.size() - free_.size(); }

  // Calls visit(user) once for every entry whose box overlaps `box` (touching
  // edges count). `visit` must not change the grid.
  template <class Visit>
  void Query(const Box& box, Visit&& visit) {
    ++stamp_;
    auto look = [&](int id) {
      Entry& e = entries_[size_t(id)];
      if (e.stamp == stamp_) return;
      e.stamp = stamp_;
      if (Overlaps(e.box, box)) visit(e.user);
    };
    Range r = RangeOf(box);
    if (r.Oversize()) {  // a box that large: every entry is a candidate
      for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].live) look(int(i));
      return;
    }
    for (int cx = r.x0; cx <= r.x1; ++cx)
      for (int cy = r.y0; cy <= r.y1; ++cy)
        if (auto it = cells_.find(Key(cx, cy)); it != cells_.end())
          for (int id : it->second) look(id);
    for (int id : oversize_) look(id);
  }

 private:
  // Cells a side beyond which an entry is kept in one list that every question
  // reads, rather than in thousands of cells.
  static constexpr int kMaxSpan = 16;

  struct Range {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool Oversize() const { return x1 - x0 >= kMaxSpan || y1 - y0 >= kMaxSpan; }
    friend bool operator==(const Range&, const Range&) = default;
  };
  struct Entry {
    Box box;
    void* user = nullptr;
    Range range;
    uint32_t stamp = 0;
    bool live = false;
  };

  static bool Overlaps(const Box& a, const Box& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
  }
  static uint64_t Key(int cx, int cy) { return (uint64_t(uint32_t(cx)) << 32) | uint32_t(cy); }
  int CellOf(float v) const;
  Range RangeOf(const Box& b) const;
  void Link(int id);
  void Unlink(int id);

  float cell_;
  std::vector<Entry> entries_;
  std::vector<int> free_;
  std::unordered_map<uint64_t, std::vector<int>> cells_;
  std::vector<int> oversize_;
  uint32_t stamp_ = 0;
};

}  // namespace ht::physics
