#pragma once
// Rules given by an expression and a function from one match to a lint,
// and the driver that applies them to text: the match search over one run
// of tokens, the three scopes a rule can run over, the adapter that holds
// an expression rule as a whole-document rule, and composite rules that run
// several expression rules and merge their findings.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "corvel/core/document/document.h"
#include "corvel/core/expr/expr.h"
#include "corvel/core/linting/lint.h"
#include "corvel/core/linting/linter.h"

namespace corvel {

/// The tokens before and after a match, within the searched run.
struct MatchContext {
  TokenSlice before;
  TokenSlice after;
};

/// Where an expression rule's findings can depend on the tokens'
/// noun-phrase flags (`TokenKind::np_member`), told by two sets worked out
/// from the rule's own expressions: in a chunk where no token is in
/// `start`, or none is in `needs`, the rule finds the same whatever the
/// flags of the chunk's tokens are. Either set may be unknown (`any`),
/// which lets every chunk through on that count.
struct NounPhraseReach {
  StartSet start;
  StartSet needs;

  /// For a rule that reads the flags only within the matches of `expr`
  /// (its match function reading the matched tokens, or a step of `expr`
  /// itself): where `expr` can start, and what it needs.
  static NounPhraseReach of(const Expr& expr) { return NounPhraseReach{expr.start_set(), expr.needs_set()}; }
};

class ExprLinter {
public:
  virtual ~ExprLinter() = default;
  /// The rule's expression, built once with the rule.
  virtual const Expr& expr() const = 0;
  /// A lint for the matched tokens, or none. Rules implement this or the
  /// form with context; each answers through the other by default, the
  /// plain form handing over no context at all (which a rule can tell
  /// from a context whose lists are empty).
  virtual std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const {
    return lint_from_match_with_context(matched, source, std::nullopt);
  }
  virtual std::optional<Lint> lint_from_match_with_context(TokenSlice matched, CharSlice source,
                                                           const std::optional<MatchContext>&) const {
    return lint_from_match(matched, source);
  }
  /// What the rule checks; the same text on every call. Rules that are
  /// only ever parts of a composite may keep the empty default.
  virtual std::string description() const { return {}; }
  /// Where the rule reads noun-phrase flags, if it does: none (the
  /// default) says it never does, in its expression or its match function.
  /// A rule that reads them must say so, or a document whose sentences
  /// were chunked only where the group's rules read the flags
  /// (`NounPhraseGate`) would show it none where it looks.
  virtual std::optional<NounPhraseReach> noun_phrase_reach() const { return std::nullopt; }

  /// Runs the rule over one chunk, each match with the rest of the chunk
  /// as its context; the lints' spans are made relative to `chunk_start`
  /// (the chunk's first char). Matches are taken from `matches` in order.
  std::vector<Lint> lint_chunk(TokenSlice chunk, CharSlice source, std::size_t chunk_start,
                               std::unique_ptr<MatchIter> matches) const;
  std::vector<Lint> lint_chunk(TokenSlice chunk, CharSlice source, std::size_t chunk_start,
                               MatchIter& matches) const;
};

/// What an expression rule is run over: one search over all tokens, or one
/// search per sentence or per clause (the runs of `SentenceIter` and
/// `ClauseIter`). Matches never cross the edge of a run.
enum class ExprScope : std::uint8_t { WholeText, Sentence, Clause };

/// Whether the match function is handed the tokens of the run around each
/// match (`lint_from_match_with_context`) or only the match
/// (`lint_from_match`).
enum class MatchContextUse : std::uint8_t { None, Run };

/// Every kept match of the part's expression in `run` (tried at each index
/// in turn; a match that starts before the end of the last kept one is
/// dropped, one that starts exactly there is kept), handed in order to the
/// part's match function; the findings it returns, in match order, in
/// document positions. Nothing is sorted or removed.
std::vector<Lint> collect_expr_linter_lints(const ExprLinter& part, TokenSlice run, CharSlice source,
                                            MatchContextUse context = MatchContextUse::None);

/// `collect_expr_linter_lints` over each run of the scope in text order,
/// the lists appended in that order. A document without tokens gives none.
std::vector<Lint> run_expr_linter(const ExprLinter& part, const Document& document, ExprScope scope,
                                  MatchContextUse context = MatchContextUse::None);

/// An expression rule held as a whole-document rule: its `lint` runs the
/// rule over each run of its scope, each match with the tokens of its run
/// as context, and returns the findings in text order, unmerged.
class ExprLinterAdapter : public Linter {
public:
  ExprLinterAdapter(std::unique_ptr<ExprLinter> rule, ExprScope scope) : rule_(std::move(rule)), scope_(scope) {}
  std::vector<Lint> lint(const Document& document) override;
  std::string description() const override { return rule_->description(); }
  bool reads_noun_phrases() const override { return rule_->noun_phrase_reach().has_value(); }

private:
  std::unique_ptr<ExprLinter> rule_;
  ExprScope scope_;
};

class CompositeLinter;

/// One part of a composite rule: an expression rule with its scope, or a
/// nested composite that merges its own parts first.
struct CompositePart {
  struct Scoped {
    std::unique_ptr<ExprLinter> rule;
    ExprScope scope;
  };
  std::variant<Scoped, std::unique_ptr<CompositeLinter>> part;

  /// A part that runs `rule` over each run of `scope`, without context.
  static CompositePart expr(std::unique_ptr<ExprLinter> rule, ExprScope scope);
  /// A part whose findings are the nested composite's merged list.
  static CompositePart nested(CompositeLinter composite);
};

/// A whole-document rule made of expression rules run in a fixed order.
/// Its findings are every part's findings appended in part order (a nested
/// composite contributes its own merged list), merged once with
/// `sort_lints_by_priority`: ordered by start, no two overlapping, the
/// earlier start and then the longer span winning, and of equal spans the
/// lowest priority value, then the earlier part. It keeps no state between
/// calls, so `lint` may run on several documents at once.
class CompositeLinter : public Linter {
public:
  CompositeLinter(std::string description, std::vector<CompositePart> parts);
  CompositeLinter(CompositeLinter&&) noexcept;
  CompositeLinter& operator=(CompositeLinter&&) noexcept;
  ~CompositeLinter() override;

  std::vector<Lint> lint(const Document& document) override { return lint_parts(document); }
  std::string description() const override { return description_; }
  /// Whether some part, nested ones included, reads the flags.
  bool reads_noun_phrases() const override;
  /// The merged findings of all parts.
  std::vector<Lint> lint_parts(const Document& document) const;

private:
  std::string description_;
  std::vector<CompositePart> parts_;
};

/// References to the word tokens of a slice, in order.
std::vector<const Token*> collect_word_tokens(TokenSlice tokens);
/// The chars of each word token, in order.
std::vector<CharSlice> word_token_contents(TokenSlice tokens, CharSlice source);
/// The chars of each span, in order.
std::vector<CharSlice> span_contents(std::span<const Span> spans, CharSlice source);

}  // namespace corvel
