#pragma once
// The application's one fallible-value type: a value or a complete English
// error sentence. What input can cause is a value, never an exception. It is
// the grammar engine's type: the engine may not depend on the application,
// but the application may use the engine's, so there is one such type.

#include "corvel/core/base/result.h"

namespace tessarel {

using corvel::Error;
using corvel::fail;
using corvel::ok_status;
using corvel::Result;
using corvel::Status;
using corvel::Unit;

}  // namespace tessarel
