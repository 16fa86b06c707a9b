#pragma once
// Fetching the setup guide: one GET of an address the page names, whose
// body must be JSON. Only http and https are fetched; the HTTP library's
// other protocols (files, mail, directories …) are refused, also when a
// redirect points at them.

#include <chrono>
#include <cstddef>
#include <string>

#include "base/result.h"

namespace tessarel {

/// The whole request may take this long, answer included.
inline constexpr std::chrono::milliseconds setup_guide_time_limit{4000};

/// The largest body taken, counted after decompression: 1 MiB, some hundred
/// times a guide's size, and small enough that a compressed bomb is stopped
/// long before it costs memory or time.
inline constexpr std::size_t setup_guide_largest_body = 1024 * 1024;

/// The deepest nesting of arrays and objects taken; a guide nests four.
inline constexpr int setup_guide_deepest_nesting = 64;

/// GETs `url` and answers its body's JSON value as compact text, whatever
/// its shape. Fails with "offline: {reason}" when no answer's status arrives
/// (no connection, a bad or refused address, the time limit); "The guide is
/// not there ({status})." for a status outside 200 to 299; "The guide could
/// not be read: {reason}" when the body breaks off, is not JSON, grows past
/// `setup_guide_largest_body` once decompressed ("…: it is larger than 1
/// MiB, more than a setup guide can be.", the transfer stopped there), or
/// nests deeper than `setup_guide_deepest_nesting`.
Result<std::string> fetch_setup_guide(const std::string& url,
                                      std::chrono::milliseconds time_limit = setup_guide_time_limit);

}  // namespace tessarel
