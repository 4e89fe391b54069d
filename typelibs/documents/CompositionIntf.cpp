/*
 * Builds the name tables that let automation callers work with a map document, its bookmarks and
 * its standard scales. IComposition is the entry point: its Bookmarks and AddBookmark hand out
 * IContainerBookmark objects, and StandardScales and AddStandardScale hand out IStandardScale
 * objects, each answering through its own table. The tables hold member pointers and no document
 * data, so one table serves all objects of its interface.
 */
#include "typelibs/documents/CompositionIntf.h"

#include "typelibs/core/DepositoryIntf.h"
#include "typelibs/core/GeometryIntf.h"

namespace ovl {

const TDispatchTable& IContainerBookmark::DispatchTable()
{
    using I = IContainerBookmark;
    // ViewCenter is the one property here with two setters, since automation tells a plain put
    // from a put by reference; both take the same point type. Id has a getter alone, so callers
    // cannot renumber a bookmark.
    static const TDispatchTable table{
        DispProp("Description", &I::Description, &I::SetDescription),
        DispProp("ViewCenter", &I::ViewCenter, &I::SetViewCenter, &I::SetViewCenterRef),
        DispProp("ViewScale", &I::ViewScale, &I::SetViewScale),
        DispProp("ScaleXY", &I::ScaleXY, &I::SetScaleXY),
        DispProp("Id", &I::Id),
    };
    return table;
}

const TDispatchTable& IStandardScale::DispatchTable()
{
    using I = IStandardScale;
    // Key and Description are entered without setters; a caller picks a shortcut by writing
    // KeyIndex.
    static const TDispatchTable table{
        DispProp("Scale", &I::Scale, &I::SetScale),
        DispProp("KeyIndex", &I::KeyIndex, &I::SetKeyIndex),
        DispProp("Key", &I::Key),
        DispProp("Description", &I::Description),
    };
    return table;
}

const TDispatchTable& IComposition::DispatchTable()
{
    using I = IComposition;
    // Containers takes an Index, while Container takes none and gives the first map view; an
    // object from either can be passed to AddBookmark or GoToBookmark. The print entries carry no
    // parameter names, so the header's order counts: PrintRect("Plan", 100, 0, 200, 50) means Top
    // 100, Bottom 0, Right 200, Left 50. PrintScaled adds Scale as a sixth argument.
    static const TDispatchTable table{
        DispProp("Caption", &I::Caption, &I::SetCaption),
        DispProp("DisplayCaption", &I::DisplayCaption),
        DispProp("Author", &I::Author, &I::SetAuthor),
        DispProp("Company", &I::Company, &I::SetCompany),
        DispProp("Description", &I::Description, &I::SetDescription),
        DispProp("FileName", &I::FileName),
        DispProp("RootPath", &I::RootPath),
        DispProp("Modified", &I::Modified, &I::SetModified),
        DispMethod("InvalidateContainers", &I::InvalidateContainers),
        DispMethod("RefreshContainers", &I::RefreshContainers),
        DispProp("ContainerCount", &I::ContainerCount),
        DispProp("Containers", &I::Containers),
        DispProp("DistanceUnit", &I::DistanceUnit, &I::SetDistanceUnit),
        DispProp("SourceUnit", &I::SourceUnit, &I::SetSourceUnit),
        DispProp("SystemAxes", &I::SystemAxes, &I::SetSystemAxes),
        DispProp("SystemAxesRotation", &I::SystemAxesRotation, &I::SetSystemAxesRotation),
        DispProp("Container", &I::Container),
        DispProp("MinScale", &I::MinScale, &I::SetMinScale),
        DispProp("MaxScale", &I::MaxScale, &I::SetMaxScale),
        DispProp("ShowScrollBars", &I::ShowScrollBars, &I::SetShowScrollBars),
        DispMethod("AddBookmark", &I::AddBookmark),
        DispMethod("DeleteBookmark", &I::DeleteBookmark),
        DispMethod("GoToBookmark", &I::GoToBookmark),
        DispMethod("ClearBookmarks", &I::ClearBookmarks),
        DispProp("BookmarkCount", &I::BookmarkCount),
        DispProp("Bookmarks", &I::Bookmarks),
        DispProp("Depository", &I::Depository),
        DispProp("StandardScaleCount", &I::StandardScaleCount),
        DispProp("StandardScales", &I::StandardScales),
        DispMethod("AddStandardScale", &I::AddStandardScale),
        DispMethod("DeleteStandardScale", &I::DeleteStandardScale),
        DispProp("BackColor", &I::BackColor, &I::SetBackColor),
        DispProp("SquareUnit", &I::SquareUnit, &I::SetSquareUnit),
        DispMethod("Print", &I::Print),
        DispMethod("PrintRect", &I::PrintRect),
        DispMethod("PrintScaled", &I::PrintScaled),
    };
    return table;
}

} // namespace ovl
