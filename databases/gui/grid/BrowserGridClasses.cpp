/*
 * Keeps factories in a list searched by name, so registering a name again replaces its factory.
 */
#include "databases/gui/grid/BrowserGridClasses.h"

#include "platform/rtl/TextCase.h"

namespace ovl {

void TBrowserGridClasses::RegisterClass(const std::string& ClassName, TGridFactory Factory)
{
    for (TEntry& entry : FEntries)
        if (SameText(entry.Name, ClassName)) {
            entry.Factory = std::move(Factory);
            return;
        }
    FEntries.push_back({ClassName, std::move(Factory)});
}

// The pointer aims into the vector, so adding another class afterwards can invalidate it.
const TBrowserGridClasses::TGridFactory*
TBrowserGridClasses::Find(const std::string& ClassName) const
{
    for (const TEntry& entry : FEntries)
        if (SameText(entry.Name, ClassName))
            return &entry.Factory;
    return nullptr;
}

} // namespace ovl
