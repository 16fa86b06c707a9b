#pragma once
// A closed compound noun ("setup", "login") written where its phrasal verb
// ("set up", "log in") is meant.

#include <memory>
#include <string>
#include <vector>

#include "corvel/core/linting/linter.h"
#include "corvel/core/spell/dictionary.h"

namespace corvel {

/// `PhrasalVerbAsCompoundNoun`: a noun without verb data that ends in a
/// particle ("up", "in", "out" …, written in lower case) after a stem the
/// dictionary knows as a verb, or whose open form is a verb entry, standing
/// where a verb goes: not after a determiner, an adjective, a singular
/// noun or a preposition other than "to", not in a list after "and", and
/// not before a noun it is known to qualify ("backup file").
class PhrasalVerbAsCompoundNoun final : public Linter {
public:
  explicit PhrasalVerbAsCompoundNoun(std::shared_ptr<const Dictionary> dictionary)
      : dictionary_(std::move(dictionary)) {}
  std::vector<Lint> lint(const Document& document) override;
  std::string description() const override;

private:
  std::shared_ptr<const Dictionary> dictionary_;
};

}  // namespace corvel
