/*
 * Keeps a list of tags in a small inline array and moves them all to a vector when one more would
 * not fit. Whether the vector is empty tells which storage is in use.
 */
#include "corvel/core/rulelang/tag_list.h"

#include <algorithm>

namespace corvel {

UposTagList::UposTagList(std::initializer_list<UPOS> tags) {
  for (UPOS t : tags) push(t);
}

void UposTagList::push(UPOS tag) {
  if (!spilled_.empty()) {
    spilled_.push_back(tag);
    return;
  }
  if (len_ < inline_capacity) {
    inline_[len_++] = tag;
    return;
  }
  spilled_.reserve(2 * inline_capacity);
  // The earlier tags move first to keep their order; from then on `len_` is unused and stays 0.
  spilled_.assign(inline_.begin(), inline_.begin() + len_);
  spilled_.push_back(tag);
  len_ = 0;
}

void UposTagList::extend(const UposTagList& other) {
  if (&other == this) {
    // Pushing may move the tags that are being read.
    const UposTagList copy = other;
    extend(copy);
    return;
  }
  for (UPOS t : other.tags()) push(t);
}

std::span<const UPOS> UposTagList::tags() const {
  if (!spilled_.empty()) return spilled_;
  return std::span<const UPOS>(inline_.data(), len_);
}

// Compares the tags, not where they are stored; order and repeats count.
bool UposTagList::operator==(const UposTagList& other) const {
  auto a = tags();
  auto b = other.tags();
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace corvel
