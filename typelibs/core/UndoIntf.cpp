/*
 * Offers a document's undo manager to late-bound clients by name. A client brackets its changes
 * with Start and Finish, records old values in between through the Remember methods, and later
 * gets them back through the handlers it passed. Those handlers derive from IUnknown, so they have
 * no table here.
 */
#include "typelibs/core/UndoIntf.h"

namespace ovl {

const TDispatchTable& IUndoManager::DispatchTable()
{
    using I = IUndoManager;
    // UndoCaption and RedoCaption are properties that take a step index. Only Enabled and
    // GroupActions can be assigned; the other properties just report state.
    static const TDispatchTable table{
        DispMethod("Start", &I::Start),
        DispMethod("Finish", &I::Finish),
        DispMethod("RememberMethod", &I::RememberMethod),
        DispMethod("Clear", &I::Clear),
        DispMethod("RememberBuffer", &I::RememberBuffer),
        DispMethod("RememberArray", &I::RememberArray),
        DispMethod("RememberBoolean", &I::RememberBoolean),
        DispMethod("RememberInteger", &I::RememberInteger),
        DispMethod("RememberDouble", &I::RememberDouble),
        DispMethod("RememberString", &I::RememberString),
        DispMethod("RememberUnknown", &I::RememberUnknown),
        DispProp("CanUndo", &I::CanUndo),
        DispMethod("Undo", &I::Undo),
        DispProp("CanRedo", &I::CanRedo),
        DispMethod("Redo", &I::Redo),
        DispProp("IsRestoring", &I::IsRestoring),
        DispProp("UndoCount", &I::UndoCount),
        DispProp("UndoCaption", &I::UndoCaption),
        DispProp("RedoCount", &I::RedoCount),
        DispProp("RedoCaption", &I::RedoCaption),
        DispProp("Enabled", &I::Enabled, &I::SetEnabled),
        DispProp("GroupActions", &I::GroupActions, &I::SetGroupActions),
        DispMethod("Mark", &I::Mark),
        DispMethod("IsMarked", &I::IsMarked),
    };
    return table;
}

} // namespace ovl
