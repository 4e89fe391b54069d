#pragma once
// Shared vocabulary of the undo manager: item kinds, finish modes, captions,
// undo method types, the exception and the interfaces the manager calls.

#include "platform/automation/Unknown.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Guid.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ovl {

class TObject;
class TStream;
class TBytesStream;
class THandleStream;

/// Kind of an undo item. 1 to 3 are system items; every other kind is
/// content. The value kinds 14 to 70 come in triples: plain, Indexed,
/// Indexed2.
enum TUndoDataType : std::uint8_t {
    udtMethod,
    udtSystem,
    udtSysBefore,
    udtSysAfter,
    udtBuffer,
    udtStream,
    udtBlob,
    udtFile,
    udtObject,
    udtObjectIndexed,
    udtObjectIndexed2,
    udtUnknown,
    udtUnknownIndexed,
    udtUnknownIndexed2,
    udtGuid,
    udtGuidIndexed,
    udtGuidIndexed2,
    udtBoolean,
    udtBooleanIndexed,
    udtBooleanIndexed2,
    udtByte,
    udtByteIndexed,
    udtByteIndexed2,
    udtInteger,
    udtIntegerIndexed,
    udtIntegerIndexed2,
    udtCardinal,
    udtCardinalIndexed,
    udtCardinalIndexed2,
    udtColor,
    udtColorIndexed,
    udtColorIndexed2,
    udtSingle,
    udtSingleIndexed,
    udtSingleIndexed2,
    udtDouble,
    udtDoubleIndexed,
    udtDoubleIndexed2,
    udtString,
    udtStringIndexed,
    udtStringIndexed2,
    udtChar,
    udtCharIndexed,
    udtCharIndexed2,
    udtFontStyles,
    udtFontStylesIndexed,
    udtFontStylesIndexed2,
    udtFontCharset,
    udtFontCharsetIndexed,
    udtFontCharsetIndexed2,
    udtPoint,
    udtPointIndexed,
    udtPointIndexed2,
    udtModelPoint,
    udtModelPointIndexed,
    udtModelPointIndexed2,
    udtDoublePoint3D,
    udtDoublePoint3DIndexed,
    udtDoublePoint3DIndexed2,
    udtRect,
    udtRectIndexed,
    udtRectIndexed2,
    udtModelRect,
    udtModelRectIndexed,
    udtModelRectIndexed2,
    udtParallelogram,
    udtParallelogramIndexed,
    udtParallelogramIndexed2,
    udtModelParallelogram,
    udtModelParallelogramIndexed,
    udtModelParallelogramIndexed2,
    udtComMethod,
    udtComBuffer,
    udtComArray,
    udtComUnknown,
    udtComBoolean,
    udtComInteger,
    udtComDouble,
    udtComString,
};

/// The value types of the typed recorders, one entry a type. X(Plain, Stem,
/// T, Param) stands for RememberPlain, RememberStemIndexed and
/// RememberStemIndexed2, which record a T (passed as Param) with the kinds
/// udtStem, udtStemIndexed and udtStemIndexed2.
#define OVL_UNDO_VALUE_TYPES(X)                                                                    \
    X(Guid, Guid, TGUID, const TGUID&)                                                             \
    X(Boolean, Boolean, bool, bool)                                                                \
    X(Byte, Byte, std::uint8_t, std::uint8_t)                                                      \
    X(Integer, Integer, std::int32_t, std::int32_t)                                                \
    X(Cardinal, Cardinal, std::uint32_t, std::uint32_t)                                            \
    X(Color, Color, TColor, TColor)                                                                \
    X(Single, Single, float, float)                                                                \
    X(Double, Double, double, double)                                                              \
    X(String, String, std::string, const std::string&)                                             \
    X(Char, Char, char16_t, char16_t)                                                              \
    X(FontStyle, FontStyles, std::uint8_t, std::uint8_t)                                           \
    X(FontCharset, FontCharset, std::uint8_t, std::uint8_t)                                        \
    X(Point, Point, TPoint, const TPoint&)                                                         \
    X(ModelPoint, ModelPoint, TModelPoint, const TModelPoint&)                                     \
    X(DoublePoint3D, DoublePoint3D, TDoublePoint3D, const TDoublePoint3D&)                         \
    X(Rect, Rect, TRect, const TRect&)                                                             \
    X(ModelRect, ModelRect, TModelRect, const TModelRect&)                                         \
    X(Parallelogram, Parallelogram, TParallelogram, const TParallelogram&)                         \
    X(ModelParallelogram, ModelParallelogram, TModelParallelogram, const TModelParallelogram&)

/// The element types of the array and matrix recorders. X(E) stands for the
/// arrays TEDynArray and matrices TEDynMatrix, their recorders
/// RememberEDynArray, RememberEDynArrayIndexed and RememberEDynMatrix, and
/// their copy buffers TEDynArrayBuffer, TEDynArrayIndexedBuffer and
/// TEDynMatrixBuffer.
#define OVL_UNDO_ARRAY_TYPES(X)                                                                    \
    X(Boolean)                                                                                     \
    X(Byte)                                                                                        \
    X(Integer)                                                                                     \
    X(Cardinal)                                                                                    \
    X(Color)                                                                                       \
    X(Single)                                                                                      \
    X(Double)                                                                                      \
    X(String)                                                                                      \
    X(Char)                                                                                        \
    X(Point)                                                                                       \
    X(ModelPoint)                                                                                  \
    X(DoublePoint3D)

/// True for the kinds that count as content of a level (all but 1 to 3).
constexpr bool IsUndoContent(TUndoDataType Kind)
{
    return Kind < udtSystem || Kind > udtSysAfter;
}

