#pragma once
// Reading word metadata from its JSON form: records as objects (unknown
// members skipped, repeated members an error, missing ones defaulted) or
// as arrays in declared field order; flag sets as "|"-separated names.

#include <string_view>

#include "corvel/core/base/result.h"
#include "corvel/core/json/struct_reader.h"
#include "corvel/core/spell/word_metadata.h"

namespace corvel {

/// Reads one `DictWordMetadata` from a whole JSON text. Fails with the
/// reader's message and its line and column; nothing partial is kept.
Result<DictWordMetadata> read_word_metadata_json(std::string_view text);

/// @internal Reads a record from an already parsed value.
Status read_word_metadata(const json::ReadContext& ctx, const json::JsonValue& value, DictWordMetadata& out);

/// Reads a flag string into raw bits of at most `width_bits` bits, given
/// the set's flag names (name i is bit value 1 << i). Errors: "encountered
/// empty flag", "unrecognized named flag `x`", "invalid hex flag `x`".
Result<std::uint64_t> parse_flag_string(std::string_view text, std::span<const std::string_view> names,
                                        unsigned width_bits);

}  // namespace corvel
