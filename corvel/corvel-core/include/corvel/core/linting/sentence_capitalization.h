#pragma once
// The rule that a sentence opens with a capital letter.

#include <memory>
#include <string>
#include <vector>

#include "corvel/core/linting/linter.h"
#include "corvel/core/spell/dictionary.h"

namespace corvel {

class SentenceCapitalization final : public Linter {
public:
  explicit SentenceCapitalization(std::shared_ptr<const Dictionary> dictionary) : dictionary_(std::move(dictionary)) {}

  /// One lint per sentence whose first word starts with a lower-case
  /// letter. A paragraph of one sentence is looked at only when one of its
  /// clauses has more than five words (a title line or a short caption is
  /// left alone); a sentence only when it has a noun or pronoun and a verb.
  /// Words the dictionary spells with an inner capital (a brand) or marks
  /// as proper nouns are left alone.
  std::vector<Lint> lint(const Document& document) override;
  std::string description() const override;

private:
  std::shared_ptr<const Dictionary> dictionary_;
};

}  // namespace corvel
