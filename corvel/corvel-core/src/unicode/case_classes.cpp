/*
 * Sorts characters into case classes, 0 for uppercase, 1 for lowercase and 2 for the rest, and
 * collects those of a string in inline storage that spills to the heap.
 */
#include "corvel/core/unicode/case_classes.h"

#include "corvel/core/unicode/char_props.h"

namespace corvel {

std::uint8_t char_case_class(Char c) {
  if (c >= 'A' && c <= 'Z') return 0;
  if (c >= 'a' && c <= 'z') return 1;
  // No non-ASCII uppercase character lies below 0xC0, and no lowercase one below 0xAA, so the
  // bounds skip needless lookups.
  if (c >= 0xC0 && unicode::is_uppercase(c)) return 0;
  if (c >= 0xAA && unicode::is_lowercase(c)) return 1;
  return 2;
}

void CaseClasses::push(std::uint8_t cls) {
  if (size_ < inline_capacity) {
    inline_[size_] = cls;
  } else {
    heap_.push_back(cls);
  }
  ++size_;
}

CaseClasses char_case_classes(CharSlice chars) {
  CaseClasses out;
  for (Char c : chars) out.push(char_case_class(c));
  return out;
}

}  // namespace corvel
