/*
 * Publishes the editing view's members to automation as one table, which ties each published name
 * to the member functions of IVectorContainer that serve it. The table starts from the one
 * ICustomContainer supplies and adds this interface's own entries. Nothing is executed here: the
 * functions named are pure virtual, so a call through an entry lands in whichever class implements
 * the interface.
 */
#include "typelibs/documents/VectorContainerIntf.h"

#include "typelibs/core/CollectionIntf.h"
#include "typelibs/core/GeometryIntf.h"
#include "typelibs/documents/CompositionLayerIntf.h"
#include "typelibs/documents/VectorLayerIntf.h"
#include "typelibs/figures/FigureIntf.h"

namespace ovl {

// Compiled clients call by position: the order is binding.
const TDispatchTable& IVectorContainer::DispatchTable()
{
    using I = IVectorContainer;
    // Built on the first call and kept; C++ guarantees that concurrent first callers wait for one
    // construction. The parent's table is fetched during that construction, so it exists before
    // this one is complete. A property lists its getter, then its put, then its put by reference:
    // CanPaste has one function and is read-only, EditPhase has two, EditedFigure has three.
    static const TDispatchTable table{
        ICustomContainer::DispatchTable(),
        {
            DispProp("CanPaste", &I::CanPaste),
            DispMethod("SelectAll", &I::SelectAll),
            DispMethod("UnselectAll", &I::UnselectAll),
            DispMethod("InvertSelected", &I::InvertSelected),
            DispMethod("DeleteSelection", &I::DeleteSelection),
            DispMethod("CutToClipboard", &I::CutToClipboard),
            DispMethod("CopyToClipboard", &I::CopyToClipboard),
            DispMethod("PasteFromClipboard", &I::PasteFromClipboard),
            DispProp("CanSaveBlockToFile", &I::CanSaveBlockToFile),
            DispProp("CanLoadBlockFromFile", &I::CanLoadBlockFromFile),
            DispMethod("SaveBlockToFile", &I::SaveBlockToFile),
            DispMethod("LoadBlockFromFile", &I::LoadBlockFromFile),
            DispProp("SelectionExtent", &I::SelectionExtent),
            DispMethod("FlashSelected", &I::FlashSelected),
            DispMethod("EditSelected", &I::EditSelected),
            DispMethod("StopEdit", &I::StopEdit),
            DispProp("EditPhase", &I::EditPhase, &I::SetEditPhase),
            DispProp("EditedFigures", &I::EditedFigures),
            DispProp("EditedFigureCount", &I::EditedFigureCount),
            DispProp("EditedFigure", &I::EditedFigure, &I::SetEditedFigure, &I::SetEditedFigureRef),
            DispProp("EditedLayer", &I::EditedLayer, &I::SetEditedLayer, &I::SetEditedLayerRef),
            DispProp("CurrentLayer", &I::CurrentLayer, &I::SetCurrentLayer, &I::SetCurrentLayerRef),
            DispProp("DrawGroupIndex", &I::DrawGroupIndex),
            DispProp("DrawItemIndex", &I::DrawItemIndex),
            DispProp("PopupFigure", &I::PopupFigure),
            DispProp("PopupFigureLayer", &I::PopupFigureLayer),
            DispProp("PopupPoint", &I::PopupPoint),
            DispMethod("SwitchItem", &I::SwitchItem),
            DispMethod("SwitchLayerItem", &I::SwitchLayerItem),
            DispMethod("FormatByExample", &I::FormatByExample),
            DispMethod("FlashFigures", &I::FlashFigures),
            DispMethod("FlashFigure", &I::FlashFigure),
        }};
    // The reference stays valid after the return because the table is static; callers share this
    // one object.
    return table;
}

} // namespace ovl
