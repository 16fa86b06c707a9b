/*
 * Reports words that the chosen dialect does not use and offers others for the same thing. A
 * built-in table gives each word its dialects and a group number, and Match searches for the words
 * and turns a match into a lint by way of that group. Regionalisms owns one Match and a start
 * index over it: lint collects the possible start tokens of the whole document, and lint_from
 * shares them out among the clauses and runs Match at those places alone.
 */
#include "corvel/core/linting/regionalisms.h"

#include <algorithm>
#include <initializer_list>

#include "corvel/core/document/sentence_iter.h"
#include "corvel/core/expr/combinators.h"
#include "corvel/core/spell/word_hash.h"

namespace corvel {

namespace regional = rule_support::Regionalisms;
using regional::Row;

namespace {

constexpr Dialect Am = Dialect::American, Ca = Dialect::Canadian, Au = Dialect::Australian, Br = Dialect::British,
                  In = Dialect::Indian;

// Rows of one group name the same thing. The searched ones (flag 0) are the
// words reported when written; the others are only offered.
constexpr std::uint8_t kSearched = 0, kOffered = 1;

// A word that names two things gets two rows: "rv" stands in groups 8 and 31, "xerox" in 32 and
// 33. Singular and plural are usually separate groups, so that "eggplants" (1) is answered with a
// plural and not with a word from group 0.
Row row(const char* word, std::initializer_list<Dialect> dialects, std::uint8_t group, std::uint8_t flag) {
  return Row{word, std::vector<Dialect>(dialects), group, flag};
}

// Built on the first call and kept until the program ends, so the spans and Row pointers taken
// from it stay good between calls.
const std::vector<Row>& built_in_table() {
  static const std::vector<Row> rows = {
      row("aubergine", {Br}, 0, kSearched),
      row("aubergines", {Br}, 1, kSearched),
      row("Bharat", {In}, 2, kSearched),
      row("brinjal", {In}, 0, kSearched),
      row("brinjals", {In}, 1, kSearched),
      row("Brit", {Am, Au, Br, Ca}, 4, kOffered),
      row("Brits", {Am, Au, Br, Ca}, 5, kOffered),
      row("Britisher", {In}, 4, kSearched),
      row("Britishers", {In}, 5, kSearched),
      row("blood nose", {Au}, 3, kSearched),
      row("bum bag", {Au}, 6, kSearched),
      row("burglarize", {Am}, 7, kSearched),
      row("burgle", {Br}, 7, kSearched),
      row("campervan", {Au, Br}, 8, kSearched),
      row("caravan", {Au, Br}, 9, kOffered),
      row("catsup", {Am}, 10, kSearched),
      row("cellphone", {Am}, 11, kSearched),
      row("chips", {Am, Au}, 13, kOffered),
      row("cilantro", {Am}, 14, kSearched),
      row("coolbox", {Br}, 12, kSearched),
      row("cooler", {Am, Ca}, 12, kOffered),
      row("coriander", {Au, Br}, 14, kSearched),
      row("crisps", {Br}, 13, kSearched),
      row("crore", {In}, 15, kSearched),
      row("crores", {In}, 16, kSearched),
      row("diaper", {Am, Ca}, 17, kSearched),
      row("doona", {Au}, 18, kSearched),
      row("dummy", {Au}, 19, kOffered),
      row("duvet", {Au}, 18, kSearched),
      row("eggplant", {Am, Au}, 0, kSearched),
      row("eggplants", {Am, Au}, 1, kSearched),
      row("esky", {Au}, 12, kSearched),
      row("estate", {Br}, 38, kOffered),
      row("fanny pack", {Am, Ca}, 6, kSearched),
      row("faucet", {Am}, 20, kSearched),
      row("flashlight", {Am, Ca}, 21, kSearched),
      row("football", {Br}, 22, kOffered),
      row("footpath", {Au}, 23, kSearched),
      row("gas", {Am, Ca}, 24, kOffered),
      row("gas station", {Am, Ca}, 25, kSearched),
      row("gasoline", {Am}, 24, kSearched),
      row("India", {Am, Au, Br, Ca, In}, 2, kOffered),
      row("jumper", {Au}, 26, kOffered),
      row("ketchup", {Am, Ca}, 10, kSearched),
      row("lakh", {In}, 27, kSearched),
      row("lakhs", {In}, 28, kSearched),
      row("light bulb", {Am, Au, Br, Ca}, 29, kOffered),
      row("light globe", {Au}, 29, kSearched),
      row("lorry", {Br}, 30, kSearched),
      row("mobile phone", {Au, Br}, 11, kSearched),
      row("motorhome", {Au, Br}, 31, kSearched),
      row("nappy", {Au, Br}, 17, kSearched),
      row("nosebleed", {Am, Au, Br, Ca}, 3, kOffered),
      row("pacifier", {Am}, 19, kSearched),
      row("pavement", {Br}, 23, kOffered),
      row("petrol", {Au, Br}, 24, kSearched),
      row("petrol station", {Au, Br}, 25, kSearched),
      row("photocopier", {Au, Br, Ca}, 32, kSearched),
      row("photocopy", {Au, Br, Ca}, 33, kSearched),
      row("pickup truck", {Am}, 34, kSearched),
      row("pram", {Au, Br}, 35, kSearched),
      row("prepone", {In}, 36, kSearched),
      row("rv", {Am}, 8, kSearched),
      row("rv", {Am}, 31, kSearched),
      row("sidewalk", {Am, Ca}, 23, kSearched),
      row("soccer", {Am, Au}, 22, kSearched),
      row("spanner", {Au, Br}, 37, kSearched),
      row("station wagon", {Am, Au}, 38, kSearched),
      row("stroller", {Am, Au}, 35, kSearched),
      row("sweater", {Am}, 26, kSearched),
      row("tap", {Au, Br}, 20, kOffered),
      row("tomato sauce", {Au}, 10, kOffered),
      row("torch", {Au, Br}, 21, kOffered),
      row("trailer", {Am}, 9, kOffered),
      row("truck", {Am, Au, Ca}, 30, kOffered),
      row("update", {Am, Au, Br, Ca}, 39, kOffered),
      row("updates", {Am, Au, Br, Ca}, 39, kOffered),
      row("updation", {In}, 39, kSearched),
      row("updations", {In}, 40, kSearched),
      row("ute", {Au}, 34, kSearched),
      row("xerox", {Am}, 32, kSearched),
      row("xerox", {Am}, 33, kSearched),
      row("wrench", {Am}, 37, kSearched),
      row("windscreen", {Br, Au}, 41, kSearched),
      row("windshield", {Am, Ca}, 41, kSearched),
  };
  return rows;
}

bool lists(const Row& row, Dialect dialect) {
  return std::find(row.dialects.begin(), row.dialects.end(), dialect) != row.dialects.end();
}

}  // namespace

// The expression and the match function; the rule runs them over each
// clause.
class Regionalisms::Match final : public ExprLinter {
public:
  // lowered_ gets one entry for each row, offered ones included, so that lowered_[i] belongs to
  // row i. Leaving rows out would shift the positions that lint_from_match relies on.
  explicit Match(Dialect dialect) : dialect_(dialect), expr_(regional::searched_phrases(table())) {
    for (const Row& r : table()) lowered_.push_back(chars_to_lowercase(chars_from_str(r.word)));
  }
  const Expr& expr() const override { return expr_; }
  std::string description() const override { return "Regionalisms"; }

  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override {
    if (matched.empty()) return std::nullopt;
    // Both sides are lower-cased before they are compared; the table's "Bharat" could not equal
    // the lowered text otherwise.
    const CharVec written = lowered_text(matched, source);
    const std::span<const Row> rows = table();
    // The loop cannot stop at the first row with the word, because a later row for the same word
    // may list the dialect, and then nothing is reported. "eggplant" lists American and
    // Australian: under Australian the loop returns, under British the row is remembered.
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (lowered_[i] != written) continue;
      if (lists(rows[i], dialect_)) return std::nullopt;  // the dialect uses the word
      if (!first) first = i;
    }
    if (!first) return std::nullopt;
    // The first row found decides the group. For "rv" that is the row of group 8, and the one of
    // group 31 plays no part in the suggestions.
    const std::vector<const Row*> candidates = regional::same_group_rows(rows, rows[*first], dialect_);

