#pragma once
// The letter case of each char of a word, as the article rule reads it:
// one byte per char, so a word's shape ("iPhone", "LEDs") is compared
// without building case-mapped copies of it.

#include <array>
#include <cstdint>
#include <vector>

#include "corvel/core/base/chars.h"

namespace corvel {

/// The case class of one char: 0 for "A" to "Z" and, from U+00C0 on, a
/// char with the Unicode Uppercase property; 1 for "a" to "z" and, from
/// U+00AA on, a char with the Lowercase property (so "ª" and "µ" count as
/// lower case); 2 for any other char (digits, marks, uncased letters).
std::uint8_t char_case_class(Char c);

/// The case classes of a word's chars, in order: up to 16 held inside the
/// value, longer words on the heap.
class CaseClasses {
public:
  static constexpr std::size_t inline_capacity = 16;

  /// Appends the class of the next char; past 16 the rest go to the heap.
  void push(std::uint8_t cls);
  /// How many chars' classes are held.
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  /// The class of char `i`; `i` must be below `size()`.
  std::uint8_t operator[](std::size_t i) const { return i < inline_capacity ? inline_[i] : heap_[i - inline_capacity]; }

private:
  std::array<std::uint8_t, inline_capacity> inline_{};
  std::vector<std::uint8_t> heap_;
  std::size_t size_ = 0;
};

/// `char_case_class` of each char of `chars`, in order; empty for no chars.
CaseClasses char_case_classes(CharSlice chars);

}  // namespace corvel
