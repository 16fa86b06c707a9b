#pragma once
// Hspell reads and writes ISO-8859-8, the one-byte Hebrew encoding, on its
// pipes; the editor's texts are UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace tessarel {

/// `text` (UTF-8) in ISO-8859-8, with the Hebrew points and cantillation
/// marks (U+0591 to U+05C7) left out first: the encoding has none of them,
/// and Hspell judges the letters alone. None when some other character has
/// no ISO-8859-8 form, or `text` is not UTF-8.
std::optional<std::string> to_iso_8859_8(std::string_view text);

/// ISO-8859-8 bytes as UTF-8; none when a byte is one the encoding leaves
/// undefined.
std::optional<std::string> from_iso_8859_8(std::string_view bytes);

}  // namespace tessarel
