/*
 * Turns triangle tags into polygons. A flood fill gathers a connected region, marking its
 * triangles -1, and records a directed segment for each edge where the region ends; the segments
 * are then chained into closed node loops and converted to model units. Tags are the shared state
 * throughout: a positive tag asks for extraction, 0 means not wanted or already done, and -1 means
 * being collected. Entry points therefore set or normalise tags before the fill starts, and
 * callers must expect their own tags to be overwritten.
 */
#include "triangulation/analyses/TrnOutlines.h"

#include "base/Progress.h"
#include "platform/rtl/Exception.h"
#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnModel.h"

#include <type_traits>
#include <unordered_map>
#include <utility>

namespace ovl {

namespace {

/// The contours of a region: per part the nodes in order.
using TNodeContours = std::vector<std::vector<TTrnNode*>>;

/// Chains the recorded segments into closed contours. Each chain starts at
/// the latest segment left and goes on with the earliest recorded segment
/// that leaves the node it reached.
TNodeContours ChainSegments(const std::vector<TRib>& Segments)
{
    const int Count = static_cast<int>(Segments.size());
    // Segments leaving each node, in recording order: a head per node and a
    // link to the next segment of the same start.
    std::unordered_map<const TTrnNode*, int> Head;
    Head.reserve(Segments.size());
    std::vector<int> NextSameStart(Segments.size(), -1);
    // Walking backwards makes the smallest index end up as the head, so each node's list runs in
    // ascending recording order. For segments 0 and 3 leaving one node, 3 is inserted first, then
    // 0 replaces it and links to 3.
    for (int k = Count - 1; k >= 0; --k) {
        auto [It, Inserted] = Head.try_emplace(Segments[k].Node1, k);
        if (!Inserted) {
            NextSameStart[k] = It->second;
            It->second = k;
        }
    }
    std::vector<char> Used(Segments.size(), 0);
    auto TakeFrom = [&](const TTrnNode* Node) {
        auto It = Head.find(Node);
        if (It == Head.end())
            return -1;
        int k = It->second;
        while (k >= 0 && Used[k])
            k = NextSameStart[k];
        // The head moves past used segments, so they are not scanned again on the next visit. When
        // the node has none left, -1 is stored, and later calls skip the loop and return -1.
        It->second = k;
        return k;
    };

    TNodeContours Contours;
    for (int Last = Count - 1; Last >= 0; --Last) {
        if (Used[Last])
            continue;
        Used[Last] = 1;
        const TTrnNode* Start = Segments[Last].Node1;
        std::vector<TTrnNode*>& Contour = Contours.emplace_back();
        Contour.push_back(Segments[Last].Node1);
        int Current = Last;
        // The walk ends when the reached node has no unused segment, not on first return to the
        // start, so one contour may pass a node more than once. For segments A-B, B-C, C-A it
        // starts at C-A and collects C, A, B; the closing C is not repeated because just the start
        // nodes are added.
        while (true) {
            const int Next = TakeFrom(Segments[Current].Node2);
            if (Next < 0)
                break;
            Used[Next] = 1;
            Contour.push_back(Segments[Next].Node1);
            Current = Next;
        }
        // Where every node has as many segments entering as leaving, a walk can get stuck only at
        // its start. Ending elsewhere means the segments do not balance.
        if (Segments[Current].Node2 != Start)
            throw Exception(STrnOutlineInternalError);
    }
    return Contours;
}

/// A new polygon of the contours in model units: TShapePolygonMZ with the
/// nodes' heights when WithZ, else TShapePolygon.
std::unique_ptr<TShapeMultipart> ContoursToPolygon(const TTriangulation& Trn,
                                                   const TNodeContours& Contours, bool WithZ)
{
    TModelPointDynMatrix Points(Contours.size());
    // Stays empty without heights; otherwise it must match Points part for part and point for
    // point.
    TDoubleDynMatrix Zs(WithZ ? Contours.size() : 0);
    for (std::size_t p = 0; p < Contours.size(); ++p) {
        Points[p].reserve(Contours[p].size());
        for (const TTrnNode* N : Contours[p])
            Points[p].push_back({Trn.IntToModelX(N->FX), Trn.IntToModelY(N->FY)});
        if (WithZ) {
            Zs[p].reserve(Contours[p].size());
            for (const TTrnNode* N : Contours[p])
                Zs[p].push_back(Trn.IntToModelZ(N->FZ));
        }
    }
    if (WithZ)
        return TShapeMultipart::CreateNewZ<TShapePolygonMZ>(Points, Zs);
    return TShapeMultipart::CreateNew<TShapePolygon>(Points);
}

/// A new polygon of class T holding every part of Polygons (heights only
/// where T and the source carry them).
template <class T> std::unique_ptr<T> JoinParts(const TOutlinePolygonList& Polygons)
{
    TModelPointDynMatrix Points;
    TDoubleDynMatrix Zs;
    for (const auto& Polygon : Polygons)
        for (int p = 0; p < Polygon->PartNumber(); ++p) {
            Points.push_back(Polygon->GetPartPoints(p));
            if constexpr (std::is_same_v<T, TShapePolygonMZ>) {
                // Heights begin at 0, so a part whose source has none still gets an array as long
                // as its points.
                TDoubleDynArray& PartZs = Zs.emplace_back(Points.back().size(), 0.0);
                if (Polygon->HasZ())
                    for (int i = 0; i < static_cast<int>(PartZs.size()); ++i)
                        PartZs[i] = Polygon->GetZ(p, i);
            }
        }
    if (Points.empty())
        return TShapeMultipart::CreateEmpty<T>(0);
    if constexpr (std::is_same_v<T, TShapePolygonMZ>)
        return TShapeMultipart::CreateNewZ<T>(Points, Zs);
    else
        return TShapeMultipart::CreateNew<T>(Points);
}

/// A triangle that may enter an extracted outline.
bool Extractable(TTrnTriangle& T)
{
    return !T.DeletedFlag() && TTrnMesh::IsVisibleSurfaceTriangle(T);
}

/// Labels the connected groups of positively tagged triangles 1, 2, ... in
/// set order; every other triangle gets 0.
void LabelConnectedGroups(TTriangulation& Trn)
{
    const int Count = Trn.TriangleCount();
    // A negative tag the caller left is not a wish: only positive ones are.
    for (int i = 0; i < Count; ++i) {
        // Here -1 means wanted but not yet labelled. Marking first keeps the caller's positive
        // tags from being confused with the new labels.
        TTrnTriangle* T = Trn.TriangleAt(i);
        T->SetTag(T->Tag() > 0 ? -1 : 0);
    }
    std::vector<TTrnTriangle*> Stack;
    int Label = 0;
    for (int i = 0; i < Count; ++i) {
        TTrnTriangle* First = Trn.TriangleAt(i);
        if (First->Tag() != -1)
            continue;
        ++Label;
        First->SetTag(Label);
        Stack.push_back(First);
        while (!Stack.empty()) {
            TTrnTriangle* T = Stack.back();
            Stack.pop_back();
            for (TTrnTriangle* N : T->T)
                if (N && N->Tag() < 0) {
                    N->SetTag(Label);
                    Stack.push_back(N);
                }
        }
    }
}

} // namespace

// Start's tag must not be -1: that is the mark for collected triangles, and the fill would keep
// pushing the same ones. Other triangles must not carry negative tags either, since they would be
// taken for members of this region.
std::unique_ptr<TShapeMultipart> ExtractRegionAt(TTriangulation& Trn, TTrnTriangle& Start,
                                                 bool WithZ, bool StopAtRibs,
                                                 std::vector<TTrnTriangle*>* Triangles, int* Tag)
{
    const std::int32_t R = Start.Tag();
    if (Tag)
        *Tag = R;
    std::vector<TTrnTriangle*> Own;
    std::vector<TTrnTriangle*>& Region = Triangles ? *Triangles : Own;
    // Earlier contents are dropped, which lets a caller pass the same vector for region after
    // region.
    Region.clear();
    std::vector<TRib> Segments;
    std::vector<TTrnTriangle*> Stack{&Start};
    Start.SetTag(-1);
    bool Open = false;
    while (!Stack.empty()) {
        TTrnTriangle* t = Stack.back();
        Stack.pop_back();
        Region.push_back(t);
        for (int i = 0; i < 3; ++i) {
            TTrnTriangle* N = t->T[i];
            // A rib blocks the fill even between triangles of equal tag. If both sides are reached
            // by another way, each records the edge, in its own direction.
            const bool Hard = StopAtRibs && t->R[i] != nullptr;
            // An outer edge without a rib leaves the cell unclosed. The fill still runs to its
            // end, and the result is discarded afterwards.
            if (StopAtRibs && !N && !t->R[i])
                Open = true;
            if (N && N->Tag() == R && !Hard) {
                // Marked when pushed, not when popped, so a triangle with several neighbours in
                // the region enters the stack once.
                N->SetTag(-1);
                Stack.push_back(N);
            } else if (!N || N->Tag() >= 0 || Hard) {
                // Recorded towards no neighbour, another tag, a finished region (tag 0) or across
                // a rib. A neighbour at -1 without a rib between is inside the region, so that
                // edge is left out.
                Segments.push_back({t->P[NextCorner(i)], t->P[PrevCorner(i)]});
            }
        }
    }
    // The region's triangles keep -1 on this exit, so tags have to be set afresh before another
    // extraction.
    if (Open)
        return nullptr;
    // Done before chaining, so the tags are already cleared if an open contour throws.
    for (TTrnTriangle* t : Region)
        t->SetTag(0);
    return ContoursToPolygon(Trn, ChainSegments(Segments), WithZ);
}

void ExtractRegionPolygons(TTriangulation& Trn, TOutlinePolygonList& DestPolygonList, bool ByTags,
                           bool WithZ, std::vector<int>* DestPolygonTags)
{
    const int Count = Trn.TriangleCount();
    const TScopedProgress Progress(Count, STrnGeneratingPolygons, DefaultProgressSteps,
                                   Trn.UseProgress());
    // Must come before the labelling, or hidden and deleted triangles could link groups that are
    // otherwise separate.
    for (int i = 0; i < Count; ++i) {
        TTrnTriangle* T = Trn.TriangleAt(i);
        if (!Extractable(*T))
            T->SetTag(0);
    }
    if (!ByTags)
        LabelConnectedGroups(Trn);
    // Labelling leaves no negative tags, but tags supplied by the caller may include some. Left in
    // place, they would pass for collected neighbours, and border segments would be missing.
    for (int i = 0; i < Count; ++i) {
        TTrnTriangle* T = Trn.TriangleAt(i);
        if (T->Tag() < 0)
            T->SetTag(0);
    }
    std::vector<TTrnTriangle*> Work;
    // Each extraction resets its region to 0, so the scan meets every region once, at its first
    // triangle. Two separate patches tagged 5 give two polygons, both reported with tag 5.
    for (int i = 0; i < Count; ++i) {
        Progress.SetPosition(i);
        TTrnTriangle* T = Trn.TriangleAt(i);
        if (T->Tag() <= 0)
            continue;
        int Tag = 0;
        DestPolygonList.push_back(ExtractRegionAt(Trn, *T, WithZ, false, &Work, &Tag));
        if (DestPolygonTags)
            DestPolygonTags->push_back(Tag);
    }
}

// Polygons and tags are appended; what the lists already hold stays.
void ExtractTriangles(TTriangulation& Trn, TOutlinePolygonList* DestPolygonList,
                      std::vector<int>* DestPolygonTags, bool MakePolyPolygons, bool WithZ)
{
    if (!DestPolygonList)
        return;
    if (!MakePolyPolygons) {
        ExtractRegionPolygons(Trn, *DestPolygonList, true, WithZ, DestPolygonTags);
        return;
    }
    TOutlinePolygonList Regions;
    std::vector<int> Tags;
    ExtractRegionPolygons(Trn, Regions, true, WithZ, &Tags);
    // The groups in the order of their tags' first regions.
    std::vector<int> GroupTags;
    std::vector<TOutlinePolygonList> Groups;
    // Region tags 4, 7, 4 give the groups 4 (regions 0 and 2) and 7 (region 1). The search is
    // linear in the number of distinct tags.
    for (std::size_t r = 0; r < Regions.size(); ++r) {
        std::size_t g = 0;
        while (g < GroupTags.size() && GroupTags[g] != Tags[r])
            ++g;
        if (g == GroupTags.size()) {
            GroupTags.push_back(Tags[r]);
            Groups.emplace_back();
        }
        Groups[g].push_back(std::move(Regions[r]));
    }
    for (std::size_t g = 0; g < Groups.size(); ++g) {
        // A lone region keeps its own type, heights included; joining several yields a plain
        // polygon, even with WithZ.
        if (Groups[g].size() == 1)
            DestPolygonList->push_back(std::move(Groups[g].front()));
        else
            DestPolygonList->push_back(JoinParts<TShapePolygon>(Groups[g]));
        if (DestPolygonTags)
            DestPolygonTags->push_back(GroupTags[g]);
    }
}

void ExtractPolygons(TTriangulation& Trn, TOutlinePolygonList& DestPolygonList, bool WithZ)
{
    ExtractRegionPolygons(Trn, DestPolygonList, false, WithZ, nullptr);
}

std::unique_ptr<TShapeMultipart> ExtractPolygon(TTriangulation& Trn, bool WithZ)
{
    TOutlinePolygonList Polygons;
    ExtractPolygons(Trn, Polygons, WithZ);
    if (Polygons.empty())
        return nullptr;
    if (Polygons.size() == 1)
        return std::move(Polygons.front());
    return JoinParts<TShapePolygon>(Polygons);
}

namespace {

/// Tag 1 on the triangles a border takes, 0 on the others.
void TagBorderTriangles(TTriangulation& Trn, bool VisibleOnly)
{
    for (int i = 0; i < Trn.TriangleCount(); ++i) {
        TTrnTriangle* T = Trn.TriangleAt(i);
        // The condition becomes tag 1 or 0. Since all chosen triangles share one tag, extraction
        // by tags splits them by connection alone.
        T->SetTag(!T->DeletedFlag() && (!VisibleOnly || TTrnMesh::IsVisibleSurfaceTriangle(*T)));
    }
}

} // namespace

// Overwrites the tags of all triangles, so a selection held in them is lost. Separate regions come
// back as parts of one polygon.
std::unique_ptr<TShapePolygon> ExtractBorder(TTriangulation& Trn, bool VisibleOnly)
{
    TagBorderTriangles(Trn, VisibleOnly);
    TOutlinePolygonList Regions;
    ExtractTriangles(Trn, &Regions, nullptr, false, false);
    return JoinParts<TShapePolygon>(Regions);
}

std::unique_ptr<TShapePolygonMZ> ExtractBorderZ(TTriangulation& Trn, bool VisibleOnly)
{
    TagBorderTriangles(Trn, VisibleOnly);
    TOutlinePolygonList Regions;
    ExtractTriangles(Trn, &Regions, nullptr, false, true);
    return JoinParts<TShapePolygonMZ>(Regions);
}

std::unique_ptr<TShapeMultipart> ExtractPolygonFrom(TTriangulation& Trn, TTrnTriangle* T,
                                                    bool WithZ)
{
    if (!T || T->DeletedFlag())
        return nullptr;
    // One common tag for all triangles not deleted leaves ribs, deleted triangles and the model's
    // outline as the limits of the fill. It also clears any -1 left by an earlier call that found
    // an open cell.
    for (int i = 0; i < Trn.TriangleCount(); ++i) {
        TTrnTriangle* Each = Trn.TriangleAt(i);
        Each->SetTag(Each->DeletedFlag() ? 0 : 1);
    }
    return ExtractRegionAt(Trn, *T, WithZ, true, nullptr);
}

std::unique_ptr<TShapeMultipart> ExtractPolygonFrom(TTriangulation& Trn, const TModelPoint& Pos,
                                                    bool WithZ)
{
    return ExtractPolygonFrom(Trn, Trn.GetTriangleAtPoint(Pos), WithZ);
}

} // namespace ovl
