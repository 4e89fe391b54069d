// The array and matrix recorders of the undo manager.

#include "model/UndoArrayBuffers.h"

#include "model/UndoManager.h"

namespace ovl {

// Turns a value buffer into an undo step. The recorders below wrap an array or matrix and its
// setter in a buffer and pass it here, so the enabled test, the setter test and the ownership
// hand-over exist in one place. Control runs from a recorder through RememberCopy to
// RememberObject, and on undo comes back through the callback into Restore. Buffer must not be
// null, because it is dereferenced without a test once the manager is enabled. The unique_ptr
// brings ownership in, so the early return and the throw both destroy the buffer and register
// nothing.
void TUndoManager::RememberCopy(std::unique_ptr<TUndoCopyBuffer> Buffer,
                                const TUndoCaption& Caption)
{
    // This test comes before the setter test, so a call without a setter passes silently while the
    // manager is disabled and throws only when it is enabled. It does not save the cost of the
    // buffer, which the recorder has already built.
    if (!GetEnabled())
        return;
    // Rejecting here reports the problem while the caller that left out the setter is still on the
    // stack, not later when the step is undone.
    if (!Buffer->HasUndoMethod())
        throw EUndoException(SUndoNoMethod);
    // release() empties the unique_ptr, so from this call on the function no longer frees the
    // buffer; any new check that can return or throw belongs above it. The callback captures
    // nothing, because the value and its setter travel inside the object, and so one callback
    // serves every buffer type.
    RememberObject(
        Buffer.release(),
        [](TObject* Object) {
            // static_cast makes no runtime check; it holds because the object registered with this
            // callback is the TUndoCopyBuffer released above. Taking ownership before Restore
            // means the buffer is deleted when the callback ends, even if Restore throws. The
            // callback may therefore run only once per object, since a second run would reach a
            // deleted buffer.
            std::unique_ptr<TUndoCopyBuffer> Owned(static_cast<TUndoCopyBuffer*>(Object));
            Owned->Restore();
        },
        true, Caption);
}

// Call this while Value still has the contents to return to, because the buffer is built from it
// during the call. UndoMethod is taken by value and then moved, so a setter the caller passes as a
// named variable stays usable there.
void TUndoManager::RememberBooleanDynArray(const TBooleanDynArray& Value,
                                           TUndoSetter<TBooleanDynArray> UndoMethod,
                                           const TUndoCaption& UndoCaption)
{
    // make_unique cannot deduce the buffer's template argument, so it is spelled out. The result
    // converts to a unique_ptr of the base class, which means deletion goes through
    // TUndoCopyBuffer and relies on that class having a virtual destructor.
    RememberCopy(std::make_unique<TDynArrayBuffer<TBooleanDynArray>>(Value, std::move(UndoMethod)),
                 UndoCaption);
}

// Index goes into the buffer beside the array and is not range-checked here, so a negative or
// outdated index is accepted at this point.
void TUndoManager::RememberBooleanDynArrayIndexed(std::int32_t Index, const TBooleanDynArray& Value,
                                                  TUndoSetterIndexed<TBooleanDynArray> UndoMethod,
                                                  const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayIndexedBuffer<TBooleanDynArray>>(Index, Value,
                                                                            std::move(UndoMethod)),
                 UndoCaption);
}

// A matrix uses the same buffer template as a flat array, with the whole matrix type as its
// argument; no row or column handling is needed here.
void TUndoManager::RememberBooleanDynMatrix(const TBooleanDynMatrix& Value,
                                            TUndoSetter<TBooleanDynMatrix> UndoMethod,
                                            const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayBuffer<TBooleanDynMatrix>>(Value, std::move(UndoMethod)),
                 UndoCaption);
}

// An empty Value is not a special case: it gets a buffer and goes through the same checks, so "was
// empty" can be recorded like any other state.
void TUndoManager::RememberByteDynArray(const TByteDynArray& Value,
                                        TUndoSetter<TByteDynArray> UndoMethod,
                                        const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayBuffer<TByteDynArray>>(Value, std::move(UndoMethod)),
                 UndoCaption);
}

