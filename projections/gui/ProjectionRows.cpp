/*
 * Builds the inspector rows for a projection's parameters and writes an edited row back to the
 * projection. GetProjectionProperties probes the object with dynamic casts and appends a group of
 * rows for each kind that matches, so one projection can receive several groups. Each row carries
 * an id made from a TProjectionPropertyIndex, and SetProjectionProperty relies on that id alone,
 * plus a second id for grid offsets, to tell the projection what changed. A row added here
 * therefore needs an id that the projection's setter understands.
 */
#include "projections/gui/ProjectionRows.h"

#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "controls/inspector/PropertyComboRows.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "geometry/NumberTexts.h"
#include "platform/rtl/Format.h"
#include "projections/ProjectionParameters.h"
#include "projections/ReferenceEllipsoids.h"
#include "projections/WorldProjection.h"
#include "projections/affine/AffineProjection.h"
#include "projections/affine/CustomAffineProjection.h"
#include "projections/affine/RotateProjection.h"
#include "projections/anamorphous/AnamorphousProjection.h"
#include "projections/conic/Equidistortion2ConformalConicProjection.h"
#include "projections/conic/PerspectiveConicProjection.h"
#include "projections/cylinder/ComboPerspectiveCylinderProjection.h"
#include "projections/pseudocylinder/TrapezoidPseudocylinderProjection.h"

#include <string>
#include <vector>

