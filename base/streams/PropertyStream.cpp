/*
 * Implements the parts of a property stream that do not depend on its storage format. Rectangles
 * and parallelograms are packed into fixed-layout blocks that pass through WriteBinary and
 * ReadBinary, while WriteDouble decides whether a value differs enough from its default to reach
 * the format's WriteDoubleDirect. Enumeration by index rests on the format's Count and GetItem.
 */
#include "base/streams/PropertyStream.h"

#include "base/streams/PropertyStreamValues.h"
#include "records/RectRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace ovl {

namespace {

constexpr const char* SGenericStreamType = "PropertyStream";

/// Reads a fixed-size record stored as a block; false leaves it untouched.
template <class T> bool ReadBlock(TPropertyStream& S, const std::string& Name, T& Value)
{
    // Read into a local first, so that a failed read cannot leave Value half filled.
    T Read{};
    if (!S.ReadBinary(Name, &Read, sizeof(T)))
        return false;
    Value = Read;
    return true;
}

// The field order of this and the next three structs is the stored layout; changing it would
// misread blocks already written.
struct TRectBlock {
    std::int32_t Left, Top, Right, Bottom;
};
struct TModelRectBlock {
    double Xmin, Ymax, Xmax, Ymin;
};
struct TParallelogramBlock {
    std::int32_t V[6];
};
struct TModelParallelogramBlock {
    double V[6];
};

} // namespace

// 1000 stored bytes scale to 64000 and are raised to 64 MiB; 2 MiB give 128 MiB; 40 MiB would give
// 2.5 GiB and are cut to 2147483647.
std::int64_t InMemoryInflateLimit(std::size_t Stored)
{
    // Compared before multiplying, so the product stays below 2^37 and cannot overflow.
    const std::int64_t Scaled = Stored > std::size_t(std::numeric_limits<int>::max())
                                    ? std::numeric_limits<int>::max()
                                    : static_cast<std::int64_t>(Stored) * MaxInMemoryRatio;
    return std::min<std::int64_t>(std::numeric_limits<int>::max(),
                                  std::max(MinInMemoryBlock, Scaled));
}

TPropertyStream::TEnumerator::~TEnumerator() = default;

TPropertyStream::TPropertyStream(std::string AStreamType) : FStreamType(std::move(AStreamType)) {}

TPropertyStream::~TPropertyStream() = default;

std::string TPropertyStream::ValidStreamType() const
{
    return FStreamType.empty() ? std::string(SGenericStreamType) : FStreamType;
}

void TPropertyStream::CloseAll()
{
    while (Close()) {
    }
}

void TPropertyStream::WriteDouble(const std::string& Name, double Value, double DefaultValue)
{
    const bool ValueNaN = std::isnan(Value);
    const bool DefaultNaN = std::isnan(DefaultValue);
    if (ValueNaN && DefaultNaN)
        return;
    if (ValueNaN != DefaultNaN) {
        WriteDoubleDirect(Name, Value);
        return;
    }
    // Also catches equal infinities, whose difference below would be NaN and so count as a change.
    if (Value == DefaultValue)
        return;
    // Relative for large values, absolute near zero: against a default of 1000000 a difference up
    // to 1e-6 is dropped, against 0 one up to 1e-12.
    const double Tolerance =
        std::max(std::min(std::fabs(Value), std::fabs(DefaultValue)) * 1e-12, 1e-12);
    if (!(std::fabs(Value - DefaultValue) <= Tolerance))
        WriteDoubleDirect(Name, Value);
}

void TPropertyStream::WriteRect(const std::string& Name, const TRect& Value)
{
    const TRectBlock Block{Value.Left, Value.Top, Value.Right, Value.Bottom};
    WriteBinary(Name, &Block, sizeof(Block));
}

TRect TPropertyStream::ReadRect(const std::string& Name)
{
    // The result of ReadBlock can be ignored because the block starts zeroed and stays so on
    // failure.
    TRectBlock Block{};
    ReadBlock(*this, Name, Block);
    return {Block.Left, Block.Top, Block.Right, Block.Bottom};
}

