// Every stored rule's own examples, run with the real word list, tagger and
// chunker: an `allows` text gives the rule no lint, and a `test` text turns
// into its expected text for some choice of one suggestion per lint.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "corvel/core/linting/lint_group.h"
#include "corvel/core/rulelang/rule_linter.h"
#include "corvel/core/rulelang/stored_rules.h"
#include "corvel/core/spell/mutable_dictionary.h"
#include "corvel/tools/new_document.h"

namespace corvel {

// A stored rule prints by its name (found by argument-dependent lookup in
// the rule's own namespace), not as raw bytes.
void PrintTo(const StoredRule& rule, std::ostream* out) { *out << rule.name; }

namespace {

// Examples that the trained tagger does not tag as the rule expects: the
// check is run and must still fail, so an entry goes as soon as the tagger
// agrees. The trained tagger agrees with every stored example.
const std::set<std::pair<std::string, std::string>> kTaggerDisagreements = {};

// More combinations than any example needs; a text that reaches it is
// reported rather than searched for ever.
constexpr std::size_t kMaxChoices = 1 << 16;

// The text after applying `choice[i]`-th suggestion of each lint; the lints
// are in text order and do not overlap.
CharVec apply(CharSlice source, const std::vector<Lint>& lints, const std::vector<std::size_t>& choice) {
  CharVec out;
  std::size_t at = 0;
  for (std::size_t i = 0; i < lints.size(); ++i) {
    const Lint& lint = lints[i];
    out.insert(out.end(), source.begin() + at, source.begin() + lint.span.start);
    const Suggestion& s = lint.suggestions[choice[i]];
    switch (s.kind) {
      case Suggestion::Kind::ReplaceWith:
        out.insert(out.end(), s.chars.begin(), s.chars.end());
        break;
      case Suggestion::Kind::InsertAfter:
        out.insert(out.end(), source.begin() + lint.span.start, source.begin() + lint.span.end);
        out.insert(out.end(), s.chars.begin(), s.chars.end());
        break;
      case Suggestion::Kind::Remove:
        break;
    }
    at = lint.span.end;
  }
  out.insert(out.end(), source.begin() + at, source.end());
  return out;
}

// Every text that one suggestion per lint can give, until one equals
// `expected`: whether one does. A lint without suggestions cannot be
// applied, so no choice gives anything but a failure then.
testing::AssertionResult some_choice_gives(CharSlice source, std::vector<Lint> lints, const std::string& expected) {
  std::sort(lints.begin(), lints.end(), [](const Lint& a, const Lint& b) { return a.span.start < b.span.start; });
  std::size_t combinations = 1;
  for (std::size_t i = 0; i < lints.size(); ++i) {
    if (i > 0 && lints[i].span.start < lints[i - 1].span.end) {
      return testing::AssertionFailure() << "two lints overlap at char " << lints[i].span.start;
    }
    if (lints[i].suggestions.empty()) {
      return testing::AssertionFailure() << "the lint at char " << lints[i].span.start << " offers nothing";
    }
    combinations *= lints[i].suggestions.size();
    if (combinations > kMaxChoices) return testing::AssertionFailure() << "too many combinations of suggestions";
  }
  std::vector<std::size_t> choice(lints.size(), 0);
  std::string tried;
  for (std::size_t n = 0; n < combinations; ++n) {
    std::size_t rest = n;
    for (std::size_t i = 0; i < lints.size(); ++i) {
      choice[i] = rest % lints[i].suggestions.size();
      rest /= lints[i].suggestions.size();
    }
    const std::string text = chars_to_string(apply(source, lints, choice));
    if (text == expected) return testing::AssertionSuccess();
    tried += "\n  \"" + text + "\"";
  }
  return testing::AssertionFailure() << "no choice of suggestions gives \"" << expected << "\"; got:" << tried;
}

class StoredRuleExamples : public ::testing::TestWithParam<StoredRule> {};

TEST_P(StoredRuleExamples, Hold) {
  const std::string name(GetParam().name);
  const auto dictionary = MutableDictionary::shared_curated();
  // The stored group with only this rule on, run by the group's own driver.
  LintGroup group = rulelang_rules_curated();
  LintGroupSettings::set_all(group, RuleState::Off);
  group.settings.set_rule(name, true);
  const auto& rule = dynamic_cast<const RuleLangLinter&>(*group.expr_linters.at(name));

  std::size_t examples = 0;
  for (const RuleLangStmt& stmt : rule.source().statements()) {
    if (const auto* allows = stmt.get_if<rulelang_stmt::Allows>()) {
      ++examples;
      const Document doc = new_document(allows->text, *dictionary);
      const std::vector<Lint> lints = group.lints_by_rule(doc)[name];
      EXPECT_TRUE(lints.empty()) << "allows \"" << allows->text << "\" gives " << lints.size() << " lint(s), first at char "
                                 << (lints.empty() ? 0 : lints[0].span.start);
    } else if (const auto* test = stmt.get_if<rulelang_stmt::Test>()) {
      ++examples;
      const Document doc = new_document(test->text, *dictionary);
      const testing::AssertionResult holds =
          some_choice_gives(doc.source(), group.lints_by_rule(doc)[name], test->expected);
      if (kTaggerDisagreements.contains({name, test->text})) {
        EXPECT_FALSE(holds) << "test \"" << test->text << "\" holds now: take it off the tagger disagreements";
      } else {
        EXPECT_TRUE(holds) << "test \"" << test->text << "\"";
      }
    }
  }
  EXPECT_GT(examples, 0u) << name << " has no example to run";
}

INSTANTIATE_TEST_SUITE_P(Stored, StoredRuleExamples, ::testing::ValuesIn(rulelang_rules_generated_list().begin(),
                                                                         rulelang_rules_generated_list().end()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvel
