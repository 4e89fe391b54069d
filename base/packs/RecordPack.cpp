/*
 * Gives the sorted pack base the size, order and copying of raw byte records, and builds bulk
 * adding and comparison on top of its node walk.
 */
#include "base/packs/RecordPack.h"

#include "platform/rtl/Exception.h"

#include <cstring>
#include <memory>

namespace ovl {

TRecordPack::TRecordPack(int ARecordSize, TCompareEvent AOnCompare)
    : TValuePack(false), FRecordSize(ARecordSize), FOnCompare(std::move(AOnCompare))
{
    // Later code casts the size to an unsigned length, where a negative one would become huge.
    if (ARecordSize < 1)
        throw Exception(SRecordPackSizeError);
}

int TRecordPack::CompareValues(const void* A, const void* B) const
{
    if (FOnCompare)
        return FOnCompare(A, B);
    // Bytes are compared from the lowest address, so a little-endian integer 256 (00 01) sorts
    // before 1 (01 00).
    const int C = std::memcmp(A, B, static_cast<std::size_t>(FRecordSize));
    return (C > 0) - (C < 0);
}

void TRecordPack::CopyValue(void* Dest, const void* Source)
{
    std::memcpy(Dest, Source, static_cast<std::size_t>(FRecordSize));
}

void TRecordPack::NodeValue(TPackNode Node, void* Result) const
{
    // For a null node Result keeps its previous bytes.
    if (Node)
        std::memcpy(Result, TCustomPack::NodeValue(Node), static_cast<std::size_t>(FRecordSize));
}

void TRecordPack::AddFrom(const TRecordPack& Pack, bool AllowDuplicates)
{
    if (Pack.FRecordSize != FRecordSize)
        throw Exception(SRecordPackSizeMismatch);
    if (&Pack == this) {
        // Walking the pack while adding to it would never end.
        const std::size_t Size = static_cast<std::size_t>(FRecordSize);
        // Record K is stored at Size * K, so with 8-byte records the third starts at offset 16.
        std::unique_ptr<std::byte[]> Copy(new std::byte[Size * static_cast<std::size_t>(Count())]);
        std::size_t N = 0;
        Enumerate([&](const void* V, TObject*) { std::memcpy(Copy.get() + Size * N++, V, Size); },
                  false);
        for (std::size_t I = 0; I < N; ++I)
            Add(Copy.get() + Size * I, AllowDuplicates);
        return;
    }
    Pack.Enumerate([&](const void* V, TObject*) { Add(V, AllowDuplicates); }, false);
}

bool TRecordPack::Equals(const TRecordPack* Pack) const
{
    if (!Pack || Pack->FRecordSize != FRecordSize || Pack->Count() != Count())
        return false;
    // Equal counts keep B non-null while A is. This pack's order decides, so records that differ
    // in bytes can still match under a compare event.
    for (TPackNode A = FirstNode(), B = Pack->FirstNode(); A;
         A = NextNode(A), B = Pack->NextNode(B))
        if (CompareValues(TCustomPack::NodeValue(A), TCustomPack::NodeValue(B)) != 0)
            return false;
    return true;
}

} // namespace ovl
