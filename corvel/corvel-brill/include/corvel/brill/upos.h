#pragma once
// The part-of-speech tag set of the grammar engine.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace corvel {

/// A universal part-of-speech tag, one byte. The order is significant: tags
/// compare and sort by it. There is no "other" tag.
enum class UPOS : std::uint8_t {
  ADJ, ADP, ADV, AUX, CCONJ, DET, INTJ, NOUN, NUM, PART, PRON, PROPN, PUNCT, SCONJ, SYM, VERB,
};

/// Number of tags.
inline constexpr std::size_t kUposCount = 16;

/// The JSON names of the tags, indexed by value.
inline constexpr std::array<std::string_view, kUposCount> kUposNames = {
    "ADJ", "ADP", "ADV", "AUX", "CCONJ", "DET", "INTJ", "NOUN",
    "NUM", "PART", "PRON", "PROPN", "PUNCT", "SCONJ", "SYM", "VERB"};

/// The JSON name of a tag ("NOUN").
constexpr std::string_view upos_name(UPOS tag) { return kUposNames[static_cast<std::size_t>(tag)]; }

/// The tag with this exact upper-case name, or nothing ("noun" is not a tag).
constexpr std::optional<UPOS> upos_from_name(std::string_view name) {
  for (std::size_t k = 0; k < kUposCount; ++k)
    if (kUposNames[k] == name) return static_cast<UPOS>(k);
  return std::nullopt;
}

/// A tag or no tag, kept in one byte with 255 for none, as stored in tag
/// arrays and in word metadata.
class OptionalUpos {
public:
  static constexpr std::uint8_t kNone = 255;

  constexpr OptionalUpos() = default;
  constexpr OptionalUpos(UPOS tag) : byte_(static_cast<std::uint8_t>(tag)) {}

  /// The tag for a stored byte; any byte that is not a tag value is none.
  static constexpr OptionalUpos from_byte(std::uint8_t byte) {
    OptionalUpos t;
    if (byte < kUposCount) t.byte_ = byte;
    return t;
  }

  constexpr bool has_value() const { return byte_ != kNone; }
  /// The tag; only meaningful when has_value().
  constexpr UPOS value() const { return static_cast<UPOS>(byte_); }
  /// The stored byte (255 for none).
  constexpr std::uint8_t byte() const { return byte_; }
  /// True when this holds exactly the tag `tag`.
  constexpr bool is(UPOS tag) const { return byte_ == static_cast<std::uint8_t>(tag); }

  friend constexpr bool operator==(OptionalUpos, OptionalUpos) = default;

private:
  std::uint8_t byte_ = kNone;
};

static_assert(sizeof(OptionalUpos) == 1);

}  // namespace corvel
