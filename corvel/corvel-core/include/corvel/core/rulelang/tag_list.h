#pragma once
// The tags of one rule-language tag-set node. Nearly every such node holds
// one to three tags, so up to ten are kept inside the value and a node
// costs no allocation; a merged list longer than that moves to the heap.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include "corvel/core/spell/upos.h"

namespace corvel {

/// An ordered list of part-of-speech tags; duplicates are kept.
/// Equality compares the tags in order.
class UposTagList {
public:
  static constexpr std::size_t inline_capacity = 10;

  UposTagList() = default;
  /// The tags in the given order.
  UposTagList(std::initializer_list<UPOS> tags);

  /// Appends one tag.
  void push(UPOS tag);
  /// Appends every tag of the other list, in its order.
  void extend(const UposTagList& other);

  /// The number of tags.
  std::size_t size() const { return spilled_.empty() ? len_ : spilled_.size(); }
  bool empty() const { return size() == 0; }
  /// Whether the tags are still held inside the value.
  bool is_inline() const { return spilled_.empty(); }
  /// The tags in order; valid until the list next changes.
  std::span<const UPOS> tags() const;

  bool operator==(const UposTagList& other) const;

private:
  std::array<UPOS, inline_capacity> inline_{};
  std::size_t len_ = 0;
  std::vector<UPOS> spilled_;
};

}  // namespace corvel
