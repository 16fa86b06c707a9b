#pragma once
// The rule that headings are written in title case.

#include <memory>
#include <string>
#include <vector>

#include "corvel/core/linting/linter.h"
#include "corvel/core/spell/dictionary.h"

namespace corvel {

/// Registered as `UseTitleCase` (the name of the title-case helper of the
/// document layer, hence the longer type name).
class UseTitleCaseLinter final : public Linter {
public:
  explicit UseTitleCaseLinter(std::shared_ptr<const Dictionary> dictionary) : dictionary_(std::move(dictionary)) {}

  /// One lint per heading (a heading start up to and including the next
  /// paragraph break) that is not in title case, suggesting the whole
  /// heading in title case.
  std::vector<Lint> lint(const Document& document) override;
  std::string description() const override;

private:
  std::shared_ptr<const Dictionary> dictionary_;
};

}  // namespace corvel
