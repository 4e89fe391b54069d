/*
 * Builds projections, turns their parameters into inspector rows with GetProjectionProperties and
 * checks captions, order, values and angle ranges. The editing tests then change a row, pass it to
 * SetProjectionProperty and read the projection back; changing the row comes first, because the
 * handover carries the row's current value. Rows hold angles in radians while projections hold
 * degrees, so both directions convert. Entered values may also be remembered for projections built
 * later, which is state shared between tests and is reset around each one.
 */
#include "projections/gui/ProjectionRows.h"

#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "controls/inspector/PropertyComboRows.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "projections/ProjectionParameters.h"
#include "projections/WorldProjection.h"
#include "projections/affine/AffineProjection.h"
#include "projections/affine/RotateProjection.h"
#include "projections/anamorphous/AnamorphousProjection.h"
#include "projections/conic/Equidistortion2ConformalConicProjection.h"
#include "projections/conic/Equidistortion2RectConformalConicProjection.h"
#include "projections/conic/PerspectiveConicProjection.h"
#include "projections/cylinder/ComboPerspectiveCylinderProjection.h"
#include "projections/cylinder/GaussKrugerProjection.h"
#include "projections/cylinder/UTMProjection.h"
#include "projections/pseudocylinder/TrapezoidPseudocylinderProjection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test {

namespace {

/// The row of a projection id anywhere in the list; nullptr when absent.
TProperty* FindRow(const TProperties& properties, TProjectionPropertyIndex index)
{
    // Depth-first, with a row tested before its children: when a heading and a row under it share
    // an id, the heading is returned.
    for (int i = 0; i < properties.Count(); ++i) {
        TProperty* row = properties.Properties(i);
        if (row->Id() == ProjectionPropertyId(index))
            return row;
        // Rows without children give nullptr here. A subtree without a match does not end the
        // search, which goes on with the next sibling.
        if (TProperties* sub = row->SubPropertiesIfAny())
            if (TProperty* found = FindRow(*sub, index))
                return found;
    }
    return nullptr;
}

/// The captions of the top-level rows.
std::vector<std::string> Headings(const TProperties& properties)
{
    std::vector<std::string> result;
    for (int i = 0; i < properties.Count(); ++i)
        result.push_back(properties.Properties(i)->Name());
    return result;
}

/// An Earth projection that uses every common parameter; with hidden, the
/// pole and the control coefficients are used but not shown.
class AllParametersProjection : public TWorldProjection {
public:
    explicit AllParametersProjection(bool hidden)
    {
        // These inherited flags decide which rows appear, so a test can switch on parameters that
        // no single real projection needs to combine.
        FPolarRadiusUse = FStandardParallelUse = FStandardParallelsUse = true;
        FCentralMeridianUse = FScaleFactorUse = FRotationUse = FKsUse = FPoleUse = true;
        // The use flags above stay true even when hidden, which lets a test show that the no-show
        // flags win over them.
        FKsNoShow = FPoleNoShow = hidden;
    }
};

/// The captions of the rows under a heading.
std::vector<std::string> Children(const TProperties& properties, const std::string& heading)
{
    // Looks at top-level rows only. A missing heading and a heading without sub-rows both give an
    // empty list, so a comparison with expected captions fails in either case instead of crashing.
    for (int i = 0; i < properties.Count(); ++i)
        if (properties.Properties(i)->Name() == heading)
            if (TProperties* sub = properties.Properties(i)->SubPropertiesIfAny())
                return Headings(*sub);
    return {};
}

class ProjectionRowsTest : public ::testing::Test {
protected:
    // Resetting before the test makes the expected starting values independent of earlier tests;
    // resetting after it keeps this test's edits from reaching later ones.
    void SetUp() override { ResetProjectionRememberedValues(); }
    void TearDown() override { ResetProjectionRememberedValues(); }
    // GoogleTest creates a new fixture object for each test, so this list starts empty. Building
    // rows appends, so a second projection in the same test gets a list of its own.
    TProperties FRows{nullptr};
};

} // namespace

