/*
 * Carries a client's undo calls to the native manager held in FUndoManager, a reference that does
 * not own it. Commands go through Do and reads through Call, whose first argument is the answer
 * once the manager is gone. Client handlers take two routes: Start and Finish wrap theirs with
 * HandlerMethod into a level's system method, while the Remember members hand theirs to the
 * RememberCom functions. A level is opened by Start and closed by Finish, and changes recorded in
 * between belong to it.
 */
#include "figures/automation/UndoManagerTwin.h"

#include "figures/UndoManager.h"
#include "figures/automation/UndoComRecorders.h"

#include <algorithm>

namespace ovl {

namespace {

/// Message: Finish with a mode that is none of commit, rollback, abort.
constexpr const char* SBadFinishMode = "Недопустимый режим завершения блока Undo";

// Accepts the range from ufmCommit to ufmAbort, so the modes must stay contiguous with these two
// as its ends. The check has to precede the cast, because the client's integer can hold any value.
TUndoFinishMode FinishModeOf(std::int32_t Mode)
{
    if (Mode < ufmCommit || Mode > ufmAbort)
        throw EOleException(SBadFinishMode, E_INVALIDARG);
    return static_cast<TUndoFinishMode>(Mode);
}

/// A level's system method that calls a client's handler; empty without one.
template <class THandler>
TUndoMethod HandlerMethod(const ComPtr<THandler>& Handler, std::int32_t Cookie)
{
    // An empty method tells the manager there is nothing to call. Wrapping a null handler in the
    // lambda instead would dereference it when the method runs.
    if (!Handler)
        return nullptr;
    // Handler and cookie are captured by value, so the client's object stays referenced for as
    // long as the manager keeps the method. Check turns a failed answer into an exception, which
    // would otherwise be lost here.
    return [Handler, Cookie] { Handler->Restore(Cookie).Check(); };
}

} // namespace

TCUndoManager::TCUndoManager(TUndoManager* AUndoManager)
{
    // The false means no ownership: releasing the last client reference to the twin leaves the
    // manager alive.
    FUndoManager.Attach(AUndoManager, false);
}

ComPtr<IUndoManager> Com(TUndoManager& UndoManager)
{
    return TwinOf<TCUndoManager, IUndoManager>(UndoManager);
}

// Each member forwards to the manager; the first argument of Call is the
// answer without one.

ComResult<void> TCUndoManager::Start(const std::string& Caption,
                                     const ComPtr<IUndoRestoreAfter>& AfterRestoreHandler,
                                     std::int32_t ComCookie)
{
    // The lambda captures by reference because it is needed only during this call. What must
    // outlast the call, the handler and its cookie, is copied by HandlerMethod.
    return FUndoManager.Do(
        [&](auto& m) { m.Start(Caption, HandlerMethod(AfterRestoreHandler, ComCookie)); });
}

ComResult<void> TCUndoManager::Finish(std::int32_t Mode,
                                      const ComPtr<IUndoRestoreBefore>& BeforeRestoreHandler,
                                      std::int32_t ComCookie)
{
    return FUndoManager.Do([&](auto& m) {
        // The mode is converted while the arguments are evaluated, so a bad one throws before
        // Finish is entered and the level stays open. Since this happens inside the lambda, a twin
        // without a manager does not look at the mode at all.
        m.Finish(FinishModeOf(Mode), HandlerMethod(BeforeRestoreHandler, ComCookie));
    });
}

ComResult<void>
TCUndoManager::RememberMethod(const ComPtr<IUndoRestoreMethod>& RestoreMethodHandler,
                              const std::string& UndoCaption, std::int32_t Cookie)
{
    return FUndoManager.Do(
        [&](auto& m) { RememberComMethod(m, RestoreMethodHandler, UndoCaption, Cookie); });
}

ComResult<void> TCUndoManager::Clear()
{
    return FUndoManager.Do([&](auto& m) { m.Clear(); });
}

ComResult<void>
TCUndoManager::RememberBuffer(const ComPtr<IUndoRestoreBuffer>& RestoreBufferHandler,
                              const Variant& Data, std::int32_t Size,
                              const std::string& UndoCaption, std::int32_t Cookie)
{
    return FUndoManager.Do([&](auto& m) {
        // Size and Data are passed on unchecked; the recorder compares them and raises its errors
        // from within Do.
        RememberComBuffer(m, RestoreBufferHandler, Data, Size, UndoCaption, Cookie);
    });
}

ComResult<void> TCUndoManager::RememberArray(const ComPtr<IUndoRestoreArray>& RestoreArrayHandler,
                                             const Variant& Data, const std::string& UndoCaption,
                                             std::int32_t Cookie)
{
    return FUndoManager.Do(
        [&](auto& m) { RememberComArray(m, RestoreArrayHandler, Data, UndoCaption, Cookie); });
}

ComResult<void>
TCUndoManager::RememberBoolean(const ComPtr<IUndoRestoreBoolean>& RestoreBooleanHandler, bool Data,
                               const std::string& UndoCaption, std::int32_t Cookie)
{
    return FUndoManager.Do(
        [&](auto& m) { RememberComBoolean(m, RestoreBooleanHandler, Data, UndoCaption, Cookie); });
}

ComResult<void>
TCUndoManager::RememberInteger(const ComPtr<IUndoRestoreInteger>& RestoreIntegerHandler,
                               std::int32_t Data, const std::string& UndoCaption,
                               std::int32_t Cookie)
{
    return FUndoManager.Do(
        [&](auto& m) { RememberComInteger(m, RestoreIntegerHandler, Data, UndoCaption, Cookie); });
}

ComResult<void>
TCUndoManager::RememberDouble(const ComPtr<IUndoRestoreDouble>& RestoreDoubleHandler, double Data,
                              const std::string& UndoCaption, std::int32_t Cookie)
{
    return FUndoManager.Do(
        [&](auto& m) { RememberComDouble(m, RestoreDoubleHandler, Data, UndoCaption, Cookie); });
}

ComResult<void>
TCUndoManager::RememberString(const ComPtr<IUndoRestoreString>& RestoreStringHandler,
                              const std::string& Data, const std::string& UndoCaption,
                              std::int32_t Cookie)
{
    return FUndoManager.Do(
        [&](auto& m) { RememberComString(m, RestoreStringHandler, Data, UndoCaption, Cookie); });
}

ComResult<void>
TCUndoManager::RememberUnknown(const ComPtr<IUndoRestoreUnknown>& RestoreUnknownHandler,
                               const ComPtr<IUnknown>& Data, const std::string& UndoCaption,
                               std::int32_t Cookie)
{
    return FUndoManager.Do(
        [&](auto& m) { RememberComUnknown(m, RestoreUnknownHandler, Data, UndoCaption, Cookie); });
}

ComResult<bool> TCUndoManager::CanUndo()
{
    // A client cannot tell a missing manager from an empty undo stack, as both answer false.
    return FUndoManager.Call(false, [](auto& m) { return m.CanUndo(); });
}

ComResult<void> TCUndoManager::Undo(std::int32_t GroupCount)
{
    return FUndoManager.Do([&](auto& m) { m.Undo(GroupCount); });
}

ComResult<bool> TCUndoManager::CanRedo()
{
    return FUndoManager.Call(false, [](auto& m) { return m.CanRedo(); });
}

ComResult<void> TCUndoManager::Redo(std::int32_t GroupCount)
{
    return FUndoManager.Do([&](auto& m) { m.Redo(GroupCount); });
}

ComResult<bool> TCUndoManager::IsRestoring()
{
    return FUndoManager.Call(false, [](auto& m) { return m.IsRestoring(); });
}

ComResult<std::int32_t> TCUndoManager::UndoCount()
{
    return FUndoManager.Call(0, [](auto& m) { return m.GetUndoCount(); });
}

ComResult<std::string> TCUndoManager::UndoCaption(std::int32_t Index)
{
    // Without a manager, any index answers an empty string, even one out of range. With one, the
    // index goes on unchecked and its range is the manager's concern.
    return FUndoManager.Call(std::string(), [&](auto& m) { return m.GetUndoCaption(Index); });
}

ComResult<std::int32_t> TCUndoManager::RedoCount()
{
    return FUndoManager.Call(0, [](auto& m) { return m.GetRedoCount(); });
}

ComResult<std::string> TCUndoManager::RedoCaption(std::int32_t Index)
{
    return FUndoManager.Call(std::string(), [&](auto& m) { return m.GetRedoCaption(Index); });
}

ComResult<bool> TCUndoManager::Enabled()
{
    return FUndoManager.Call(false, [](auto& m) { return m.GetEnabled(); });
}

ComResult<void> TCUndoManager::SetEnabled(bool Value)
{
    // Once the manager is gone this succeeds without effect, so Enabled still answers false after
    // setting true.
    return FUndoManager.Do([&](auto& m) { m.SetEnabled(Value); });
}

ComResult<bool> TCUndoManager::GroupActions()
{
    return FUndoManager.Call(false, [](auto& m) { return m.GetGroupActions(); });
}

ComResult<void> TCUndoManager::SetGroupActions(bool Value)
{
    return FUndoManager.Do([&](auto& m) { m.SetGroupActions(Value); });
}

ComResult<void> TCUndoManager::Mark(const std::string& Name, std::int32_t LifeTimeMSec)
{
    // A negative life time is an expired mark, not a near-endless one.
    return FUndoManager.Do([&](auto& m) {
        // The clamp must come before the unsigned cast: -1 would wrap to 4294967295 ms, about 49.7
        // days, but becomes 0, while 500 stays 500.
        m.Mark(Name, nullptr, static_cast<std::uint32_t>(std::max(LifeTimeMSec, 0)));
    });
}

ComResult<bool> TCUndoManager::IsMarked(const std::string& Name)
{
    // The null second argument matches the one Mark passes, so both calls address the same mark.
    return FUndoManager.Call(false, [&](auto& m) { return m.IsMarked(Name, nullptr); });
}

} // namespace ovl
