#pragma once
// Reading what an outside program left in a file, without trusting its size.

#include <cstddef>
#include <filesystem>
#include <string>

#include "base/result.h"

namespace tessarel {

/// The last `limit` bytes of the regular file `file` (all of it when it is
/// shorter), starting at the beginning of a UTF-8 sequence, so that a cut
/// never makes valid text invalid. A TeX log that a `\message` loop grew to
/// gigabytes costs `limit` bytes; what it says about how the run ended is
/// at its end. The error is the system's reason ("No such file or
/// directory"), or "it is not a regular file".
Result<std::string> read_file_tail(const std::filesystem::path& file, std::size_t limit);

}  // namespace tessarel
