#pragma once
// Fetching the setup guide: one GET of an address the page names, whose
// body must be JSON. Only http and https are fetched; the HTTP library's
// other protocols (files, mail, directories …) are refused, also when a
// redirect points at them.

#include <chrono>
#include <string>

#include "base/result.h"

namespace tessarel {

/// The whole request may take this long, answer included.
inline constexpr std::chrono::milliseconds setup_guide_time_limit{4000};

/// GETs `url` and answers its body's JSON value as compact text, whatever
/// its shape. Fails with "offline: {reason}" when no answer's status arrives
/// (no connection, a bad or refused address, the time limit); "The guide is
/// not there ({status})." for a status outside 200 to 299; "The guide could
/// not be read: {reason}" when the body breaks off or is not JSON.
Result<std::string> fetch_setup_guide(const std::string& url,
                                      std::chrono::milliseconds time_limit = setup_guide_time_limit);

}  // namespace tessarel
