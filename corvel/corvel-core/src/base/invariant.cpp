/*
 * Turns a broken invariant into an `InvariantError`, so control never returns to the caller.
 */
#include "corvel/core/base/invariant.h"

namespace corvel {

void invariant_failure(const std::string& message) { throw InvariantError(message); }

}  // namespace corvel
