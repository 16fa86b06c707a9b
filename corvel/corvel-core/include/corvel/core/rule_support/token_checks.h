#pragma once
// Checks of the tokens around or inside a match that single rules make
// before they report it, and the small builders those rules share. Each
// rule's helpers sit in a namespace named after the rule, so the rule's own
// class calls them as `rule_support::BeWorried::context_allows` and so on.
// Word comparisons fold A-Z only. White space is a `Space` or `Newline`
// token. Every check answers "no" (false, or no token) when the slices it
// is given are too short for it, never more.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/core/expr/sequence.h"

namespace corvel::rule_support {

/// How `is_head_candidate` judges a word that could be a noun or a verb.
struct HeadCandidateMode {
  /// Accept what survives the eligibility tests whatever its noun data.
  bool open = false;
  /// Judge by noun data alone, without the VERB tag test.
  bool strict = false;
};

/// Whether the token can head the noun or verb a rule is about to call the
/// wrong one. Rejected: possessive nouns and determiners, words tagged ADV,
/// known words of no noun, verb, adjective, determiner, preposition or
/// conjunction part, bare words and any token but words and punctuation;
/// auxiliaries, modals (can, couldn't, cannot …) and the forms of "do",
/// except that a form of "take" (take, takes, taking, took, taken) is let
/// through even when tagged as an auxiliary. Then, strict (or punctuation):
/// yes when open, for punctuation, or for a word without noun data, else
/// only a form of "take". Not strict: a word tagged VERB is refused unless
/// a form of "take"; open accepts the rest, closed accepts a form of
/// "take" or a word without noun data.
bool is_head_candidate(const Token& token, CharSlice source, HeadCandidateMode mode);

namespace BeWorried {
/// True (report nothing) when white space and then "free" or "warts"
/// follow the match: "be worry free" is a compound, not a slip.
bool context_allows(TokenSlice matched, TokenSlice after, CharSlice source);
}  // namespace BeWorried

namespace TakeALookTo {
/// True when white space and a token W follow the match, and W is a known
/// word whose verb form is unset, empty or holds LEMMA ("take a look to
/// see"), or W reads "it" and the match's first word is have, has, had or
/// having.
bool context_allows(TokenSlice matched, TokenSlice after, CharSlice source);
}  // namespace TakeALookTo

namespace ModalBeAdjective {
/// True when white space and a token W follow the match, and W is a known
/// word with noun data that is not exactly "at", "by" or "if", or the
/// match's last word is "kind" and W reads "of".
bool context_allows(TokenSlice matched, TokenSlice after, CharSlice source);
}  // namespace ModalBeAdjective

// Each word check gives the one token of the match that reads its word, or
// none when no token or more than one does.
namespace ThoughThought {
const Token* word_check(TokenSlice matched, CharSlice source);
}
namespace Cant {
const Token* word_check(TokenSlice matched, CharSlice source);
}
namespace FeelFell {
const Token* word_check(TokenSlice matched, CharSlice source);
}
namespace MixedBag {
const Token* word_check(TokenSlice matched, CharSlice source);
}

namespace ItsContractionGeneral {
/// The next word of the raw text from `position` (a char index): white
/// space is passed over, then chars are taken up to the next white-space
/// char or printable ASCII char that is no letter or digit; the word with
/// A-Z made small (empty when a mark comes first). None when only white
/// space remains, or at or past the end.
std::optional<std::string> word_after(CharSlice source, std::size_t position);
}  // namespace ItsContractionGeneral

namespace AWhile {
/// One way the rule can read its match: what it offers, what it says.
struct Alternative {
  std::string replacement;
  std::string message;
  ExprBox expr;
};
/// Appends one entry to the rule's list of alternatives.
void build_alternatives(std::vector<Alternative>& list, std::string_view replacement, std::string_view message,
                        ExprBox expr);
}  // namespace AWhile

namespace ForNoun {
/// A two-step sequence: a noun phrase (determiners, adjectives and -ing
/// verbs each followed by white space, ending in a noun or pronoun), then
/// the word.
ExprSequence then(WordStep word);
}  // namespace ForNoun

}  // namespace corvel::rule_support
