#pragma once
// Simplification of parsed rule-language expressions. It never changes
// what an expression matches; it only removes groups of one and folds
// alternatives of tag sets into one tag set.

#include "corvel/core/rulelang/node.h"

namespace corvel {

/// One simplification pass over the node; returns whether it changed the
/// tree. Through any number of `Not` it works on the operand. A `Sequence`
/// or `Alternatives` of one member is replaced by that member (a change);
/// an empty one is left alone. `Alternatives` of two or more tag sets
/// become one tag set holding all their tags in order (counted as no
/// change, so a fold that makes another fold possible waits for a pass that
/// changes something else). Otherwise the members of a `Sequence` or
/// `Alternatives` are simplified, every one of them. `SubMatch` and the
/// leaves are left as they are.
bool rulelang_simplify(RuleLangNode& node);

/// Repeats `rulelang_simplify` until a pass changes nothing.
void rulelang_simplify_fully(RuleLangNode& node);

}  // namespace corvel
