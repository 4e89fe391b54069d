#pragma once
// Copy buffers of dynamic arrays and matrices kept by undo items.
//
// A buffer owns a private copy of the old array and the setter to call with
// it; the undo item owns the buffer until it is restored. Restoring calls the
// setter and frees the buffer, also when the setter fails.

#include "figures/UndoTypes.h"
#include "platform/rtl/Object.h"
#include "records/GeometryArrays.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace ovl {

/// Base of the copy buffers: restored once, then freed by the manager.
class TUndoCopyBuffer : public TObject, public IUndoMemoryUsage {
public:
    /// Calls the recorded setter with the copy.
    virtual void Restore() = 0;
    /// False when the buffer was given no setter.
    virtual bool HasUndoMethod() const = 0;
};

/// Bytes held by the elements of a copy, beyond the containers themselves.
template <class E> std::int64_t UndoPayloadBytes(const std::vector<E>& Values)
{
    std::int64_t Bytes = std::int64_t(Values.size()) * sizeof(E);
    if constexpr (std::is_same_v<E, std::string>) {
        for (const std::string& Text : Values)
            Bytes += Text.size();
    } else if constexpr (requires(const E& Row) { UndoPayloadBytes(Row); }) {
        for (const E& Row : Values)
            Bytes += UndoPayloadBytes(Row);
    }
    return Bytes;
}

/// Copy of an array or a matrix (A) for a setter taking the whole of it
/// (`T`E`DynArrayBuffer`, `T`E`DynMatrixBuffer`).
template <class A> class TDynArrayBuffer : public TUndoCopyBuffer {
public:
    TDynArrayBuffer(const A& AValues, TUndoSetter<A> AUndoMethod)
        : Values(AValues), UndoMethod(std::move(AUndoMethod))
    {
    }
    void Restore() override { UndoMethod(Values); }
    bool HasUndoMethod() const override { return bool(UndoMethod); }
    /// The buffer and the copied elements, in units of 4 bytes. Counting
    /// only the buffer object would let the undo memory limit pass any
    /// number of large geometry snapshots unbounded.
    std::int32_t GetMemoryUsage() const override
    {
        return static_cast<std::int32_t>((sizeof(*this) + UndoPayloadBytes(Values) + 3) / 4);
    }

    /// The copy; independent of the caller's data. Each element type also
    /// names it (Points, Doubles, ...).
    A Values;
    /// The setter restoring calls.
    TUndoSetter<A> UndoMethod;
};

/// Copy of an array for a setter taking an index and the array
/// (`T`E`DynArrayIndexedBuffer`).
template <class A> class TDynArrayIndexedBuffer : public TUndoCopyBuffer {
public:
    TDynArrayIndexedBuffer(std::int32_t AIndex, const A& AValues, TUndoSetterIndexed<A> AUndoMethod)
        : Index(AIndex), Values(AValues), UndoMethod(std::move(AUndoMethod))
    {
    }
    void Restore() override { UndoMethod(Index, Values); }
    bool HasUndoMethod() const override { return bool(UndoMethod); }
    /// The buffer and the copied elements, in units of 4 bytes (see
    /// TDynArrayBuffer).
    std::int32_t GetMemoryUsage() const override
    {
        return static_cast<std::int32_t>((sizeof(*this) + UndoPayloadBytes(Values) + 3) / 4);
    }

    /// The index handed back to the setter.
    std::int32_t Index;
    /// The copy; independent of the caller's data.
    A Values;
    /// The setter restoring calls.
    TUndoSetterIndexed<A> UndoMethod;
};

/// The element types of the copy buffers with the name of their copy: X(E,
/// Name) for each E of OVL_UNDO_ARRAY_TYPES.
#define OVL_UNDO_BUFFER_COPY_NAMES(X)                                                              \
    X(Boolean, Booleans)                                                                           \
    X(Byte, Bytes)                                                                                 \
    X(Integer, Integers)                                                                           \
    X(Cardinal, Cardinals)                                                                         \
    X(Color, Colors)                                                                               \
    X(Single, Singles)                                                                             \
    X(Double, Doubles)                                                                             \
    X(String, Strings)                                                                             \
    X(Char, Chars)                                                                                 \
    X(Point, Points)                                                                               \
    X(ModelPoint, Points)                                                                          \
    X(DoublePoint3D, Points)

// The buffers by element type: TEDynArrayBuffer, TEDynArrayIndexedBuffer and
// TEDynMatrixBuffer, each naming its copy after its elements (Name()) and
// answering itself (it()).
#define OVL_NAME_BUFFER(Class, Base, Name)                                                         \
    class Class final : public Base {                                                              \
        using TBuffer = Base;                                                                      \
                                                                                                   \
    public:                                                                                        \
        using TBuffer::TBuffer;                                                                    \
        /** The copy (the same as Values). */                                                      \
        auto& Name() { return this->Values; }                                                      \
        const auto& Name() const { return this->Values; }                                          \
        /** The buffer itself. */                                                                  \
        Class* it() { return this; }                                                               \
    };
#define OVL_NAME_ARRAY_BUFFERS(E, Name)                                                            \
    OVL_NAME_BUFFER(T##E##DynArrayBuffer, TDynArrayBuffer<T##E##DynArray>, Name)                   \
    OVL_NAME_BUFFER(T##E##DynArrayIndexedBuffer, TDynArrayIndexedBuffer<T##E##DynArray>, Name)     \
    OVL_NAME_BUFFER(T##E##DynMatrixBuffer, TDynArrayBuffer<T##E##DynMatrix>, Name)
OVL_UNDO_BUFFER_COPY_NAMES(OVL_NAME_ARRAY_BUFFERS)
#undef OVL_NAME_ARRAY_BUFFERS
#undef OVL_NAME_BUFFER

} // namespace ovl