TEST_F(ProjectionRowsTest, EllipsoidProjectionShowsItsModelAndMeridian)
{
    TGaussKrugerProjection gk;
    gk.SetEllipsoid(6378137, 6356752.314245);
    gk.SetCentralMeridian(27);
    GetProjectionProperties(gk, FRows);
    EXPECT_EQ(Headings(FRows), (std::vector<std::string>{"Начало координат", "Референц-эллипсоид",
                                                         "Параметры проекции"}));
    auto* type = dynamic_cast<TPropertyIntCombo*>(FindRow(FRows, ppEllipsoidType));
    ASSERT_NE(type, nullptr);
    // The test sets the axes and never picks a model: item 9 has to be found from the two axis
    // lengths.
    EXPECT_EQ(type->Value(), 9);
    auto* a = dynamic_cast<TPropertyDouble*>(FindRow(FRows, ppEllipsoidA));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Value(), 6378137);
    auto* meridian = dynamic_cast<TPropertyAngle*>(FindRow(FRows, ppCentralMeridian));
    ASSERT_NE(meridian, nullptr);
    // The projection was given 27 degrees and the row holds about 0.4712 radians, hence the
    // tolerance instead of an exact comparison.
    EXPECT_NEAR(meridian->Radians(), 27 * DegToRad, 1e-15);
    // A longitude spans -180 to 180 and is measured clockwise from the top; the latitude row in
    // the sphere test has a different range and origin.
    EXPECT_EQ(meridian->Range(), ar180_180);
    EXPECT_EQ(meridian->Origin(), aoTopCW);
    // A parameter the class does not use has no row at all, not a disabled one. The sphere
    // selector is likewise absent when the Earth model is an ellipsoid.
    EXPECT_EQ(FindRow(FRows, ppStandardParallel), nullptr);
    EXPECT_EQ(FindRow(FRows, ppSphereType), nullptr);
    EXPECT_EQ(FindRow(FRows, ppK1), nullptr);
}

TEST_F(ProjectionRowsTest, RowsFollowTheParametersInUse)
{
    AllParametersProjection shown(false);
    shown.SetPole(60, 100);
    shown.SetRotation(-30);
    GetProjectionProperties(shown, FRows);
    EXPECT_EQ(Headings(FRows),
              (std::vector<std::string>{"Начало координат", "Референц-эллипсоид",
                                        "Координаты нового полюса", "Параметры проекции",
                                        "Управляющие коэффициенты"}));
    // The order matters as well as the set, since the vectors are compared element by element.
    EXPECT_EQ(Children(FRows, "Параметры проекции"),
              (std::vector<std::string>{"Полярный радиус", "Стандартная параллель",
                                        "Северная параллель", "Южная параллель", "Осевой меридиан",
                                        "Коэффициент растяжения", "Поворот изображения"}));
    EXPECT_EQ(Children(FRows, "Координаты нового полюса"),
              (std::vector<std::string>{"Широта", "Долгота"}));
    struct Case {
        TProjectionPropertyIndex Index;
        double Degrees;
        TAngleRange Range;
    };
    // 60, 100 and -30 were set above. The 80 was not: it is what a new projection starts with
    // after the reset in SetUp. The -30 also shows that a negative rotation keeps its sign and is
    // not turned into 330.
    const Case angles[] = {{ppPoleLatitude, 60, ar90_90},
                           {ppPoleLongitude, 100, ar180_180},
                           {ppStandardParallel2, 80, ar90_90},
                           {ppRotation, -30, ar180_180}};
    for (const Case& c : angles) {
        SCOPED_TRACE(c.Degrees);
        auto* row = dynamic_cast<TPropertyAngle*>(FindRow(FRows, c.Index));
        // A fatal assertion leaves the test here, before the null row is used below.
        ASSERT_NE(row, nullptr) << c.Index;
        EXPECT_NEAR(row->Radians(), c.Degrees * DegToRad, 1e-15) << c.Index;
        EXPECT_EQ(row->Range(), c.Range) << c.Index;
    }

    // Reusing FRows would leave the five earlier headings in front of the three expected here.
    TProperties hiddenRows(nullptr);
    AllParametersProjection hidden(true);
    GetProjectionProperties(hidden, hiddenRows);
    // With their rows hidden, the pole and coefficient headings disappear too instead of staying
    // empty.
    EXPECT_EQ(
        Headings(hiddenRows),
        (std::vector<std::string>{"Начало координат", "Референц-эллипсоид", "Параметры проекции"}));
}

