#pragma once
// The parallel parse of a ".trn" body's large sections.

#include "base/JobCrew.h"
#include "triangulation/files/TrnBodyReader.h"
#include "triangulation/files/TrnProgressGuard.h"
#include "triangulation/kernel/TrnFigureSets.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace ovl {

/// Cuts the large sections of a body (sources, nodes, triangles) into ranges
/// of records as they are passed over, and parses each range as a job of a
/// small crew while the rest of the body is read: elements are made in their
/// slots on several cores at once. Only the elements and their own list
/// entries are touched there; the sets' views and reports follow on the
/// caller's thread at the end (Completed). The body, crew and progress
/// outlive the loader.
class TTrnRangeLoader {
public:
    /// A range of a section's records: its bytes, the records First ..
    /// First + Count - 1 of the section, listed from Listed on, and how many
    /// of its elements were made and listed, in order.
    struct TRange {
        const std::uint8_t* Data = nullptr;
        std::size_t Size = 0;
        int First = 0;
        int Count = 0;
        int Listed = 0;
        int Made = 0;
        /// The first element read hidden; nullptr when none.
        TFigure* Hidden = nullptr;
        /// The bytes, when the body does not lie in memory in one piece.
        std::vector<std::uint8_t> Copy;
        /// The body itself, read on from its position, when the range is
        /// parsed at once on the loading thread (no helpers): then Data is
        /// nullptr.
        TTrnBodyReader* Body = nullptr;
    };
    /// A large section: its set, the room opened there and the ranges
    /// posted.
    struct TSection {
        TTrnFigureList* Set = nullptr;
        int Room = 0;
        int Count = 0;
        std::deque<TRange> Ranges;
    };

    TTrnRangeLoader(TTrnBodyReader& Body, TJobCrew& Crew, TTrnProgressGuard& Progress)
        : FBody(Body), FCrew(Crew), FProgress(Progress)
    {
    }
    TTrnRangeLoader(const TTrnRangeLoader&) = delete;
    TTrnRangeLoader& operator=(const TTrnRangeLoader&) = delete;

    /// Passes over the Count records of Set's section, cutting them into
    /// ranges of PerRange that Parse (void(TRange&)) reads as jobs of the
    /// crew. Size(P, Left) answers the bytes of the record at P as far as
    /// Left bytes tell: more than Left when they do not hold it (the bytes
    /// needed to tell more). A crew without helpers parses each range
    /// straight from the body as it comes: no pass to size the records and
    /// no copy of their bytes.
    template <class TSize, class TParse>
    void Post(TTrnFigureList& Set, int Count, int PerRange, TSection& Section, TSize Size,
              TParse Parse)
    {
        Section.Room = Set.OpenUnfilledRoom(Count);
        Section.Set = &Set;
        Section.Count = Count;
        for (int First = 0; First < Count; First += PerRange) {
            const int N = std::min(PerRange, Count - First);
            TRange& Range = Section.Ranges.emplace_back();
            Range.First = First;
            Range.Count = N;
            Range.Listed = Section.Room + First;
            if (FCrew.Helpers() == 0) {
                Range.Body = &FBody;
            } else if (FBody.InOnePiece()) {
                const std::uint8_t* Data = FBody.Here();
                const auto Left = static_cast<std::size_t>(FBody.Remaining());
                std::size_t Bytes = 0;
                for (int i = 0; i < N; ++i) {
                    const std::size_t Record = Size(Data + Bytes, Left - Bytes);
                    if (Record > Left - Bytes)
                        throw ETrnFileError();
                    Bytes += Record;
                }
                FBody.Advance(Bytes);
                Range.Data = Data;
                Range.Size = Bytes;
            } else {
                FBody.CopyRecords(N, Size, Range.Copy);
                Range.Data = Range.Copy.data();
                Range.Size = Range.Copy.size();
            }
            FCrew.Post([this, &Range, Parse] {
                Parse(Range);
                FParsed += Range.Count;
            });
            StepParsed();
        }
    }

    /// Makes and parses the elements of Range in order and lists them in
    /// Set: Make(i) gives the element of record i of the section, Parse(R,
    /// Element) fills it from the range's bytes. An element that fails goes
    /// before the failure passes.
    template <class TMake, class TParse>
    static void ParseRange(TTrnFigureList& Set, TRange& Range, TMake Make, TParse Parse)
    {
        std::optional<TTrnBodyReader> Own;
        TTrnBodyReader& R = Range.Body ? *Range.Body : Own.emplace(Range.Data, Range.Size);
        for (int i = 0; i < Range.Count; ++i) {
            auto& Element = Make(Range.First + i);
            try {
                Parse(R, Element);
            } catch (...) {
                delete &Element;
                throw;
            }
            Set.PlaceLoaded(Element, Range.Listed + i);
            ++Range.Made;
        }
    }

    /// Hides an element made by a job, which tells no set.
    static void Hide(TFigure& Figure, TRange& Range);
    /// Steps the progress by the records the jobs parsed since.
    void StepParsed();
    /// Tells the set's views of the section's elements and the set of their
    /// being hidden, as a load one by one would have.
    static void Completed(const TSection& Section);
    /// After a failure, with the crew stopped: the room closes over the
    /// entries never filled.
    static void Close(const TSection& Section) noexcept;
    /// After a failure, with the crew stopped: the slots of Run never made
    /// go back to the pools.
    template <class T>
    static void ReleaseUnmade(TTrnFigureList& Set, const TTrnSlotRun<T>& Run,
                              const TSection& Section)
    {
        int Posted = 0;
        for (const TRange& Range : Section.Ranges) {
            Set.ReleaseUnmade(Run, Range.First + Range.Made, Range.Count - Range.Made);
            Posted = Range.First + Range.Count;
        }
        Set.ReleaseUnmade(Run, Posted, Run.Count() - Posted);
    }

private:
    TTrnBodyReader& FBody;
    TJobCrew& FCrew;
    TTrnProgressGuard& FProgress;
    // Records the jobs parsed, and those of them the progress counted.
    std::atomic<std::int64_t> FParsed = 0;
    std::int64_t FCounted = 0;
};

} // namespace ovl