void TUndoManager::RememberByteDynArrayIndexed(std::int32_t Index, const TByteDynArray& Value,
                                               TUndoSetterIndexed<TByteDynArray> UndoMethod,
                                               const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayIndexedBuffer<TByteDynArray>>(Index, Value,
                                                                         std::move(UndoMethod)),
                 UndoCaption);
}

// The matrix buffer is constructed before RememberCopy looks at the enabled state, so frequent
// calls with large matrices have a cost even while undo is disabled.
void TUndoManager::RememberByteDynMatrix(const TByteDynMatrix& Value,
                                         TUndoSetter<TByteDynMatrix> UndoMethod,
                                         const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayBuffer<TByteDynMatrix>>(Value, std::move(UndoMethod)),
                 UndoCaption);
}

// Nothing compares Value with an earlier recording. Two calls with {1, 2} build two buffers and
// make two separate calls to RememberObject when the manager is enabled.
void TUndoManager::RememberIntegerDynArray(const TIntegerDynArray& Value,
                                           TUndoSetter<TIntegerDynArray> UndoMethod,
                                           const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayBuffer<TIntegerDynArray>>(Value, std::move(UndoMethod)),
                 UndoCaption);
}

// Index does not select an element of Value. With Index 2 and Value {5, 7}, the buffer receives
// the number 2 and the whole two-element array.
void TUndoManager::RememberIntegerDynArrayIndexed(std::int32_t Index, const TIntegerDynArray& Value,
                                                  TUndoSetterIndexed<TIntegerDynArray> UndoMethod,
                                                  const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayIndexedBuffer<TIntegerDynArray>>(Index, Value,
                                                                            std::move(UndoMethod)),
                 UndoCaption);
}

// If building the buffer throws, for example when memory runs out, RememberCopy is never entered
// and no step is registered.
void TUndoManager::RememberIntegerDynMatrix(const TIntegerDynMatrix& Value,
                                            TUndoSetter<TIntegerDynMatrix> UndoMethod,
                                            const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayBuffer<TIntegerDynMatrix>>(Value, std::move(UndoMethod)),
                 UndoCaption);
}

// The array type appears in Value, in the setter and in the buffer's template argument; the three
// have to change together.
void TUndoManager::RememberCardinalDynArray(const TCardinalDynArray& Value,
                                            TUndoSetter<TCardinalDynArray> UndoMethod,
                                            const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayBuffer<TCardinalDynArray>>(Value, std::move(UndoMethod)),
                 UndoCaption);
}

// Index is a signed 32-bit number, so a caller holding a 64-bit position narrows it at the call:
// 4294967296 would arrive as 0.
void TUndoManager::RememberCardinalDynArrayIndexed(std::int32_t Index,
                                                   const TCardinalDynArray& Value,
                                                   TUndoSetterIndexed<TCardinalDynArray> UndoMethod,
                                                   const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayIndexedBuffer<TCardinalDynArray>>(Index, Value,
                                                                             std::move(UndoMethod)),
                 UndoCaption);
}

// One call makes one buffer for the complete matrix, so a 3 by 4 matrix is handed over as one
// step, not as three rows.
void TUndoManager::RememberCardinalDynMatrix(const TCardinalDynMatrix& Value,
                                             TUndoSetter<TCardinalDynMatrix> UndoMethod,
                                             const TUndoCaption& UndoCaption)
{
    RememberCopy(
        std::make_unique<TDynArrayBuffer<TCardinalDynMatrix>>(Value, std::move(UndoMethod)),
        UndoCaption);
}

void TUndoManager::RememberColorDynArray(const TColorDynArray& Value,
                                         TUndoSetter<TColorDynArray> UndoMethod,
                                         const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayBuffer<TColorDynArray>>(Value, std::move(UndoMethod)),
                 UndoCaption);
}

// The indexed buffer takes its arguments in the order index, value, setter, the same order as this
// method's parameters.
void TUndoManager::RememberColorDynArrayIndexed(std::int32_t Index, const TColorDynArray& Value,
                                                TUndoSetterIndexed<TColorDynArray> UndoMethod,
                                                const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayIndexedBuffer<TColorDynArray>>(Index, Value,
                                                                          std::move(UndoMethod)),
                 UndoCaption);
}

