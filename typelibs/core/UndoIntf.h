#pragma once
// The undo manager's automation interface and the restore handlers that
// clients implement to record changes of their own. Every handler method
// answers a result; a failing one makes the undo or redo fail. The Cookie
// is any value the client chose when recording and comes back unchanged.
// Byte blocks travel as byte safe arrays, never as memory addresses.

#include "platform/automation/DispatchTable.h"

#include <cstdint>
#include <string>

namespace ovl {

/// Runs before the items of an undone level (given to Finish).
class IUndoRestoreBefore : public IUnknown {
public:
    static constexpr TGUID IID{
        0x60140005, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IUnknown;
    virtual ComResult<void> Restore(std::int32_t Cookie) = 0;
};

/// Runs after the items of an undone level (given to Start).
class IUndoRestoreAfter : public IUnknown {
public:
    static constexpr TGUID IID{
        0x60140006, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IUnknown;
    virtual ComResult<void> Restore(std::int32_t Cookie) = 0;
};

/// Undoes a change that needs no recorded value.
class IUndoRestoreMethod : public IUnknown {
public:
    static constexpr TGUID IID{
        0x60140007, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IUnknown;
    virtual ComResult<void> Restore(std::int32_t Cookie) = 0;
};

/// Receives a recorded byte block (a byte array of Size bytes).
class IUndoRestoreBuffer : public IUnknown {
public:
    static constexpr TGUID IID{
        0x60140008, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IUnknown;
    /// The block is given back on undo.
    virtual ComResult<void> Restore(const Variant& Data, std::int32_t Size,
                                    std::int32_t Cookie) = 0;
    /// The block is dropped without being given back.
    virtual ComResult<void> FreeData(const Variant& Data, std::int32_t Size,
                                     std::int32_t Cookie) = 0;
};

/// Receives a copy of a recorded safe array.
class IUndoRestoreArray : public IUnknown {
public:
    static constexpr TGUID IID{
        0x60140009, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IUnknown;
    virtual ComResult<void> Restore(const Variant& Data, std::int32_t Cookie) = 0;
};

/// Receive a recorded value.
class IUndoRestoreBoolean : public IUnknown {
public:
    static constexpr TGUID IID{
        0x6014000A, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IUnknown;
    virtual ComResult<void> Restore(bool Value, std::int32_t Cookie) = 0;
};

class IUndoRestoreInteger : public IUnknown {
public:
    static constexpr TGUID IID{
        0x6014000B, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IUnknown;
    virtual ComResult<void> Restore(std::int32_t Value, std::int32_t Cookie) = 0;
};

class IUndoRestoreString : public IUnknown {
public:
    static constexpr TGUID IID{
        0x6014000C, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IUnknown;
    virtual ComResult<void> Restore(const std::string& Value, std::int32_t Cookie) = 0;
};

class IUndoRestoreDouble : public IUnknown {
public:
    static constexpr TGUID IID{
        0x6014000D, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IUnknown;
    virtual ComResult<void> Restore(double Value, std::int32_t Cookie) = 0;
};

class IUndoRestoreUnknown : public IUnknown {
public:
    static constexpr TGUID IID{
        0x6014000E, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IUnknown;
    virtual ComResult<void> Restore(const ComPtr<IUnknown>& Value, std::int32_t Cookie) = 0;
};

/// A document's undo manager seen by automation clients. Booleans are
/// WordBool (-1 for true) to late-bound callers.
class IUndoManager : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60140002, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// Opens a level named Caption; the handler (may be null) runs with
    /// ComCookie after the level's items on undo.
    virtual ComResult<void> Start(const std::string& Caption,
                                  const ComPtr<IUndoRestoreAfter>& AfterRestoreHandler,
                                  std::int32_t ComCookie) = 0;
    /// Closes a level: Mode 0 commit, 1 rollback, 2 abort; the handler (may
    /// be null) runs with ComCookie before the level's items on undo.
    virtual ComResult<void> Finish(std::int32_t Mode,
                                   const ComPtr<IUndoRestoreBefore>& BeforeRestoreHandler,
                                   std::int32_t ComCookie) = 0;
    virtual ComResult<void> RememberMethod(const ComPtr<IUndoRestoreMethod>& RestoreMethodHandler,
                                           const std::string& UndoCaption, std::int32_t Cookie) = 0;
    virtual ComResult<void> Clear() = 0;
    /// Records the first Size bytes of the byte array Data.
    virtual ComResult<void> RememberBuffer(const ComPtr<IUndoRestoreBuffer>& RestoreBufferHandler,
                                           const Variant& Data, std::int32_t Size,
                                           const std::string& UndoCaption, std::int32_t Cookie) = 0;
    /// Records a copy of the array Data; nothing for a value that is no array.
    virtual ComResult<void> RememberArray(const ComPtr<IUndoRestoreArray>& RestoreArrayHandler,
                                          const Variant& Data, const std::string& UndoCaption,
                                          std::int32_t Cookie) = 0;
    virtual ComResult<void>
    RememberBoolean(const ComPtr<IUndoRestoreBoolean>& RestoreBooleanHandler, bool Data,
                    const std::string& UndoCaption, std::int32_t Cookie) = 0;
    virtual ComResult<void>
    RememberInteger(const ComPtr<IUndoRestoreInteger>& RestoreIntegerHandler, std::int32_t Data,
                    const std::string& UndoCaption, std::int32_t Cookie) = 0;
    virtual ComResult<void> RememberDouble(const ComPtr<IUndoRestoreDouble>& RestoreDoubleHandler,
                                           double Data, const std::string& UndoCaption,
                                           std::int32_t Cookie) = 0;
    virtual ComResult<void> RememberString(const ComPtr<IUndoRestoreString>& RestoreStringHandler,
                                           const std::string& Data, const std::string& UndoCaption,
                                           std::int32_t Cookie) = 0;
    virtual ComResult<void>
    RememberUnknown(const ComPtr<IUndoRestoreUnknown>& RestoreUnknownHandler,
                    const ComPtr<IUnknown>& Data, const std::string& UndoCaption,
                    std::int32_t Cookie) = 0;
    virtual ComResult<bool> CanUndo() = 0;
    /// Undoes GroupCount steps.
    virtual ComResult<void> Undo(std::int32_t GroupCount) = 0;
    virtual ComResult<bool> CanRedo() = 0;
    virtual ComResult<void> Redo(std::int32_t GroupCount) = 0;
    virtual ComResult<bool> IsRestoring() = 0;
    virtual ComResult<std::int32_t> UndoCount() = 0;
    /// Caption of undo step Index (0 the oldest).
    virtual ComResult<std::string> UndoCaption(std::int32_t Index) = 0;
    virtual ComResult<std::int32_t> RedoCount() = 0;
    virtual ComResult<std::string> RedoCaption(std::int32_t Index) = 0;
    /// False also while recording is locked.
    virtual ComResult<bool> Enabled() = 0;
    virtual ComResult<void> SetEnabled(bool Value) = 0;
    virtual ComResult<bool> GroupActions() = 0;
    virtual ComResult<void> SetGroupActions(bool Value) = 0;
    /// Remembers that the action Name just happened, for LifeTimeMSec ms.
    virtual ComResult<void> Mark(const std::string& Name, std::int32_t LifeTimeMSec) = 0;
    virtual ComResult<bool> IsMarked(const std::string& Name) = 0;
};

} // namespace ovl
