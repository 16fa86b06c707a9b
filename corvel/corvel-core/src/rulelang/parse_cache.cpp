/*
 * Maps rule text to its shared parsed tree for concurrent callers: lookups share the lock,
 * insertions hold it alone. A list owns the texts and trees, newest insertion first, and an index
 * keyed by views into those texts finds them.
 */
#include "corvel/core/rulelang/parse_cache.h"

#include <mutex>

namespace corvel {

RuleLangParseCache::RuleLangParseCache(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

// A hit does not move its entry forward, so eviction goes by age of insertion, not by last use.
SharedRuleLangAst RuleLangParseCache::lookup(std::string_view text) const {
  std::shared_lock guard(lock_);
  auto it = index_.find(text);
  if (it == index_.end()) return nullptr;
  return it->second->second;
}

void RuleLangParseCache::insert(std::string_view text, SharedRuleLangAst ast) {
  std::unique_lock guard(lock_);
  if (auto it = index_.find(text); it != index_.end()) {
    // The key views the list node's text: drop the key first.
    Order::iterator old = it->second;
    index_.erase(it);
    order_.erase(old);
  } else if (order_.size() >= capacity_) {
    // Same order as above: the index key views the last node's text. Capacity is at least 1, so a
    // full list has a last node.
    index_.erase(std::string_view(order_.back().first));
    order_.pop_back();
  }
  order_.emplace_front(std::string(text), std::move(ast));
  index_.emplace(std::string_view(order_.front().first), order_.begin());
}

std::size_t RuleLangParseCache::size() const {
  std::shared_lock guard(lock_);
  return order_.size();
}

RuleLangParseCache& rulelang_parse_cache() {
  static RuleLangParseCache cache;
  return cache;
}

}  // namespace corvel
