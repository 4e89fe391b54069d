#pragma once
// The paint cache a map view hands to its document with every drawing step.
// The document keeps in it what it wants to reuse between steps and repaints;
// the view only owns it and passes it on.

#include "platform/rtl/Object.h"

namespace ovl {

/// Owned by the view; filled and read by the document.
class TCompositionCache : public TObject {
public:
    TCompositionCache() = default;
    ~TCompositionCache() override = default;
    TCompositionCache(const TCompositionCache&) = delete;
    TCompositionCache& operator=(const TCompositionCache&) = delete;
};

} // namespace ovl