void TUndoManager::RememberColorDynMatrix(const TColorDynMatrix& Value,
                                          TUndoSetter<TColorDynMatrix> UndoMethod,
                                          const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayBuffer<TColorDynMatrix>>(Value, std::move(UndoMethod)),
                 UndoCaption);
}

// The elements stay in their own array type on the way to the buffer; this method does no
// conversion or rounding.
void TUndoManager::RememberSingleDynArray(const TSingleDynArray& Value,
                                          TUndoSetter<TSingleDynArray> UndoMethod,
                                          const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayBuffer<TSingleDynArray>>(Value, std::move(UndoMethod)),
                 UndoCaption);
}

void TUndoManager::RememberSingleDynArrayIndexed(std::int32_t Index, const TSingleDynArray& Value,
                                                 TUndoSetterIndexed<TSingleDynArray> UndoMethod,
                                                 const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayIndexedBuffer<TSingleDynArray>>(Index, Value,
                                                                           std::move(UndoMethod)),
                 UndoCaption);
}

void TUndoManager::RememberSingleDynMatrix(const TSingleDynMatrix& Value,
                                           TUndoSetter<TSingleDynMatrix> UndoMethod,
                                           const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayBuffer<TSingleDynMatrix>>(Value, std::move(UndoMethod)),
                 UndoCaption);
}

// Since the values are not inspected, arrays holding NaN or infinities are recorded in the same
// way as others.
void TUndoManager::RememberDoubleDynArray(const TDoubleDynArray& Value,
                                          TUndoSetter<TDoubleDynArray> UndoMethod,
                                          const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayBuffer<TDoubleDynArray>>(Value, std::move(UndoMethod)),
                 UndoCaption);
}

// UndoMethod is moved from inside the call below, so code added after that call must not use it.
void TUndoManager::RememberDoubleDynArrayIndexed(std::int32_t Index, const TDoubleDynArray& Value,
                                                 TUndoSetterIndexed<TDoubleDynArray> UndoMethod,
                                                 const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayIndexedBuffer<TDoubleDynArray>>(Index, Value,
                                                                           std::move(UndoMethod)),
                 UndoCaption);
}

void TUndoManager::RememberDoubleDynMatrix(const TDoubleDynMatrix& Value,
                                           TUndoSetter<TDoubleDynMatrix> UndoMethod,
                                           const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayBuffer<TDoubleDynMatrix>>(Value, std::move(UndoMethod)),
                 UndoCaption);
}

void TUndoManager::RememberStringDynArray(const TStringDynArray& Value,
                                          TUndoSetter<TStringDynArray> UndoMethod,
                                          const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayBuffer<TStringDynArray>>(Value, std::move(UndoMethod)),
                 UndoCaption);
}

void TUndoManager::RememberStringDynArrayIndexed(std::int32_t Index, const TStringDynArray& Value,
                                                 TUndoSetterIndexed<TStringDynArray> UndoMethod,
                                                 const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayIndexedBuffer<TStringDynArray>>(Index, Value,
                                                                           std::move(UndoMethod)),
                 UndoCaption);
}

// UndoCaption is only passed on by reference, and it reaches RememberObject only if both tests in
// RememberCopy succeed.
void TUndoManager::RememberStringDynMatrix(const TStringDynMatrix& Value,
                                           TUndoSetter<TStringDynMatrix> UndoMethod,
                                           const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayBuffer<TStringDynMatrix>>(Value, std::move(UndoMethod)),
                 UndoCaption);
}

void TUndoManager::RememberCharDynArray(const TCharDynArray& Value,
                                        TUndoSetter<TCharDynArray> UndoMethod,
                                        const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayBuffer<TCharDynArray>>(Value, std::move(UndoMethod)),
                 UndoCaption);
}

void TUndoManager::RememberCharDynArrayIndexed(std::int32_t Index, const TCharDynArray& Value,
                                               TUndoSetterIndexed<TCharDynArray> UndoMethod,
                                               const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayIndexedBuffer<TCharDynArray>>(Index, Value,
                                                                         std::move(UndoMethod)),
                 UndoCaption);
}

