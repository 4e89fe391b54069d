#include "triangulation/files/TrnRangeLoader.h"

#include <utility>

namespace ovl {

void TTrnRangeLoader::Hide(TFigure& Figure, TRange& Range)
{
    Figure.SetVisible(false);
    if (!Range.Hidden)
        Range.Hidden = &Figure;
}

void TTrnRangeLoader::StepParsed()
{
    const std::int64_t Parsed = FParsed;
    FProgress.Advance(Parsed - std::exchange(FCounted, Parsed));
}

void TTrnRangeLoader::Completed(const TSection& Section)
{
    if (!Section.Set)
        return;
    Section.Set->TellViewsAdded(Section.Room);
    for (const TRange& Range : Section.Ranges)
        if (Range.Hidden) {
            Section.Set->FigureChanged(Range.Hidden, fctVisible);
            break;
        }
}

void TTrnRangeLoader::Close(const TSection& Section) noexcept
{
    if (Section.Set)
        Section.Set->CloseLoadedRoom(Section.Room);
}

} // namespace ovl
