// The area check that refuses an overlay's answer: every operation's right
// answer passes, an answer with a piece too many or too few is refused.

#include "shapes/overlay/OverlayAnswerCheck.h"

#include "shapes/figures/ShapeMultipart.h"

#include <gtest/gtest.h>

namespace ovl::test {

TEST(OverlayAnswerCheck, RefusesAnswersThatDoNotAddUp)
{
    // Two unit squares overlapping in a half: intersection 0.5, union 1.5.
    const auto A = TShapeMultipart::CreateNew<TShapePolygon>(
        TModelPointDynArray{{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    const auto B = TShapeMultipart::CreateNew<TShapePolygon>(
        TModelPointDynArray{{0.5, 0}, {0.5, 1}, {1.5, 1}, {1.5, 0}});
    const TOverlayAreaCheck Check(*A, *B, 1e-9);
    struct TCase {
        const char* Name;
        TOverlayOperation Operation;
        double Answer, Counterpart;
        bool Agrees;
    } Cases[] = {
        {"and", oopAnd, 0.5, 1.5, true},
        {"and, a piece of B kept", oopAnd, 0.75, 1.5, false},
        {"and, the counterpart short", oopAnd, 0.5, 1.25, false},
        {"or", oopOr, 1.5, 0.5, true},
        {"or, the overlap lost", oopOr, 1.0, 0.5, false},
        {"dif", oopDif, 0.5, 0.5, true},
        {"dif, all of A", oopDif, 1.0, 0.5, false},
        {"xor", oopXor, 1.0, 0.5, true},
        {"xor, the overlap kept", oopXor, 1.5, 0.5, false},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(Check.Agrees(C.Operation, C.Answer, C.Counterpart), C.Agrees) << C.Name;
}

TEST(OverlayAnswerCheck, EvenOddAreaOfLoopsOnSlotsOfNoWidth)
{
    // A 10 m square whose right side carries a slot to a 2 m loop that the
    // ring runs round before it comes back: outside, the loop adds its area;
    // inside, it is a hole whichever way it runs (read even-odd, as the
    // engines read it), never area counted twice.
    const auto Slotted = [](double X, bool Up) {
        const double D = Up ? 1 : -1;
        return TModelPointDynArray{{0, 0},     {0, 10},    {10, 10},       {10, 5},
                                   {X, 5},     {X, 5 + D}, {X + 2, 5 + D}, {X + 2, 5 - D},
                                   {X, 5 - D}, {X, 5},     {10, 5},        {10, 0}};
    };
    struct TCase {
        const char* Name;
        TModelPointDynArray Ring;
        double Area;
    } Cases[] = {
        {"loop outside", Slotted(12, true), 104},
        {"loop inside, run with the square", Slotted(5, false), 96},
        {"loop inside, run against the square", Slotted(5, true), 96},
        // The ring comes back to its pinch as -0: the same point, so the
        // loop run against the square still adds its area.
        {"loop outside, met again at a negative zero",
         {{-10, -5},
          {-10, 5},
          {0, 5},
          {0, 0},
          {1, -1},
          {3, -1},
          {3, 1},
          {1, 1},
          {-0.0, -0.0},
          {0, -5}},
         105},
    };
    for (const TCase& C : Cases) {
        const auto Polygon = TShapeMultipart::CreateNew<TShapePolygon>(C.Ring);
        EXPECT_NEAR(TOverlayAreaCheck::EvenOddArea(*Polygon), C.Area, 1e-9) << C.Name;
    }
}

} // namespace ovl::test
