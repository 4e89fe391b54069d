#pragma once
// What the stored forms of the topographic styles share: items written into
// or read from an optional directory of a property stream, closed again also
// when an item fails, the sign sizes of the stored forms kept within their
// limits, and the four sign colours of the compact forms.

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "exfonts/fonts/ExDrawParams.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ovl {

/// Smallest and largest size of a sign, in percent.
inline constexpr float MinTopoSignScale = 1;
inline constexpr float MaxTopoSignScale = 10000;

/// Value forced into the sign sizes.
inline float ForceTopoSignScale(float Value)
{
    return std::min(std::max(Value, MinTopoSignScale), MaxTopoSignScale);
}

/// A stored size as a style keeps it: within the limits, 100 for NaN.
inline float StoredTopoSignScale(double Value)
{
    return std::isnan(Value) ? 100.0F
                             : ForceTopoSignScale(static_cast<float>(std::clamp(Value, -1e9, 1e9)));
}

/// The four colours of a sign as four int32 in the compact forms.
inline void WriteStreamColors(TStream& Stream, const TColor4Array& Colors)
{
    for (const TColor C : Colors)
        WriteStreamInteger(Stream, C);
}

/// Reads what WriteStreamColors wrote; a short stream raises EReadError.
inline TColor4Array ReadStreamColors(TStream& Stream)
{
    TColor4Array Colors{};
    for (TColor& C : Colors)
        C = ReadStreamInteger(Stream);
    return Colors;
}

/// Runs Items in directory DirName of Stream (made first when Create,
/// else opened) or, for an empty DirName, in the current directory; the
/// directory is closed afterwards, also when Items raises. False, without
/// running Items, when the directory to open is not there.
template <class TItems>
bool InStreamDirectory(TPropertyStream& Stream, const std::string& DirName, bool Create,
                       TItems&& Items)
{
    if (DirName.empty()) {
        Items();
        return true;
    }
    if (Create)
        Stream.CreateDir(DirName);
    else if (!Stream.OpenDir(DirName))
        return false;
    // Closing a written directory writes its table: that failure is the
    // caller's too, unless Items has already failed.
    const TScopeExit leave([&Stream] { Stream.Close(); });
    Items();
    return true;
}

} // namespace ovl
