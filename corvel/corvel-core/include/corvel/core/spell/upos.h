#pragma once
// The universal part-of-speech tag set of the engine: sixteen tags (there
// is no "other" tag). Shared by word metadata, the tagger and the chunker;
// this header depends on nothing else so every one of them can include it.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace corvel {

/// A part-of-speech tag. Tags compare and sort by these values.
enum class UPOS : std::uint8_t {
  ADJ = 0,
  ADP = 1,
  ADV = 2,
  AUX = 3,
  CCONJ = 4,
  DET = 5,
  INTJ = 6,
  NOUN = 7,
  NUM = 8,
  PART = 9,
  PRON = 10,
  PROPN = 11,
  PUNCT = 12,
  SCONJ = 13,
  SYM = 14,
  VERB = 15,
};

/// The tags' names, in value order; the names are their JSON form.
inline constexpr std::array<std::string_view, 16> upos_names = {
    "ADJ", "ADP", "ADV", "AUX", "CCONJ", "DET", "INTJ", "NOUN",
    "NUM", "PART", "PRON", "PROPN", "PUNCT", "SCONJ", "SYM", "VERB"};

/// The byte that stands for "no tag" in packed tag arrays.
inline constexpr std::uint8_t upos_none_byte = 255;

/// The tag's name ("NOUN").
constexpr std::string_view upos_name(UPOS tag) { return upos_names[static_cast<std::size_t>(tag)]; }

/// The tag of an exact name, or none ("noun" and "X" are no tags).
constexpr std::optional<UPOS> upos_from_name(std::string_view name) {
  for (std::size_t i = 0; i < upos_names.size(); ++i) {
    if (upos_names[i] == name) return static_cast<UPOS>(i);
  }
  return std::nullopt;
}

/// An optional tag packed in one byte (255 for none).
constexpr std::uint8_t upos_pack(std::optional<UPOS> tag) {
  return tag ? static_cast<std::uint8_t>(*tag) : upos_none_byte;
}
/// The optional tag of a packed byte; any byte above 15 is none.
constexpr std::optional<UPOS> upos_unpack(std::uint8_t byte) {
  if (byte < upos_names.size()) return static_cast<UPOS>(byte);
  return std::nullopt;
}

}  // namespace corvel
