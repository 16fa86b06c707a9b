#pragma once
// One node of a parsed rule-language expression. A node owns everything it
// holds: its children, its tag list and its chars; releasing it releases
// them depth first.

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "corvel/core/base/inline_chars.h"
#include "corvel/core/document/punctuation.h"
#include "corvel/core/rulelang/tag_list.h"

namespace corvel {

struct RuleLangNode;

/// The node variants, in their fixed order (also the order in which the
/// compiler lists them).
namespace rulelang_node {
/// A space in the pattern: a run of white space in the text.
struct Whitespace {};
/// `PROG`: a progressive verb form.
struct ProgressiveVerb {};
/// A tag name (`NOUN`); after simplification possibly several tags.
struct PosTags {
  UposTagList tags;
};
/// Any other word, as written.
struct Word {
  InlineChars chars;
};
/// `$word`: any word derived from the word.
struct DerivedFrom {
  InlineChars chars;
};
/// A punctuation mark that is no operator where it stands.
struct Punctuation {
  corvel::Punctuation value;
};
/// `!node`: one token where the operand does not match.
struct Not {
  std::unique_ptr<RuleLangNode> operand;
};
/// `( ... )` and the whole expression of an `expr` line.
struct Sequence {
  std::vector<RuleLangNode> members;
};
/// `[a, b]`: the first member that matches.
struct Alternatives {
  std::vector<RuleLangNode> members;
};
/// `<a, b>`: each member searched inside the previous member's match.
struct SubMatch {
  std::vector<RuleLangNode> members;
};
/// `@name`: the expression of that name.
struct Reference {
  InlineChars name;
};
/// `*`: any one token.
struct AnyToken {};
}  // namespace rulelang_node

/// A node of a parsed expression: one of the variants above. Nodes are
/// moved, never copied (a tree is built once and then only read).
struct RuleLangNode {
  using Variant = std::variant<rulelang_node::Whitespace, rulelang_node::ProgressiveVerb, rulelang_node::PosTags,
                               rulelang_node::Word, rulelang_node::DerivedFrom, rulelang_node::Punctuation,
                               rulelang_node::Not, rulelang_node::Sequence, rulelang_node::Alternatives,
                               rulelang_node::SubMatch, rulelang_node::Reference, rulelang_node::AnyToken>;
  Variant value;

  RuleLangNode(Variant v) : value(std::move(v)) {}
  RuleLangNode(RuleLangNode&&) noexcept = default;
  RuleLangNode& operator=(RuleLangNode&&) noexcept = default;
  RuleLangNode(const RuleLangNode&) = delete;
  RuleLangNode& operator=(const RuleLangNode&) = delete;
  ~RuleLangNode();

  /// Whether the node is of variant T.
  template <typename T>
  bool is() const {
    return std::holds_alternative<T>(value);
  }
  /// The variant's payload when the node is of variant T, else null.
  template <typename T>
  const T* get_if() const {
    return std::get_if<T>(&value);
  }
  /// The same, for rewriting a tree while it is still being built.
  template <typename T>
  T* get_if() {
    return std::get_if<T>(&value);
  }

  /// Builders of the common variants; each owns what it is given, and
  /// `word` copies the borrowed chars.
  static RuleLangNode whitespace() { return RuleLangNode(rulelang_node::Whitespace{}); }
  static RuleLangNode pos_tags(UposTagList tags) { return RuleLangNode(rulelang_node::PosTags{std::move(tags)}); }
  static RuleLangNode word(CharSlice chars) { return RuleLangNode(rulelang_node::Word{InlineChars::from_chars(chars)}); }
  static RuleLangNode negation(RuleLangNode operand) {
    return RuleLangNode(rulelang_node::Not{std::make_unique<RuleLangNode>(std::move(operand))});
  }
  static RuleLangNode sequence(std::vector<RuleLangNode> members) {
    return RuleLangNode(rulelang_node::Sequence{std::move(members)});
  }
  static RuleLangNode alternatives(std::vector<RuleLangNode> members) {
    return RuleLangNode(rulelang_node::Alternatives{std::move(members)});
  }

  /// Structural equality: same variants, same payloads, same children.
  bool operator==(const RuleLangNode& other) const;
};

/// The debug dump of a node, one line: `Whitespace`, `ProgressiveVerb`,
/// `PosTags(ADJ, NOUN)`, `Word("ok")`, `DerivedFrom("be")`,
/// `Punctuation(Hash)` (currencies as `Punctuation(Currency(Euro))`),
/// `Not(...)`, `Sequence[...]`, `Alternatives[...]`, `SubMatch[...]` with
/// members separated by ", ", `Reference("name")`, `AnyToken`. Texts are
/// quoted as by `rulelang_quote`.
std::string rulelang_node_debug(const RuleLangNode& node);

}  // namespace corvel
