/*
 * Checks how a geometry collector breaks shapes into primitives, and how an analyser judges what
 * it was fed against a polygon. A recording subclass turns each primitive it receives into one
 * line of text, so a table of short calls can be compared with the exact lines expected. The
 * analyser tests feed shapes to a new analyser, then ask whether they lie inside a square or touch
 * it. The last test feeds the primitives the analyser refuses, expects an exception from each, and
 * then checks that no contact is reported.
 */
#include "figures/GeometryCollector.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

// Writes every primitive it receives as one line of text; counts the calls
// that did not carry the expected user data.
class TRecordingCollector : public TGeometryCollector {
public:
    // AUserData is kept only to be compared by address and is never dereferenced, so any unique
    // pointer will do.
    explicit TRecordingCollector(void* AUserData) : FUserData(AUserData) {}

    // Lines keep the order of arrival, so comparing the whole vector checks the order and the
    // number of primitives as well as their contents.
    std::vector<std::string> Lines;
    // Counted rather than asserted on the spot: the primitive is still recorded, and a test checks
    // this separately from the lines.
    int ForeignUserData = 0;

    void AddPoint(const TModelPoint& Point, const std::string& Description, void* UserData) override
    {
        Line(UserData) << "Point(" << Point << ") \"" << Description << '"';
    }
    void AddPoints(const TModelPointDynArray& Points, const std::string& Description,
                   void* UserData) override
    {
        // Only the number of points is written, so a test on this line can't tell apart two arrays
        // of equal length.
        Line(UserData) << "Points(" << Points.size() << ") \"" << Description << '"';
    }
    void AddPoints(const TModelPointDynMatrix& Points, const std::string& Description,
                   void* UserData) override
    {
        // The word differs from the flat array's "Points", which shows in the text which of the
        // two overloads was reached.
        Line(UserData) << "Parts(" << Points.size() << ") \"" << Description << '"';
    }
    void AddSegment(const TModelPoint& A, const TModelPoint& B, const std::string& Description,
                    const std::string& BeginningDescription, const std::string& EndingDescription,
                    TSnapOptions Options, void* UserData) override
    {
        Line(UserData) << "Segment(" << A << ", " << B << ")"
                       << Texts(Description, BeginningDescription, EndingDescription, Options);
    }
    void AddCircle(const TModelPoint& Center, double Radius, const std::string& Description,
                   TSnapOptions Options, void* UserData) override
    {
        Line(UserData) << "Circle(" << Center << ", " << Radius << ") \"" << Description << "\" "
                       << int(Options);
    }
    void AddArc(const TModelPoint& Center, double Radius, double StartAngle, double EndAngle,
                const std::string& Description, const std::string& BeginningDescription,
                const std::string& EndingDescription, TSnapOptions Options, void* UserData) override
    {
        Line(UserData) << "Arc(" << Center << ", " << Radius << ", " << StartAngle << ", "
                       << EndAngle << ")"
                       << Texts(Description, BeginningDescription, EndingDescription, Options);
    }
    // The ellipse itself goes unrecorded; the line shows only that the call came, with its text
    // and options. The elliptic arc, quintic and clothoid overrides below leave out their geometry
    // in the same way.
    void AddEllipse(const TModelEllipse&, const std::string& Description, TSnapOptions Options,
                    void* UserData) override
    {
        Line(UserData) << "Ellipse \"" << Description << "\" " << int(Options);
    }
    void AddEllipseArc(const TModelEllipseArc&, const std::string& Description,
                       const std::string& BeginningDescription,
                       const std::string& EndingDescription, TSnapOptions Options,
                       void* UserData) override
    {
        Line(UserData) << "EllipseArc"
                       << Texts(Description, BeginningDescription, EndingDescription, Options);
    }
    void AddBezier3(const TModelBezier3Segment& Bezier3, const std::string& Description,
                    const std::string& BeginningDescription, const std::string& EndingDescription,
                    TSnapOptions Options, void* UserData) override
    {
        Line(UserData) << "Bezier3(" << Bezier3.P[0] << ", " << Bezier3.P[1] << ", " << Bezier3.P[2]
                       << ", " << Bezier3.P[3] << ")"
                       << Texts(Description, BeginningDescription, EndingDescription, Options);
    }
    void AddBezier5(const TModelBezier5Segment&, const std::string& Description,
                    const std::string& BeginningDescription, const std::string& EndingDescription,
                    TSnapOptions Options, void* UserData) override
    {
        Line(UserData) << "Bezier5"
                       << Texts(Description, BeginningDescription, EndingDescription, Options);
    }
    void AddClothoid(const TClothoidFull&, const std::string& Description,
                     const std::string& BeginningDescription, const std::string& EndingDescription,
                     TSnapOptions Options, void* UserData) override
    {
        Line(UserData) << "Clothoid"
                       << Texts(Description, BeginningDescription, EndingDescription, Options);
    }
    void AddClothoidPart(const TClothoidPart&, const std::string& Description,
                         const std::string& BeginningDescription,
                         const std::string& EndingDescription, TSnapOptions Options,
                         void* UserData) override
    {
        Line(UserData) << "ClothoidPart"
                       << Texts(Description, BeginningDescription, EndingDescription, Options);
    }

private:
    // One line, added to Lines at the end of the statement that writes it.
    struct TLine {
        std::vector<std::string>& Lines;
        std::ostringstream Text;
        // The temporary lives until the end of the full expression, so the text is complete when
        // it is pushed. Keeping a TLine in a named variable would delay its line to the end of
        // that scope and could change the order of Lines.
        ~TLine() { Lines.push_back(Text.str()); }
        // Returns TLine and not the stream, so that a point later in the same chain still reaches
        // the overload below.
        template <class T> TLine& operator<<(const T& V)
        {
            Text << V;
            return *this;
        }
        // A non-template overload wins over the template on an equal match, so points come here.
        // The point (1, 2) is written as "1 2"; the surrounding brackets and commas come from the
        // caller.
        TLine& operator<<(const TModelPoint& P)
        {
            Text << P.X << ' ' << P.Y;
            return *this;
        }
    };

