// The array and matrix recorders of the undo manager.

#include "figures/UndoArrayBuffers.h"

#include "figures/UndoManager.h"

namespace ovl {

// Common path of the recorders below: it takes ownership of a filled buffer and hands it to
// RememberObject with the code that restores it. While the manager is disabled the buffer is
// simply freed on return, so a missing setter raises only when recording is on.
void TUndoManager::RememberCopy(std::unique_ptr<TUndoCopyBuffer> Buffer,
                                const TUndoCaption& Caption)
{
    if (!GetEnabled())
        return;
    // A buffer without a setter would fail only when the user undoes, and
    // that step and every one below it would be lost: refuse it here.
    if (!Buffer->HasUndoMethod())
        throw EUndoException(SUndoNoMethod);
    // From release() on, the pointer travels as a plain TObject and no longer belongs to this
    // function.
    RememberObject(
        Buffer.release(),
        [](TObject* Object) {
            // The downcast holds because RememberCopy accepts nothing but a TUndoCopyBuffer.
            // Ownership is taken before Restore runs, so that an exception from the setter still
            // frees the buffer.
            std::unique_ptr<TUndoCopyBuffer> Owned(static_cast<TUndoCopyBuffer*>(Object));
            Owned->Restore();
        },
        true, Caption);
}

// Defines three recorders for one element type E; Point, for example, gives RememberPointDynArray,
// RememberPointDynArrayIndexed and RememberPointDynMatrix. Each copies Value into its buffer
// before RememberCopy looks at GetEnabled, so the copy is made even when nothing is recorded.
#define OVL_DEFINE_ARRAY_RECORDERS(E)                                                              \
    void TUndoManager::Remember##E##DynArray(const T##E##DynArray& Value,                          \
                                             TUndoSetter<T##E##DynArray> UndoMethod,               \
                                             const TUndoCaption& UndoCaption)                      \
    {                                                                                              \
        RememberCopy(std::make_unique<T##E##DynArrayBuffer>(Value, std::move(UndoMethod)),         \
                     UndoCaption);                                                                 \
    }                                                                                              \
    void TUndoManager::Remember##E##DynArrayIndexed(                                               \
        std::int32_t Index, const T##E##DynArray& Value,                                           \
        TUndoSetterIndexed<T##E##DynArray> UndoMethod, const TUndoCaption& UndoCaption)            \
    {                                                                                              \
        RememberCopy(                                                                              \
            std::make_unique<T##E##DynArrayIndexedBuffer>(Index, Value, std::move(UndoMethod)),    \
            UndoCaption);                                                                          \
    }                                                                                              \
    void TUndoManager::Remember##E##DynMatrix(const T##E##DynMatrix& Value,                        \
                                              TUndoSetter<T##E##DynMatrix> UndoMethod,             \
                                              const TUndoCaption& UndoCaption)                     \
    {                                                                                              \
        RememberCopy(std::make_unique<T##E##DynMatrixBuffer>(Value, std::move(UndoMethod)),        \
                     UndoCaption);                                                                 \
    }
// Each type in this list needs its three buffer classes, which come from
// OVL_UNDO_BUFFER_COPY_NAMES; a type added to one list alone does not get both.
OVL_UNDO_ARRAY_TYPES(OVL_DEFINE_ARRAY_RECORDERS)
#undef OVL_DEFINE_ARRAY_RECORDERS

} // namespace ovl
