/*
 * Walks up the ParentClass chain comparing descriptor addresses, so a class counts as descending
 * from itself.
 */
#include "databases/linked/LinkedDatabaseClass.h"

namespace ovl {

bool TLinkedDatabaseClass::InheritsFrom(const TLinkedDatabaseClass& Ancestor) const
{
    for (const TLinkedDatabaseClass* C = this; C != nullptr; C = C->ParentClass())
        if (C == &Ancestor)
            return true;
    return false;
}

} // namespace ovl
