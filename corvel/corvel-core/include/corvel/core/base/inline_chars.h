#pragma once
// The text of one word or a short phrase: up to 16 chars inside the value,
// a heap buffer beyond. Growth is by powers of two.

#include <cstdint>
#include <memory>
#include <string_view>

#include "corvel/core/base/chars.h"

namespace corvel {

class CaseIter;

/// A growable char buffer with 16 chars of inline storage.
/// Equality is exact (case-sensitive, no normalisation).
class InlineChars {
public:
  static constexpr std::size_t inline_capacity = 16;

  InlineChars() = default;
  InlineChars(const InlineChars& other);
  InlineChars(InlineChars&& other) noexcept;
  InlineChars& operator=(const InlineChars& other);
  InlineChars& operator=(InlineChars&& other) noexcept;
  ~InlineChars() = default;

  static InlineChars from_chars(CharSlice chars);
  static InlineChars from_chars_lowercase(CharSlice chars);
  static InlineChars from_str(std::string_view text);
  /// Collects a case-copying iterator's chars.
  static InlineChars from_case_iter(CaseIter iter);

  /// Decodes UTF-8 and appends each char; reserves ceil(bytes / 4) first.
  void extend_from_str(std::string_view text);
  void extend_from_chars(CharSlice chars);
  /// Appends the chars of a list it takes over, then frees the list.
  void extend_from_vec(CharVec&& chars);
  /// Appends each char's full Unicode lower-case mapping.
  void extend_lowercase(CharSlice chars);
  void push(Char c);

  std::size_t len() const { return len_; }
  bool empty() const { return len_ == 0; }
  /// 16 while inline; the heap buffer's size once spilled.
  std::size_t capacity() const { return heap_ ? heap_cap_ : inline_capacity; }
  bool is_inline() const { return heap_ == nullptr; }
  CharSlice content() const { return CharSlice(data(), len_); }
  CharVec to_vec() const { return CharVec(data(), data() + len_); }

  /// The word identity of the buffer's chars (same as `word_hash`).
  std::uint64_t normalized_hash() const;

  bool operator==(const InlineChars& other) const;

private:
  const Char* data() const { return heap_ ? heap_.get() : inline_; }
  Char* data() { return heap_ ? heap_.get() : inline_; }
  void reserve_more(std::size_t additional);
  void grow_to(std::size_t capacity);

  Char inline_[inline_capacity] = {};
  std::unique_ptr<Char[]> heap_;
  std::size_t heap_cap_ = 0;
  std::size_t len_ = 0;
};

}  // namespace corvel
