#pragma once
// Parsed rule texts kept by their exact text, so each distinct text is
// parsed once and every rule built from it shares one tree.

#include <cstddef>
#include <list>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "corvel/core/rulelang/statement.h"

namespace corvel {

/// A bounded map from rule text to its shared parsed tree, safe to use from
/// any number of threads. A look-up only reads: it takes the lock shared and
/// does not make the entry more recent. An insertion takes it exclusively,
/// makes its entry the newest, replaces an entry another thread inserted
/// for the same text meanwhile, and when full drops the entry inserted or
/// replaced longest ago.
class RuleLangParseCache {
public:
  static constexpr std::size_t default_capacity = 10000;

  /// A cache of at most `capacity` entries (at least one).
  explicit RuleLangParseCache(std::size_t capacity = default_capacity);
  RuleLangParseCache(const RuleLangParseCache&) = delete;
  RuleLangParseCache& operator=(const RuleLangParseCache&) = delete;

  /// The tree of exactly this text, or null.
  SharedRuleLangAst lookup(std::string_view text) const;
  /// Keeps the tree under the text.
  void insert(std::string_view text, SharedRuleLangAst ast);
  /// The number of entries now.
  std::size_t size() const;
  /// The most entries the cache keeps.
  std::size_t capacity() const { return capacity_; }

private:
  using Order = std::list<std::pair<std::string, SharedRuleLangAst>>;

  std::size_t capacity_;
  mutable std::shared_mutex lock_;
  /// Newest first.
  Order order_;
  std::unordered_map<std::string_view, Order::iterator> index_;
};

/// The process-wide cache, made on first use and kept until the process
/// ends.
RuleLangParseCache& rulelang_parse_cache();

}  // namespace corvel