namespace ovl {

namespace {

constexpr const char* SOriginMain = "Начало координат";
constexpr const char* SOriginX = "Смещение по горизонтали";
constexpr const char* SOriginY = "Смещение по вертикали";
constexpr const char* SSphereMain = "Референц-сфера";
constexpr const char* SEllipsoidMain = "Референц-эллипсоид";
constexpr const char* SModelType = "Тип";
constexpr const char* SRadius = "Радиус";
constexpr const char* SSemiMajor = "Большая полуось";
constexpr const char* SSemiMinor = "Малая полуось";
constexpr const char* SPoleMain = "Координаты нового полюса";
constexpr const char* SLatitude = "Широта";
constexpr const char* SLongitude = "Долгота";
constexpr const char* SParametersMain = "Параметры проекции";
constexpr const char* SPolarRadius = "Полярный радиус";
constexpr const char* SStandardParallel = "Стандартная параллель";
constexpr const char* SNorthParallel = "Северная параллель";
constexpr const char* SSouthParallel = "Южная параллель";
constexpr const char* SCentralMeridian = "Осевой меридиан";
constexpr const char* SScaleFactor = "Коэффициент растяжения";
constexpr const char* SRotation = "Поворот изображения";
constexpr const char* SKsMain = "Управляющие коэффициенты";
constexpr const char* SK1 = "K(1)";
constexpr const char* SK2 = "K(2)";
constexpr const char* SPointsMain = "Точки проецирования";
constexpr const char* SFrontPoint = "Передняя точка";
constexpr const char* SRearPoint = "Задняя точка";
constexpr const char* SMatrixMain = "Матрица преобразования";
// Row first, then column, counted from 1.
constexpr const char* SMatrixCell = "P[%d,%d]";
constexpr const char* SRotationMain = "Вращение";
constexpr const char* SRotationAngle = "Угол поворота";
constexpr const char* SConicMain = "Управляющий коэффициент";
constexpr const char* SConicK = "K";
constexpr const char* SPerspectiveMain = "Перспектива";
constexpr const char* SDistance = "Расстояние до точки проектирования";
constexpr const char* SLeftMeridian = "Левый меридиан";
constexpr const char* SRightMeridian = "Правый меридиан";
constexpr const char* SAreaMain = "Область анаморфирования";
constexpr const char* SDisplayMain = "Отображение";
constexpr const char* SFlatInterpolation = "Линейная интерполяция";
constexpr const char* SCountsMain = "Число ячеек анаморфизма";
constexpr const char* SCountX = "По координате X";
constexpr const char* SCountY = "По координате Y";
constexpr const char* SVectorsMain = "Векторы анаморфизма";
constexpr const char* SCalculate = "Рассчитать...";
constexpr const char* SVectorRow = "Строка векторов %d (Y = %s)";
// Column first, then row, counted from 0, the reverse of the matrix captions.
constexpr const char* SVectorX = "X[%d,%d]";
constexpr const char* SVectorY = "Y[%d,%d]";

// Just under the largest double (about 1.798e308), so a range ending here has in effect no upper
// limit; its negative serves as the lower end for the area sides.
constexpr double MaxLength = 1.7e308;

// Rows store the converted id, not the bare enumerator. SetProjectionProperty has to go back
// through ProjectionPropertyIndex before it compares with pp constants.
std::int32_t Id(TProjectionPropertyIndex index)
{
    return ProjectionPropertyId(index);
}

/// A heading row; the rows under it go into the returned list.
TProperties& AddHeading(TProperties& properties, const char* caption,
                        TProjectionPropertyIndex index)
{
    // The heading's label is not returned. Code that needs it, as the vectors group does for its
    // button, calls AddMain itself.
    return *properties.AddMain(caption, {Id(index)})->GetSubProperties();
}

// For quantities that must not be negative: the range starts at 0. It also serves plain factors
// such as the scale factor and the K coefficients of the combined perspective projection.
void AddLength(TProperties& properties, const char* caption, double value,
               TProjectionPropertyIndex index)
{
    properties.AddDouble(caption, value, DoubleRange(0, MaxLength, 1), {Id(index)});
}

void AddLatitude(TProperties& properties, const char* caption, double degrees,
                 TProjectionPropertyIndex index)
{
    // The projection's getters give degrees while the angle row takes radians, hence the factor:
    // 45 degrees goes in as about 0.785.
    properties.AddAngle(caption, degrees * DegToRad, apDegreesMinutesSeconds, ar90_90, aoRightCCW,
                        {Id(index)});
}

// Differs from AddLatitude in the range, 180 degrees to either side, and in the direction setting,
// aoTopCW instead of aoRightCCW. Both matter for how the angle is shown, so the two helpers are
// not interchangeable.
void AddLongitude(TProperties& properties, const char* caption, double degrees,
                  TProjectionPropertyIndex index)
{
    properties.AddAngle(caption, degrees * DegToRad, apDegreesMinutesSeconds, ar180_180, aoTopCW,
                        {Id(index)});
}

void AddOriginRows(const TProjection& projection, TProperties& properties)
{
    TProperties& rows = AddHeading(properties, SOriginMain, ppOriginMain);
    rows.AddDouble(SOriginX, projection.OriginX(), {Id(ppOriginX)});
    rows.AddDouble(SOriginY, projection.OriginY(), {Id(ppOriginY)});
}

// Shows either the sphere or the ellipsoid group, never both, as SphereUse decides.
void AddEarthModelRows(const TWorldProjection& p, TProperties& properties)
{
    if (p.SphereUse()) {
        std::vector<std::string> names;
        for (const TReferenceSphere& s : ReferenceSpheres())
            names.emplace_back(s.Name);
        TProperties& rows = AddHeading(properties, SSphereMain, ppSphereMain);
        // The current choice is passed as a position in names, so the names must keep the order of
        // ReferenceSpheres(). Sorting or filtering them would select the wrong sphere; the same
        // holds for the ellipsoids below.
        rows.AddIntCombo(SModelType, p.SphereIndex(), names, {Id(ppSphereType)});
        AddLength(rows, SRadius, static_cast<double>(p.Sphere()), ppSphereRadius);
        return;
    }
    std::vector<std::string> names;
    for (const TReferenceEllipsoid& e : ReferenceEllipsoids())
        names.emplace_back(e.Name);
    TProperties& rows = AddHeading(properties, SEllipsoidMain, ppEllipsoidMain);
    rows.AddIntCombo(SModelType, p.EllipsoidIndex(), names, {Id(ppEllipsoidType)});
    AddLength(rows, SSemiMajor, static_cast<double>(p.EllipsoidA()), ppEllipsoidA);
    AddLength(rows, SSemiMinor, static_cast<double>(p.EllipsoidB()), ppEllipsoidB);
}

void AddParameterRows(const TWorldProjection& p, TProperties& properties)
{
    // Avoids a heading with nothing under it. The condition has to name every flag tested below: a
    // parameter missing here would lose its row whenever it is the only one in use.
    if (!(p.PolarRadiusUse() || p.StandardParallelUse() || p.StandardParallelsUse() ||
          p.CentralMeridianUse() || p.ScaleFactorUse() || p.RotationUse()))
        return;
    TProperties& rows = AddHeading(properties, SParametersMain, ppParametersMain);
    if (p.PolarRadiusUse())
        AddLength(rows, SPolarRadius, p.PolarRadius(), ppPolarRadius);
    if (p.StandardParallelUse())
        AddLatitude(rows, SStandardParallel, p.StandardParallel(), ppStandardParallel);
    if (p.StandardParallelsUse()) {
        // The northern parallel is the second one in the projection and the southern the first;
        // caption, getter and id have to be changed together.
        AddLatitude(rows, SNorthParallel, p.StandardParallel2(), ppStandardParallel2);
        AddLatitude(rows, SSouthParallel, p.StandardParallel1(), ppStandardParallel1);
    }
    if (p.CentralMeridianUse())
        AddLongitude(rows, SCentralMeridian, p.CentralMeridian(), ppCentralMeridian);
    if (p.ScaleFactorUse())
        AddLength(rows, SScaleFactor, p.ScaleFactor(), ppScaleFactor);
    // The image rotation is shown with the longitude settings, so its direction differs from the
    // angle row of TRotateProjection, which uses aoRightCCW.
    if (p.RotationUse())
        AddLongitude(rows, SRotation, p.Rotation(), ppRotation);
}

void AddWorldRows(const TWorldProjection& p, TProperties& properties)
{
    AddEarthModelRows(p, properties);
    // A pole or coefficient pair can be in use and still be hidden: the NoShow flags suppress the
    // rows without switching the feature off.
    if (p.PoleUse() && !p.PoleNoShow()) {
        TProperties& rows = AddHeading(properties, SPoleMain, ppPoleMain);
        AddLatitude(rows, SLatitude, p.PoleLatitude(), ppPoleLatitude);
        AddLongitude(rows, SLongitude, p.PoleLongitude(), ppPoleLongitude);
    }
    AddParameterRows(p, properties);
    if (p.KsUse() && !p.KsNoShow()) {
        TProperties& rows = AddHeading(properties, SKsMain, ppKsMain);
        rows.AddDouble(SK1, p.K1(), {Id(ppK1)});
        rows.AddDouble(SK2, p.K2(), {Id(ppK2)});
    }
}

// Reuses ppK1 and ppK2 from AddWorldRows under another heading id, but through AddLength, so these
// coefficients cannot go below 0.
void AddComboPerspectiveRows(const TComboPerspectiveCylinderProjection& p, TProperties& properties)
{
    TProperties& points = AddHeading(properties, SPointsMain, ppComboPointsMain);
    AddLength(points, SFrontPoint, p.C(), ppFrontPoint);
    AddLength(points, SRearPoint, p.D(), ppRearPoint);
    TProperties& ks = AddHeading(properties, SKsMain, ppComboKsMain);
    AddLength(ks, SK1, p.K1(), ppK1);
    AddLength(ks, SK2, p.K2(), ppK2);
}

// Takes the base class because the two conic kinds are probed separately; for other projections it
// adds nothing.
void AddConicRows(const TProjection& projection, TProperties& properties)
{
    if (const auto* p = dynamic_cast<const TEquidistortion2ConformalConicProjection*>(&projection);
        p && !p->NoParams()) {
        TProperties& rows = AddHeading(properties, SConicMain, ppConicMain);
        // The id is ppK1 here as well: the projection that receives it decides which coefficient
        // is meant.
        rows.AddDouble(SConicK, p->ControlCoefficient(), {Id(ppK1)});
    }
    if (const auto* p = dynamic_cast<const TPerspectiveConicProjection*>(&projection)) {
        TProperties& rows = AddHeading(properties, SPerspectiveMain, ppPerspectiveMain);
        rows.AddDouble(SDistance, p->Distance(), {Id(ppDistance)});
    }
}

void AddMatrixRows(const TCustomAffineProjection& p, TProperties& properties)
{
    TProperties& rows = AddHeading(properties, SMatrixMain, ppMatrixMain);
    // Pairs each cell with its id. P12, P21, P22, P31 and P32 are reached as ppP11 + 1 to ppP11 +
    // 5, so those enumerators must stay consecutive in this order. The third column of the first
    // two rows holds the shift and carries the origin ids instead, and P33 has an id of its own.
    const struct {
        double Value;
        TProjectionPropertyIndex Index;
    } cells[3][3] = {
        {{p.P11(), ppP11}, {p.P12(), TProjectionPropertyIndex(ppP11 + 1)}, {p.GetP13(), ppOriginX}},
        {{p.P21(), TProjectionPropertyIndex(ppP11 + 2)},
         {p.P22(), TProjectionPropertyIndex(ppP11 + 3)},
         {p.GetP23(), ppOriginY}},
        {{p.P31(), TProjectionPropertyIndex(ppP11 + 4)},
         {p.P32(), TProjectionPropertyIndex(ppP11 + 5)},
         {p.P33(), ppP33}},
    };
    // Captions count from 1 and cells from 0: r = 1, c = 0 gives P[2,1] with the id ppP11 + 2.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rows.AddDouble(Format(SMatrixCell, r + 1, c + 1), cells[r][c].Value,
                           {Id(cells[r][c].Index)});
}

// Adding to an enumerator yields an int; this turns the sum back into the type that Id and
// AddHeading accept.
TProjectionPropertyIndex Index(int index)
{
    return static_cast<TProjectionPropertyIndex>(index);
}

// Needs a non-const projection because the button starts CalculateDialog on it. The headings take
// five consecutive ids from ppAnamorphousMain1, the fifth being shared by the labels of the vector
// rows.
void AddAnamorphousRows(TAnamorphousProjection& p, TProperties& properties, TObject* composition)
{
    const bool fixed = p.Fixed();
    const TModelRect& area = p.Area();
    TProperties& sides = AddHeading(properties, SAreaMain, ppAnamorphousMain1);
    // Each side is limited by its opposite, so Xmin cannot be moved past Xmax. The limits are
    // copied when the rows are built; after an edit the opposite row keeps the old limit until the
    // rows are built again.
    const struct {
        const char* Caption;
        double Value, Min, Max;
    } rows[] = {{"Xmin", area.Xmin, -MaxLength, area.Xmax},
                {"Xmax", area.Xmax, area.Xmin, MaxLength},
                {"Ymin", area.Ymin, -MaxLength, area.Ymax},
                {"Ymax", area.Ymax, area.Ymin, MaxLength}};
    // The ids are counted from ppAreaXmin, so the table order Xmin, Xmax, Ymin, Ymax must match
    // the enumerators.
    for (int i = 0; i < 4; ++i)
        sides
            .AddDouble(rows[i].Caption, rows[i].Value, DoubleRange(rows[i].Min, rows[i].Max, 1),
                       {Id(Index(ppAreaXmin + i))})
            ->SetReadOnly(fixed);
    // Unlike the area, the counts and the offsets, this switch stays editable when the projection
    // is fixed.
    AddHeading(properties, SDisplayMain, Index(ppAnamorphousMain1 + 1))
        .AddBoolean(SFlatInterpolation, p.FlatInterpolation(), {Id(ppFlatInterpolation)});
    TProperties& counts = AddHeading(properties, SCountsMain, Index(ppAnamorphousMain1 + 2));
    counts.AddInteger(SCountX, p.GetCountX(), IntegerRange(1, 1000, 1), {Id(ppCountX)})
        ->SetReadOnly(fixed);
    counts.AddInteger(SCountY, p.GetCountY(), IntegerRange(1, 1000, 1), {Id(ppCountY)})
        ->SetReadOnly(fixed);
    TPropertyLabel* vectorsMain =
        properties.AddMain(SVectorsMain, {Id(Index(ppAnamorphousMain1 + 3))});
    // The handler keeps a reference to the projection and the composition pointer and runs on a
    // later click, so both must outlive the rows. Without a composition, or with a fixed
    // projection, there is no button.
    if (!fixed && composition)
        vectorsMain->AddButton(SCalculate,
                               [&p, composition](const TPropertyButtonClickData&, bool&) {
                                   p.CalculateDialog(composition);
                               });
    TProperties& vectors = *vectorsMain->GetSubProperties();
    // A grid of n cells has n + 1 lines of nodes, hence <= in both loops.
    for (int r = 0; r <= p.GetCountY(); ++r) {
        // The product comes first and is a double, so the division by the count is not an integer
        // one. With Ymin 0, Ymax 100 and 4 cells, rows 0 to 4 lie at 0, 25, 50, 75 and 100.
        const double y = area.Ymin + (area.Ymax - area.Ymin) * r / p.GetCountY();
        TPropertyLabel* label = vectors.AddLabel(Format(SVectorRow, r, FloatToStrNoZeros(15, y)),
                                                 {Id(Index(ppAnamorphousMain1 + 4)), r});
        label->SetNameStyle(fsItalic);
        TProperties& nodes = *label->GetSubProperties();
        for (int c = 0; c <= p.GetCountX(); ++c) {
            const TModelPoint offset = p.GetOffset(c, r);
            // Packs the node into one number, column in the low 16 bits and row above: column 3,
            // row 2 gives 131075. With the counts limited to 1000 by their rows, the column never
            // spills into the row part and the result fits 32 bits. SetProjectionProperty passes
            // it on as the second id.
            const std::int32_t node = c + r * 65536;
            nodes.AddDouble(Format(SVectorX, c, r), offset.X, {Id(ppOffsetX), node})
                ->SetReadOnly(fixed);
            nodes.AddDouble(Format(SVectorY, c, r), offset.Y, {Id(ppOffsetY), node})
                ->SetReadOnly(fixed);
        }
    }
}

} // namespace

