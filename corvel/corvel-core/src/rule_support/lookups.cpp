/*
 * Turns rule tables and matched text into what rules search for and report: phrases, token ranges,
 * suggestions and lints. Place names pass through three steps: read_place_name_table parses JSON,
 * place_name_table keeps the parsed copy, and former_name_phrases makes expressions from rows.
 * That copy is the one piece of lasting state; the other functions work from their arguments.
 * Several namespaces define a `suggestions` of their own with different parameters, so calls need
 * the right qualifier.
 */
#include "corvel/core/rule_support/lookups.h"

#include <algorithm>
#include <array>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/base/invariant.h"
#include "corvel/core/json/json_tree.h"
#include "corvel/core/json/struct_reader.h"
#include "corvel/core/spell/dictionary.h"
#include "corvel/core/unicode/char_props.h"

namespace corvel::rule_support {

namespace IfWouldve {
// Finds the modal group that ends at index i, with one separator token between words. `would've`
// at i gives [i, i + 1); `would have` and `would of`, with i on the last word, give [i - 2, i +
// 1).
std::optional<TokenSpan> modal_tokens(TokenSlice matched, CharSlice source, std::size_t i) {
  // i - 2 is unsigned and would wrap for i below 2. The guard also turns away a contraction at
  // those positions.
  if (i < 2 || i >= matched.size()) return std::nullopt;
  const CharSlice w = span_content(matched[i].span, source);
  const CharSlice v = span_content(matched[i - 2].span, source);
  auto would_or_had = [](CharSlice text) {
    // A prefix test lets negated forms through too, such as `wouldn't` and `hadn't`.
    return chars_starts_with_str(text, "would") || chars_starts_with_str(text, "had");
  };
  if (chars_ends_with_str(w, "ve")) {
    if (would_or_had(w)) return TokenSpan(i, i + 1);
    if (would_or_had(v)) return TokenSpan(i - 2, i + 1);
    return std::nullopt;
  }
  if (chars_ends_with_str(w, "of") && would_or_had(v)) return TokenSpan(i - 2, i + 1);
  return std::nullopt;
}
}  // namespace IfWouldve

namespace MissingTo {
namespace {
bool is_word_char(Char c) {
  // Digits and hyphens end a word. No character between ASCII and 0xAA is alphabetic, so the bound
  // spares those a lookup.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'' || (c >= 0xAA && unicode::is_alphabetic(c));
}
}  // namespace

// Walks back from position, which is exclusive: whitespace is skipped, then word characters are
// collected. In `to the  dog` with position 8, end moves to 6 and start to 3, giving `the`.
std::optional<PreviousWord> previous_word(CharSlice chars, std::size_t position) {
  if (position == 0 || position > chars.size()) return std::nullopt;
  std::size_t end = position;
  while (end > 0 && unicode::is_whitespace(chars[end - 1])) --end;
  // Punctuation or a digit before the gap stops the search, so `the, dog` yields no word before
  // `dog`.
  if (end == 0 || !is_word_char(chars[end - 1])) return std::nullopt;
  std::size_t start = end;
  while (start > 0 && is_word_char(chars[start - 1])) --start;
  PreviousWord out;
  out.start = start;
  for (std::size_t i = start; i < end; ++i) append_utf8(out.word, ascii_fold(chars[i]));
  return out;
}

// Looks at up to three words before position. For `the very big dog` it sees `big`, `very`, then
// `the` and returns true; one more word in between would hide `the`. Anything previous_word
// refuses, such as a comma, ends the search.
bool determiner_before(CharSlice chars, std::size_t position) {
  static constexpr std::array<std::string_view, 7> kDeterminers = {"a",    "an",   "the",  "this",
                                                                    "that", "these", "those"};
  std::size_t at = position;
  for (int n = 0; n < 3; ++n) {
    const std::optional<PreviousWord> word = previous_word(chars, at);
    if (!word) return false;
    if (std::find(kDeterminers.begin(), kDeterminers.end(), word->word) != kDeterminers.end()) return true;
    at = word->start;
  }
  return false;
}

// The character at index itself counts. An index at or past the end gives nothing.
std::optional<Char> next_visible_char(CharSlice chars, std::size_t index) {
  for (std::size_t i = index; i < chars.size(); ++i) {
    if (!unicode::is_whitespace(chars[i])) return chars[i];
  }
  return std::nullopt;
}
}  // namespace MissingTo

namespace UpdatePlaceNames {
// The first bad value ends the read with its failure, so a caller gets all rows or none.
Result<std::vector<PlaceNameRow>> read_place_name_table(std::string_view text) {
  using json::JsonValue;
  Result<JsonValue> tree = json::parse_json_tree(text);
  if (!tree) return tree.failure();
  const json::ReadContext ctx{text};
  const JsonValue& root = tree.value();
  if (root.type != JsonValue::Type::Array) return ctx.invalid_type(root, "a sequence");
  std::vector<PlaceNameRow> rows;
  for (const JsonValue& item : root.items) {
    // The positions 0, 1 and 2 used below follow the order of this name list; reordering it means
    // changing them too.
    Result<std::vector<const JsonValue*>> fields = json::record_fields(item, "PlaceNameRow", {"year", "current", "former"});
    if (!fields) return fields.failure();
    PlaceNameRow row;
    const std::optional<std::uint64_t> year = json::as_uint64(*fields.value()[0]);
    // Checked before the narrowing cast: 4294967296 is refused here, whereas the cast would turn
    // it into 0.
    if (!year || *year > UINT32_MAX) return ctx.invalid_type(*fields.value()[0], "a year");
    row.year = static_cast<std::uint32_t>(*year);
    Result<std::string> current = json::read_string(ctx, *fields.value()[1]);
    if (!current) return current.failure();
    row.current = std::move(current).value();
    const JsonValue& former = *fields.value()[2];
    if (former.type != JsonValue::Type::Array) return ctx.invalid_type(former, "a sequence");
    for (const JsonValue& name : former.items) {
      Result<std::string> s = json::read_string(ctx, name);
      if (!s) return s.failure();
      row.former.push_back(std::move(s).value());
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

const std::vector<PlaceNameRow>& place_name_table() {
  // A local static is initialised once, on the first call, and C++ makes that thread-safe; later
  // calls return the same vector without parsing.
  static const std::vector<PlaceNameRow> table = [] {
    Result<std::vector<PlaceNameRow>> read = read_place_name_table(embedded::former_place_names);
    // The text is built in, not user input, so a failed read is treated as a broken invariant and
    // not handed to the caller.
    if (!read) invariant_failure("The built-in table of former place names does not read: " + read.error());
    return std::move(read).value();
  }();
  return table;
}

// Gives one phrase per former name, not per row: a row with two former names adds two, so an index
// in the result is not a row index.
std::vector<ExprBox> former_name_phrases(std::span<const PlaceNameRow> table) {
  std::vector<ExprBox> out;
  for (const PlaceNameRow& row : table) {
    for (const std::string& name : row.former) out.push_back(box(FixedPhrase::of_text(name)));
  }
  return out;
}
}  // namespace UpdatePlaceNames

namespace Regionalisms {
std::vector<ExprBox> searched_phrases(std::span<const Row> table) {
  std::vector<ExprBox> out;
  for (const Row& row : table) {
    // Rows with a nonzero search_flag are not searched for, yet same_group_rows ignores the flag
    // and can still return them as replacements.
    if (row.search_flag == 0) out.push_back(box(FixedPhrase::of_text(row.word)));
  }
  return out;
}

// Collects the rows of the same group that list the dialect, row itself included if it does. The
// pointers refer into table, which has to outlive them.
std::vector<const Row*> same_group_rows(std::span<const Row> table, const Row& row, Dialect dialect) {
  std::vector<const Row*> out;
  for (const Row& r : table) {
    const bool lists = std::find(r.dialects.begin(), r.dialects.end(), dialect) != r.dialects.end();
    if (r.synonym_group == row.synonym_group && lists) out.push_back(&r);
  }
  return out;
}

std::vector<Suggestion> row_suggestions(std::span<const Row* const> rows, CharSlice matched) {
  std::vector<Suggestion> out;
  out.reserve(rows.size());
  for (const Row* row : rows) out.push_back(Suggestion::replacement_matching_case_str(row->word, matched));
  return out;
}

std::vector<Suggestion> plain_suggestions(std::span<const std::string_view> texts) {
  std::vector<Suggestion> out;
  out.reserve(texts.size());
  for (std::string_view text : texts) out.push_back(Suggestion::replace_with(chars_from_str(text)));
  return out;
}
}  // namespace Regionalisms

namespace AvoidCurses {
namespace {
// Replaces from left to right without overlap: `aa` by `**` in `aaa` gives `**a`. `what` must not
// be empty, since find would then succeed at the same place forever.
std::string replace_all(std::string_view word, std::string_view what, std::string_view with) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = word.find(what); at != std::string_view::npos; at = word.find(what, from)) {
    out.append(word.substr(from, at - from));
    out.append(with);
    from = at + what.size();
  }
  out.append(word.substr(from));
  return out;
}
}  // namespace

// Each row works on the original word, so changes from two rows are not combined. With offending
// `b` and alternative `8`, `abc` gives `a*c` and then `a8c`.
std::vector<std::string> censored_forms(std::span<const CensorRow> rows, std::string_view word) {
  std::vector<std::string> out;
  for (const CensorRow& row : rows) {
    if (row.offending.empty() || word.find(row.offending) == std::string_view::npos) continue;
    // One star stands for one byte, so a letter of two UTF-8 bytes becomes two stars.
    out.push_back(replace_all(word, row.offending, std::string(row.offending.size(), '*')));
    if (row.alternative) out.push_back(replace_all(word, row.offending, *row.alternative));
  }
  return out;
}

std::vector<std::string> listed_alternatives(std::span<const AlternativeRow> rows, std::string_view word) {
  std::vector<std::string> out;
  for (const AlternativeRow& row : rows) {
    // Repeated rows for a word add up. The comparison is exact, letter case included.
    if (row.word == word) out.insert(out.end(), row.alternatives.begin(), row.alternatives.end());
  }
  return out;
}
}  // namespace AvoidCurses

namespace PhrasePairCorrections {
std::vector<Suggestion> pair_suggestions(std::span<const Pair> pairs, CharSlice matched) {
  std::vector<Suggestion> out;
  for (const Pair& pair : pairs) {
    if (chars_eq_str(matched, pair.wrong)) out.push_back(Suggestion::replacement_matching_case_str(pair.right, matched));
  }
  return out;
}

// A matching wrong phrase brings in the whole list of right ones. The search does not stop there,
// so a phrase found in two sets gets both lists.
std::vector<Suggestion> set_suggestions(std::span<const Set> sets, CharSlice matched) {
  std::vector<Suggestion> out;
  for (const Set& set : sets) {
    for (const std::string& wrong : set.wrong) {
      if (!chars_eq_str(matched, wrong)) continue;
      for (const std::string& right : set.right) out.push_back(Suggestion::replacement_matching_case_str(right, matched));
    }
  }
  return out;
}
}  // namespace PhrasePairCorrections

namespace RedundantAcronyms {
// Puts the ready-made suggestion first, then one per expansion, with the writer's last word kept
// as typed. `automated teller` before `machine` gives `automated teller machine`, or `AUTOMATED
// TELLER machine` under Capitals.
std::vector<Suggestion> suggestions(Suggestion first, std::span<const std::string> expansions,
                                    ExpansionCase expansion_case, Span last_word, CharSlice source) {
  std::vector<Suggestion> out;
  out.reserve(expansions.size() + 1);
  out.push_back(std::move(first));
  const std::string last = span_text(last_word, source);
  for (const std::string& expansion : expansions) {
    std::string text = expansion;
    if (expansion_case == ExpansionCase::Capitals) {
      for (char& c : text) {
        // Subtracting 32 maps ASCII a-z to A-Z; bytes of other UTF-8 characters fall outside the
        // range and stay as they are.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      }
    }
    text += ' ';
    text += last;
    out.push_back(Suggestion::replace_with(chars_from_str(text)));
  }
  return out;
}
}  // namespace RedundantAcronyms

namespace DoubleClick {
CharVec suggestions(CharSlice first, CharSlice second) {
  CharVec out(first.begin(), first.end());
  out.push_back('-');
  out.insert(out.end(), second.begin(), second.end());
  return out;
}
}  // namespace DoubleClick

namespace HaveTakeALook {
std::vector<std::string> quoted_phrases(std::span<const std::string_view> verb_forms) {
  std::vector<std::string> out;
  out.reserve(verb_forms.size());
  for (std::string_view form : verb_forms) out.push_back("`" + std::string(form) + " a look`");
  return out;
}
}  // namespace HaveTakeALook

namespace BoringWords {
std::vector<Suggestion> suggestions(std::vector<std::string> synonyms, std::size_t limit, CharSlice matched) {
  // Cuts from the end, so the synonyms listed first survive; a limit of 0 leaves none.
  if (synonyms.size() > limit) synonyms.resize(limit);
  return Suggestion::list_matching_case_from(synonyms, matched);
}
}  // namespace BoringWords

namespace ObsessPreposition {
std::vector<Suggestion> suggestions(std::span<const std::string_view> candidates, CharSlice matched) {
  std::vector<Suggestion> out;
  out.reserve(candidates.size());
  for (std::string_view candidate : candidates) out.push_back(Suggestion::replacement_matching_case_str(candidate, matched));
  return out;
}
}  // namespace ObsessPreposition

namespace Months {
std::vector<std::string> unambiguous_months(std::span<const std::string_view> months, const WordSet& set) {
  std::vector<std::string> out;
  for (std::string_view month : months) {
    if (!set.contains_chars(chars_from_str(month))) out.emplace_back(month);
  }
  return out;
}
}  // namespace Months

namespace ToTwoToo {
std::vector<Lint> to_too_eos_lints(std::span<const TokenSpan> matches, TokenSlice tokens, CharSlice source) {
  std::vector<Lint> out;
  for (const TokenSpan& match : matches) {
    // Both tests are needed to read start + 2: a match over [4, 8) has its third token at 6.
    // Matches that fail are dropped, so there may be fewer lints than matches.
    if (match.len() < 3 || match.end > tokens.size()) continue;
    const Token& third = tokens[match.start + 2];
    Lint lint;
    lint.span = third.span;
    lint.lint_kind = LintKind::Typo;
    lint.suggestions.push_back(Suggestion::replacement_matching_case_str("too", span_content(third.span, source)));
    lint.message = "Use `too` when expressing similarity.";
    lint.priority = 63;
    out.push_back(std::move(lint));
  }
  return out;
}
}  // namespace ToTwoToo

namespace DespiteItIs {
std::array<CharVec, 2> suggestions(CharSlice first, CharSlice second, bool bare) {
  std::array<CharVec, 2> out = {CharVec(first.begin(), first.end()), CharVec(second.begin(), second.end())};
  if (!bare) {
    static constexpr std::u32string_view kBeing = U" being";
    for (CharVec& word : out) word.insert(word.end(), kBeing.begin(), kBeing.end());
  }
  return out;
}
}  // namespace DespiteItIs

namespace PronounVerbAgreement {
namespace {
template <typename Keep>
std::vector<CharVec> verbs_where(std::span<const CharVec> candidates, const Dictionary& dictionary, Keep keep) {
  std::vector<CharVec> out;
  for (const CharVec& word : candidates) {
    const DictWordMetadata* m = dictionary.word_metadata(word);
    // Words without metadata or a verb entry drop out before keep runs. keep gets the optional
    // form itself, since its two callers treat a missing one differently.
    if (m != nullptr && m->verb && keep(m->verb->verb_form)) out.push_back(word);
  }
  return out;
}
}  // namespace

std::vector<CharVec> third_person_singular_verbs(std::span<const CharVec> candidates, const Dictionary& dictionary) {
  return verbs_where(candidates, dictionary, [](const std::optional<VerbForm>& form) {
    return form && form->contains(verb_form::THIRD_PERSON_SINGULAR);
  });
}

std::vector<CharVec> base_form_verbs(std::span<const CharVec> candidates, const Dictionary& dictionary) {
  return verbs_where(candidates, dictionary, [](const std::optional<VerbForm>& form) {
    // A verb with no recorded form, or an empty one, counts as a base form;
    // third_person_singular_verbs refuses it instead.
    return !form || form->empty() || form->contains(verb_form::LEMMA);
  });
}
}  // namespace PronounVerbAgreement

}  // namespace corvel::rule_support
