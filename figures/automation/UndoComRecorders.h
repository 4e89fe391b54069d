#pragma once
// The undo recorders of automation clients: each records an old value with
// the client's restore handler and cookie in an undo manager. A null
// handler records nothing (RememberComUnknown raises the manager's
// missing-method error instead); nothing is recorded while recording is
// off. A handler that answers a failure makes the undo or redo fail.

#include "platform/automation/Unknown.h"
#include "typelibs/core/UndoIntf.h"

#include <cstdint>
#include <string>

namespace ovl {

class TUndoManager;

/// Message: RememberBuffer asked for more bytes than the array holds.
inline constexpr const char* SUndoBufferTooShort =
    "Размер Size буфера с данными превышает длину массива Data";

/// Restoring calls Handler.Restore(Cookie).
void RememberComMethod(TUndoManager& Manager, const ComPtr<IUndoRestoreMethod>& Handler,
                       const std::string& UndoCaption, std::int32_t Cookie);
/// Records the first Size bytes of the byte array Data. Restoring passes
/// them to Handler.Restore; an item dropped unrestored passes them to
/// Handler.FreeData, and so does a call while recording is off. A negative
/// Size raises EUndoException SUndoNegativeSize, one beyond the array
/// SUndoBufferTooShort, an array that is no byte array EOleException.
void RememberComBuffer(TUndoManager& Manager, const ComPtr<IUndoRestoreBuffer>& Handler,
                       const Variant& Data, std::int32_t Size, const std::string& UndoCaption,
                       std::int32_t Cookie);
/// Records a copy of the array Data (nothing for a value that is no array);
/// restoring passes the copy, which lives until the item is dropped.
void RememberComArray(TUndoManager& Manager, const ComPtr<IUndoRestoreArray>& Handler,
                      const Variant& Data, const std::string& UndoCaption, std::int32_t Cookie);
/// Keeps a reference to Data until the item is restored or dropped.
void RememberComUnknown(TUndoManager& Manager, const ComPtr<IUndoRestoreUnknown>& Handler,
                        const ComPtr<IUnknown>& Data, const std::string& UndoCaption,
                        std::int32_t Cookie);
void RememberComBoolean(TUndoManager& Manager, const ComPtr<IUndoRestoreBoolean>& Handler,
                        bool Data, const std::string& UndoCaption, std::int32_t Cookie);
void RememberComInteger(TUndoManager& Manager, const ComPtr<IUndoRestoreInteger>& Handler,
                        std::int32_t Data, const std::string& UndoCaption, std::int32_t Cookie);
void RememberComDouble(TUndoManager& Manager, const ComPtr<IUndoRestoreDouble>& Handler,
                       double Data, const std::string& UndoCaption, std::int32_t Cookie);
void RememberComString(TUndoManager& Manager, const ComPtr<IUndoRestoreString>& Handler,
                       const std::string& Data, const std::string& UndoCaption,
                       std::int32_t Cookie);

} // namespace ovl
