// corvel_check: reads a text on standard input and prints the findings of
// the curated lint group (American English, the curated words) as JSON, in
// rule-name order: each finding's rule, span, kind, message, priority and
// suggestions.
//   --dump        prints the engine's document instead, one object per
//                 token: its kind (and punctuation kind), its char span, its
//                 text, its part-of-speech tag and its noun-phrase flag;
//   --list        prints every rule of the group, in name order, with
//                 whether it is on by default, and reads no text;
//   --rule NAME   runs that one rule alone (even one that is off by
//                 default) and prints its findings.

#include <array>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "corvel/core/document/punctuation.h"
#include "corvel/core/linting/lint_group.h"
#include "corvel/core/linting/linter.h"
#include "corvel/tools/new_document.h"
#include "corvel/core/spell/mutable_dictionary.h"

namespace {

using namespace corvel;

constexpr std::array<std::string_view, 14> kTokenTagNames = {
    "Word",   "Punctuation", "Decade",   "Number",         "Space",     "Newline",      "EmailAddress",
    "Url",    "Hostname",    "Opaque",   "ParagraphBreak", "CharClass", "HeadingStart", "FileName",
};

nlohmann::json token_json(const Document& doc, const Token& token) {
  nlohmann::json out;
  out["kind"] = kTokenTagNames.at(static_cast<std::size_t>(token.kind.tag));
  if (token.kind.is_punctuation()) {
    out["punct"] = punct_kind_name(token.kind.punctuation().kind);
  }
  out["span"] = {token.span.start, token.span.end};
  out["text"] = doc.span_text(token.span);
  const std::optional<UPOS> tag = token.kind.pos_tag();
  const OptFlag np = token.kind.np_member();
  out["tag"] = tag ? nlohmann::json(std::string(upos_name(*tag))) : nlohmann::json(nullptr);
  out["np"] = np ? nlohmann::json(*np) : nlohmann::json(nullptr);
  return out;
}

nlohmann::json lint_json(const std::string& rule, const Lint& lint) {
  nlohmann::json suggestions = nlohmann::json::array();
  for (const Suggestion& s : lint.suggestions) {
    switch (s.kind) {
      case Suggestion::Kind::ReplaceWith:
        suggestions.push_back({{"kind", "Replace"}, {"text", chars_to_string(s.chars)}});
        break;
      case Suggestion::Kind::InsertAfter:
        suggestions.push_back({{"kind", "Insert"}, {"text", chars_to_string(s.chars)}});
        break;
      case Suggestion::Kind::Remove:
        suggestions.push_back({{"kind", "Remove"}});
        break;
    }
  }
  return {{"rule", rule},
          {"span", {lint.span.start, lint.span.end}},
          {"kind", std::string(lint_kind_name(lint.lint_kind))},
          {"message", lint.message},
          {"priority", lint.priority},
          {"suggestions", suggestions}};
}

// Every rule of the group, document rules and expression rules together,
// in name order.
std::vector<std::string> rule_names(const LintGroup& group) {
  std::set<std::string> names;
  for (const auto& [name, rule] : group.linters) names.insert(name);
  for (const auto& [name, rule] : group.expr_linters) names.insert(name);
  return {names.begin(), names.end()};
}

}  // namespace

int main(int argc, char** argv) {
  bool dump = false;
  bool list = false;
  std::optional<std::string> only_rule;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--dump") {
      dump = true;
    } else if (arg == "--list") {
      list = true;
    } else if (arg == "--rule") {
      if (i + 1 == argc) {
        std::cerr << "corvel_check: --rule needs the name of a rule\n";
        return 2;
      }
      only_rule = argv[++i];
    } else {
      std::cerr << "corvel_check: unknown option " << arg << "\n";
      return 2;
    }
  }
  const std::shared_ptr<const MutableDictionary> dictionary = MutableDictionary::shared_curated();
  nlohmann::json out = nlohmann::json::array();
  if (list) {
    LintGroup group = LintGroup::build_curated(dictionary, Dialect::American);
    for (const std::string& name : rule_names(group)) {
      out.push_back({{"rule", name}, {"on", group.settings.is_enabled(name)}});
    }
    std::cout << out.dump(1) << "\n";
    return 0;
  }
  std::optional<LintGroup> group;
  if (!dump) {
    group = LintGroup::build_curated(dictionary, Dialect::American);
    if (only_rule) {
      if (!group->linters.contains(*only_rule) && !group->expr_linters.contains(*only_rule)) {
        std::cerr << "corvel_check: there is no rule named \"" << *only_rule << "\" (--list names them)\n";
        return 2;
      }
      LintGroupSettings::set_all(*group, RuleState::Off);
      group->settings.set_rule(*only_rule, true);
    }
  }
  std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  const Document doc = new_document(text, *dictionary);
  if (dump) {
    for (const Token& token : doc.tokens()) out.push_back(token_json(doc, token));
  } else {
    for (const auto& [rule, lints] : group->lints_by_rule(doc)) {
      for (const Lint& lint : lints) out.push_back(lint_json(rule, lint));
    }
  }
  std::cout << out.dump(1) << "\n";
  return 0;
}
