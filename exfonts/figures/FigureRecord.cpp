/*
 * Moves a figure record's bytes to or from a stream in one call and resets the positions for the
 * next use.
 */
#include "exfonts/figures/FigureRecord.h"

#include "platform/io/Stream.h"

#include <stdexcept>

namespace ovl {

void TFigureRecord::Overrun()
{
    throw std::logic_error("figure record: a field beyond the record's bytes");
}

void TFigureRecord::WriteTo(TStream& S)
{
    S.WriteBuffer(FBytes.data(), static_cast<std::int64_t>(FLength));
    FLength = 0;
    FTaken = 0;
}

void TFigureRecord::ReadFrom(TStream& S, std::size_t Count)
{
    // Checked first, as the read would otherwise run past the end of FBytes.
    if (Count > Capacity)
        Overrun();
    S.ReadBuffer(FBytes.data(), static_cast<std::int64_t>(Count));
    FLength = Count;
    FTaken = 0;
}

} // namespace ovl
