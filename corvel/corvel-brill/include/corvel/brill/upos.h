#pragma once
// The tagger's view of the engine's part-of-speech tags: the tag type and
// its names come from the word metadata; a tag-or-none is one byte.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "corvel/core/spell/upos.h"

namespace corvel {

/// Number of tags.
inline constexpr std::size_t kUposCount = upos_names.size();

/// The JSON names of the tags, indexed by value.
inline constexpr const auto& kUposNames = upos_names;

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
