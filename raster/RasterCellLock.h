#pragma once
// A raster cell kept in memory for the length of a scope: its pixels are
// read or written there, and the lock goes also when that fails.

#include "raster/RasterCell.h"

namespace ovl {

/// Locks a cell (not owned; it must outlive the lock) on construction and
/// unlocks it on destruction.
class TRasterCellLock {
public:
    explicit TRasterCellLock(TRasterCell& cell) : FCell(cell) { FCell.Lock(); }
    ~TRasterCellLock() { FCell.Unlock(); }
    TRasterCellLock(const TRasterCellLock&) = delete;
    TRasterCellLock& operator=(const TRasterCellLock&) = delete;

private:
    TRasterCell& FCell;
};

} // namespace ovl