    const Span span(matched.front().span.start, matched.back().span.end);
    const std::string word = chars_to_string(written);
    const std::string dialect(dialect_display_name(dialect_));
    Lint lint;
    lint.span = span;
    lint.lint_kind = LintKind::Regionalism;
    lint.priority = 64;
    lint.suggestions = regional::row_suggestions(candidates, span_content(span, source));
    lint.message = "`" + word + "` isn't used in " + dialect + " English.";
    // The message names a replacement only when there is exactly one; with several, or none, it
    // ends after the first sentence.
    if (candidates.size() == 1) lint.message += " Use `" + candidates.front()->word + "` instead.";
    return lint;
  }

private:
  // The matched words lower-cased, the white space between two words (one
  // or more spaces or line breaks) read as one space, as the table writes
  // it.
  static CharVec lowered_text(TokenSlice matched, CharSlice source) {
    // Without this folding, "gas station" broken over two lines would match the expression's words
    // but equal no row. in_space lets a run of white space tokens add a single space.
    CharVec out;
    bool in_space = false;
    for (const Token& t : matched) {
      if (t.kind.is_whitespace()) {
        if (!in_space) out.push_back(U' ');
        in_space = true;
        continue;
      }
      in_space = false;
      const CharVec lower = chars_to_lowercase(span_content(t.span, source));
      out.insert(out.end(), lower.begin(), lower.end());
    }
    return out;
  }

