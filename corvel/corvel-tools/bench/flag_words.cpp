// The engine's side of flag_comparison.py: reads a text on standard input,
// runs the spelling rule over it in the dialect named by the one argument
// ("american" or "british"), and prints one line per flagged word: the word
// as written, a tab, and the dialects the word list marks that spelling for
// ("British", "American British", ...), or "-" when the word list lacks it
// or marks it for every dialect.

#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "corvel/core/linting/spell_check.h"
#include "corvel/core/spell/mutable_dictionary.h"
#include "corvel/tools/new_document.h"

namespace {

using namespace corvel;

std::string marks_of(const Dictionary& dictionary, CharSlice word) {
  const DictWordMetadata* m = dictionary.word_metadata(word);
  if (m == nullptr || m->dialects.empty()) return "-";
  std::string out;
  for (Dialect d : {Dialect::American, Dialect::Canadian, Dialect::Australian, Dialect::British, Dialect::Indian}) {
    if (!m->dialects.contains(dialect_flag(d))) continue;
    if (!out.empty()) out += ' ';
    out += dialect_display_name(d);
  }
  return out;
}

void check(std::string_view text, SpellCheck& rule, const Dictionary& dictionary) {
  const Document doc = new_document(text, dictionary);
  for (const Lint& lint : rule.lint(doc)) {
    const std::string word = doc.span_text(lint.span);
    std::cout << word << '\t' << marks_of(dictionary, chars_from_str(word)) << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view name = argc == 2 ? argv[1] : "";
  if (name != "american" && name != "british") {
    std::cerr << "usage: corvel_flag_words american|british < TEXT\n";
    return 2;
  }
  const Dialect dialect = name == "american" ? Dialect::American : Dialect::British;
  const std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  const auto dictionary = MutableDictionary::shared_curated();
  SpellCheck rule(dictionary, dialect);
  check(text, rule, *dictionary);
  return 0;
}
