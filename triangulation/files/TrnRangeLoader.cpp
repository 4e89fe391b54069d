/*
 * Steps the progress and finishes a section on the loading thread, from what the jobs noted in
 * their ranges: the elements made and the first one hidden.
 */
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
    // Read once, as jobs go on adding: records parsed after this wait for the next call.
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
    if (!Section.Set)
        return;
    // The room was opened unwritten: what no range placed is marked first.
    int Posted = Section.Room;
    for (const TRange& Range : Section.Ranges) {
        // With Room 10, Count 100 and one range of 40 that made 25, entries 35 to 49 go here and
        // 50 to 109 after the loop.
        Section.Set->ForgetUnplaced(Range.Listed + Range.Made, Range.Listed + Range.Count);
        Posted = Range.Listed + Range.Count;
    }
    Section.Set->ForgetUnplaced(Posted, Section.Room + Section.Count);
    Section.Set->CloseLoadedRoom(Section.Room);
}

} // namespace ovl
