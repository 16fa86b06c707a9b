#pragma once
// The expression builders and word tests that single rules hand part of
// their construction to, by rule (see `token_checks.h` for the naming).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "corvel/core/base/seeded_hash.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/rule_support/rule_predicates.h"

namespace corvel {
class FstDictionary;
}

namespace corvel::rule_support {

namespace CompoundNouns {
/// What each of the rule's three sub-linters is built from.
struct SplitCompound {
  /// Any word; white space or a hyphen; any word.
  ExprSequence expr;
  /// The curated dictionary (built here when nothing has built it yet).
  std::shared_ptr<const FstDictionary> dictionary;
  /// Whether a closed spelling's record (none when the dictionary lacks
  /// it) with the flag makes a candidate: only with the flag false, a
  /// record present, and a noun part whose `is_proper` is not true.
  std::function<bool(const DictWordMetadata* metadata, bool flag)> is_candidate;
};
SplitCompound split_compound_expr();
/// The pair the sub-linter before an auxiliary verb tries: its first-word
/// predicate, and any one token that is no form of "be".
std::vector<ExprBox> before_auxiliary_pair(ExprBox first_word);
}  // namespace CompoundNouns

namespace SoonToBe {
/// What follows "soon to be": a number, hyphen and nominal, perhaps a
/// hyphen and adjective, white space and a nominal ("5-year-old son");
/// else a word-like token, hyphen and nominal ("ex-wife"); else perhaps
/// adverbs and white space, then a noun phrase. Tried in that order.
ExprSequence build_expr();
}  // namespace SoonToBe

namespace TheyreConfusions {
/// A word reading "they're" once its typographic apostrophe is made
/// straight and A-Z small.
bool is_theyre(const Token& t, CharSlice source);
/// `is_theyre`, written with a typographic apostrophe (U+2018, U+2019,
/// U+02BC or U+FF07), not the straight one.
bool is_typographic_theyre(const Token& t, CharSlice source);
/// A word whose typographically folded text, case included, is one of the
/// 27 nouns that the second sub-linter looks for after "they’re".
bool is_listed_noun(const Token& t, CharSlice source);
}  // namespace TheyreConfusions

namespace DotInitialisms {
/// The rule's map from an undotted form ("ie") to its dotted one ("i.e.").
using Map = std::unordered_map<std::string, std::string, SeededStringHash, std::equal_to<>>;
/// Adds an entry; a key added again takes the new dotted form.
void insert(Map& map, std::string_view undotted, std::string_view dotted);
}  // namespace DotInitialisms

namespace RedundantAcronyms {
/// One acronym whose last letter a following word repeats ("ATM machine").
struct Entry {
  std::string acronym;
  /// What the acronym stands for without its last word, for suggestions.
  std::vector<std::string> expansions;
  /// The word that repeats the acronym's last letter.
  std::string last_word;
};
/// The last word followed by "s", A-Z folded, as one word token.
class PluralStep : public ExprStep {
public:
  explicit PluralStep(std::string word) : word_(std::move(word)) {}
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override;

private:
  std::string word_;
};
/// Per entry, in order: the acronym (A-Z folded), white space, then the
/// last word or its plural.
std::vector<ExprBox> build(std::span<const Entry> entries);
}  // namespace RedundantAcronyms

namespace OfCourse {
/// The rule's two alternatives, the longest-of first.
std::vector<ExprBox> build(LongestOf first, ExprSequence second);
/// The same with a word set second.
std::vector<ExprBox> build_alt(LongestOf first, WordSet second);
}  // namespace OfCourse

namespace OpenCompounds {
/// The key of an open compound: its parts between white space, each in
/// full lower case, joined with nothing between ("At All" gives "atall");
/// empty for a phrase of no parts.
std::string entry(std::string_view phrase);
/// The rule's map of keys.
template <typename Value>
using Map = std::unordered_map<std::string, Value, SeededStringHash, std::equal_to<>>;
/// The entry of the text, byte for byte, or none.
template <typename Value>
const Value* lookup(const Map<Value>& map, std::string_view text) {
  auto it = map.find(text);
  return it == map.end() ? nullptr : &it->second;
}
}  // namespace OpenCompounds

}  // namespace corvel::rule_support
