/*
 * Compares rule trees and prints them for debugging. Both operations visit the node's variant and
 * call themselves for operands and members, so their recursion goes as deep as the tree. Neither
 * changes a node. Texts in the output pass through rulelang_quote, which keeps quotes and line
 * breaks within them recognisable.
 */
#include "corvel/core/rulelang/node.h"

#include <array>

#include "corvel/core/rulelang/error.h"

namespace corvel {

namespace {

// The names follow the order of the enum, because the debug text indexes them by the currency's
// value. The assertion requires Rupee to have the last index, 10.
constexpr std::array<std::string_view, 11> currency_names = {"Dollar", "Cent", "Euro", "Ruble", "Lira", "Pound",
                                                             "Yen",    "Baht", "Won",  "Kip",   "Rupee"};
static_assert(static_cast<std::size_t>(Currency::Rupee) + 1 == currency_names.size(), "one name per currency");

std::string quoted_chars(const InlineChars& chars) { return rulelang_quote(chars_to_string(chars.content())); }

// Appends the name and the bracketed members, as in Sequence[Whitespace, AnyToken]; without
// members the brackets stay, as in Sequence[].
void append_members(std::string& out, std::string_view name, const std::vector<RuleLangNode>& members) {
  out += name;
  out += '[';
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (i > 0) out += ", ";
    out += rulelang_node_debug(members[i]);
  }
  out += ']';
}

// The size test comes first because the loop indexes both lists by the length of the first. Order
// counts: the same members in another order are unequal.
bool same_members(const std::vector<RuleLangNode>& a, const std::vector<RuleLangNode>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i])) return false;
  }
  return true;
}

// Merges several lambdas into one visitor by inheriting their call operators. The visitors below
// have no catch-all, so a node kind without its own lambda does not compile.
template <class... Fs>
struct Overload : Fs... {
  using Fs::operator()...;
};
// Lets the base types be deduced from the lambdas listed in the braces.
template <class... Fs>
Overload(Fs...) -> Overload<Fs...>;

}  // namespace

RuleLangNode::~RuleLangNode() = default;

bool RuleLangNode::operator==(const RuleLangNode& other) const {
  namespace n = rulelang_node;
  // Once the indexes agree, the std::get calls below ask for the alternative that the other node
  // really holds and cannot throw.
  if (value.index() != other.value.index()) return false;
  return std::visit(
      Overload{
          [](const n::Whitespace&) { return true; },
          [](const n::ProgressiveVerb&) { return true; },
          [](const n::AnyToken&) { return true; },
          [&](const n::PosTags& a) { return a.tags == std::get<n::PosTags>(other.value).tags; },
          [&](const n::Word& a) { return a.chars == std::get<n::Word>(other.value).chars; },
          [&](const n::DerivedFrom& a) { return a.chars == std::get<n::DerivedFrom>(other.value).chars; },
          [&](const n::Punctuation& a) { return a.value == std::get<n::Punctuation>(other.value).value; },
          [&](const n::Reference& a) { return a.name == std::get<n::Reference>(other.value).name; },
          [&](const n::Not& a) { return *a.operand == *std::get<n::Not>(other.value).operand; },
          [&](const n::Sequence& a) { return same_members(a.members, std::get<n::Sequence>(other.value).members); },
          [&](const n::Alternatives& a) {
            return same_members(a.members, std::get<n::Alternatives>(other.value).members);
          },
          [&](const n::SubMatch& a) { return same_members(a.members, std::get<n::SubMatch>(other.value).members); },
      },
      value);
}

std::string rulelang_node_debug(const RuleLangNode& node) {
  namespace n = rulelang_node;
  std::string out;
  std::visit(Overload{
                 [&](const n::Whitespace&) { out = "Whitespace"; },
                 [&](const n::ProgressiveVerb&) { out = "ProgressiveVerb"; },
                 [&](const n::AnyToken&) { out = "AnyToken"; },
                 [&](const n::PosTags& a) {
                   out = "PosTags(";
                   // The separator goes before each tag except the first, so no comma trails at
                   // the end.
                   bool first = true;
                   for (UPOS t : a.tags.tags()) {
                     if (!first) out += ", ";
                     out += upos_name(t);
                     first = false;
                   }
                   out += ')';
                 },
                 [&](const n::Word& a) { out = "Word(" + quoted_chars(a.chars) + ")"; },
                 [&](const n::DerivedFrom& a) { out = "DerivedFrom(" + quoted_chars(a.chars) + ")"; },
                 [&](const n::Punctuation& a) {
                   out = "Punctuation(";
                   out += punct_kind_name(a.value.kind);
                   // The currency is read for this kind alone and adds an inner pair of
                   // parentheses, so that a euro sign ends in "(Euro))".
                   if (a.value.kind == PunctKind::Currency) {
                     out += '(';
                     out += currency_names[static_cast<std::size_t>(a.value.currency)];
                     out += ')';
                   }
                   out += ')';
                 },
                 [&](const n::Reference& a) { out = "Reference(" + quoted_chars(a.name) + ")"; },
                 [&](const n::Not& a) { out = "Not(" + rulelang_node_debug(*a.operand) + ")"; },
                 [&](const n::Sequence& a) { append_members(out, "Sequence", a.members); },
                 [&](const n::Alternatives& a) { append_members(out, "Alternatives", a.members); },
                 [&](const n::SubMatch& a) { append_members(out, "SubMatch", a.members); },
             },
             node.value);
  return out;
}

}  // namespace corvel
