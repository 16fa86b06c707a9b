#pragma once
// Expression rules on the small words around a verb, adjective or noun: a
// wrong preposition after a word that takes a fixed one ("jealous from",
// "fascinated in", "obsessing with", "reason of doing"), a preposition
// that is missing ("He is good math") or one too many ("asked to him"),
// a missing subject, "be" or "of" ("allow to go", "will not allowed to",
// "a couple friends"), and an object pronoun where the possessive belongs
// ("a friend of me"). Each holds only its expression, built with the rule.

#include <optional>
#include <string>

#include "corvel/core/expr/indexed_first_of.h"
#include "corvel/core/linting/verb_phrases.h"

namespace corvel {

/// `JealousOf`: "jealous from her" for "jealous of her".
class JealousOf final : public OwnExprRule {
public:
  JealousOf();
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;
};

/// `FascinatedBy`: any preposition after "fascinated" but "by" and "with".
class FascinatedBy final : public OwnExprRule {
public:
  FascinatedBy();
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;
};

/// `ObsessPreposition`: "obsessed" takes "over" or "with"; the other forms
/// of the verb take "over".
class ObsessPreposition final : public OwnExprRule {
public:
  ObsessPreposition();
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;
};

/// `ReasonForDoing`: "the reason of doing" for "the reason for doing";
/// "for reasons of saving space" is left alone when the words before the
/// match are seen.
class ReasonForDoing final : public OwnExprRule {
public:
  ReasonForDoing();
  std::optional<Lint> lint_from_match_with_context(TokenSlice matched, CharSlice source,
                                                   const std::optional<MatchContext>& context) const override;
  std::string description() const override;
};

/// `MissingPreposition`: two nouns joined by an auxiliary and an adjective
/// with no preposition after them ("He is good math").
class MissingPreposition final : public OwnExprRule {
public:
  MissingPreposition();
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;
};

/// `AskNoPreposition`: "asked to him" for "asked him".
class AskNoPreposition final : public OwnExprRule {
public:
  AskNoPreposition();
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;
};

/// `AllowTo`: "allows to go" with no one who is allowed.
class AllowTo final : public OwnExprRule {
public:
  AllowTo();
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;
};

/// `BeAllowed`: "will not allowed to go" for "will not be allowed to go".
class BeAllowed final : public ExprLinter {
public:
  BeAllowed();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  IndexedFirstOf expr_;
};

/// `QuantifierNeedsOf`: "a couple friends" for "a couple of friends".
class QuantifierNeedsOf final : public OwnExprRule {
public:
  QuantifierNeedsOf();
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;
};

/// `FriendOfMe`: "a friend of me" for "a friend of mine".
class FriendOfMe final : public OwnExprRule {
public:
  FriendOfMe();
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;
};

}  // namespace corvel
