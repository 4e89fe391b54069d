#include "triangulation/kernel/TrnSegmentQueue.h"

#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnSegments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ovl::test {

namespace {

// Segment records over nodes made on demand, one node per position.
class SegmentQueueTest : public ::testing::Test {
protected:
    struct TSpec {
        std::string Name;
        TPoint A;
        TPoint B;
        bool Cut;
        bool Smooth;
        std::vector<int> Lines; // indices of FLines
    };
    static TSpec Spec(std::string Name, TPoint A, TPoint B, bool Cut = false, bool Smooth = false,
                      std::vector<int> Lines = {})
    {
        return {std::move(Name), A, B, Cut, Smooth, std::move(Lines)};
    }

    SegmentQueueTest()
    {
        for (int i = 0; i < 3; ++i)
            FLines.push_back(static_cast<TTrnBreak*>(FModel.GetBreaks().Add()));
    }

    TTrnSegment* Record(const TSpec& Spec)
    {
        TTrnNode* A = NodeAt(Spec.A);
        TTrnNode* B = NodeAt(Spec.B);
        const bool Ordered = A->FX < B->FX || (A->FX == B->FX && A->FY < B->FY);
        std::vector<TTrnFigure*>& Structs = FStructs.emplace_back();
        for (int Line : Spec.Lines)
            Structs.push_back(FLines[std::size_t(Line)]);
        const std::int64_t Dx = std::int64_t(B->FX) - A->FX;
        const std::int64_t Dy = std::int64_t(B->FY) - A->FY;
        FRecords.push_back({Ordered ? A : B, Ordered ? B : A, Spec.Cut, Spec.Smooth,
                            std::int32_t(Structs.size()), Structs.data(), nullptr,
                            Dx * Dx + Dy * Dy, Ordered ? A : B, Ordered ? B : A});
        FNames[&FRecords.back()] = Spec.Name;
        return &FRecords.back();
    }
    /// The names of the first Most segments taken (all by default).
    std::vector<std::string> Drain(TTrnSegmentQueue& Queue, std::size_t Most = SIZE_MAX)
    {
        std::vector<std::string> Taken;
        while (Taken.size() < Most)
            if (TTrnSegment* S = Queue.TakeFirst())
                Taken.push_back(FNames[S]);
            else
                break;
        return Taken;
    }

private:
    TTrnNode* NodeAt(const TPoint& P)
    {
        auto& Node = FNodes[{P.X, P.Y}];
        if (!Node) {
            Node = std::make_unique<TTrnNode>(nullptr);
            Node->FX = P.X;
            Node->FY = P.Y;
        }
        return Node.get();
    }

    TTriangulation FModel{nullptr};
    std::vector<TTrnBreak*> FLines;
    std::map<std::pair<int, int>, std::unique_ptr<TTrnNode>> FNodes;
    std::deque<std::vector<TTrnFigure*>> FStructs;
    std::deque<TTrnSegment> FRecords;
    std::map<const TTrnSegment*, std::string> FNames;
};

} // namespace

// The shortest first; of equal lengths by the ends' positions, then the
// options and elements; of records equal in all of that the one queued last.
TEST_F(SegmentQueueTest, SegmentsComeShortestFirstThenByPosition)
{
    const std::vector<TSpec> Specs = {
        Spec("long", {0, 0}, {10, 0}),
        Spec("short", {0, 0}, {0, 1}),
        Spec("left", {2, 0}, {2, 3}),
        Spec("right", {5, 0}, {5, 3}),
        Spec("second further right", {1, 5}, {4, 5}),
        Spec("second further left", {1, 5}, {1, 8}),
        Spec("lower", {7, -3}, {7, 0}),
        Spec("higher", {7, 0}, {7, 3}),
        Spec("first lower", {9, 10}, {12, 13}),
        Spec("first higher", {9, 16}, {12, 13}),
        Spec("soft", {20, 0}, {20, 2}),
        Spec("cut", {20, 0}, {20, 2}, true),
        Spec("smooth", {20, 0}, {20, 2}, false, true),
        Spec("line 0", {30, 0}, {30, 2}, false, false, {0}),
        Spec("line 2", {30, 0}, {30, 2}, false, false, {2}),
        Spec("lines 0 1", {30, 0}, {30, 2}, false, false, {0, 1}),
        Spec("same, queued first", {40, 0}, {40, 2}, false, false, {1}),
        Spec("same, queued last", {40, 0}, {40, 2}, false, false, {1}),
    };
    TTrnSegmentQueue Queue;
    for (const TSpec& S : Specs)
        Queue.Add(Record(S));
    EXPECT_EQ(Queue.Count(), int(Specs.size()));
    const std::vector<std::string> Expected = {
        "short",
        // Length 4: the furthest right first; on the same ends the longer
        // element list, then the later element.
        "same, queued last", "same, queued first", "lines 0 1", "line 2", "line 0", "cut", "smooth",
        "soft",
        // Length 9.
        "higher", "lower", "right", "left", "second further right", "second further left",
        // Length 18: the same but for the first end's height.
        "first higher", "first lower",
        // Length 100.
        "long"};
    EXPECT_EQ(Drain(Queue), Expected);
    EXPECT_TRUE(Queue.IsEmpty());
    EXPECT_EQ(Queue.TakeFirst(), nullptr);
}

// Segments queued while the queue drains (the pieces a crossing cuts off)
// take their places among those queued before.
TEST_F(SegmentQueueTest, SegmentsQueuedWhileDrainingTakeTheirPlaces)
{
    TTrnSegmentQueue Queue;
    for (const TSpec& S : {Spec("2", {0, 0}, {0, 2}), Spec("3", {0, 0}, {0, 3}),
                           Spec("5, queued first", {0, 0}, {0, 5}), Spec("7", {0, 0}, {0, 7})})
        Queue.Add(Record(S));
    ASSERT_EQ(Drain(Queue, 1), std::vector<std::string>{"2"});
    for (const TSpec& S : {Spec("6", {0, 0}, {0, 6}), Spec("1", {0, 0}, {0, 1}),
                           Spec("5, queued last", {0, 0}, {0, 5})})
        Queue.Add(Record(S));
    EXPECT_EQ(Queue.Count(), 6);
    ASSERT_EQ(Drain(Queue, 2), (std::vector<std::string>{"1", "3"}));
    Queue.Add(Record(Spec("4", {0, 0}, {0, 4})));
    const std::vector<std::string> Expected = {"4", "5, queued last", "5, queued first", "6", "7"};
    EXPECT_EQ(Drain(Queue), Expected);
}

// Moving a queue keeps one of each set of equal records, the one queued
// first, and the records queued after the move come first among equals.
TEST_F(SegmentQueueTest, DistinctRecordsKeepTheFirstQueued)
{
    TTrnSegmentQueue From;
    for (const TSpec& S :
         {Spec("a first", {0, 0}, {0, 2}, false, false, {0}), Spec("b", {0, 0}, {0, 3}),
          Spec("a second", {0, 0}, {0, 2}, false, false, {0}),
          Spec("a other line", {0, 0}, {0, 2}, false, false, {1})})
        From.Add(Record(S));
    TTrnSegmentQueue Queue;
    Queue.AddDistinct(From);
    EXPECT_EQ(From.Count(), 4);
    Queue.Add(Record(Spec("a later", {0, 0}, {0, 2}, false, false, {0})));
    const std::vector<std::string> Expected = {"a other line", "a later", "a first", "b"};
    EXPECT_EQ(Drain(Queue), Expected);
}

} // namespace ovl::test
