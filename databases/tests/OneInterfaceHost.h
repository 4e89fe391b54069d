#pragma once
// A host document for tests whose interfaces list holds only the interface
// it is given, so that a browser or a layer resolves its sources there.

#include "databases/interfaces/DatabaseInterfaces.h"

#include <vector>

namespace ovl::test {

/// Answers Only (not owned; must outlive the host) as its one interface.
class OneInterfaceHost : public TDatabaseInterfaces {
public:
    OneInterfaceHost(TFileManager& Manager, const TPropertyStreamFormats& Formats,
                     TDatabaseInterface& Only)
        : TDatabaseInterfaces(Manager, -1, nullptr, Formats), FOnly(&Only)
    {
    }
    void GetAvailableInterfaces(std::vector<TDatabaseInterface*>& L) override
    {
        L.push_back(FOnly);
    }

private:
    TDatabaseInterface* FOnly;
};

} // namespace ovl::test
