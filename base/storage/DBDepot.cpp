/*
 * Lets every attempt to construct a database depot end in an exception, so the overrides below
 * only complete the class.
 */
#include "base/storage/DBDepot.h"

namespace ovl {

void CreateDotNetObject(const std::string&, const std::string&)
{
    // The runtime that hosted the component has no counterpart here.
    throw Exception(SDotNetMissing);
}

TDBDepot::TDBDepot(const TPropertyStreamFormats& Formats) : TDepot(Formats)
{
    // Throws before construction completes, so ~TDBDepot does not run; the finished TDepot base is
    // still destroyed.
    CreateDotNetObject(SDBDepotClassName, SDBDepotAssemblyName);
}

TDBDepot::~TDBDepot() = default;

TGUID TDBDepot::GetClassId()
{
    throw EStorageException(SDotNetMissing);
}

void TDBDepot::SetClassId(const TGUID&)
{
    throw EStorageException(SDotNetMissing);
}

void TDBDepot::CreateDepot(const std::string&, bool)
{
    throw EStorageException(SDotNetMissing);
}

void TDBDepot::OpenDepot(const std::string&, bool, bool, bool*)
{
    throw EStorageException(SDotNetMissing);
}

void TDBDepot::SaveAs(const std::string&)
{
    throw EStorageException(SDotNetMissing);
}

} // namespace ovl
