#pragma once
// The automation twin of an undo manager: clients open and close levels,
// record changes of their own through restore handlers, undo, redo and read
// the stacks.

#include "base/automation/AutomationBase.h"
#include "typelibs/core/UndoIntf.h"

namespace ovl {

class TUndoManager;

/// IUndoManager over a TUndoManager that it never owns. Once the manager is
/// gone, reads answer false, 0 or "" and commands do nothing, all with a
/// success result.
class TCUndoManager final : public TAutoImpl<TComAutoObject, IUndoManager> {
public:
    /// AUndoManager may be nullptr (a twin without a manager stays neutral).
    explicit TCUndoManager(TUndoManager* AUndoManager = nullptr);
    /// The manager, or nullptr once it is gone.
    TUndoManager* UndoManager() const { return FUndoManager.get(); }

    ComResult<void> Start(const std::string& Caption,
                          const ComPtr<IUndoRestoreAfter>& AfterRestoreHandler,
                          std::int32_t ComCookie) override;
    ComResult<void> Finish(std::int32_t Mode,
                           const ComPtr<IUndoRestoreBefore>& BeforeRestoreHandler,
                           std::int32_t ComCookie) override;
    ComResult<void> RememberMethod(const ComPtr<IUndoRestoreMethod>& RestoreMethodHandler,
                                   const std::string& UndoCaption, std::int32_t Cookie) override;
    ComResult<void> Clear() override;
    ComResult<void> RememberBuffer(const ComPtr<IUndoRestoreBuffer>& RestoreBufferHandler,
                                   const Variant& Data, std::int32_t Size,
                                   const std::string& UndoCaption, std::int32_t Cookie) override;
    ComResult<void> RememberArray(const ComPtr<IUndoRestoreArray>& RestoreArrayHandler,
                                  const Variant& Data, const std::string& UndoCaption,
                                  std::int32_t Cookie) override;
    ComResult<void> RememberBoolean(const ComPtr<IUndoRestoreBoolean>& RestoreBooleanHandler,
                                    bool Data, const std::string& UndoCaption,
                                    std::int32_t Cookie) override;
    ComResult<void> RememberInteger(const ComPtr<IUndoRestoreInteger>& RestoreIntegerHandler,
                                    std::int32_t Data, const std::string& UndoCaption,
                                    std::int32_t Cookie) override;
    ComResult<void> RememberDouble(const ComPtr<IUndoRestoreDouble>& RestoreDoubleHandler,
                                   double Data, const std::string& UndoCaption,
                                   std::int32_t Cookie) override;
    ComResult<void> RememberString(const ComPtr<IUndoRestoreString>& RestoreStringHandler,
                                   const std::string& Data, const std::string& UndoCaption,
                                   std::int32_t Cookie) override;
    ComResult<void> RememberUnknown(const ComPtr<IUndoRestoreUnknown>& RestoreUnknownHandler,
                                    const ComPtr<IUnknown>& Data, const std::string& UndoCaption,
                                    std::int32_t Cookie) override;
    ComResult<bool> CanUndo() override;
    ComResult<void> Undo(std::int32_t GroupCount) override;
    ComResult<bool> CanRedo() override;
    ComResult<void> Redo(std::int32_t GroupCount) override;
    ComResult<bool> IsRestoring() override;
    ComResult<std::int32_t> UndoCount() override;
    ComResult<std::string> UndoCaption(std::int32_t Index) override;
    ComResult<std::int32_t> RedoCount() override;
    ComResult<std::string> RedoCaption(std::int32_t Index) override;
    ComResult<bool> Enabled() override;
    ComResult<void> SetEnabled(bool Value) override;
    ComResult<bool> GroupActions() override;
    ComResult<void> SetGroupActions(bool Value) override;
    ComResult<void> Mark(const std::string& Name, std::int32_t LifeTimeMSec) override;
    ComResult<bool> IsMarked(const std::string& Name) override;

private:
    TTwinRef<TUndoManager> FUndoManager{*this};
};

/// The manager's twin, made on the first request (GetCom); the manager does
/// not own it.
ComPtr<IUndoManager> Com(TUndoManager& UndoManager);

} // namespace ovl
