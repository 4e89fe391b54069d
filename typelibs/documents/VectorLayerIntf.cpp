/*
 * Describes a vector layer to automation: hot links, figure searches, menu verbs, clipboard,
 * snapping, datasets and selection are listed by name beside the IVectorLayer functions that carry
 * them out. The list continues the one of ICompositionLayer. It holds no layer state, so one table
 * serves every implementation of the interface.
 */
#include "typelibs/documents/VectorLayerIntf.h"

#include "typelibs/core/CollectionIntf.h"
#include "typelibs/core/GeometryIntf.h"
#include "typelibs/core/MenuVerbIntf.h"
#include "typelibs/documents/DatabaseInterfaceIntf.h"
#include "typelibs/documents/HotLinkIntf.h"
#include "typelibs/documents/LayerDatasetIntf.h"
#include "typelibs/figures/FigureIntf.h"

namespace ovl {

// Entries follow the declaration order of the class in the header, and both must change together.
// Inserting a member in the middle shifts the position of everything after it, and of interfaces
// that extend this one.
const TDispatchTable& IVectorLayer::DispatchTable()
{
    using I = IVectorLayer;
    // A property may take arguments: HotLink, SnapLayer and DefIDFigures are read with a DefID or
    // an index, while DefIDFigure and SnapPoint, which also take an index, are published as
    // methods. Changing an entry's kind changes how clients have to invoke it. SnapAfterDraw and
    // SnapAfterEdit alone have a put; the other properties are read-only, and the snap layer list
    // is altered through AddSnapLayer and DeleteSnapLayer.
    static const TDispatchTable table{
        ICompositionLayer::DispatchTable(),
        {
            DispProp("HotLinkSupported", &I::HotLinkSupported),
            DispMethod("HotLinkAction", &I::HotLinkAction),
            DispMethod("HotLinkExists", &I::HotLinkExists),
            DispProp("HotLink", &I::HotLink),
            DispMethod("FigureAtPoint", &I::FigureAtPoint),
            DispMethod("FiguresAtPoint", &I::FiguresAtPoint),
            DispMethod("FiguresAtRect", &I::FiguresAtRect),
            DispMethod("FiguresInPolygon", &I::FiguresInPolygon),
            DispMethod("FiguresAtPolyline", &I::FiguresAtPolyline),
            DispMethod("FigureVerbCount", &I::FigureVerbCount),
            DispMethod("FigureVerb", &I::FigureVerb),
            DispMethod("ExecuteFigureVerb", &I::ExecuteFigureVerb),
            DispMethod("FigureDescription", &I::FigureDescription),
            DispMethod("FigureName", &I::FigureName),
            DispProp("CanPaste", &I::CanPaste),
            DispMethod("Copy", &I::Copy),
            DispMethod("Paste", &I::Paste),
            DispMethod("SnapAllFigures", &I::SnapAllFigures),
            DispMethod("SnapFigure", &I::SnapFigure),
            DispMethod("SnapPointCount", &I::SnapPointCount),
            DispMethod("SnapPoint", &I::SnapPoint),
            DispMethod("SnapSegmentCount", &I::SnapSegmentCount),
            DispMethod("SnapSegment", &I::SnapSegment),
            DispProp("SnapAfterDraw", &I::SnapAfterDraw, &I::SetSnapAfterDraw),
            DispProp("SnapAfterEdit", &I::SnapAfterEdit, &I::SetSnapAfterEdit),
            DispProp("SnapLayerCount", &I::SnapLayerCount),
            DispProp("SnapLayer", &I::SnapLayer),
            DispMethod("AddSnapLayer", &I::AddSnapLayer),
            DispMethod("DeleteSnapLayer", &I::DeleteSnapLayer),
            DispProp("DatasetLinks", &I::DatasetLinks),
            DispProp("DefIDDatasetLinks", &I::DefIDDatasetLinks),
            DispProp("BrowserItems", &I::BrowserItems),
            DispMethod("CreateDataset", &I::CreateDataset),
            DispMethod("DefIDFigure", &I::DefIDFigure),
            DispMethod("DefIDFigureCount", &I::DefIDFigureCount),
            DispProp("DefIDCount", &I::DefIDCount),
            DispProp("DefID", &I::DefID),
            DispMethod("SelectFigures", &I::SelectFigures),
            DispProp("SelectedFigures", &I::SelectedFigures),
            DispProp("AllFigures", &I::AllFigures),
            DispProp("DefIDFigures", &I::DefIDFigures),
            DispMethod("FlashSelected", &I::FlashSelected),
            DispMethod("UnselectAll", &I::UnselectAll),
        }};
    // Later calls skip the construction and return this same table.
    return table;
}

} // namespace ovl
