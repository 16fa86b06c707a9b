#pragma once
// The noun-phrase chunker module: what document construction includes.

#include "corvel/pos_utils/cached_np_chunker.h"  // IWYU pragma: export
#include "corvel/pos_utils/np_chunker.h"         // IWYU pragma: export
#include "corvel/pos_utils/np_model.h"           // IWYU pragma: export
