/*
 * Reads a JSON table of named phrase groups and turns each group into a rule that restores the
 * canonical spelling of its phrases. read_place_name_table parses the text, group_from_table_text
 * builds one ProperNounCapitalizationLinter per group, and each linter holds a PhraseListExpr that
 * indexes its phrases by first word. At lint time run finds a phrase at a cursor, then
 * lint_from_match looks the phrase up again with first_match and compares it with the text
 * character by character. Both lookups go through the same index in the same order.
 */
#include "corvel/core/linting/proper_noun_capitalization_linters.h"

#include <algorithm>
#include <array>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/base/invariant.h"
#include "corvel/core/json/json_tree.h"
#include "corvel/core/json/struct_reader.h"

namespace corvel {

namespace {

using json::FieldReader;
using json::JsonValue;
using json::ReadContext;

// The list is emptied first, so out ends up with the items of this value alone. An item that is
// not a string ends the read with its failure.
Status read_canonical(const ReadContext& ctx, const JsonValue& value, RuleEntry& out) {
  if (value.type != JsonValue::Type::Array) return ctx.invalid_type(value, "a sequence");
  out.canonical.clear();
  for (const JsonValue& item : value.items) {
    Result<std::string> s = json::read_string(ctx, item);
    if (!s) return s.failure();
    out.canonical.push_back(std::move(s).value());
  }
  return ok_status();
}

Status read_description(const ReadContext& ctx, const JsonValue& value, RuleEntry& out) {
  Result<std::string> s = json::read_string(ctx, value);
  if (!s) return s.failure();
  out.description = std::move(s).value();
  return ok_status();
}

const std::array<FieldReader<RuleEntry>, 2> kRuleEntryFields = {{
    {"canonical", false, false, read_canonical},
    {"description", false, false, read_description},
}};

}  // namespace

// The groups keep the order of the table. The first entry that cannot be read fails the whole
// table, and no partial list is returned.
Result<std::vector<PlaceNameGroup>> read_place_name_table(std::string_view text) {
  Result<JsonValue> tree = json::parse_json_tree(text);
  if (!tree) return tree.failure();
  const ReadContext ctx{text};
  const JsonValue& root = tree.value();
  if (root.type != JsonValue::Type::Object) return ctx.invalid_type(root, "a map");
  std::vector<PlaceNameGroup> groups;
  for (const auto& [name, value] : root.members) {
    RuleEntry entry;
    Status s = json::read_struct<RuleEntry>(ctx, value, "RuleEntry", kRuleEntryFields, entry);
    if (!s) return s.failure();
    // A name that comes twice keeps the position of its first entry but takes the content of its
    // last, so the result holds one group per name.
    auto same = std::find_if(groups.begin(), groups.end(), [&, &name = name](const PlaceNameGroup& g) { return g.name == name; });
    if (same != groups.end()) {
      same->entry = std::move(entry);
    } else {
      groups.push_back(PlaceNameGroup{name, std::move(entry)});
    }
  }
  return groups;
}

namespace {

// Folds A-Z alone, and serves both to build the index and to look words up in it. The two uses
// must fold alike, or a phrase would be stored under a key that no lookup produces.
std::string first_word_key(CharSlice chars) {
  std::string key;
  for (Char c : chars) append_utf8(key, ascii_fold(c));
  return key;
}

}  // namespace

// The index stores positions in phrases_, in table order, so phrases that share a first word are
// tried in the order they were given.
PhraseListExpr::PhraseListExpr(std::vector<Phrase> phrases) : phrases_(std::move(phrases)) {
  for (std::size_t i = 0; i < phrases_.size(); ++i) {
    const Document& doc = phrases_[i].document;
    const Token* first = doc.tokens().empty() ? nullptr : &doc.tokens().front();
    // Every phrase of the table opens with a word; one that did not would
    // never be reached through the index, so it is a broken invariant.
    if (first == nullptr || !first->kind.is_word()) {
      if (first == nullptr) continue;  // an empty phrase matches nothing
      invariant_failure("Fell out of expected document formats.");
    }
    by_first_word_[first_word_key(doc.token_chars(*first))].push_back(i);
  }
}

// Null means that no phrase can start at this token. Otherwise the pointer leads into
// by_first_word_ and is good only while that map stands unchanged.
const std::vector<std::size_t>* PhraseListExpr::candidates(const Token& token, CharSlice source) const {
  if (!token.kind.is_word()) return nullptr;
  auto it = by_first_word_.find(first_word_key(span_content(token.span, source)));
  return it == by_first_word_.end() ? nullptr : &it->second;
}

// The first phrase that matches wins, not the longest: with "New York" listed before "New York
// City", the shorter one is found in both.
std::optional<TokenSpan> PhraseListExpr::run(std::size_t cursor, TokenSlice tokens, CharSlice source) const {
  if (cursor >= tokens.size()) return std::nullopt;
  const auto* list = candidates(tokens[cursor], source);
  if (list == nullptr) return std::nullopt;
  for (std::size_t i : *list) {
    if (auto m = phrases_[i].expr.run(cursor, tokens, source)) return m;
  }
  return std::nullopt;
}

StartSet PhraseListExpr::start_set() const {
  // Only a phrase indexed under the cursor's word is tried, and the index
  // folds A-Z alone, which the start key folds too.
  std::vector<std::u32string> keys;
  std::u32string key;
  for (const Phrase& phrase : phrases_) {
    const TokenSlice tokens = phrase.document.tokens();
    if (tokens.empty()) continue;
    start_key_of(phrase.document.token_chars(tokens.front()), key);
    // Phrases often share a first word, and one key is enough for all of them.
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  }
  return StartSet::of_words(std::move(keys));
}

// Expects the matched tokens themselves, so the phrase is tried at position 0. Trying the
// candidates in another order than run does could pick a different phrase from the one that was
// matched.
const PhraseListExpr::Phrase* PhraseListExpr::first_match(TokenSlice tokens, CharSlice source) const {
  if (tokens.empty()) return nullptr;
  const auto* list = candidates(tokens.front(), source);
  if (list == nullptr) return nullptr;
  for (std::size_t i : *list) {
    if (phrases_[i].expr.run(0, tokens, source)) return &phrases_[i];
  }
  return nullptr;
}

namespace {

std::vector<PhraseListExpr::Phrase> make_phrases(const std::vector<std::string>& texts) {
  std::vector<PhraseListExpr::Phrase> out;
  out.reserve(texts.size());
  for (const std::string& text : texts) {
    Document doc = Document::from_phrase(text);
    // The expression is made while doc still holds its tokens; the next line moves doc away.
    ExprSequence expr = FixedPhrase::of_document(doc);
    out.push_back(PhraseListExpr::Phrase{std::move(doc), std::move(expr)});
  }
  return out;
}

}  // namespace

ProperNounCapitalizationLinter::ProperNounCapitalizationLinter(const std::vector<std::string>& phrases,
                                                               std::string description)
    : expr_(make_phrases(phrases)), description_(std::move(description)) {}

std::optional<Lint> ProperNounCapitalizationLinter::lint_from_match(TokenSlice matched, CharSlice source) const {
  const PhraseListExpr::Phrase* phrase = expr_.first_match(matched, source);
  if (phrase == nullptr) return std::nullopt;
  const TokenSlice canonical = phrase->document.tokens();
  // The shorter length bounds the loop, so neither token list is read past its end.
  const std::size_t n = std::min(matched.size(), canonical.size());
  for (std::size_t i = 0; i < n; ++i) {
    const CharSlice a = span_content(matched[i].span, source);
    const CharSlice b = phrase->document.token_chars(canonical[i]);
    // This comparison is exact, case included. For the canonical "New York", the text "new York"
    // differs at the first token and is reported, while "New York" passes every token and gives no
    // lint.
    if (std::equal(a.begin(), a.end(), b.begin(), b.end())) continue;
    Lint lint;
    lint.span = Span(matched.front().span.start, matched.back().span.end);
    lint.lint_kind = LintKind::Capitalization;
    lint.priority = 31;
    lint.message = description_;
    // One differing token is enough to replace the whole match with the canonical phrase, exactly
    // as the table writes it.
    const CharSlice whole = phrase->document.source();
    lint.suggestions.push_back(Suggestion::replace_with(CharVec(whole.begin(), whole.end())));
    return lint;
  }
  return std::nullopt;
}

Result<LintGroup> ProperNounCapitalizationLinter::group_from_table_text(std::string_view text) {
  Result<std::vector<PlaceNameGroup>> groups = read_place_name_table(text);
  if (!groups) return groups.failure();
  LintGroup group = LintGroup::new_empty();
  for (PlaceNameGroup& g : groups.value()) {
    group.insert_expr_linter(
        g.name, std::make_unique<ProperNounCapitalizationLinter>(g.entry.canonical, std::move(g.entry.description)));
  }
  // Comes after the loop, when the rules of the table are already in the group.
  LintGroupSettings::set_all(group, RuleState::On);
  return group;
}

// The embedded table is part of the program, so a failure to read it counts as a broken invariant
// and is not passed to the caller.
LintGroup ProperNounCapitalizationLinter::group_from_table() {
  Result<LintGroup> group = group_from_table_text(embedded::place_names);
  if (!group) invariant_failure("called `Result::unwrap()` on an `Err` value: " + group.error());
  return std::move(group).value();
}

}  // namespace corvel
