#pragma once
// Builds the engine's document for one proofing text: lexed and refined
// tokens, each known word with its dictionary metadata, its part-of-speech
// tag and its noun-phrase flag.
//
// This lives apart from corvel_core because it needs the tagger and the
// chunker, which themselves link corvel_core.

#include <string_view>

#include "corvel/core/document/document.h"
#include "corvel/core/linting/noun_phrase_gate.h"
#include "corvel/core/spell/dictionary.h"

namespace corvel {

/// Lexes and refines `text`, then tags and chunks it sentence by sentence.
/// White-space tokens are never shown to the tagger or chunker. A joined
/// word ending in a full stop ("A.", "Etc.") that the dictionary lacks is
/// looked up without that stop. A word the dictionary does not know stays
/// without metadata (its tag and flag are
/// dropped); a known word's token refers to the dictionary's record (the
/// dictionary must outlive the document; words added to it meanwhile leave
/// the records where they are) and carries the tagger's tag (or the
/// record's implied tag when the tagger gave none) and its noun-phrase flag.
/// Each distinct token text is looked up once. A text longer than
/// `kMaxDocumentChars` chars is refused with an `InvariantError`.
Document new_document(std::string_view text, const Dictionary& dictionary);

/// The document `new_document` makes, but with only the sentences that
/// `gate` wants (`NounPhraseGate::Walk::wants`, asked once each sentence's
/// records and tags are set) chunked for noun phrases: the known words of
/// the others have no flag. The document records the gate's digest; the
/// group whose gate it is (`LintGroup::noun_phrase_gate`) finds in it what
/// it finds in `new_document`'s, and a group whose gate decides otherwise
/// refuses to lint it. For a check; a caller that shows the flags wants
/// `new_document`.
Document new_document_for(std::string_view text, const Dictionary& dictionary, const NounPhraseGate& gate);

/// @internal The same document built without a shortcut: every token looked
/// up on its own, every tagger patch tried at every position, and the
/// chunker's reference network (no cache, no fast kernel). Far slower; it
/// exists so that tests can hold `new_document` to it.
Document plain_new_document(std::string_view text, const Dictionary& dictionary);

}  // namespace corvel