TEST_F(ProjectionRowsTest, SphereProjectionWithItsOwnRows)
{
    TComboPerspectiveCylinderProjection combo;
    GetProjectionProperties(combo, FRows);
    EXPECT_EQ(Headings(FRows),
              (std::vector<std::string>{"Начало координат", "Референц-сфера", "Параметры проекции",
                                        "Точки проецирования", "Управляющие коэффициенты"}));
    auto* sphere = dynamic_cast<TPropertyIntCombo*>(FindRow(FRows, ppSphereType));
    ASSERT_NE(sphere, nullptr);
    // Nothing was set on this projection, so the model item, the 45 degree parallel and the
    // coefficients below are its starting values.
    EXPECT_EQ(sphere->Value(), 2);
    auto* parallel = dynamic_cast<TPropertyAngle*>(FindRow(FRows, ppStandardParallel));
    ASSERT_NE(parallel, nullptr);
    EXPECT_NEAR(parallel->Radians(), 45 * DegToRad, 1e-15);
    EXPECT_EQ(parallel->Range(), ar90_90);
    EXPECT_EQ(parallel->Origin(), aoRightCCW);
    ASSERT_NE(FindRow(FRows, ppFrontPoint), nullptr);
    // AsDouble reads the number through the base row type, so no cast to the concrete row class is
    // needed.
    EXPECT_EQ(FindRow(FRows, ppFrontPoint)->AsDouble(), 19112991);
    EXPECT_EQ(FindRow(FRows, ppK2)->AsDouble(), 2);
}

TEST_F(ProjectionRowsTest, EditedRowsReachTheProjectionInDegrees)
{
    TGaussKrugerProjection gk;
    GetProjectionProperties(gk, FRows);
    auto* meridian = dynamic_cast<TPropertyAngle*>(FindRow(FRows, ppCentralMeridian));
    ASSERT_NE(meridian, nullptr);
    meridian->SetRadians(0.5);
    SetProjectionProperty(gk, *meridian);
    // 0.5 radians must arrive as about 28.6479 degrees.
    EXPECT_NEAR(gk.CentralMeridian(), 0.5 * RadToDeg, 1e-12);

    auto* type = dynamic_cast<TPropertyIntCombo*>(FindRow(FRows, ppEllipsoidType));
    ASSERT_NE(type, nullptr);
    type->SetValue(3);
    SetProjectionProperty(gk, *type);
    // Picking a model item also replaces the axes: item 3 brings a semi-major axis of 6378245.
    EXPECT_EQ(gk.EllipsoidA(), 6378245);

    auto* originX = FindRow(FRows, ppOriginX);
    ASSERT_NE(originX, nullptr);
    static_cast<TPropertyDouble*>(originX)->SetValue(7500000);
    SetProjectionProperty(gk, *originX);
    EXPECT_EQ(gk.OriginX(), 7500000);

    // The next projection starts from what was entered.
    TUTMProjection next;
    // This is another class than the one edited, so the memory of common parameters is shared
    // between classes. The object has to be created after the edits, as it takes the remembered
    // values when constructed.
    EXPECT_NEAR(next.CentralMeridian(), 0.5 * RadToDeg, 1e-12);
    EXPECT_EQ(next.EllipsoidA(), 6378245);
    EXPECT_EQ(next.OriginX(), 7500000);
}

TEST_F(ProjectionRowsTest, ConicOwnRowsAreEditedButNotRemembered)
{
    TEquidistortion2ConformalConicProjection cone;
    GetProjectionProperties(cone, FRows);
    EXPECT_EQ(Children(FRows, "Управляющий коэффициент"), (std::vector<std::string>{"K"}));
    TProperty* k = FindRow(FRows, ppK1);
    ASSERT_NE(k, nullptr);
    static_cast<TPropertyDouble*>(k)->SetValue(4.5);
    SetProjectionProperty(cone, *k);
    EXPECT_EQ(cone.ControlCoefficient(), 4.5);
    // A new cone still starts at 7 and not at the 4.5 entered above, unlike the common parameters,
    // which carry over.
    EXPECT_EQ(TEquidistortion2ConformalConicProjection().ControlCoefficient(), 7);

    TProperties rectRows{nullptr};
    TEquidistortion2RectConformalConicProjection rect;
    GetProjectionProperties(rect, rectRows);
    EXPECT_EQ(FindRow(rectRows, ppConicMain), nullptr);

    TProperties perspectiveRows{nullptr};
    TPerspectiveConicProjection perspective;
    GetProjectionProperties(perspective, perspectiveRows);
    EXPECT_EQ(Children(perspectiveRows, "Перспектива"),
              (std::vector<std::string>{"Расстояние до точки проектирования"}));
    TProperty* distance = FindRow(perspectiveRows, ppDistance);
    ASSERT_NE(distance, nullptr);
    EXPECT_EQ(distance->AsDouble(), 10000000);
    static_cast<TPropertyDouble*>(distance)->SetValue(8000000);
    SetProjectionProperty(perspective, *distance);
    EXPECT_EQ(perspective.Distance(), 8000000);
    // The distance behaves like the coefficient above: the edit stays with the edited object.
    EXPECT_EQ(TPerspectiveConicProjection().Distance(), 10000000);
}

