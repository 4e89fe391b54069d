/*
 * Compares and copies styles through the bytes that their own SaveTo writes, so a derived class
 * gets both by supplying SaveTo and LoadFrom. EqualTo hashes the two byte forms; Assign writes the
 * source to memory and lets the target read it back. Whatever SaveTo leaves out is neither
 * compared nor carried over.
 */
#include "exfonts/topo/CustomTopoStyle.h"

#include "base/DebugError.h"
#include "base/packs/DataHash.h"
#include "base/streams/PropertyStreamBinary.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/ScopeExit.h"

#include <array>
#include <cstdint>
#include <utility>

namespace ovl {

namespace {

// The stored form of a style as finished bytes of the binary format.
void WriteStored(TBytesStream& Bytes, const TCustomTopoStyle& Style)
{
    TPropertyStreamBinary Stream(BorrowStream(Bytes), "");
    Style.SaveTo(Stream, "");
    Stream.CloseAll();
}

std::array<std::uint8_t, 16> StoredDigest(const TCustomTopoStyle& Style)
{
    TBytesStream Bytes;
    WriteStored(Bytes, Style);
    std::array<std::uint8_t, 16> Digest{};
    GetStreamHash(Bytes, Digest.data(), static_cast<int>(Digest.size()));
    return Digest;
}

} // namespace

const TTopoStyleClass TCustomTopoStyle::ClassInfo{"TCustomTopoStyle", nullptr};

bool TTopoStyleClass::InheritsFrom(const TTopoStyleClass* Other) const
{
    // The walk starts at this class itself, so a class counts as its own descendant; a null Other
    // gives false.
    for (const TTopoStyleClass* C = this; C; C = C->Parent)
        if (C == Other)
            return true;
    return false;
}

TCustomTopoStyle::TCustomTopoStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider)
    : TOwnedObject(AEvents), FScaleProvider(AScaleProvider)
{
}

void TCustomTopoStyle::SetDefaultsSilently()
{
    // The capture detaches the events as the guard is built, before SetDefaults runs.
    const TScopeExit restore(
        [this, Events = std::exchange(FOwnerEvents, nullptr)] { FOwnerEvents = Events; });
    SetDefaults();
}

double TCustomTopoStyle::ScaleFactor()
{
    return FScaleProvider ? FScaleProvider->ScaleFactor() : 1.0;
}

bool TCustomTopoStyle::EqualTo(const TCustomTopoStyle& Style) const
{
    return StoredDigest(*this) == StoredDigest(Style);
}

void TCustomTopoStyle::Assign(const TCustomTopoStyle& Source)
{
    // Base to derived and derived to base both pass; two siblings under one parent do not.
    if (!Source.ClassType()->InheritsFrom(ClassType()) &&
        !ClassType()->InheritsFrom(Source.ClassType())) {
        DebugError(SInvalidTopoStyleAssign);
        return;
    }
    TBytesStream Bytes;
    WriteStored(Bytes, Source);
    // Writing moved the position on, and reading must start at the first byte.
    Bytes.SetPosition(0);
    TPropertyStreamBinary Stream(BorrowStream(Bytes), "");
    Stream.OpenRoot();
    LoadFrom(Stream, "");
}

} // namespace ovl
