/*
 * Holds a char sequence in a fixed inline array until it outgrows it, then in one heap buffer. The
 * factories start from an empty object and run the matching extend method, which appends at `len_`
 * after making room through `reserve_more` or `push`. Both of those grow by way of `grow_to`, and
 * only the first `len_` chars are ever meaningful.
 */
#include "corvel/core/base/inline_chars.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "corvel/core/base/invariant.h"
#include "corvel/core/spell/word_hash.h"
#include "corvel/core/unicode/char_props.h"
#include "corvel/core/linting/case_iter.h"

namespace corvel {

InlineChars::InlineChars(const InlineChars& other) { *this = other; }

InlineChars::InlineChars(InlineChars&& other) noexcept { *this = std::move(other); }

InlineChars& InlineChars::operator=(const InlineChars& other) {
  if (this == &other) return *this;
  // Emptied first, so the room asked for is the other's length alone and growing copies no old
  // chars.
  len_ = 0;
  extend_from_chars(other.content());
  return *this;
}

InlineChars& InlineChars::operator=(InlineChars&& other) noexcept {
  if (this == &other) return *this;
  // The whole array is copied whether or not the heap is in use; the source ends up empty and can
  // be filled again.
  std::memcpy(inline_, other.inline_, sizeof inline_);
  heap_ = std::move(other.heap_);
  heap_cap_ = other.heap_cap_;
  len_ = other.len_;
  other.heap_cap_ = 0;
  other.len_ = 0;
  return *this;
}

InlineChars InlineChars::from_chars(CharSlice chars) {
  InlineChars out;
  out.extend_from_chars(chars);
  return out;
}

InlineChars InlineChars::from_chars_lowercase(CharSlice chars) {
  InlineChars out;
  out.extend_lowercase(chars);
  return out;
}

InlineChars InlineChars::from_str(std::string_view text) {
  InlineChars out;
  out.extend_from_str(text);
  return out;
}

InlineChars InlineChars::from_case_iter(CaseIter iter) {
  InlineChars out;
  while (auto c = iter.next()) out.push(*c);
  return out;
}

void InlineChars::grow_to(std::size_t capacity) {
  // Only the first `len_` chars are read before they are written.
  auto buffer = std::make_unique_for_overwrite<Char[]>(capacity);
  // The copy must come before `heap_` is replaced, which frees any old buffer `data()` may point
  // into.
  std::copy(data(), data() + len_, buffer.get());
  heap_ = std::move(buffer);
  heap_cap_ = capacity;
}

void InlineChars::reserve_more(std::size_t additional) {
  if (additional > SIZE_MAX - len_) invariant_failure("capacity overflow");
  std::size_t needed = len_ + additional;
  if (needed <= capacity()) return;
  // Rounded up to a power of two: when 11 chars are needed and do not fit, room for 16 is made.
  grow_to(std::bit_ceil(needed));
}

void InlineChars::push(Char c) {
  if (len_ == capacity()) grow_to(std::bit_ceil(len_ + 1));
  data()[len_++] = c;
}

void InlineChars::extend_from_str(std::string_view text) {
  // A UTF-8 char takes at most four bytes, so 5 bytes reserve room for 2 chars; `push` grows for
  // the rest.
  reserve_more((text.size() + 3) / 4);
  for_each_utf8_char(text, [&](Char c) {
    push(c);
    return true;
  });
}

void InlineChars::extend_from_chars(CharSlice chars) {
  // In one copy, not a char at a time: every chunk of a check is copied
  // into its cache key.
  reserve_more(chars.size());
  std::copy(chars.begin(), chars.end(), data() + len_);
  len_ += chars.size();
}

void InlineChars::extend_from_vec(CharVec&& chars) {
  CharVec taken = std::move(chars);
  extend_from_chars(taken);
}

void InlineChars::extend_lowercase(CharSlice chars) {
  // One char may lowercase to several, so the final length is not known up front.
  for (Char c : chars) unicode::for_each_lowercase(c, [&](Char l) { push(l); });
}

std::uint64_t InlineChars::normalized_hash() const { return word_hash(content()); }

bool InlineChars::operator==(const InlineChars& other) const {
  return len_ == other.len_ && std::equal(data(), data() + len_, other.data());
}

}  // namespace corvel
