#pragma once
// The grid classes a browser may be told to use by name: a small registry of
// factories, looked up without regard to case.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace ovl {

class TCustomDBXGrid;

/// Named factories of browser grids. A browser given a name this registry
/// lacks, or whose factory makes no TBrowserGrid, uses a TBrowserGrid.
class TBrowserGridClasses {
public:
    /// Makes a grid, child of Parent.
    using TGridFactory = std::function<std::unique_ptr<TCustomDBXGrid>(QWidget* Parent)>;

    /// Adds or replaces the factory of ClassName.
    void RegisterClass(const std::string& ClassName, TGridFactory Factory);
    /// The factory of ClassName (any case); nullptr when none.
    const TGridFactory* Find(const std::string& ClassName) const;

private:
    struct TEntry {
        std::string Name;
        TGridFactory Factory;
    };
    std::vector<TEntry> FEntries;
};

} // namespace ovl