/// How a level closes: keep its items, undo them at once and drop them, or
/// drop them without undoing.
enum TUndoFinishMode : std::uint8_t { ufmCommit, ufmRollback, ufmAbort };

/// A caption kept in the program as a constant and read each time it is
/// shown (the stand-in of a resource string).
struct TResStringRec {
    const char* Text = nullptr;
};
/// Pointer to a resource caption; the record must outlive every step that
/// names it (constants do).
using PResStringRec = const TResStringRec*;

/// Caption of an undo step: either a text of its own or a resource caption.
/// Converts implicitly from both so that every operation takes either.
class TUndoCaption {
public:
    TUndoCaption() = default;
    /// A caption with its own copy of Text.
    TUndoCaption(std::string Text) : FText(std::move(Text)) {}
    /// A caption with its own copy of Text (nullptr: empty).
    TUndoCaption(const char* Text) : FText(Text ? Text : "") {}
    /// A caption read from Resource each time it is asked for (nullptr: empty).
    TUndoCaption(PResStringRec Resource) : FResource(Resource) {}

    /// The caption's text now (UTF-8).
    std::string Text() const
    {
        if (FResource)
            return FResource->Text ? FResource->Text : "";
        return FText;
    }
    /// True when there is neither a text nor a resource.
    bool IsEmpty() const { return FText.empty() && (!FResource || !FResource->Text); }
    /// The resource, or nullptr for a caption with a text of its own.
    PResStringRec Resource() const { return FResource; }

private:
    std::string FText;
    PResStringRec FResource = nullptr;
};

/// Bytes of an undo item or a stored view state.
using TBytes = std::vector<std::uint8_t>;

/// Setter without arguments, or a system method run around a step.
using TUndoMethod = std::function<void()>;
/// Setter of a value of type T (the `TUndoMethod`T family).
template <class T> using TUndoSetter = std::function<void(const T& Value)>;
/// Setter of an indexed value (the `TUndoMethod`T`Indexed` family).
template <class T>
using TUndoSetterIndexed = std::function<void(std::int32_t Index, const T& Value)>;
/// Setter of a doubly indexed value (the `TUndoMethod`T`Indexed2` family).
template <class T>
using TUndoSetterIndexed2 =
    std::function<void(std::int32_t Index1, std::int32_t Index2, const T& Value)>;
/// Receives a recorded byte buffer: Size bytes at Buffer, valid during the call.
using TUndoMethodBuffer = std::function<void(const void* Buffer, std::int32_t Size)>;
/// Releases what a recorded buffer stands for when it is dropped unrestored.
using TFreeMethod = std::function<void(const void* Buffer, std::int32_t Size)>;
/// Receives a byte stream at position 0, freed after the call.
using TUndoMethodStream = std::function<void(TBytesStream& Stream)>;
/// Receives the recorded temporary file stream at position 0, freed after the
/// call.
using TUndoMethodBlob = std::function<void(THandleStream& Stream)>;
/// Receives the name of the recorded temporary file, deleted after the call.
using TUndoMethodFile = std::function<void(const std::string& TemporalFileName)>;
/// Receives a recorded object; it owns the object from then on.
using TUndoMethodObject = std::function<void(TObject* Value)>;
using TUndoMethodObjectIndexed = std::function<void(std::int32_t Index, TObject* Value)>;
using TUndoMethodObjectIndexed2 =
    std::function<void(std::int32_t Index1, std::int32_t Index2, TObject* Value)>;
/// Receives a recorded interface (the item's own reference goes with the call).
using TUndoMethodUnknown = TUndoSetter<ComPtr<IUnknown>>;
using TUndoMethodUnknownIndexed = TUndoSetterIndexed<ComPtr<IUnknown>>;
using TUndoMethodUnknownIndexed2 = TUndoSetterIndexed2<ComPtr<IUnknown>>;
/// Restores or releases an automation item: its recorded bytes and the
/// client's cookie.
using TUndoComMethod = std::function<void(const TBytes& Buffer, std::int32_t Cookie)>;
/// Tick source of marks in milliseconds; must not go backwards.
using TUndoTickSource = std::function<std::uint64_t()>;

/// Misuse of the undo machinery or a failed restore.
class EUndoException : public Exception {
public:
    using Exception::Exception;
};

/// Keeps and restores the view (scale, position) that belongs to each step.
/// Failures of both methods are swallowed by the manager.
class IUndoViewManager {
public:
    static constexpr TGUID IID{
        0xD5AFCDA9, 0x0152, 0x4106, {0x9F, 0xCF, 0x36, 0x70, 0x41, 0x62, 0xC4, 0x20}};
    virtual ~IUndoViewManager() = default;
    /// Writes the present view state into Stream.
    virtual void SaveViewState(TStream& Stream) = 0;
    /// Puts back a view state that SaveViewState wrote (Stream at position 0).
    virtual void RestoreViewState(TStream& Stream) = 0;
};

/// An object kept by an undo item that holds memory mappings of the
/// process, of which a process has few (65,530 by default): the history
/// keeps no more of them than its limit.
class IUndoMappingUsage {
public:
    virtual ~IUndoMappingUsage() = default;
    /// The mappings the object holds now, at most; 0 or more.
    virtual std::int64_t GetMappingCount() const noexcept = 0;
};

/// An object kept by an undo item that reports its own memory estimate.
class IUndoMemoryUsage {
public:
    static constexpr TGUID IID{
        0x60140004, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    virtual ~IUndoMemoryUsage() = default;
    /// The estimate in the units of the undo memory estimate (about 4 bytes);
    /// may raise, which counts as 0.
    virtual std::int32_t GetMemoryUsage() const = 0;
};

} // namespace ovl
