#pragma once
// The marks the tagger and chunker gave a document's known words, for the
// tests that run rule rows through them: "text/TAG/np" for a word of a
// noun phrase, "text/TAG/-" otherwise, "-" for an unset tag.

#include <string>
#include <vector>

#include "corvel/core/document/document.h"
#include "corvel/core/spell/upos.h"

namespace corvel::testing {

inline std::vector<std::string> word_marks(const Document& doc) {
  std::vector<std::string> out;
  for (const Token& token : doc.tokens()) {
    if (!token.kind.word_metadata()) continue;
    const auto tag = token.kind.pos_tag();
    const auto np = token.kind.np_member();
    out.push_back(doc.span_text(token.span) + "/" + (tag ? std::string(upos_name(*tag)) : "-") +
                  (np && *np ? "/np" : "/-"));
  }
  return out;
}

}  // namespace corvel::testing
