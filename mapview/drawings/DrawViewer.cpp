/*
 * Keeps the program's single drawing viewer in a slot owned by a running program unit. Queries and
 * unloading accept that no slot is running, while loading and replacing go through Running to
 * reach it.
 */
#include "mapview/drawings/DrawViewer.h"

#include "mapview/drawings/DwgDrawingCreator.h"
#include "mapview/drawings/DxfDrawViewer.h"
#include "platform/rtl/ProgramUnits.h"

#include <memory>
#include <utility>

namespace ovl {

namespace {

std::unique_ptr<IDrawViewer>& ProgramDrawViewer()
{
    return TProgramUnits::Running<TDrawViewerSlot>(SDwgDrawingsUnit).Viewer;
}

} // namespace

IDrawViewer* DrawViewer()
{
    const auto* Slot = TProgramUnits::FindRunning<TDrawViewerSlot>();
    return Slot ? Slot->Viewer.get() : nullptr;
}

bool DrawViewerLoaded()
{
    return DrawViewer() != nullptr;
}

// A viewer already present is kept, including one given to SetDrawViewer.
bool LoadDrawViewer()
{
    if (!ProgramDrawViewer())
        ProgramDrawViewer() = std::make_unique<TDxfDrawViewer>();
    return true;
}

void UnloadDrawViewer()
{
    if (auto* Slot = TProgramUnits::FindRunning<TDrawViewerSlot>())
        Slot->Viewer.reset();
}

// The caller receives ownership of the previous viewer. Passing null empties the slot, so the next
// LoadDrawViewer creates a TDxfDrawViewer.
std::unique_ptr<IDrawViewer> SetDrawViewer(std::unique_ptr<IDrawViewer> viewer)
{
    return std::exchange(ProgramDrawViewer(), std::move(viewer));
}

} // namespace ovl