  Dialect dialect_;
  FirstOf expr_;
  std::vector<CharVec> lowered_;
};

std::span<const Row> Regionalisms::table() { return built_in_table(); }

// The index is built from match_, so match_ has to exist first. It holds this one rule, which is
// why the methods below ask for rule 0.
Regionalisms::Regionalisms(Dialect dialect) : match_(std::make_unique<const Match>(dialect)) {
  const ExprLinter* const rules[] = {match_.get()};
  starts_ = std::make_unique<const RuleStartIndex>(rules);
}

// Defined here, where Match is a complete type, because the unique_ptr that owns it needs that to
// delete it.
Regionalisms::~Regionalisms() = default;

std::string Regionalisms::description() const { return "Regionalisms"; }

StartSet Regionalisms::start_set() const { return match_->expr().start_set(); }

std::vector<Lint> Regionalisms::lint(const Document& document) {
  // Every phrase opens with a word, so the start index knows each one's
  // cursors; should that ever change, every cursor is tried.
  if (!starts_->selective(0)) return run_expr_linter(*match_, document, ExprScope::Clause);
  // The index looks at each token alone: its cursors over the whole text
  // are those it finds clause by clause, each moved by its clause's start.
  std::vector<std::vector<std::uint32_t>> cursors;
  starts_->collect(document.tokens(), document.source(), cursors);
  return lint_from(document, cursors[0]);
}

// starts holds token positions in the whole document and must be in ascending order, since next
// only moves forward. When the index is not selective, starts is ignored and every clause is
// searched in full.
std::vector<Lint> Regionalisms::lint_from(const Document& document, std::span<const std::uint32_t> starts) {
  if (!starts_->selective(0)) return run_expr_linter(*match_, document, ExprScope::Clause);
  std::vector<Lint> out;
  std::vector<std::uint32_t> cursors;
  const CharSlice source = document.source();
  const TokenSlice tokens = document.tokens();
  std::size_t next = 0;  // the first start not yet in a clause
  ClauseIter clauses(tokens);
  while (const std::optional<TokenSlice> clause = clauses.next()) {
    // With all starts handed out, the remaining clauses cannot hold a match.
    if (next == starts.size()) break;
    // The clause is a view into tokens, so the distance between the two data pointers is the
    // position of its first token.
    const auto begin = static_cast<std::size_t>(clause->data() - tokens.data());
    const std::size_t end = begin + clause->size();
    cursors.clear();
    // Positions become relative to the clause, as MatchIter sees only that slice. For a clause of
    // 6 tokens beginning at 10, start 12 becomes cursor 2, and start 16 is left for a later
    // clause.
    for (; next < starts.size() && starts[next] < end; ++next) {
      cursors.push_back(static_cast<std::uint32_t>(starts[next] - begin));
    }
    // A clause without starts is skipped, which saves running the expression where it could not
    // match.
    if (cursors.empty()) continue;
    MatchIter matches(match_->expr(), *clause, source, cursors);
    std::vector<Lint> found = match_->lint_chunk(*clause, source, 0, matches);
    for (Lint& lint : found) out.push_back(std::move(lint));
  }
  return out;
}

}  // namespace corvel
