#pragma once
// System failures as the page shows them: the system's own message followed
// by its error number, "No such file or directory (os error 2)".

#include <string>
#include <system_error>

namespace tessarel {

/// The text of system error number `number`, with " (os error N)" appended.
std::string os_error_text(int number);

/// The text of a failed file-system call's error code, as above.
std::string os_error_text(const std::error_code& code);

}  // namespace tessarel
