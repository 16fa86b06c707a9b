#pragma once
// "a" or "an" chosen by the sound the next word begins with.

#include <string>
#include <vector>

#include "corvel/core/linting/linter.h"

namespace corvel {

/// `AnA`: an indefinite article that disagrees with the sound of the next
/// word in its clause. The sound is judged from the letters: a single
/// letter or an initialism by its letter names ("an FBI agent"), an
/// acronym read as a word ("a NASA probe") and any other word by its first
/// letters with a fixed table of exceptions ("a unicorn", "an hour"). Only
/// "herb" depends on the dialect: "an herb" in American and Canadian
/// English, "a herb" elsewhere. "LED", "SQL" and words starting "ubi" take
/// either article.
class AnA final : public Linter {
public:
  explicit AnA(Dialect dialect) : dialect_(dialect) {}
  std::vector<Lint> lint(const Document& document) override;
  std::string description() const override;

private:
  Dialect dialect_;
};

}  // namespace corvel
