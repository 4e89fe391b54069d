// The undoable setters of every kind of topographic style, from one table
// per kind: a value that is not a number is refused without a step, a report
// or a change.

#include "exfonts/tests/TopoFixtures.h"
#include "exfonts/topo/TopoDimensionStyle.h"
#include "exfonts/topo/TopoFillStyle.h"
#include "exfonts/topo/TopoLineStyle.h"
#include "exfonts/topo/TopoSymbolStyleAux.h"
#include "exfonts/topo/TopoTextStyle.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace ovl::test::topo_style_setters_test {
namespace {

using TStylePtr = std::unique_ptr<TCustomTopoStyle>;

/// One setter call on a style of one kind.
struct TSetterCase {
    std::string Name; // the kind and the setter, as the test list shows them
    std::function<TStylePtr(IObjectEvents*)> Make;
    std::function<void(TCustomTopoStyle&)> Set;
};

void PrintTo(const TSetterCase& Case, std::ostream* Os)
{
    *Os << Case.Name;
}

/// A setter call written for the style class it calls.
template <class TStyle> struct TTypedCase {
    const char* Setter;
    std::function<void(TStyle&)> Set;
};

/// The cases of the styles of class TStyle, named Kind_Setter; each is made
/// with its owner and then Prepare, when given.
template <class TStyle>
std::vector<TSetterCase> CasesOf(const std::string& Kind,
                                 const std::vector<TTypedCase<TStyle>>& Typed,
                                 const std::function<void(TStyle&)>& Prepare = {})
{
    auto Make = [Prepare](IObjectEvents* Owner) {
        auto Style = std::make_unique<TStyle>(Owner, nullptr);
        if (Prepare)
            Prepare(*Style);
        return TStylePtr(std::move(Style));
    };
    std::vector<TSetterCase> Result;
    for (const TTypedCase<TStyle>& C : Typed)
        Result.push_back({Kind + "_" + C.Setter, Make, [Set = C.Set](TCustomTopoStyle& Style) {
                              Set(dynamic_cast<TStyle&>(Style));
                          }});
    return Result;
}

void Append(std::vector<TSetterCase>& To, const std::vector<TSetterCase>& Cases)
{
    To.insert(To.end(), Cases.begin(), Cases.end());
}

/// The signs of point styles start at a sign with texts and colours.
void PrepareSign(TTopoSymbolStyleAux& Style)
{
    Style.SetSign(MakeTopoSignCode(0, 1));
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr float NaNF = std::numeric_limits<float>::quiet_NaN();

/// Every setter of a number or a point, given one that is not a number.
std::vector<TSetterCase> NaNCases()
{
    std::vector<TSetterCase> Cases;
    Append(Cases, CasesOf<TTopoDimensionStyle>(
                      "Arrow", {
                                   {"LineWidth", [](auto& S) { S.SetLineWidth(NaN); }},
                                   {"NotchSize", [](auto& S) { S.SetNotchSize(NaN); }},
                               }));
    Append(Cases,
           CasesOf<TTopoFillStyle>("Fill", {
                                               {"Scale", [](auto& S) { S.SetScale(NaNF); }},
                                               {"Offset",
                                                [](auto& S) {
                                                    S.SetOffset({NaN, 1});
                                                }},
                                               {"OffsetX", [](auto& S) { S.SetOffsetX(NaN); }},
                                               {"OffsetY", [](auto& S) { S.SetOffsetY(NaN); }},
                                           }));
    Append(Cases,
           CasesOf<TTopoFontStyle>("Font", {
                                               {"FontSize", [](auto& S) { S.SetFontSize(NaN); }},
                                           }));
    Append(Cases, CasesOf<TTopoLineStyle>("Line", {
                                                      {"Width", [](auto& S) { S.SetWidth(NaN); }},
                                                      {"Scale", [](auto& S) { S.SetScale(NaNF); }},
                                                  }));
    Append(Cases,
           CasesOf<TTopoSymbolStyleAux>("Sign",
                                        {
                                            {"Rotation", [](auto& S) { S.SetRotation(NaN); }},
                                            {"Scale", [](auto& S) { S.SetScale(NaNF); }},
                                        },
                                        PrepareSign));
    Append(Cases,
           CasesOf<TTopoTextStyle>("Text", {
                                               {"Rotation", [](auto& S) { S.SetRotation(NaN); }},
                                               {"Skew", [](auto& S) { S.SetSkew(NaN); }},
                                               {"Offset",
                                                [](auto& S) {
                                                    S.SetOffset({1, NaN});
                                                }},
                                               {"OffsetX", [](auto& S) { S.SetOffsetX(NaN); }},
                                               {"OffsetY", [](auto& S) { S.SetOffsetY(NaN); }},
                                           }));
    return Cases;
}

/// The offsets texts and fills keep outside their stored form.
const TModelPoint* OffsetOf(const TCustomTopoStyle& Style)
{
    if (const auto* Fill = dynamic_cast<const TTopoFillStyle*>(&Style))
        return &Fill->Offset();
    if (const auto* Text = dynamic_cast<const TTopoTextStyle*>(&Style))
        return &Text->Offset();
    return nullptr;
}

/// Whether A and B hold the same settings: the same stored form and, for
/// texts and fills, the same offset.
::testing::AssertionResult SameSettings(const TCustomTopoStyle& A, const TCustomTopoStyle& B)
{
    if (!A.EqualTo(B))
        return ::testing::AssertionFailure() << "the stored forms differ";
    const TModelPoint* OffsetA = OffsetOf(A);
    const TModelPoint* OffsetB = OffsetOf(B);
    if (OffsetA && OffsetB && !(OffsetA->X == OffsetB->X && OffsetA->Y == OffsetB->Y))
        return ::testing::AssertionFailure()
               << "the offsets differ: (" << OffsetA->X << ", " << OffsetA->Y << ") and ("
               << OffsetB->X << ", " << OffsetB->Y << ")";
    return ::testing::AssertionSuccess();
}

std::string CaseName(const ::testing::TestParamInfo<TSetterCase>& Info)
{
    return Info.param.Name;
}

// A NaN must not reach the drawing or the file: the setter keeps the old
// value, records no step and reports nothing.
class TopoStyleNaNTest : public ::testing::TestWithParam<TSetterCase> {
protected:
    void SetUp() override { StartTopoSigns(); }
};

TEST_P(TopoStyleNaNTest, IsRefusedWithoutAStep)
{
    const TSetterCase& C = GetParam();
    TStyleOwner Own;
    const TStylePtr Style = C.Make(&Own);
    const TStylePtr Before = C.Make(nullptr);
    const int Steps = Own.Undo.GetUndoCount();
    const int Reports = Own.Reports;
    C.Set(*Style);
    EXPECT_EQ(Own.Undo.GetUndoCount(), Steps);
    EXPECT_EQ(Own.Reports, Reports);
    EXPECT_TRUE(SameSettings(*Style, *Before));
}

INSTANTIATE_TEST_SUITE_P(Setters, TopoStyleNaNTest, ::testing::ValuesIn(NaNCases()), CaseName);

} // namespace
} // namespace ovl::test::topo_style_setters_test
