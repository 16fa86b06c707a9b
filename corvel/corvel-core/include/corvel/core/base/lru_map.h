#pragma once
// A map of fixed capacity that forgets its least recently used entry when
// a new key arrives while it is full.

#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

namespace corvel {

template <typename Key, typename Value, typename Hash = std::hash<Key>>
class LruMap {
public:
  /// An empty map for `capacity` entries (at least one), its index sized
  /// for all of them at once.
  explicit LruMap(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) { index_.reserve(capacity_); }

  /// The value under `key`, made the most recently used; null when absent.
  const Value* get(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->second;
  }

  /// Stores (or replaces) the value as the most recently used; when a new
  /// key finds the map full, the least recently used entry goes first.
  void put(Key key, Value value) {
    auto it = index_.find(key);
    if (it != index_.end()) {
      it->second->second = std::move(value);
      order_.splice(order_.begin(), order_, it->second);
      return;
    }
    if (index_.size() == capacity_) {
      index_.erase(order_.back().first);
      order_.pop_back();
    }
    order_.emplace_front(key, std::move(value));
    index_.emplace(std::move(key), order_.begin());
  }

  bool contains(const Key& key) const { return index_.count(key) != 0; }
  std::size_t size() const { return index_.size(); }
  std::size_t capacity() const { return capacity_; }

private:
  using Entry = std::pair<Key, Value>;
  std::size_t capacity_;
  std::list<Entry> order_;  // most recent first
  std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
};

}  // namespace corvel
