// The coverage corpus: one sentence per rule that makes it fire, with every
// finding the whole curated group gives for it (real word list, tagger and
// chunker), written out and reviewed by hand. A rule of the group without a
// sentence, or a finding that differs, fails. A row may name rules that are
// off by default under "on": they run for that row only.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "corvel/core/linting/lint_group.h"
#include "corvel/core/spell/mutable_dictionary.h"
#include "corvel/tools/new_document.h"

namespace corvel {
namespace {

struct Finding {
  std::string rule;
  std::size_t start = 0, end = 0;
  std::string message;
  std::vector<std::string> suggestions;
};

std::string describe(const Finding& f) {
  std::string out = f.rule + " [" + std::to_string(f.start) + ", " + std::to_string(f.end) + ") " + f.message + " |";
  for (const auto& s : f.suggestions) out += " " + s;
  return out;
}

nlohmann::json load_corpus() {
  std::ifstream in(CORVEL_COVERAGE_CORPUS);
  return nlohmann::json::parse(in);
}

TEST(CoverageCorpus, EveryRowGivesItsReviewedFindings) {
  const auto dictionary = MutableDictionary::shared_curated();
  LintGroup group = LintGroup::build_curated(dictionary, Dialect::American);
  for (const auto& row : load_corpus()) {
    const std::string text = row.at("text");
    SCOPED_TRACE(text);
    const Document doc = new_document(text, *dictionary);
    const std::vector<std::string> on = row.value("on", std::vector<std::string>{});
    std::vector<bool> was_on;
    for (const std::string& name : on) {
      was_on.push_back(group.settings.is_enabled(name));
      group.settings.set_rule(name, true);
    }
    const RuleResults results = group.lints_by_rule(doc);
    for (std::size_t i = 0; i < on.size(); ++i) group.settings.set_rule(on[i], was_on[i]);
    std::vector<Finding> actual;
    for (const auto& [rule, lints] : results) {
      for (const Lint& lint : lints) {
        Finding f{rule, lint.span.start, lint.span.end, lint.message, {}};
        for (const Suggestion& s : lint.suggestions) f.suggestions.push_back(chars_to_string(s.chars));
        actual.push_back(f);
      }
    }
    const auto& expected = row.at("findings");
    ASSERT_EQ(actual.size(), expected.size()) << [&] {
      std::string all;
      for (const auto& f : actual) all += describe(f) + "\n";
      return all;
    }();
    for (std::size_t i = 0; i < actual.size(); ++i) {
      const auto& e = expected[i];
      EXPECT_EQ(actual[i].rule, e.at("rule").get<std::string>());
      EXPECT_EQ(actual[i].start, e.at("span")[0].get<std::size_t>());
      EXPECT_EQ(actual[i].end, e.at("span")[1].get<std::size_t>());
      EXPECT_EQ(actual[i].message, e.at("message").get<std::string>());
      if (e.contains("suggestions")) {
        EXPECT_EQ(actual[i].suggestions, e.at("suggestions").get<std::vector<std::string>>());
      } else {
        for (const std::string& s : e.at("suggestions_include").get<std::vector<std::string>>()) {
          EXPECT_NE(std::find(actual[i].suggestions.begin(), actual[i].suggestions.end(), s), actual[i].suggestions.end())
              << describe(actual[i]) << " lacks " << s;
        }
      }
    }
  }
}

TEST(CoverageCorpus, EveryRuleOfTheGroupHasASentence) {
  std::set<std::string> covered;
  for (const auto& row : load_corpus()) covered.insert(row.at("rule").get<std::string>());
  // A heading start is set by the editor from the document's structure;
  // plain text has none, so the title-case rule is shown by its own tests.
  const std::set<std::string> without_plain_text = {"UseTitleCase"};
  LintGroup group = LintGroup::build_curated(MutableDictionary::shared_curated(), Dialect::American);
  std::vector<std::string> names;
  for (const auto& [name, rule] : group.linters) names.push_back(name);
  for (const auto& [name, rule] : group.expr_linters) names.push_back(name);
  for (const std::string& name : names) {
    if (without_plain_text.count(name)) continue;
    EXPECT_TRUE(covered.count(name)) << name << " has no sentence in the coverage corpus";
  }
}

}  // namespace
}  // namespace corvel
