#pragma once
// Broken invariants of the engine. Such a fault is never caused by the
// user's text, but the editor must not die of it either: it is thrown as
// an `InvariantError`, which the proofing workers catch and contain.

#include <stdexcept>
#include <string>

namespace corvel {

/// A broken engine invariant (a span outside its source, a malformed
/// built-in phrase). Carries the fixed message of the fault.
class InvariantError : public std::logic_error {
public:
  using std::logic_error::logic_error;
};

/// Throws an `InvariantError` with the given message.
[[noreturn]] void invariant_failure(const std::string& message);

}  // namespace corvel
