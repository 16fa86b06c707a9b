#pragma once
// A hand-tagged fixture for the engine's tests: a document from text whose
// words get the metadata given for them by word (its "pos_tag" and
// "np_member" go to the token, as tagging would set them).

#include <deque>
#include <string>
#include <string_view>

#include "corvel/core/document/document.h"
#include "corvel/core/spell/word_metadata_json.h"

namespace corvel::testing {

struct TaggedDocument {
  Document doc;
  std::deque<DictWordMetadata> records;  // what the tokens refer to

  /// `metadata` is a range of (word, metadata JSON) pairs; a word it does
  /// not name stays unknown.
  template <typename Metadata>
  TaggedDocument(std::string_view text, const Metadata& metadata) : doc(Document::from_phrase(text)) {
    for (Token& t : doc.tokens_mut()) {
      if (!t.kind.is_word()) continue;
      const std::string w = doc.span_text(t.span);
      for (const auto& [word, json] : metadata) {
        if (w != word) continue;
        const DictWordMetadata& m = records.emplace_back(read_word_metadata_json(json).value());
        t.kind.set_word_record(&m, m.pos_tag, m.np_member);
      }
    }
  }
  TaggedDocument(const TaggedDocument&) = delete;
  TaggedDocument& operator=(const TaggedDocument&) = delete;
};

}  // namespace corvel::testing
