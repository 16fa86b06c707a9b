#pragma once
// Turning the bytes an outside program wrote into text.

#include <string>
#include <string_view>

namespace tessarel {

/// The bytes read as UTF-8, each invalid sequence (a stray continuation
/// byte, a sequence cut short, an overlong form, a surrogate, a value past
/// U+10FFFF) replaced by U+FFFD; a sequence cut short counts once. Never
/// fails.
std::string output_text(std::string_view bytes);

}  // namespace tessarel
