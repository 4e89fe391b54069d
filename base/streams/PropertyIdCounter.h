#pragma once
// The process-wide counter of inspector row ids. Units take their ids from it
// at start-up and rows while they are built; it lives here, below the
// controls, so that the model's units can take their tables too.

#include <cstdint>

namespace ovl {

/// A fresh process-unique id; the first is 1000000001. GUI thread only.
std::int32_t NewPropertyId();

} // namespace ovl
