/*
 * Formats errno values through `strerror`; an error code goes that way only from the system or
 * generic category, otherwise its own message stands.
 */
#include "files/system_error.h"

#include <cstring>

namespace tessarel {

std::string os_error_text(int number) {
  return std::string(std::strerror(number)) + " (os error " + std::to_string(number) + ")";
}

std::string os_error_text(const std::error_code& code) {
  if (code.category() == std::system_category() || code.category() == std::generic_category())
    return os_error_text(code.value());
  return code.message();
}

}  // namespace tessarel
