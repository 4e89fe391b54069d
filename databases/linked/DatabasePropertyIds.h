#pragma once
// The block of inspector row ids that linked databases take at start-up:
// the rows of items, databases and datasets, and those the engines add.

#include <array>
#include <cstdint>

namespace ovl {

class TStartupList;

/// Positions in the block of the rows of this unit; engines use the
/// positions from dpiFirstEngineRow on.
enum TDatabasePropertyId {
    dpiItemMain,
    dpiItemName,
    dpiDatabaseMain,
    dpiDatabaseName,
    dpiDatabaseLoginPrompt,
    dpiDatabaseKeepConnection,
    dpiDatabaseDatasetCount,
    dpiDatabaseConnected,
    dpiDatabaseStatus,
    dpiDatasetMain,
    dpiDatasetDatasetCount,
    dpiDatasetStatus,
    dpiDatasetDetailOnly,
    dpiDatasetRememberSize,
    dpiDatasetRememberStyle,
    dpiDatasetFilter,
    dpiDatasetFiltered,
    dpiDatasetFilterCaseInsens,
    dpiDatasetFilterNoPartComp,
    dpiFirstEngineRow,
};

/// The 99 ids, consecutive, taken once from the process-wide counter.
class TDatabasePropertyIds {
public:
    /// Number of ids in the block.
    static constexpr int Count = 99;
    /// Takes the ids from NewPropertyId. Raises EListError when filled before.
    void Fill();
    /// True once Fill has run.
    bool Filled() const { return FFilled; }
    /// The id at Index (0 .. Count - 1). Raises EListError outside that
    /// range or before Fill.
    std::int32_t Id(int Index) const;

private:
    std::array<std::int32_t, Count> FIds{};
    bool FFilled = false;
};

} // namespace ovl
