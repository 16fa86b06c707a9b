/*
 * Builds the word set that rules use to recognise modal verbs, including contracted forms.
 */
#include "corvel/core/linting/modal_verbs.h"

#include <string>
#include <string_view>

namespace corvel {

ModalVerbSet modal_verb_set(bool include_nt_forms) {
  static constexpr std::string_view kBase[] = {"can",    "can't", "could", "may",   "might", "must",  "shall",
                                               "shan't", "should", "will", "won't", "would", "ought", "dare"};
  ModalVerbSet set;
  set.include_nt_forms_ = include_nt_forms;
  for (std::string_view word : kBase) set.add(word);
  // From `could` this adds `couldn't`, and `couldnt` only when the flag is set.
  for (std::string_view word : kBase) {
    set.add(std::string(word) + "n't");
    if (include_nt_forms) set.add(std::string(word) + "nt");
  }
  // The `n't` suffix cannot produce this form, so it is added by itself.
  set.add("cannot");
  return set;
}

}  // namespace corvel
