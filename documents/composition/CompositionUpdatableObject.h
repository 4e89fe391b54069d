#pragma once
// The base of the objects inside a document (pages, layers): nested updates
// that form one undo step, and change kinds of the document collected until
// the outermost update closes.

#include "documents/composition/CompositionChanges.h"
#include "figures/UpdatableObject.h"

namespace ovl {

class TCompositionUpdatableObject : public TUpdatableObject {
public:
    /// Adds the kinds; reported at once outside an update. It hides the
    /// base's raw bits, which a braced kind would silently take as a number.
    void AddChanges(TCompositionChanges changes) { TUpdatableObject::AddChanges(changes.Bits()); }
    /// The kinds collected and not yet reported.
    TCompositionChanges Changes() const
    {
        return TCompositionChanges::FromBits(std::uint16_t(GetChanges() & 0xFFFFu));
    }
};

} // namespace ovl
