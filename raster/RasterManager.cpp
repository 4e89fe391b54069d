/*
 * Holds the pixel memory of raster cells to a budget taken from physical memory. UseCell gives a
 * cell its block and puts it at the back of the list, CompactMemory then releases from the front,
 * and FreeCellData takes the block back. The list, the byte total and a cell's FData and
 * FUsePosition describe one state, so they have to change together.
 */
#include "raster/RasterManager.h"

#include "platform/rtl/ProgramUnits.h"
#include "raster/RasterCell.h"
#include "raster/RasterLayer.h"
#include "raster/RasterRegistration.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace ovl {

namespace {

std::int64_t MachinePhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 for what it cannot tell; the 0 returned then leaves the budget at
    // kMinAllocatedMemory.
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return std::int64_t(pages) * pageSize;
}

} // namespace

TRasterManager::TRasterManager(std::int64_t physicalMemory)
    : FPhysicalMemory(physicalMemory > 0 ? physicalMemory : MachinePhysicalMemory())
{
    // FMaxMemoryUsage is still 0 here, so the setter sees a change and computes the budget.
    SetMaxMemoryUsage(40);
}

TRasterManager::~TRasterManager() = default;

void TRasterManager::SetMaxMemoryUsage(int value)
{
    value = std::clamp(value, 1, 95);
    if (value == FMaxMemoryUsage)
        return;
    const bool decreased = value < FMaxMemoryUsage;
    FMaxMemoryUsage = value;
    // 32 MB of physical memory at 40 percent make 13421773 bytes, which the lower bound raises to
    // 16777216.
    FMaxAllocatedMemory = std::max(
        kMinAllocatedMemory, std::int64_t(std::nearbyint(double(FPhysicalMemory) / 100 * value)));
    if (decreased)
        CompactMemory();
}

TRasterCell* TRasterManager::LeastRecentlyUsed() const
{
    return FUsedCells.empty() ? nullptr : FUsedCells.front();
}

void TRasterManager::UseCell(TRasterCell& cell)
{
    if (cell.FData) {
        // A true order of use: the cell goes to the end, the others keep theirs.
        FUsedCells.splice(FUsedCells.end(), FUsedCells, cell.FUsePosition);
        return;
    }
    const std::int64_t size = cell.Layer().CellMemory();
    if (FSpareBlock && FSpareBlockSize == size) {
        cell.FData = std::move(FSpareBlock);
        // The block still holds the pixels of the cell it came from.
        std::memset(cell.FData.get(), 0, std::size_t(size));
    } else {
        cell.FData.reset(new std::uint8_t[std::size_t(size)]());
    }
    cell.FUsePosition = FUsedCells.insert(FUsedCells.end(), &cell);
    FAllocatedMemory += size;
    // The new cell stands last in the list, so it is the last one considered for release.
    CompactMemory();
}

void TRasterManager::FreeCellData(TRasterCell& cell)
{
    if (!cell.FData)
        return;
    FSpareBlock = std::move(cell.FData);
    FSpareBlockSize = cell.Layer().CellMemory();
    FUsedCells.erase(cell.FUsePosition);
    FAllocatedMemory -= cell.Layer().CellMemory();
}

void TRasterManager::CompactMemory()
{
    auto it = FUsedCells.begin();
    // With 18 cells over the budget at most one goes, since 17 end the loop.
    while (FAllocatedMemory > FMaxAllocatedMemory && int(FUsedCells.size()) > kMinCellsKept &&
           it != FUsedCells.end()) {
        TRasterCell* cell = *it;
        // Taken before the release, which removes the cell from the list;
        // one that keeps its pixels (its temporary write failed) is passed.
        ++it;
        if (!cell->IsLocked())
            cell->Release();
    }
}

void TRasterManager::RegisterRaster(TRaster& raster)
{
    FRasters.push_back(&raster);
}

void TRasterManager::UnregisterRaster(TRaster& raster)
{
    FRasters.remove(&raster);
}

bool TRasterManager::RunFileDialog(TRasterFileDialogRequest& request) const
{
    return FFileDialogRunner ? FFileDialogRunner(request) : RunPlainRasterFileDialog(request);
}

TRasterManager& RasterManager()
{
    return TProgramUnits::Running<TRasterManager>(SRastersUnit);
}

} // namespace ovl
