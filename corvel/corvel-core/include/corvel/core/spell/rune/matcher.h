#pragma once
// Affix conditions: a pattern of one position per char that the end (of
// a suffix) or the start (of a prefix) of a word must fit.

#include <string_view>
#include <vector>

#include "corvel/core/base/chars.h"
#include "corvel/core/base/result.h"

namespace corvel {

class RuneMatcher {
public:
  /// Compiles a condition: "." is any char, "[abc]" a set, "[^abc]" a
  /// negated set (members as written, no ranges or escapes), anything else
  /// a literal. An unclosed "[" fails with "Unmatched bracket at index: "
  /// and the byte offset of the bracket.
  static Result<RuneMatcher> parse(std::string_view condition);

  /// Exactly as many chars as positions, each matched by its position.
  bool matches(CharSlice chars) const;
  /// The number of chars the condition matches.
  std::size_t len() const { return positions_.size(); }

private:
  enum class Kind { Literal, Any, Set, NegatedSet };
  struct Position {
    Kind kind;
    Char literal = 0;
    CharVec members;
  };
  std::vector<Position> positions_;
};

}  // namespace corvel