TEST_F(ProjectionRowsTest, PlaneTransformRows)
{
    TAffineProjection affine;
    affine.SetOrigin(5, 6);
    GetProjectionProperties(affine, FRows);
    // There is no separate origin heading here, because the origin is part of the matrix.
    EXPECT_EQ(Headings(FRows), (std::vector<std::string>{"Матрица преобразования"}));
    EXPECT_EQ(Children(FRows, "Матрица преобразования"),
              (std::vector<std::string>{"P[1,1]", "P[1,2]", "P[1,3]", "P[2,1]", "P[2,2]", "P[2,3]",
                                        "P[3,1]", "P[3,2]", "P[3,3]"}));
    // The origin set above is found among the matrix rows under its usual id, so FindRow has to
    // descend to reach it.
    EXPECT_EQ(FindRow(FRows, ppOriginY)->AsDouble(), 6);
    TProperty* p33 = FindRow(FRows, ppP33);
    ASSERT_NE(p33, nullptr);
    static_cast<TPropertyDouble*>(p33)->SetValue(2);
    SetProjectionProperty(affine, *p33);
    EXPECT_EQ(affine.P33(), 2);

    TProperties rotateRows{nullptr};
    TRotateProjection rotate;
    GetProjectionProperties(rotate, rotateRows);
    EXPECT_EQ(Headings(rotateRows), (std::vector<std::string>{"Начало координат", "Вращение"}));
    // The heading and the angle row share one id.
    TProperties* rotation = rotateRows.Properties(1)->SubPropertiesIfAny();
    // The angle row is taken by position because FindRow would stop at the heading with the same
    // id.
    ASSERT_NE(rotation, nullptr);
    auto* angle = dynamic_cast<TPropertyAngle*>(rotation->Properties(0));
    ASSERT_NE(angle, nullptr);
    angle->SetRadians(0.5);
    SetProjectionProperty(rotate, *angle);
    EXPECT_NEAR(rotate.Angle(), 0.5 * RadToDeg, 1e-12);
}

TEST_F(ProjectionRowsTest, TrapezoidMeridianRows)
{
    TTrapezoidPseudocylinderProjection trapezoid;
    GetProjectionProperties(trapezoid, FRows);
    EXPECT_EQ(Headings(FRows), (std::vector<std::string>{"Начало координат", "Референц-эллипсоид",
                                                         "Параметры проекции", "Левый меридиан",
                                                         "Правый меридиан"}));
    auto* right = dynamic_cast<TPropertyAngle*>(FindRow(FRows, ppMeridian2));
    ASSERT_NE(right, nullptr);
    EXPECT_NEAR(right->Radians(), 45 * DegToRad, 1e-15);
    EXPECT_EQ(right->Range(), ar180_180);
    right->SetRadians(0.25);
    SetProjectionProperty(trapezoid, *right);
    EXPECT_NEAR(trapezoid.Meridian2(), 0.25 * RadToDeg, 1e-12);
    // Here the class's own parameter is remembered: a new object starts from the entered 0.25
    // radians, about 14.3239 degrees, not from 45. The conic parameters are treated the other way.
    EXPECT_NEAR(TTrapezoidPseudocylinderProjection().Meridian2(), 0.25 * RadToDeg, 1e-12);
}