void TUndoManager::RememberCharDynMatrix(const TCharDynMatrix& Value,
                                         TUndoSetter<TCharDynMatrix> UndoMethod,
                                         const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayBuffer<TCharDynMatrix>>(Value, std::move(UndoMethod)),
                 UndoCaption);
}

// A new element type follows the same pattern: build the buffer with the matching type and leave
// the checks to RememberCopy, so that all recorders treat a disabled manager and a missing setter
// alike.
void TUndoManager::RememberPointDynArray(const TPointDynArray& Value,
                                         TUndoSetter<TPointDynArray> UndoMethod,
                                         const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayBuffer<TPointDynArray>>(Value, std::move(UndoMethod)),
                 UndoCaption);
}

void TUndoManager::RememberPointDynArrayIndexed(std::int32_t Index, const TPointDynArray& Value,
                                                TUndoSetterIndexed<TPointDynArray> UndoMethod,
                                                const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayIndexedBuffer<TPointDynArray>>(Index, Value,
                                                                          std::move(UndoMethod)),
                 UndoCaption);
}

void TUndoManager::RememberPointDynMatrix(const TPointDynMatrix& Value,
                                          TUndoSetter<TPointDynMatrix> UndoMethod,
                                          const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayBuffer<TPointDynMatrix>>(Value, std::move(UndoMethod)),
                 UndoCaption);
}

void TUndoManager::RememberModelPointDynArray(const TModelPointDynArray& Value,
                                              TUndoSetter<TModelPointDynArray> UndoMethod,
                                              const TUndoCaption& UndoCaption)
{
    RememberCopy(
        std::make_unique<TDynArrayBuffer<TModelPointDynArray>>(Value, std::move(UndoMethod)),
        UndoCaption);
}

// The setter type differs from that of the plain array recorder, so a setter must be written for
// the indexed form to be passed here.
void TUndoManager::RememberModelPointDynArrayIndexed(
    std::int32_t Index, const TModelPointDynArray& Value,
    TUndoSetterIndexed<TModelPointDynArray> UndoMethod, const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayIndexedBuffer<TModelPointDynArray>>(
                     Index, Value, std::move(UndoMethod)),
                 UndoCaption);
}

void TUndoManager::RememberModelPointDynMatrix(const TModelPointDynMatrix& Value,
                                               TUndoSetter<TModelPointDynMatrix> UndoMethod,
                                               const TUndoCaption& UndoCaption)
{
    RememberCopy(
        std::make_unique<TDynArrayBuffer<TModelPointDynMatrix>>(Value, std::move(UndoMethod)),
        UndoCaption);
}

void TUndoManager::RememberDoublePoint3DDynArray(const TDoublePoint3DDynArray& Value,
                                                 TUndoSetter<TDoublePoint3DDynArray> UndoMethod,
                                                 const TUndoCaption& UndoCaption)
{
    RememberCopy(
        std::make_unique<TDynArrayBuffer<TDoublePoint3DDynArray>>(Value, std::move(UndoMethod)),
        UndoCaption);
}

// Recording the same Index twice does not replace the earlier buffer; each call creates its own.
void TUndoManager::RememberDoublePoint3DDynArrayIndexed(
    std::int32_t Index, const TDoublePoint3DDynArray& Value,
    TUndoSetterIndexed<TDoublePoint3DDynArray> UndoMethod, const TUndoCaption& UndoCaption)
{
    RememberCopy(std::make_unique<TDynArrayIndexedBuffer<TDoublePoint3DDynArray>>(
                     Index, Value, std::move(UndoMethod)),
                 UndoCaption);
}

// The caller gets no result back, so a return does not tell whether a step was registered or the
// manager was disabled.
void TUndoManager::RememberDoublePoint3DDynMatrix(const TDoublePoint3DDynMatrix& Value,
                                                  TUndoSetter<TDoublePoint3DDynMatrix> UndoMethod,
                                                  const TUndoCaption& UndoCaption)
{
    RememberCopy(
        std::make_unique<TDynArrayBuffer<TDoublePoint3DDynMatrix>>(Value, std::move(UndoMethod)),
        UndoCaption);
}
} // namespace ovl
