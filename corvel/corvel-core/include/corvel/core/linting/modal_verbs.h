#pragma once
// The modal verbs that many rules look for before or after a verb.

#include "corvel/core/expr/word_set.h"

namespace corvel {

/// The set of modal verbs, as a word step (ASCII case and typographic
/// apostrophes folded), with the choice it was built with.
class ModalVerbSet : public WordSet {
public:
  /// Whether the apostrophe-less negatives (couldnt, wouldnt …) are held.
  bool includes_nt_forms() const { return include_nt_forms_; }

private:
  friend ModalVerbSet modal_verb_set(bool include_nt_forms);
  bool include_nt_forms_ = false;
};

/// A new set of the modal verbs: can, could, may, might, must, shall,
/// should, will, would, ought, dare and the negatives can't, shan't,
/// won't; each of those with "n't" added (couldn't, mayn't, daren't, and
/// so also forms nobody writes, such as willn't, which are harmless to
/// hold); "cannot"; and, only with `include_nt_forms`, each base word with
/// "nt" added (couldnt, shouldnt), which rules that read sloppy text want.
ModalVerbSet modal_verb_set(bool include_nt_forms);

}  // namespace corvel
