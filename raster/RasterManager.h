#pragma once
// The budget of cell memory that rasters share: cells holding pixels are
// kept in the order of their use, and the least recently used go first when
// the budget is exceeded.

#include "raster/forms/RasterFileDialog.h"

#include <cstdint>
#include <list>
#include <memory>

namespace ovl {

class TRaster;
class TRasterCell;

class TRasterManager {
public:
    /// Cells that always stay in memory, whatever the budget.
    static constexpr int kMinCellsKept = 17;
    /// The smallest budget in bytes (16 MB).
    static constexpr std::int64_t kMinAllocatedMemory = 16777216;

    /// A manager whose budget is a share of physicalMemory bytes (0: the
    /// machine's physical memory); MaxMemoryUsage starts at 40 percent.
    explicit TRasterManager(std::int64_t physicalMemory = 0);
    /// Rasters must be gone first: cells still in use are not freed here.
    ~TRasterManager();
    TRasterManager(const TRasterManager&) = delete;
    TRasterManager& operator=(const TRasterManager&) = delete;

    /// Percent of physical memory the cells may take, 1..95.
    int MaxMemoryUsage() const { return FMaxMemoryUsage; }
    /// Clamps value into 1..95; a smaller budget releases cells at once.
    void SetMaxMemoryUsage(int value);
    /// The budget in bytes: the percent of physical memory, at least 16 MB.
    std::int64_t MaxAllocatedMemory() const { return FMaxAllocatedMemory; }
    /// Bytes held by cells now.
    std::int64_t AllocatedMemory() const { return FAllocatedMemory; }
    /// Cells holding pixels now.
    int UsedCellCount() const { return static_cast<int>(FUsedCells.size()); }
    /// The cell used least recently, nullptr when none holds pixels.
    TRasterCell* LeastRecentlyUsed() const;
    /// False: picture cells are decoded from memory.
    bool SupportPngStreaming() const { return false; }

    /// Marks cell as the most recently used; a cell without pixels gets a
    /// zeroed block of its level's cell memory first, and the budget is
    /// then enforced (CompactMemory).
    void UseCell(TRasterCell& cell);
    /// Frees the cell's pixels (nothing when it has none). The last block
    /// freed is kept, outside the budget, for the next cell of its size.
    void FreeCellData(TRasterCell& cell);
    /// Releases unlocked cells, least recently used first, while the budget
    /// is exceeded and more than kMinCellsKept cells hold pixels. A cell that
    /// cannot be released (its temporary write failed) is stepped past.
    void CompactMemory();

    /// Rasters made with this manager (not owned).
    void RegisterRaster(TRaster& raster);
    void UnregisterRaster(TRaster& raster);
    int RasterCount() const { return static_cast<int>(FRasters.size()); }

    /// The dialog the rasters of this manager open and save through: the
    /// runner set, else the plain file dialog (RunPlainRasterFileDialog).
    bool RunFileDialog(TRasterFileDialogRequest& request) const;
    /// Sets the runner (empty: the plain dialog again).
    void SetFileDialogRunner(TRasterFileDialogRunner runner)
    {
        FFileDialogRunner = std::move(runner);
    }

private:
    TRasterFileDialogRunner FFileDialogRunner;
    std::list<TRaster*> FRasters;
    std::list<TRasterCell*> FUsedCells;
    /// The block freed last and its size: a cell read in usually follows
    /// one let go, and taking its block spares the pages' first touch.
    std::unique_ptr<std::uint8_t[]> FSpareBlock;
    std::int64_t FSpareBlockSize = 0;
    int FMaxMemoryUsage = 0;
    std::int64_t FPhysicalMemory = 0;
    std::int64_t FAllocatedMemory = 0;
    std::int64_t FMaxAllocatedMemory = 0;
};

/// The manager of all rasters made without one of their own: the running
/// program's (its "Rasters" unit's), freed at the program's end; raises
/// EUnitNotStarted when no program runs. Rasters live on the GUI thread
/// only, and their memory budget is one for the whole program: hence one
/// instance.
TRasterManager& RasterManager();

} // namespace ovl
