/*
 * Compiles an affix condition into a list of positions, each testing exactly one char, and checks
 * a slice of equal length against them. "[^aeiou]y" gives two positions, so it accepts "ry" and
 * refuses "ay".
 */
#include "corvel/core/spell/rune/matcher.h"

#include <algorithm>

namespace corvel {

Result<RuneMatcher> RuneMatcher::parse(std::string_view condition) {
  RuneMatcher m;
  std::size_t i = 0;
  while (i < condition.size()) {
    // Decoding moves `i` past the char, so the bracket's byte index is kept for the error message.
    std::size_t at = i;
    Char c = decode_utf8_at(condition, i);
    if (c == '.') {
      m.positions_.push_back({Kind::Any, 0, {}});
    } else if (c == '[') {
      std::size_t close = condition.find(']', i);
      if (close == std::string_view::npos) return fail("Unmatched bracket at index: " + std::to_string(at));
      // There are no ranges: a hyphen is an ordinary member. An empty "[]" matches no char, and
      // "[^]" matches every one.
      CharVec members = chars_from_str(condition.substr(i, close - i));
      Kind kind = Kind::Set;
      if (!members.empty() && members.front() == '^') {
        kind = Kind::NegatedSet;
        members.erase(members.begin());
      }
      m.positions_.push_back({kind, 0, std::move(members)});
      i = close + 1;
    } else {
      m.positions_.push_back({Kind::Literal, c, {}});
    }
  }
  return m;
}

bool RuneMatcher::matches(CharSlice chars) const {
  // An empty condition has no positions and so matches just the empty slice.
  if (chars.size() != positions_.size()) return false;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const Position& p = positions_[i];
    Char c = chars[i];
    bool in = std::find(p.members.begin(), p.members.end(), c) != p.members.end();
    switch (p.kind) {
      case Kind::Literal:
        if (c != p.literal) return false;
        break;
      case Kind::Any:
        break;
      case Kind::Set:
        if (!in) return false;
        break;
      case Kind::NegatedSet:
        if (in) return false;
        break;
    }
  }
  return true;
}

}  // namespace corvel
