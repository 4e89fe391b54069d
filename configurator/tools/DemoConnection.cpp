// Adds the demonstration database to the current user's connection sets,
// unless a set with the same parameters is already there. Never replaces or
// drops the user's own sets.
//
//   OstravelinDemoConnection <name> <OLE DB connection string>

#include "configurator/core/ConnectionSet.h"
#include "configurator/core/ConnectionStore.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    using namespace ovl;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <name> <connection string>\n", argv[0]);
        return 2;
    }
    try {
        TConnectionSetStore store(SConfiguratorBaseKey);
        TADOConnectionSets sets;
        store.Load(sets, "", {});
        TADOConnectionSet wanted;
        wanted.SetConnectionString(argv[2]);
        wanted.ParamsFromConnectionString();
        for (int i = 0; i < sets.Count(); ++i)
            if (SameConnectionParams(sets.Connections(i), wanted))
                return 0;
        AddConnectionSet(sets, argv[2], argv[1], false, true);
        store.Save(sets);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
