#pragma once
// One transformation: rewrite a tag where a condition holds.

#include "corvel/brill/patch_criteria.h"
#include "corvel/brill/upos.h"

namespace corvel {

/// Rewrites the tag `from` to `to` at each word where `criteria` holds.
struct Patch {
  UPOS from;
  UPOS to;
  PatchCriteria criteria;
};

}  // namespace corvel
