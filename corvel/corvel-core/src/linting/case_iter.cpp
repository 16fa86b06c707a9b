/*
 * Yields the template's characters one by one, giving its letters the case of the matched text's
 * letters in turn.
 */
#include "corvel/core/linting/case_iter.h"

#include "corvel/core/unicode/char_props.h"

namespace corvel {

int CaseIter::map_case(LetterCase letter_case, Char c, Char* out) {
  return letter_case == LetterCase::Upper ? unicode::uppercase_into(c, out) : unicode::lowercase_into(c, out);
}

std::optional<Char> CaseIter::next() {
  if (pending_pos_ < pending_len_) return pending_[pending_pos_++];
  if (t_ >= template_.size()) return std::nullopt;
  Char c = template_[t_++];
  bool letter = (c < 0x80 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) ||
                (c >= 0xAA && unicode::is_alphabetic(c));
  if (letter) {
    // Uncased characters are passed over. Once the matched text runs out, the last case holds:
    // "loose" after "Out" gives "Loose".
    while (m_ < matched_.size()) {
      Char mc = matched_[m_++];
      if (unicode::is_uppercase(mc)) {
        state_ = LetterCase::Upper;
        break;
      }
      if (unicode::is_lowercase(mc)) {
        state_ = LetterCase::Lower;
        break;
      }
    }
  }
  // A mapping can yield several characters; later calls hand out the rest.
  pending_len_ = map_case(state_, c, pending_);
  pending_pos_ = 1;
  return pending_[0];
}

}  // namespace corvel
