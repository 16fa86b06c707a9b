/*
 * Simplifies a rule tree in place: lists with one member give way to that member, and alternatives
 * made up of tag sets become one merged set. A pass returns true when it has unwrapped something,
 * which is what the outer loop repeats on.
 */
#include "corvel/core/rulelang/optimize.h"

#include <algorithm>

#include "corvel/core/rulelang/statement.h"

namespace corvel {

namespace {

// Simplifies every member; no member is skipped after a change.
bool simplify_members(std::vector<RuleLangNode>& members) {
  bool changed = false;
  for (RuleLangNode& m : members) changed |= rulelang_simplify(m);
  return changed;
}

bool is_tag_set(const RuleLangNode& n) { return n.is<rulelang_node::PosTags>(); }

}  // namespace

bool rulelang_simplify(RuleLangNode& node) {
  namespace n = rulelang_node;
  // Negations stay in place; the rewrite applies to the first node below them that is not a Not.
  RuleLangNode* target = &node;
  while (auto* negation = target->get_if<n::Not>()) target = negation->operand.get();

  if (auto* seq = target->get_if<n::Sequence>()) {
    if (seq->members.empty()) return false;
    if (seq->members.size() == 1) {
      // Move the member out before the sequence that holds it is replaced.
      RuleLangNode only = std::move(seq->members.front());
      *target = std::move(only);
      return true;
    }
    return simplify_members(seq->members);
  }
  if (auto* alts = target->get_if<n::Alternatives>()) {
    if (alts->members.empty()) return false;
    if (alts->members.size() == 1) {
      RuleLangNode only = std::move(alts->members.front());
      *target = std::move(only);
      return true;
    }
    if (std::all_of(alts->members.begin(), alts->members.end(), is_tag_set)) {
      UposTagList merged = RuleLangAst::merge_tag_sets(alts->members);
      *target = RuleLangNode::pos_tags(std::move(merged));
      return false;
    }
    return simplify_members(alts->members);
  }
  return false;
}

void rulelang_simplify_fully(RuleLangNode& node) {
  // An unwrapped member is not examined again in the same pass. A word inside two one-member
  // sequences takes two passes that return true, and a third returns false.
  while (rulelang_simplify(node)) {
  }
}

}  // namespace corvel
