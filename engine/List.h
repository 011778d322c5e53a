#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Engine {

/// Growable list with the capacity and modification count of the platform's
/// generic list, which the save format stores beside the items.
template <class T>
class List {
 public:
  /// Appends one item; capacity grows 0, 4, 8, 16, ... and the version by one.
  void Add(T item) {
    if (static_cast<int32_t>(items.size()) == capacity) capacity = capacity == 0 ? 4 : capacity * 2;
    items.push_back(std::move(item));
    ++version;
  }
  /// Rebuilds a list read from a save: items, stored capacity (at least the count) and version.
  void Restore(std::vector<T> newItems, int32_t storedCapacity, int32_t storedVersion) {
    items = std::move(newItems);
    capacity = storedCapacity < static_cast<int32_t>(items.size()) ? static_cast<int32_t>(items.size()) : storedCapacity;
    version = storedVersion;
  }
  std::size_t size() const { return items.size(); }
  bool empty() const { return items.empty(); }
  T& operator[](std::size_t i) { return items[i]; }
  const T& operator[](std::size_t i) const { return items[i]; }
  auto begin() { return items.begin(); }
  auto end() { return items.end(); }
  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }
  const std::vector<T>& Items() const { return items; }
  /// Length of the item array as the platform list keeps it (0 for a new list).
  int32_t Capacity() const { return capacity; }
  /// Modification count: 0 for a new list, +1 per item added.
  int32_t Version() const { return version; }

 private:
  std::vector<T> items;
  int32_t capacity = 0;
  int32_t version = 0;
};

}  // namespace Engine
