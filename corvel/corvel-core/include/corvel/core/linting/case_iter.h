#pragma once
// Case copying: a template's letters take the case of the matched text's
// cased letters, pair by pair, in order; letters beyond them keep the case
// of the last one; a matched text without cased letters gives lower case.

#include <optional>

#include "corvel/core/base/chars.h"

namespace corvel {

enum class LetterCase : std::uint8_t { Lower, Upper };

class CaseIter {
public:
  CaseIter(CharSlice template_chars, CharSlice matched) : template_(template_chars), matched_(matched) {}

  /// The next produced char; one template char may give up to three.
  std::optional<Char> next();

  /// One char in the given case, as one to three chars written to `out`
  /// (room for 4); returns how many.
  static int map_case(LetterCase letter_case, Char c, Char* out);

private:
  CharSlice template_;
  CharSlice matched_;
  std::size_t t_ = 0;
  std::size_t m_ = 0;
  LetterCase state_ = LetterCase::Lower;
  Char pending_[4] = {};
  int pending_len_ = 0;
  int pending_pos_ = 0;
};

}  // namespace corvel
