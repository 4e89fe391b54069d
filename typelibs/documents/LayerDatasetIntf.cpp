/*
 * Publishes the vector layer dataset and the renderer to automation callers. The layer dataset's
 * table starts from that of IDataset, which is fetched, and if need be built, while its own is
 * being constructed; the renderer's table stands alone. Unlike the members of IDataset, most of
 * those entered here are properties, read and assigned under one name.
 */
#include "typelibs/documents/LayerDatasetIntf.h"

#include "typelibs/documents/VectorLayerIntf.h"
#include "typelibs/figures/FigureIntf.h"

namespace ovl {

// Object properties such as Layer carry three accessors: one to read, one for plain assignment and
// one for assignment by reference, which COM keeps apart.
const TDispatchTable& ILayerDataset::DispatchTable()
{
    using I = ILayerDataset;
    // Filter and Filtered point at methods inherited from IDataset, whose table already has them
    // as GetFilter, SetFilter, GetFiltered and SetFiltered. Both spellings reach the same
    // overrides.
    static const TDispatchTable table{
        IDataset::DispatchTable(),
        {
            DispProp("AloneFigure", &I::GetAloneFigure, &I::SetAloneFigure, &I::SetAloneFigureRef),
            DispProp("Figure", &I::GetFigure, &I::SetFigure, &I::SetFigureRef),
            DispProp("MainFieldCount", &I::GetMainFieldCount),
            DispProp("VirtualFieldOffset", &I::GetVirtualFieldOffset),
            DispProp("LinkedFieldAvailable", &I::GetLinkedFieldAvailable),
            DispProp("LinkedFieldStatus", &I::GetLinkedFieldStatus),
            DispMethod("SelectNone", &I::SelectNone),
            DispMethod("SelectAll", &I::SelectAll),
            DispMethod("SelectInvert", &I::SelectInvert),
            DispMethod("SortRecords", &I::SortRecords),
            DispMethod("ExcludeSelected", &I::ExcludeSelected),
            DispMethod("ExcludeNonSelected", &I::ExcludeNonSelected),
            DispProp("Layer", &I::GetLayer, &I::SetLayer, &I::SetLayerRef),
            DispProp("DefId", &I::GetDefId, &I::SetDefId),
            DispProp("NoLinks", &I::GetNoLinks, &I::SetNoLinks),
            DispProp("Mode", &I::GetMode, &I::SetMode),
            DispProp("BrowserItems", &I::GetBrowserItems, &I::SetBrowserItems,
                     &I::SetBrowserItemsRef),
            DispProp("MainBrowserItems", &I::GetMainBrowserItems),
            DispProp("Filter", &I::GetFilter, &I::SetFilter),
            DispProp("Filtered", &I::GetFiltered, &I::SetFiltered),
        }};
    return table;
}

// An entry with one accessor can be read but not assigned: a caller sets Visible, for example,
// while VisibleState is only reported.
const TDispatchTable& IRenderer::DispatchTable()
{
    using I = IRenderer;
    static const TDispatchTable table{
        DispMethod("EditProperties", &I::EditProperties),
        DispMethod("InvalidateFigureData", &I::InvalidateFigureData),
        DispProp("SupportedLayers", &I::SupportedLayers),
        DispProp("VisibleState", &I::VisibleState),
        DispProp("Layer", &I::Layer),
        DispProp("Caption", &I::Caption, &I::SetCaption),
        DispProp("Visible", &I::Visible, &I::SetVisible),
        DispProp("WithLegend", &I::WithLegend, &I::SetWithLegend),
        DispProp("Index", &I::Index, &I::SetIndex),
        DispMethod("Delete", &I::Delete),
        DispProp("RendererCode", &I::RendererCode),
    };
    return table;
}

} // namespace ovl
