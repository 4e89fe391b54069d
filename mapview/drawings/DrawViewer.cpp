#include "mapview/drawings/DrawViewer.h"

#include "mapview/drawings/DxfDrawViewer.h"

#include <memory>
#include <utility>

namespace ovl {

namespace {

std::unique_ptr<IDrawViewer>& ProgramDrawViewer()
{
    static std::unique_ptr<IDrawViewer> Viewer;
    return Viewer;
}

} // namespace

IDrawViewer* DrawViewer()
{
    return ProgramDrawViewer().get();
}

bool DrawViewerLoaded()
{
    return DrawViewer() != nullptr;
}

bool LoadDrawViewer()
{
    if (!ProgramDrawViewer())
        ProgramDrawViewer() = std::make_unique<TDxfDrawViewer>();
    return true;
}

void UnloadDrawViewer()
{
    ProgramDrawViewer().reset();
}

std::unique_ptr<IDrawViewer> SetDrawViewer(std::unique_ptr<IDrawViewer> viewer)
{
    return std::exchange(ProgramDrawViewer(), std::move(viewer));
}

} // namespace ovl
