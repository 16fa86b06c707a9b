// Comma lists between brackets, and finding a bracket's closer.

#include "corvel/core/rulelang/parser.h"
#include "tokens.h"

namespace corvel {

using namespace rulelang_tokens;

namespace {

// The comma loop shared by node and string lists: skip spaces, read one
// element, skip spaces, then a comma or the end. One space token after a
// comma is skipped, so a trailing comma (with or without a space) ends the
// list.
template <typename Item, typename ReadOne>
Result<RuleLangParsed<std::vector<Item>>, RuleLangError> parse_comma_list(TokenSlice tokens, CharSlice chars,
                                                                        ReadOne read_one) {
  std::vector<Item> items;
  std::size_t i = 0;
  const std::size_t n = tokens.size();
  while (i < n) {
    i = skip_spaces(tokens, i);
    auto item = read_one(tokens.subspan(i), chars);
    if (!item) return item.failure();
    i += item.value().consumed;
    items.push_back(std::move(item.value().item));
    i = skip_spaces(tokens, i);
    if (i == n) break;
    if (!is_comma(tokens[i])) return RuleLangError::of(RuleLangErrorKind::ExpectedComma);
    ++i;
    if (i < n && is_space(tokens[i])) ++i;
  }
  return RuleLangParsed<std::vector<Item>>{std::move(items), n};
}

struct BracketPair {
  PunctKind open;
  PunctKind close;
};

constexpr BracketPair bracket_pairs[] = {
    {PunctKind::OpenSquare, PunctKind::CloseSquare},
    {PunctKind::OpenParen, PunctKind::CloseParen},
    {PunctKind::LessThan, PunctKind::GreaterThan},
};

}  // namespace

Result<RuleLangParsed<std::vector<RuleLangNode>>, RuleLangError> rulelang_parse_node_list(TokenSlice tokens,
                                                                                        CharSlice chars) {
  return parse_comma_list<RuleLangNode>(tokens, chars, rulelang_parse_node);
}

Result<RuleLangParsed<std::vector<CharSlice>>, RuleLangError> rulelang_parse_string_list(TokenSlice tokens,
                                                                                       CharSlice chars) {
  return parse_comma_list<CharSlice>(tokens, chars, rulelang_parse_string);
}

std::optional<std::size_t> rulelang_find_closer(TokenSlice tokens) {
  if (tokens.empty()) return std::nullopt;
  const BracketPair* pair = nullptr;
  for (const auto& p : bracket_pairs) {
    if (tokens[0].kind.is_punct(p.open)) pair = &p;
  }
  if (pair == nullptr) return std::nullopt;
  std::size_t i = skip_spaces(tokens, 1);
  std::size_t depth = 0;
  for (; i < tokens.size(); ++i) {
    if (tokens[i].kind.is_punct(pair->open)) {
      ++depth;
    } else if (tokens[i].kind.is_punct(pair->close)) {
      if (depth == 0) return i;
      --depth;
    }
  }
  return std::nullopt;
}

}  // namespace corvel