void TPropertyStream::WriteModelRect(const std::string& Name, const TModelRect& Value)
{
    const TModelRectBlock Block{Value.Xmin, Value.Ymax, Value.Xmax, Value.Ymin};
    WriteBinary(Name, &Block, sizeof(Block));
}

TModelRect TPropertyStream::ReadModelRect(const std::string& Name)
{
    TModelRectBlock Block{};
    ReadBlock(*this, Name, Block);
    return {Block.Xmin, Block.Ymax, Block.Xmax, Block.Ymin};
}

void TPropertyStream::WriteParallelogram(const std::string& Name, const TParallelogram& Value)
{
    TParallelogramBlock Block{};
    for (int I = 0; I < 3; ++I) {
        Block.V[2 * I] = Value.Corners[I].X;
        Block.V[2 * I + 1] = Value.Corners[I].Y;
    }
    WriteBinary(Name, &Block, sizeof(Block));
}

TParallelogram TPropertyStream::ReadParallelogram(const std::string& Name)
{
    TParallelogramBlock Block{};
    ReadBlock(*this, Name, Block);
    TParallelogram Result;
    for (int I = 0; I < 3; ++I)
        Result.Corners[I] = {Block.V[2 * I], Block.V[2 * I + 1]};
    return Result;
}

void TPropertyStream::WriteModelParallelogram(const std::string& Name,
                                              const TModelParallelogram& Value)
{
    TModelParallelogramBlock Block{};
    for (int I = 0; I < 3; ++I) {
        Block.V[2 * I] = Value.Corners[I].X;
        Block.V[2 * I + 1] = Value.Corners[I].Y;
    }
    WriteBinary(Name, &Block, sizeof(Block));
}

TModelParallelogram TPropertyStream::ReadModelParallelogram(const std::string& Name)
{
    TModelParallelogramBlock Block{};
    ReadBlock(*this, Name, Block);
    TModelParallelogram Result;
    for (int I = 0; I < 3; ++I)
        Result.Corners[I] = {Block.V[2 * I], Block.V[2 * I + 1]};
    return Result;
}

TDirectAccessPropertyStream::TEnumerator::TEnumerator(TDirectAccessPropertyStream& AStream)
    : TPropertyStream::TEnumerator(AStream)
{
}

bool TDirectAccessPropertyStream::TEnumerator::MoveNext()
{
    auto& Stream = static_cast<TDirectAccessPropertyStream&>(*FStream);
    // FIndex starts at -1, so an empty directory (-1 >= -1) ends at once and three items give
    // indexes 0 to 2.
    if (FIndex >= Stream.Count() - 1)
        return false;
    ++FIndex;
    // Reset because GetItem's answer is not checked: the previous item's name and type must not
    // pass for this one's.
    FCurrent.clear();
    FCurrentType = pitUnknown;
    Stream.GetItem(FIndex, FCurrentType, FCurrent);
    return true;
}

std::unique_ptr<TPropertyStream::TEnumerator> TDirectAccessPropertyStream::GetEnumerator()
{
    return std::make_unique<TEnumerator>(*this);
}

// Sizes are of the packed fields without padding: pitIdXY is 4 + 2 * 8 = 20, where an aligned
// struct could take 24. Kinds of variable length and unknown codes give -1, which callers must
// test before using it as a length.
int FixedValueSize(std::uint8_t Type)
{
    switch (Type) {
    case pitInteger:
        return 4;
    case pitDouble:
    case pitDate:
    case pitInt64:
    case pitXYint:
        return 8;
    case pitBoolean:
        return 1;
    case pitGUID:
    case pitXY:
        return 16;
    case pitXYZ:
        return 24;
    case pitXYZM:
        return 32;
    case pitIdXY:
        return 20;
    case pitIdXYZ:
        return 28;
    case pitIdXYZM:
        return 36;
    default:
        return -1;
    }
}

} // namespace ovl
