#pragma once
// The word data compiled into the library, read when first needed.

#include <string_view>

namespace corvel::embedded {

/// The annotation text: what each flag of the word list means.
extern const std::string_view annotations;
/// The curated word list.
extern const std::string_view curated_words;
/// The irregular-plural nouns, a JSON array of [singular, plural] rows.
extern const std::string_view irregular_nouns;
/// The irregular verbs, a JSON array of [lemma, preterite, participle] rows.
extern const std::string_view irregular_verbs;

}  // namespace corvel::embedded