void GetProjectionProperties(TProjection& projection, TProperties& properties, TObject* composition)
{
    // An affine projection gets the matrix and nothing else. It must return before AddOriginRows,
    // since the matrix already contains cells with the ids ppOriginX and ppOriginY and they would
    // appear twice.
    if (const auto* affine = dynamic_cast<const TAffineProjection*>(&projection)) {
        AddMatrixRows(*affine, properties);
        return;
    }
    AddOriginRows(projection, properties);
    if (const auto* rotate = dynamic_cast<const TRotateProjection*>(&projection)) {
        // Heading and angle row share the id ppAngle.
        TProperties& rows = AddHeading(properties, SRotationMain, ppAngle);
        rows.AddAngle(SRotationAngle, rotate->Angle() * DegToRad, apDegreesMinutesSeconds,
                      ar180_180, aoRightCCW, {Id(ppAngle)});
    }
    if (const auto* world = dynamic_cast<const TWorldProjection*>(&projection))
        AddWorldRows(*world, properties);
    if (const auto* combo = dynamic_cast<const TComboPerspectiveCylinderProjection*>(&projection))
        AddComboPerspectiveRows(*combo, properties);
    AddConicRows(projection, properties);
    if (const auto* trapezoid =
            dynamic_cast<const TTrapezoidPseudocylinderProjection*>(&projection)) {
        // These two meridians go straight into the top list, without a heading.
        AddLongitude(properties, SLeftMeridian, trapezoid->Meridian1(), ppMeridian1);
        AddLongitude(properties, SRightMeridian, trapezoid->Meridian2(), ppMeridian2);
    }
    if (auto* anamorphous = dynamic_cast<TAnamorphousProjection*>(&projection))
        AddAnamorphousRows(*anamorphous, properties, composition);
}

// Expects a row built by GetProjectionProperties for the same projection, because the meaning of
// an id depends on the projection that receives it.
void SetProjectionProperty(TProjection& projection, const TProperty& prop)
{
    if (auto* anamorphous = dynamic_cast<TAnamorphousProjection*>(&projection)) {
        const int index = ProjectionPropertyIndex(prop.Id());
        // Offsets must be caught before the general path, which passes only one id: without Id2
        // the grid node would be lost.
        if (index == ppOffsetX || index == ppOffsetY) {
            anamorphous->SetOffsetProperty(prop.Id(), prop.Id2(), prop.AsDouble());
            return;
        }
        if (index == ppFlatInterpolation) {
            // SetProperty takes a number, so the switch travels as 1 or 0.
            anamorphous->SetProperty(prop.Id(), prop.AsBoolean() ? 1 : 0);
            return;
        }
    }
    // A combo row is read as an integer, the position chosen in its list; other rows are read as a
    // double. Both reach SetProperty as a double, the common type of the conditional.
    const bool isCombo = dynamic_cast<const TPropertyIntCombo*>(&prop) != nullptr;
    projection.SetProperty(prop.Id(), isCombo ? prop.AsInteger() : prop.AsDouble());
}

} // namespace ovl
