#pragma once
// Look-ups in single rules' tables, the locating of what a rule replaces,
// and the suggestion lists rules build from their texts (see
// `token_checks.h` for the naming). Lists keep their input's order. A
// "case-copying" replacement takes the letter case of the matched text
// (`Suggestion::replacement_matching_case`); a plain one is the text as it
// stands. Routines that find nothing give none or an empty list, and so do
// those given too few tokens or a position past the text.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/core/base/result.h"
#include "corvel/core/expr/word_set.h"
#include "corvel/core/linting/lint.h"
#include "corvel/core/rule_support/expr_builders.h"
#include "corvel/core/spell/word_metadata.h"

namespace corvel {
class Dictionary;
namespace embedded {
/// The former names of places: a JSON array of [year, current name,
/// [former names]] rows (year 0 when not known).
extern const std::string_view former_place_names;
}  // namespace embedded
}  // namespace corvel

namespace corvel::rule_support {

namespace IfWouldve {
/// What the rule replaces with "had" at token i of its match: the token
/// alone when it is a contraction of would or had with have ("would've");
/// tokens i-2 to i when token i ends in "ve" or "of" and token i-2 starts
/// with would or had ("would have", "had of"); else none (also when i is
/// below 2 or past the match). A-Z folded.
std::optional<TokenSpan> modal_tokens(TokenSlice matched, CharSlice source, std::size_t i);
}  // namespace IfWouldve

namespace MissingTo {
/// A word of the raw text with the index of its first char.
struct PreviousWord {
  std::string word;
  std::size_t start = 0;
};
/// The word that ends before `position`, white space passed over: the run
/// of word chars (A-Z, a-z, "'" and alphabetic chars from U+00AA; no
/// digits) before it, A-Z made small. None at the start, after only white
/// space, or when the char reached is no word char.
std::optional<PreviousWord> previous_word(CharSlice chars, std::size_t position);
/// Whether one of the three words before `position` is a, an, the, this,
/// that, these or those.
bool determiner_before(CharSlice chars, std::size_t position);
/// The first char at or after `index` that is not white space, or none.
std::optional<Char> next_visible_char(CharSlice chars, std::size_t index);
}  // namespace MissingTo

namespace UpdatePlaceNames {
/// A place and the names it had before.
struct PlaceNameRow {
  /// The year of the renaming; 0 when not known.
  std::uint32_t year = 0;
  std::string current;
  std::vector<std::string> former;
};
/// Reads a table in the form of the built-in one; an error names the row
/// and position at fault.
Result<std::vector<PlaceNameRow>> read_place_name_table(std::string_view text);
/// The built-in table, read once (a built-in table that does not read is a
/// broken invariant).
const std::vector<PlaceNameRow>& place_name_table();
/// A fixed phrase of every former name, rows in order, names in order.
std::vector<ExprBox> former_name_phrases(std::span<const PlaceNameRow> table);
}  // namespace UpdatePlaceNames

namespace Regionalisms {
/// One row of the rule's table: a word and the dialects it belongs to.
struct Row {
  std::string word;
  std::vector<Dialect> dialects;
  /// Rows with the same group name the same thing.
  std::uint8_t synonym_group = 0;
  /// Only rows with 0 are searched for; the others serve as replacements.
  std::uint8_t search_flag = 0;
};
/// A fixed phrase of the word of every row searched for, in order.
std::vector<ExprBox> searched_phrases(std::span<const Row> table);
/// The rows of `row`'s synonym group that list the dialect, in order.
std::vector<const Row*> same_group_rows(std::span<const Row> table, const Row& row, Dialect dialect);
/// A case-copying replacement with each row's word.
std::vector<Suggestion> row_suggestions(std::span<const Row* const> rows, CharSlice matched);
/// A plain replacement with each text.
std::vector<Suggestion> plain_suggestions(std::span<const std::string_view> texts);
}  // namespace Regionalisms

namespace AvoidCurses {
/// Text to star in a word, and what may stand in its place.
struct CensorRow {
  std::string offending;
  std::optional<std::string> alternative;
};
/// A word and the words offered instead of it.
struct AlternativeRow {
  std::string word;
  std::vector<std::string> alternatives;
};
/// For each row whose offending text occurs in the (lower-case) word: the
/// word with every occurrence starred (one "*" per byte of the text), then,
/// when the row has one, with every occurrence replaced by the
/// alternative.
std::vector<std::string> censored_forms(std::span<const CensorRow> rows, std::string_view word);
/// The alternatives of every row for exactly this word.
std::vector<std::string> listed_alternatives(std::span<const AlternativeRow> rows, std::string_view word);
}  // namespace AvoidCurses

namespace PhrasePairCorrections {
/// One wrong phrase and its correction.
struct Pair {
  std::string wrong;  // lower case
  std::string right;
};
/// Wrong phrases that all take any of the right ones.
struct Set {
  std::vector<std::string> wrong;  // lower case
  std::vector<std::string> right;
};
/// A case-copying replacement with the right phrase of each pair whose
/// wrong phrase is the whole matched text, A-Z folded.
std::vector<Suggestion> pair_suggestions(std::span<const Pair> pairs, CharSlice matched);
/// For each wrong phrase of each set that is the matched text, case-copying
/// replacements with all the set's right phrases.
std::vector<Suggestion> set_suggestions(std::span<const Set> sets, CharSlice matched);
}  // namespace PhrasePairCorrections

namespace RedundantAcronyms {
/// How the expansions are written in the suggestions.
enum class ExpansionCase : std::uint8_t { AsStored, Capitals };
/// The first suggestion, then per expansion a plain replacement with the
/// expansion (in A-Z capitals when asked), one space and the last word's
/// text as written.
std::vector<Suggestion> suggestions(Suggestion first, std::span<const std::string> expansions,
                                    ExpansionCase expansion_case, Span last_word, CharSlice source);
}  // namespace RedundantAcronyms

namespace DoubleClick {
/// The first word, "-", the second word ("double-click").
CharVec suggestions(CharSlice first, CharSlice second);
}  // namespace DoubleClick

namespace HaveTakeALook {
/// "`{} a look`" of each verb form, for the rule's message.
std::vector<std::string> quoted_phrases(std::span<const std::string_view> verb_forms);
}  // namespace HaveTakeALook

namespace BoringWords {
/// The first `limit` synonyms (in the thesaurus' order) as case-copying
/// replacements; the synonyms are released.
std::vector<Suggestion> suggestions(std::vector<std::string> synonyms, std::size_t limit, CharSlice matched);
}  // namespace BoringWords

namespace ObsessPreposition {
/// Each candidate as a case-copying replacement.
std::vector<Suggestion> suggestions(std::span<const std::string_view> candidates, CharSlice matched);
}  // namespace ObsessPreposition

namespace Months {
/// The month names, in their order, that the set does not hold.
std::vector<std::string> unambiguous_months(std::span<const std::string_view> months, const WordSet& set);
}  // namespace Months

namespace ToTwoToo {
/// One lint per match (token spans of `tokens`), on its third token: "too"
/// copying that token's case, "Use `too` when expressing similarity.",
/// Typo, priority 63. A match of fewer than three tokens gives none.
std::vector<Lint> to_too_eos_lints(std::span<const TokenSpan> matches, TokenSlice tokens, CharSlice source);
}  // namespace ToTwoToo

namespace DespiteItIs {
/// The two candidates, in the order of the words: each word as it is when
/// `bare`, else each followed by " being".
std::array<CharVec, 2> suggestions(CharSlice first, CharSlice second, bool bare);
}  // namespace DespiteItIs

namespace PronounVerbAgreement {
/// The candidates the dictionary knows as verbs whose form is set and holds
/// THIRD_PERSON_SINGULAR, copied, in order.
std::vector<CharVec> third_person_singular_verbs(std::span<const CharVec> candidates, const Dictionary& dictionary);
/// The candidates the dictionary knows as verbs whose form is unset, empty
/// or holds LEMMA, copied, in order.
std::vector<CharVec> base_form_verbs(std::span<const CharVec> candidates, const Dictionary& dictionary);
}  // namespace PronounVerbAgreement

}  // namespace corvel::rule_support