    // Starts the record of one primitive: checks the user data, then hands out the temporary that
    // the caller streams into. Each override calls it once, which gives one line per primitive.
    TLine Line(void* UserData)
    {
        if (UserData != FUserData)
            ++ForeignUserData;
        // The object is built directly in the caller's expression, without a copy. A second TLine
        // destroyed on the way would push a line of its own.
        return TLine{Lines, {}};
    }
    // Formats the common tail of primitives that have two ends. "d", "b", "e" and soNoEndingPoint
    // give a space, the three texts in quotes, and then 2. Empty texts still show as "", so the
    // positions stay fixed.
    static std::string Texts(const std::string& D, const std::string& B, const std::string& E,
                             TSnapOptions Options)
    {
        return " \"" + D + "\" \"" + B + "\" \"" + E + "\" " + std::to_string(int(Options));
    }

    void* FUserData;
};

TEST(GeometryCollector, ShortFormsEmitTheListedPrimitives)
{
    // The address of a local is a pointer that no other code would pass by chance, so lost or
    // replaced user data is noticed.
    int Tag = 0;
    void* U = &Tag;
    const TModelPointDynArray Two{{0, 0}, {1, 0}};
    const TModelPointDynArray Three{{0, 0}, {1, 0}, {1, 1}};
    const TModelParallelogram Parallelogram{{{{0, 1}, {0, 0}, {2, 0}}}};
    struct TCase {
        const char* Name;
        // Takes the base class by reference because the overrides in TRecordingCollector hide the
        // short overloads of the same names. Called through the base, a short form is found and
        // its primitives still arrive at the overrides.
        std::function<void(TGeometryCollector&)> Feed;
        std::vector<std::string> Expected;
    };
    const TCase Cases[] = {
        {"point",
         [&](TGeometryCollector& C) {
             C.AddPoint({1, 2}, U);
         },
         {"Point(1 2) \"\""}},
        {"segment of two points",
         [&](TGeometryCollector& C) {
             // Texts left out arrive as empty strings and options left out as 0.
             C.AddSegment({0, 0}, {1, 0}, U);
         },
         {"Segment(0 0, 1 0) \"\" \"\" \"\" 0"}},
        {"segment record with texts",
         [&](TGeometryCollector& C) {
             C.AddSegment(ModelSegment({0, 0}, {1, 0}), "d", "b", "e", soNoEndingPoint, U);
         },
         {"Segment(0 0, 1 0) \"d\" \"b\" \"e\" 2"}},
        {"poly of two points as polygon: one segment",
         [&](TGeometryCollector& C) { C.AddPoly(Two, true, "d", U); },
         {"Segment(0 0, 1 0) \"d\" \"\" \"\" 0"}},
        {"poly of three points as polygon: the closing segment too",
         [&](TGeometryCollector& C) { C.AddPoly(Three, true, "d", U); },
         {"Segment(0 0, 1 0) \"d\" \"\" \"\" 0", "Segment(1 0, 1 1) \"d\" \"\" \"\" 0",
          "Segment(1 1, 0 0) \"d\" \"\" \"\" 0"}},
        {"open poly of three points",
         [&](TGeometryCollector& C) { C.AddPoly(Three, false, "", U); },
         {"Segment(0 0, 1 0) \"\" \"\" \"\" 0", "Segment(1 0, 1 1) \"\" \"\" \"\" 0"}},
        {"poly of one point: nothing",
         [&](TGeometryCollector& C) {
             // The type is spelled out because AddPoly also takes a matrix of parts. A single
             // point has no segment to give, even as a polygon.
             C.AddPoly(TModelPointDynArray{{3, 3}}, true, "", U);
         },
         {}},
        {"parts in order",
         [&](TGeometryCollector& C) {
             // Each part is closed by itself and no segment joins one part to the next: two points
             // give one segment and three give three, four lines in all.
             C.AddPoly(TModelPointDynMatrix{Two, Three}, true, "", U);
         },
         {"Segment(0 0, 1 0) \"\" \"\" \"\" 0", "Segment(0 0, 1 0) \"\" \"\" \"\" 0",
          "Segment(1 0, 1 1) \"\" \"\" \"\" 0", "Segment(1 1, 0 0) \"\" \"\" \"\" 0"}},
        {"parallelogram: its fourth corner is P0 + P2 - P1",
         [&](TGeometryCollector& C) {
             // The corners given are (0, 1), (0, 0) and (2, 0), so the fourth is (0 + 2 - 0, 1 + 0
             // - 0) = (2, 1). The texts and the option are repeated on all four sides.
             C.AddParallelogram(Parallelogram, "d", "b", "e", soNoBeginningPoint, U);
         },
         {"Segment(0 1, 0 0) \"d\" \"b\" \"e\" 1", "Segment(0 0, 2 0) \"d\" \"b\" \"e\" 1",
          "Segment(2 0, 2 1) \"d\" \"b\" \"e\" 1", "Segment(2 1, 0 1) \"d\" \"b\" \"e\" 1"}},
        {"rectangle counter-clockwise from its lower left corner",
         [&](TGeometryCollector& C) { C.AddRectSnapInfo(ModelRect(0, 0, 2, 1), U); },
         {"Segment(0 0, 2 0) \"\" \"\" \"\" 0", "Segment(2 0, 2 1) \"\" \"\" \"\" 0",
          "Segment(2 1, 0 1) \"\" \"\" \"\" 0", "Segment(0 1, 0 0) \"\" \"\" \"\" 0"}},
        {"circular arc record",
         [&](TGeometryCollector& C) {
             C.AddArc(TModelCircleArc{{{1, 1}, 2}, 0.5, 1.5}, U);
         },
         {"Arc(1 1, 2, 0.5, 1.5) \"\" \"\" \"\" 0"}},
        {"circle",
         [&](TGeometryCollector& C) {
             C.AddCircle({1, 1}, 2, U);
         },
         {"Circle(1 1, 2) \"\" 0"}},
        {"poly-draw path: one cubic per piece, lines straight, no end points",
         [&](TGeometryCollector& C) {
             // Code 6 starts a piece at (0, 0) and emits nothing. Code 2 gives a straight cubic
             // whose last three control points are all (1, 0), and the three points coded 4 make
             // one curve from there to (4, 0). The second 6 jumps to (5, 5) with no segment
             // between, and code 3 gives a line to (6, 6) with none leading back. The options are
             // 3, which is 1 and 2 together, so neither end counts.
             C.AddPolyDraw({{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 0}, {5, 5}, {6, 6}},
                           {6, 2, 4, 4, 4, 6, 3}, "d", "b", "e", U);
         },
         {"Bezier3(0 0, 1 0, 1 0, 1 0) \"d\" \"b\" \"e\" 3",
          "Bezier3(1 0, 2 1, 3 1, 4 0) \"d\" \"b\" \"e\" 3",
          "Bezier3(5 5, 6 6, 6 6, 6 6) \"d\" \"b\" \"e\" 3"}},
        {"poly-draw with codes of another length: nothing",
         [&](TGeometryCollector& C) { C.AddPolyDraw(Two, {6}, U); },
         {}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // A new collector for each case, so the lines of one can't leak into the next.
        TRecordingCollector Collector(U);
        Case.Feed(Collector);
        EXPECT_EQ(Collector.Lines, Case.Expected) << Case.Name;
        EXPECT_EQ(Collector.ForeignUserData, 0) << Case.Name;
    }
}

// Builds an arc for the analyser cases. The whole ellipse stays within 1 of (X, Y) on each axis,
// so around (5, 5) it spans 4 to 6 and lies inside the square whichever way the arc runs; around
// (25, 5) it starts at x = 24, well outside.
TModelEllipseArc QuarterOfUnitCircleAt(double X, double Y)
{
    // The ellipse inscribed in the square of side 2 around (X, Y).
    TModelEllipseArc Arc;
    // Three corners define the box: upper left, lower left, lower right. For (5, 5) they are (4,
    // 6), (4, 4) and (6, 4).
    Arc.Ellipse.Leader = TModelParallelogram{{{{X - 1, Y + 1}, {X - 1, Y - 1}, {X + 1, Y - 1}}}};
    Arc.Start = {X + 1, Y};
    Arc.Finish = {X, Y + 1};
    return Arc;
}

TEST(GeometryAnalyser, InsideAndContactOfWhatWasCollected)
{
    // The ring is given without repeating its first point at the end.
    const TModelPointDynArray Square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct TCase {
        const char* Name;
        std::function<void(TGeometryAnalyser&)> Feed;
        // Contacts also holds for shapes wholly inside that never meet the border. With nothing
        // collected both are false, so an empty analyser does not count as inside.
        bool Inside, Contacts;
    };
    const TCase Cases[] = {
        {"nothing collected", [](TGeometryAnalyser&) {}, false, false},
        {"point inside",
         [](TGeometryAnalyser& A) {
             A.AddPoint({5, 5}, nullptr);
         },
         true, true},
        {"point outside",
         [](TGeometryAnalyser& A) {
             A.AddPoint({15, 5}, nullptr);
         },
         false, false},
        {"segment inside",
         [](TGeometryAnalyser& A) {
             A.AddSegment({2, 2}, {8, 8}, nullptr);
         },
         true, true},
        {"segment with one end outside",
         [](TGeometryAnalyser& A) {
             A.AddSegment({5, 5}, {15, 5}, nullptr);
         },
         false, true},
        {"segment crossing with both ends outside",
         [](TGeometryAnalyser& A) {
             // Neither end is in the square, so looking at the end points alone would miss this
             // contact.
             A.AddSegment({-5, 5}, {15, 5}, nullptr);
         },
         false, true},
        {"segment outside",
         [](TGeometryAnalyser& A) {
             A.AddSegment({15, 5}, {20, 5}, nullptr);
         },
         false, false},
        {"polygon inside",
         [](TGeometryAnalyser& A) {
             A.AddPoly({{1, 1}, {9, 1}, {5, 9}}, true, "", nullptr);
         },
         true, true},
        {"point inside, segment outside",
         [](TGeometryAnalyser& A) {
             // One primitive within the square is enough for contact, while one outside is enough
             // to deny that the whole is inside.
             A.AddPoint({5, 5}, nullptr);
             A.AddSegment({15, 5}, {20, 5}, nullptr);
         },
         false, true},
        {"elliptic arc inside",
         [](TGeometryAnalyser& A) { A.AddEllipseArc(QuarterOfUnitCircleAt(5, 5), nullptr); }, true,
         true},
        {"elliptic arc outside",
         [](TGeometryAnalyser& A) { A.AddEllipseArc(QuarterOfUnitCircleAt(25, 5), nullptr); },
         false, false},
        {"clothoid part inside",
         [](TGeometryAnalyser& A) {
             A.AddClothoidPart(TClothoidPart{{2, 5}, 0, 4, 0, 0.1, false}, nullptr);
         },
         true, true},
        {"clothoid part leaving the ring",
         [](TGeometryAnalyser& A) {
             // The point given has x = 8, inside the ring, whose right side is at x = 10. The part
             // is expected to touch the ring without being inside it, so it has to run past that
             // side.
             A.AddClothoidPart(TClothoidPart{{8, 5}, 0, 5, 0, 0.1, false}, nullptr);
         },
         false, true},
        {"clothoid part outside",
         [](TGeometryAnalyser& A) {
             A.AddClothoidPart(TClothoidPart{{12, 5}, 0, 4, 0, 0.1, false}, nullptr);
         },
         false, false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TGeometryAnalyser Analyser;
        Case.Feed(Analyser);
        // The expected answers are the same for both values of the flag, since no case depends on
        // merely touching the border. All four questions go to one analyser, so asking must not
        // use up what was collected.
        for (bool Flag : {false, true}) {
            SCOPED_TRACE(Flag);
            EXPECT_EQ(Analyser.IsInsidePolygon(Square, Flag), Case.Inside) << Case.Name;
            EXPECT_EQ(Analyser.ContactsWithPolygon(Square, Flag), Case.Contacts) << Case.Name;
        }
    }
}

TEST(GeometryAnalyser, PrimitivesItDoesNotKeepRaise)
{
    const TModelPoint P{1, 1};
    // These go through the base class as well, so the short forms are tested on their way to the
    // primitive that raises.
    const std::function<void(TGeometryCollector&)> Calls[] = {
        [](TGeometryCollector& C) {
            C.AddPoints(TModelPointDynArray{{1, 1}}, "", nullptr);
        },
        [](TGeometryCollector& C) {
            C.AddPoints(TModelPointDynMatrix{{{1, 1}}}, "", nullptr);
        },
        [&](TGeometryCollector& C) { C.AddCircle(P, 1, nullptr); },
        [&](TGeometryCollector& C) { C.AddArc(P, 1, 0, 1, nullptr); },
        [](TGeometryCollector& C) { C.AddEllipse(TModelEllipse{}, nullptr); },
        [](TGeometryCollector& C) { C.AddBezier3(TModelBezier3Segment{}, nullptr); },
        [](TGeometryCollector& C) { C.AddBezier5(TModelBezier5Segment{}, nullptr); },
        [](TGeometryCollector& C) { C.AddClothoid(TClothoidFull{}, nullptr); },
        [](TGeometryCollector& C) {
            // Fails by way of the cubic: a path coded 6, 2 is one straight piece, which is passed
            // on as a Bezier3.
            C.AddPolyDraw({{0, 0}, {1, 1}}, {6, 2}, nullptr);
        },
    };
    for (std::size_t i = 0; i < std::size(Calls); ++i) {
        SCOPED_TRACE(i);
        // A new analyser for each call keeps the check after the exception about that call alone.
        TGeometryAnalyser Analyser;
        EXPECT_THROW(Calls[i](Analyser), EAbstractError) << "call " << i;
        // The circle of radius 1 around (1, 1) reaches into this triangle, whose slanted side runs
        // through (1, 1), so a circle stored before the exception would show up here as a contact.
        EXPECT_FALSE(Analyser.ContactsWithPolygon({{-9, -9}, {9, -9}, {9, 9}}, true))
            << "call " << i << " kept nothing";
    }
}

} // namespace
} // namespace ovl::test