TEST_F(ProjectionRowsTest, AnamorphousGridRows)
{
    TAnamorphousProjection grid;
    grid.SetCountX(2);
    grid.SetCountY(1);
    grid.SetArea({0, 5, 10, 0});
    // Two by one cells have three by two nodes, so columns run 0 to 2 and rows 0 to 1, and (2, 1)
    // is the last node.
    grid.SetOffset(2, 1, {1.5, -2});
    GetProjectionProperties(grid, FRows);
    EXPECT_EQ(Headings(FRows),
              (std::vector<std::string>{"Начало координат", "Референц-эллипсоид",
                                        "Область анаморфирования", "Отображение",
                                        "Число ячеек анаморфизма", "Векторы анаморфизма"}));
    EXPECT_EQ(Children(FRows, "Область анаморфирования"),
              (std::vector<std::string>{"Xmin", "Xmax", "Ymin", "Ymax"}));
    // There is one more row of vectors than cells in Y. The single cell spans the area's height,
    // which puts the rows at Y = 0 and Y = 5.
    EXPECT_EQ(Children(FRows, "Векторы анаморфизма"),
              (std::vector<std::string>{"Строка векторов 0 (Y = 0)", "Строка векторов 1 (Y = 5)"}));
    // No composition, no calculate button.
    EXPECT_EQ(FRows.Properties(5)->ActionCount(), 0);
    TProperties* rows = FRows.Properties(5)->SubPropertiesIfAny();
    ASSERT_NE(rows, nullptr);
    TProperty* label = rows->Properties(1);
    EXPECT_EQ(label->NameStyle(), fsItalic);
    // Captions give the column first, then the row, and each node contributes its X followed by
    // its Y.
    EXPECT_EQ(
        Headings(*label->SubPropertiesIfAny()),
        (std::vector<std::string>{"X[0,1]", "Y[0,1]", "X[1,1]", "Y[1,1]", "X[2,1]", "Y[2,1]"}));
    // Two rows per node put the Y of column 2 at index 2 * 2 + 1 = 5.
    auto* y21 = dynamic_cast<TPropertyDouble*>(label->SubPropertiesIfAny()->Properties(5));
    ASSERT_NE(y21, nullptr);
    EXPECT_EQ(y21->Value(), -2);
    // The second id tells the node: column 2 plus 65536 for row 1, that is 65538.
    EXPECT_EQ(y21->Id2(), 2 + 65536);
    y21->SetValue(3.25);
    SetProjectionProperty(grid, *y21);
    EXPECT_EQ(grid.GetOffset(2, 1).Y, 3.25);
    // Editing Y must leave the X of the same node as it was.
    EXPECT_EQ(grid.GetOffset(2, 1).X, 1.5);

    auto* interpolation = dynamic_cast<TPropertyBoolean*>(FindRow(FRows, ppFlatInterpolation));
    ASSERT_NE(interpolation, nullptr);
    interpolation->SetValue(true);
    SetProjectionProperty(grid, *interpolation);
    EXPECT_TRUE(grid.FlatInterpolation());
    auto* xmax = dynamic_cast<TPropertyDouble*>(
        FindRow(FRows, static_cast<TProjectionPropertyIndex>(ppAreaXmin + 1)));
    ASSERT_NE(xmax, nullptr);
    EXPECT_EQ(xmax->MinValue(), 0) << "Xmax is limited to values from Xmin";

    // A fixed grid is read-only; a composition brings the button.
    TProperties fixedRows{nullptr};
    grid.SetFixed(true);
    // The button check needs just a non-null composition. Passing one here shows that a fixed grid
    // suppresses the button even when a composition is present.
    GetProjectionProperties(grid, fixedRows, reinterpret_cast<TObject*>(&fixedRows));
    EXPECT_TRUE(FindRow(fixedRows, ppCountX)->ReadOnly());
    EXPECT_EQ(fixedRows.Properties(5)->ActionCount(), 0);
    TProperties openRows{nullptr};
    grid.SetFixed(false);
    // Same grid, same kind of argument, but no longer fixed: the count becomes editable and the
    // button appears, so the fixed state alone made the difference.
    GetProjectionProperties(grid, openRows, reinterpret_cast<TObject*>(&openRows));
    EXPECT_FALSE(FindRow(openRows, ppCountX)->ReadOnly());
    EXPECT_EQ(openRows.Properties(5)->ActionCount(), 1);
}

} // namespace ovl::test
