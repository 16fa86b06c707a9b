#include "checker.h"

#include <atomic>
#include <map>
#include <mutex>

#include "built_in_words.h"
#include "complaints.h"
#include "corvel/tools/new_document.h"
#include "words_hash.h"
#include "corvel/core/spell/word_hash.h"
#include "corvel/core/unicode/char_props.h"

namespace tessarel {
namespace {

std::atomic<std::uint64_t> builds{0};

// The spelling the dictionary files a word under: its typographic
// apostrophes (and dashes and double quotes) folded, so "don’t" from the
// user lands on the curated "don't" and merges with what it knew, instead
// of becoming an entry that no look-up ever finds exactly.
std::string filed_spelling(corvel::CharSlice chars) {
  return corvel::chars_to_string(corvel::normalize_word_chars(chars));
}

// The user's word trimmed of white space, or none when it is blank or
// longer than a checker takes.
std::optional<std::string> user_word(const std::string& word) {
  const corvel::CharVec chars = corvel::chars_from_str(word);
  std::size_t first = 0, last = chars.size();
  while (first < last && corvel::unicode::is_whitespace(chars[first])) ++first;
  while (last > first && corvel::unicode::is_whitespace(chars[last - 1])) --last;
  const std::size_t length = last - first;
  if (length == 0 || length > kMaxUserWordChars) return std::nullopt;
  return filed_spelling(corvel::CharSlice(chars).subspan(first, length));
}

std::shared_ptr<const corvel::MutableDictionary> make_dictionary(const std::vector<std::string>& words) {
  // The shared curated dictionary is only read, to be copied.
  auto dictionary = std::make_shared<corvel::MutableDictionary>(*corvel::MutableDictionary::shared_curated());
  const corvel::DictWordMetadata no_annotation;
  for (std::string_view word : BUILT_IN_WORDS) dictionary->add_word(filed_spelling(corvel::chars_from_str(word)), no_annotation);
  for (const std::string& word : words) {
    if (auto kept = user_word(word)) dictionary->add_word(*kept, no_annotation);
  }
  return dictionary;
}

// The dictionary of one list of user words (as received), shared read-only by every
// worker whose checker uses that list, so the workers hold one dictionary
// (and one similar-words index on it) between them, not one each. An entry
// lives as long as some checker holds it. Workers asking at once wait for
// the one build.
std::shared_ptr<const corvel::MutableDictionary> shared_dictionary(const std::vector<std::string>& words) {
  static std::mutex mutex;
  static std::map<std::vector<std::string>, std::weak_ptr<const corvel::MutableDictionary>> dictionaries;
  std::lock_guard lock(mutex);
  for (auto it = dictionaries.begin(); it != dictionaries.end();) {
    it = it->second.expired() ? dictionaries.erase(it) : std::next(it);
  }
  if (auto held = dictionaries[words].lock()) return held;
  auto built = make_dictionary(words);
  dictionaries[words] = built;
  return built;
}

}  // namespace

Checker build_checker(const std::vector<std::string>& words, std::uint64_t hash) {
  std::shared_ptr<const corvel::MutableDictionary> shared = shared_dictionary(words);
  corvel::LintGroup group = corvel::LintGroup::build_curated(shared, corvel::Dialect::American);
  for (std::string_view rule : DISABLED_RULES) group.settings.set_rule(std::string(rule), false);
  builds.fetch_add(1, std::memory_order_relaxed);
  return Checker{std::move(shared), std::move(group), hash};
}

std::uint64_t checker_builds() { return builds.load(std::memory_order_relaxed); }

std::vector<Complaint> run_check(std::optional<Checker>& slot, const std::string& text,
                                 const std::vector<std::string>& words) {
  const std::uint64_t hash = words_hash(words);
  if (!slot || slot->words_hash != hash) {
    slot.reset();  // the old checker goes before the new one is built
    slot = build_checker(words, hash);
  }
  // Noun phrases are chunked only in the sentences where a rule of the
  // group can need them.
  const corvel::Document document =
      corvel::new_document_for(text, *slot->dictionary, slot->group.noun_phrase_gate());
  return complaints_from_lints(slot->group.lint(document), document);
}

}  // namespace tessarel
