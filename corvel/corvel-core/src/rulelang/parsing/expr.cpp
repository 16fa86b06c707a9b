// One node of an expression, and nodes one after another.

#include "corvel/core/rulelang/parser.h"
#include "tokens.h"

namespace corvel {

using namespace rulelang_tokens;

namespace {

using NodeResult = Result<RuleLangParsed<RuleLangNode>, RuleLangError>;

// `consumed` counts tokens from the start of the slice that was handed in; callers add it to their
// own position to find the next node.
NodeResult parsed(RuleLangNode node, std::size_t consumed) {
  return RuleLangParsed<RuleLangNode>{std::move(node), consumed};
}

// Tag names win over PROG, and both win over literal words, so a word spelled like a tag name
// cannot be matched as a literal here.
NodeResult parse_word(const Token& t, CharSlice chars) {
  CharSlice word = chars_of(t, chars);
  const std::string text = chars_to_string(word);
  if (auto tag = upos_from_name(text)) return parsed(RuleLangNode::pos_tags({*tag}), 1);
  if (text == "PROG") return parsed(RuleLangNode(rulelang_node::ProgressiveVerb{}), 1);
  return parsed(RuleLangNode::word(word), 1);
}

// A bracketed group: the opener at tokens[0], its closer found among the
// tokens that follow; `inner` reads what lies strictly between.
template <typename Inner, typename Wrap>
NodeResult parse_group(TokenSlice tokens, CharSlice chars, Inner inner, Wrap wrap) {
  // The closer's index counts from the opener at 0. With the closer at 5, `inner` gets the four
  // tokens 1 to 4 and the group consumes 6. With the closer at 1, `inner` gets an empty slice and
  // the group has no members.
  auto closer = rulelang_find_closer(tokens);
  if (!closer) return RuleLangError::of(RuleLangErrorKind::UnmatchedBrace);
  auto members = inner(tokens.subspan(1, *closer - 1), chars);
  if (!members) return members.failure();
  return parsed(wrap(std::move(members.value().item)), *closer + 1);
}

// Reads tokens[0] as punctuation without a check, so the caller must have tested its tag.
NodeResult parse_punctuation(TokenSlice tokens, CharSlice chars) {
  const Punctuation p = tokens[0].kind.punctuation();
  switch (p.kind) {
    case PunctKind::Exclamation: {
      // The operand starts at the very next token: "! x" negates a space.
      auto operand = rulelang_parse_node(tokens.subspan(1), chars);
      // A "!" with nothing after it fails here, since parsing an empty slice gives EndOfInput.
      // Otherwise it binds to one node only, which may be a whole bracketed group.
      if (!operand) return operand.failure();
      auto& [node, consumed] = operand.value();
      return parsed(RuleLangNode::negation(std::move(node)), consumed + 1);
    }
    case PunctKind::OpenSquare:
      return parse_group(tokens, chars, rulelang_parse_node_list,
                         [](std::vector<RuleLangNode> m) { return RuleLangNode::alternatives(std::move(m)); });
    // Unlike the comma lists of the other two brackets, a sequence keeps its spaces: each space
    // token becomes a whitespace node that has to match.
    case PunctKind::OpenParen:
      return parse_group(tokens, chars, rulelang_parse_sequence,
                         [](std::vector<RuleLangNode> m) { return RuleLangNode::sequence(std::move(m)); });
    case PunctKind::LessThan:
      return parse_group(tokens, chars, rulelang_parse_node_list, [](std::vector<RuleLangNode> m) {
        return RuleLangNode(rulelang_node::SubMatch{std::move(m)});
      });
    case PunctKind::Asterisk: return parsed(RuleLangNode(rulelang_node::AnyToken{}), 1);
    case PunctKind::At:
      // The name is exactly one token of whatever kind, so a space right after the sign would be
      // taken as the name.
      if (tokens.size() < 2) return RuleLangError::of(RuleLangErrorKind::EndOfInput);
      return parsed(RuleLangNode(rulelang_node::Reference{InlineChars::from_chars(chars_of(tokens[1], chars))}), 2);
    case PunctKind::Currency:
      if (p.currency != Currency::Dollar) break;  // other currency signs are plain marks
      if (tokens.size() < 2) return RuleLangError::of(RuleLangErrorKind::EndOfInput);
      return parsed(RuleLangNode(rulelang_node::DerivedFrom{InlineChars::from_chars(chars_of(tokens[1], chars))}), 2);
    default: break;
  }
  // Commas and closing brackets that no group has claimed also end up here, as literal marks to
  // match.
  return parsed(RuleLangNode(rulelang_node::Punctuation{p}), 1);
}

}  // namespace

// Reads one node from the front of the slice and recurses through parse_punctuation for negations
// and groups. Newline tokens fall to the default case, so an expression cannot run over several
// lines, even inside brackets.
NodeResult rulelang_parse_node(TokenSlice tokens, CharSlice chars) {
  if (tokens.empty()) return RuleLangError::of(RuleLangErrorKind::EndOfInput);
  const Token& t = tokens[0];
  switch (t.kind.tag) {
    case TokenTag::Space: return parsed(RuleLangNode::whitespace(), 1);
    case TokenTag::Word: return parse_word(t, chars);
    case TokenTag::Punctuation: return parse_punctuation(tokens, chars);
    default: return RuleLangError::with(RuleLangErrorKind::UnsupportedToken, text_of(t, chars));
  }
}

// Reads nodes until the slice is used up; an empty slice gives an empty list, not an error. The
// loop ends because a parsed node consumes at least one token.
Result<RuleLangParsed<std::vector<RuleLangNode>>, RuleLangError> rulelang_parse_sequence(TokenSlice tokens,
                                                                                       CharSlice chars) {
  std::vector<RuleLangNode> nodes;
  std::size_t i = 0;
  while (i < tokens.size()) {
    auto node = rulelang_parse_node(tokens.subspan(i), chars);
    if (!node) return node.failure();
    i += node.value().consumed;
    nodes.push_back(std::move(node.value().item));
  }
  return RuleLangParsed<std::vector<RuleLangNode>>{std::move(nodes), i};
}

}  // namespace corvel
