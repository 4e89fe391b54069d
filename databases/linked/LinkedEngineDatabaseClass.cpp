/*
 * Answers a database kind's questions from the record given at construction and makes its
 * databases through a function pointer.
 */
#include "databases/linked/LinkedEngineDatabaseClass.h"

#include "databases/linked/LinkedDatabase.h"
#include "platform/rtl/Exception.h"

namespace ovl {

TLinkedEngineDatabaseClass::TLinkedEngineDatabaseClass(TLinkedDatabaseKind AKind,
                                                       const TLinkedDatabaseClass* AParent,
                                                       TMaker AMaker)
    : FKind(std::move(AKind)), FParent(AParent), FMaker(AMaker)
{
}

std::string TLinkedEngineDatabaseClass::GetTypeName(bool Full) const
{
    return Full ? FKind.FullTypeName : FKind.ShortTypeName;
}

std::unique_ptr<TLinkedDatabase>
TLinkedEngineDatabaseClass::New(TDatabaseInterface& Interface) const
{
    // No maker means an abstract kind, so it raises here before the null pointer could be called.
    if (FMaker == nullptr)
        throw EAbstractError();
    return FMaker(*this, Interface);
}

} // namespace ovl
