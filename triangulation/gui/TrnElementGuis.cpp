/*
 * Shows triangulation elements as rows of a property inspector and writes edited rows back into
 * them. GetFigureProperties makes a view transformator and calls the AddRows written for the
 * element type; SetFigureProperty hands a changed row to the matching EditRow, which picks the
 * setter by the row's ids. The ids given out in AddRows and those tested in EditRow must therefore
 * agree. Point rows hold view coordinates, converted from and back to model units by the row list.
 * Nodes, ribs and triangles get read-only rows. AddTriangulationGuiUnit pairs each figure class
 * with its companion class.
 */
#include "triangulation/gui/TrnElementGuis.h"

#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyComboRows.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyPointRows.h"
#include "controls/inspector/PropertyStyleRows.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/Startup.h"
#include "shapes/gui/ShapeFigureGui.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnStartup.h"

#include <string>
#include <vector>

namespace ovl {

namespace {

// Each TGui has one static Info, built on the first call, so the returned reference stays valid
// and its address can identify the class. The lambda is the factory that makes a companion for a
// given figure.
template <class TGui> const TFigureGuiClassInfo& GuiClassOf(const char* Name)
{
    static const TFigureGuiClassInfo Info(
        Name, [](TFigure& AFigure) { return std::make_unique<TGui>(AFigure); }, sizeof(TGui));
    return Info;
}

// The class names of the companions, by the element they show.
template <class TElement> constexpr const char* GuiName = nullptr;
// An element type without a line here falls back to the null name above, and its StaticClass would
// pass that null on to GuiClassOf.
template <> constexpr const char* GuiName<TTrnNode> = "TTrnNodeGui";
template <> constexpr const char* GuiName<TTrnRib> = "TTrnRibGui";
template <> constexpr const char* GuiName<TTrnTriangle> = "TTrnTriangleGui";
template <> constexpr const char* GuiName<TTrnSource> = "TTrnSourceGui";
template <> constexpr const char* GuiName<TTrnBreak> = "TTrnBreakGui";
template <> constexpr const char* GuiName<TTrnArea> = "TTrnAreaGui";
template <> constexpr const char* GuiName<TTrnModifier> = "TTrnModifierGui";

const TTrnPropertyIds& Ids()
{
    return TrnPropertyIds();
}

// Adds a section row and returns the list beneath it, to which the callers add their rows.
TProperties& Group(TProperties& Properties, const char* Caption, std::int32_t Id)
{
    return *Properties.AddMain(Caption, {Id})->GetSubProperties();
}

// Only X and Y go through the view transformation; the height passes unchanged.
TViewPoint3D View3D(const TProperties& Rows, const TDoublePoint3D& P)
{
    const TViewPoint V = Rows.PointModelToView({P.X, P.Y});
    return {V.X, V.Y, P.Z};
}

// Reverses View3D. Both must treat Z alike, or editing the plan position of a point would also
// shift its height.
TDoublePoint3D Model3D(const TProperties& Rows, const TViewPoint3D& V)
{
    const TModelPoint P = Rows.PointViewToModel({V.X, V.Y});
    return {P.X, P.Y, V.Z};
}

// Adds a read-only 3-D position row.
void AddPosition3D(TProperties& Rows, const std::string& Caption, const TDoublePoint3D& P,
                   std::int32_t Id)
{
    Rows.AddPoint3D(Caption, View3D(Rows, P), 1.0, {Id})->SetReadOnly(true);
}

// The combo rows take a span of std::string, which owns nothing. Callers therefore keep the
// returned vector in a local variable until the row has been added.
std::vector<std::string> Captions(std::span<const char* const> Texts)
{
    return {Texts.begin(), Texts.end()};
}

// The caption pattern of the point rows: "Точка %d" with the view's axis
// names, Z among them for points with heights.
std::string PointPattern(const TViewTransformator& T, bool WithZ)
{
    // The result is still a pattern: the number is filled in later by Format, once per point. With
    // axis names X, Y and Z, the first point of a line with heights reads "Точка 1: X, Y, Z".
    std::string Pattern =
        std::string(STrnPointPrefix) + ": " + T->XCoordNameShort() + ", " + T->YCoordNameShort();
    if (WithZ)
        Pattern += ", " + T->ZCoordNameShort();
    return Pattern;
}

// The plan position a point row was edited to from Old, in model units.
TModelPoint EditedPoint(const TPropertyPoint& Row, const TModelPoint& Old)
{
    // SetupPoint works on the coordinates the row displays, so the old position goes in as view
    // coordinates and the result is converted back. The row's own list does both conversions,
    // which keeps them consistent.
    const TProperties& Rows = *Row.Owner();
    return Rows.PointViewToModel(Row.SetupPoint(Rows.PointModelToView(Old)));
}

// The position a 3-D point row was edited to from Old.
TDoublePoint3D EditedPoint(const TPropertyPoint3D& Row, const TDoublePoint3D& Old)
{
    // Goes through View3D and Model3D, so the height is neither converted on the way in nor on the
    // way out.
    const TProperties& Rows = *Row.Owner();
    return Model3D(Rows, Row.SetupPoint(View3D(Rows, Old)));
}

} // namespace

// -- Model elements ------------------------------------------------------------------------

template <>
void TTrnElementGui<TTrnNode>::AddRows(const TViewTransformator& T, TProperties& Properties,
                                       const TTrnNode& Node)
{
    TProperties& Geometry = Group(Properties, STrnGeometry, Ids().PropIdGeometry);
    AddPosition3D(Geometry,
                  T->XCoordNameFull() + ", " + T->YCoordNameShort() + ", " + T->ZCoordNameShort(),
                  Node.ModelPos3D(), Ids().PropIdPoint0);
    TProperties& Parameters = Group(Properties, STrnParameters, Ids().PropIdParameters);
    Parameters.AddDouble(STrnZError, Node.ModelZError(), {Ids().PropIdZError})->SetReadOnly(true);
    // The kind is passed as a number beside the captions, so the captions must stand in the order
    // of the kind values.
    const std::vector<std::string> Kinds = Captions(STrnNodeKindCaptions);
    Parameters
        .AddIntCombo(STrnNodeKind, Node.FKind, std::span<const std::string>(Kinds),
                     {Ids().PropIdKind})
        ->SetReadOnly(true);
}

template <>
void TTrnElementGui<TTrnRib>::AddRows(const TViewTransformator&, TProperties& Properties,
                                      const TTrnRib& Rib)
{
    TProperties& Parameters = Group(Properties, STrnParameters, Ids().PropIdParameters);
    Parameters.AddBoolean(STrnCutOff, Rib.CutOff(), {Ids().PropIdCutOff})->SetReadOnly(true);
    Parameters.AddBoolean(STrnSmooth, Rib.Smooth(), {Ids().PropIdSmooth})->SetReadOnly(true);
    TProperties& Geometry = Group(Properties, STrnGeometry, Ids().PropIdGeometry);
    // Both end nodes are dereferenced without a test, so a rib must have its two nodes before its
    // rows are requested.
    AddPosition3D(Geometry, STrnRibStart, Rib.P[0]->ModelPos3D(), Ids().PropIdPoint0);
    AddPosition3D(Geometry, STrnRibEnd, Rib.P[1]->ModelPos3D(), Ids().PropIdPoint1);
}

template <>
void TTrnElementGui<TTrnTriangle>::AddRows(const TViewTransformator&, TProperties& Properties,
                                           const TTrnTriangle& T)
{
    // A triangle of equal heights shows one common height and plan positions for its corners; any
    // other kind shows the height at each corner instead.
    const bool Flat = T.Kind() == trkEqualZ;
    TProperties& Parameters = Group(Properties, STrnParameters, Ids().PropIdParameters);
    const std::vector<std::string> Kinds = Captions(STriangleKindCaptions);
    Parameters
        .AddIntCombo(STrnTriangleKind, T.Kind(), std::span<const std::string>(Kinds),
                     {Ids().PropIdKind})
        ->SetReadOnly(true);
    // The corners of such a triangle share their height, so corner 0 can stand for the three.
    if (Flat)
        Parameters.AddDouble(STrnCommonZ, T.P[0]->ModelZ(), {Ids().PropIdCommonZ})
            ->SetReadOnly(true);
    Parameters.AddBoolean(STrnNoIsolines, T.SkipIsolines(), {Ids().PropIdNoIsolines})
        ->SetReadOnly(true);
    Parameters.AddColor(STrnColor, T.FColor, {Ids().PropIdColor})->SetReadOnly(true);

    TProperties& Geometry = Group(Properties, STrnGeometry, Ids().PropIdGeometry);
    // The corners are told apart by three separate ids, not by one id with an index as in the
    // point lists of lines and regions.
    const std::int32_t PointIds[3] = {Ids().PropIdPoint0, Ids().PropIdPoint1, Ids().PropIdPoint2};
    for (int i = 0; i < 3; ++i) {
        // Corners are numbered from 0, so the captions receive 0, 1 and 2, whereas the point lists
        // further down count from 1.
        const std::string Caption = Format(STrnVertex, i);
        if (Flat)
            Geometry
                .AddPoint(Caption, Geometry.PointModelToView(T.CornerPos(i)), 1.0, {PointIds[i]})
                ->SetReadOnly(true);
        else
            AddPosition3D(Geometry, Caption, T.CornerPos3D(i), PointIds[i]);
    }
}

// -- Source points ----------------------------------------------------------------------------

template <>
void TTrnElementGui<TTrnSource>::AddRows(const TViewTransformator& T, TProperties& Properties,
                                         const TTrnSource& S)
{
    // Position and height are separate rows here: the plan point carries PropIdPoint0 and the
    // height PropIdPoint2. EditRow relies on this split.
    TProperties& Geometry = Group(Properties, STrnGeometry, Ids().PropIdGeometry);
    Geometry.AddPoint(T->XCoordNameFull() + ", " + T->YCoordNameShort(),
                      Geometry.PointModelToView(S.GetPosition()), 1.0, {Ids().PropIdPoint0});
    Geometry.AddBoolean(STrnNoHeight, S.WithoutZ(), {Ids().PropIdNoHeight});
    // A source without a height gets no height row, so the set of rows depends on the flag shown
    // just above.
    if (!S.WithoutZ())
        Geometry.AddDouble(T->ZCoordNameFull(), S.GetZ(), {Ids().PropIdPoint2});
}

// True means that the row was recognised and its value handed to the source; an unknown id or an
// unexpected row type gives false and changes nothing.
template <> bool TTrnSourceGui::EditRow(IContainer*, TProperty& Prop, TTrnSource& S)
{
    const std::int32_t Id = Prop.Id();
    if (Id == Ids().PropIdNoHeight) {
        S.SetWithoutZ(Prop.AsBoolean());
    } else if (Id == Ids().PropIdPoint0) {
        // The id alone does not prove the row's type, so the cast is tested before the point is
        // read.
        auto* Row = dynamic_cast<TPropertyPoint*>(&Prop);
        if (!Row)
            return false;
        const TProperties& Rows = *Prop.Owner();
        const TModelPoint P =
            Rows.PointViewToModel(Row->SetupPoint(Rows.PointModelToView(S.GetPosition())));
        // P is worked out before the update begins, from the old position. Both coordinates are
        // then set inside one InFigureUpdate, so that the move is a single change and not one for
        // X and another for Y.
        InFigureUpdate(S, &SSourceChangePosition, [&] {
            S.SetX(P.X);
            S.SetY(P.Y);
        });
    } else if (Id == Ids().PropIdPoint1) {
        S.SetY(Prop.AsDouble());
    } else if (Id == Ids().PropIdPoint2) {
        S.SetZ(Prop.AsDouble());
    } else {
        return false;
    }
    return true;
}

// -- Structural lines ---------------------------------------------------------------------------

template <>
void TTrnElementGui<TTrnBreak>::AddRows(const TViewTransformator& T, TProperties& Properties,
                                        const TTrnBreak& L)
{
    TProperties& Parameters = Group(Properties, STrnParameters, Ids().PropIdParameters);
    Parameters.AddBoolean(STrnSmooth, L.Smooth(), {Ids().PropIdSmooth});
    Parameters.AddBoolean(STrnCutTriangles, L.CutTriangles(), {Ids().PropIdCutTriangles});
    Parameters.AddBoolean(STrnNoHeight, L.WithoutZ(), {Ids().PropIdNoHeight});

    TProperties& Geometry = Group(Properties, STrnGeometry, Ids().PropIdGeometry);
    const int n = L.GetPointCount();
    // A line needs at least two points; the upper limit is the largest signed 32-bit integer.
    Geometry.AddInteger(STrnPointCount, n, IntegerRange(2, 2147483647, 1),
                        {Ids().PropIdPointCount});
    const std::string Pattern = PointPattern(T, !L.WithoutZ());
    // The second id is the zero-based index while the caption counts from 1: the third point is
    // captioned 3 and carries index 2, which EditRow reads back through Id2.
    for (int i = 0; i < n; ++i) {
        const std::string Caption = Format(Pattern, i + 1);
        // Both forms of the row use the same id, so EditRow has to tell them apart by their type.
        if (L.WithoutZ())
            Geometry.AddPoint(Caption, Geometry.PointModelToView(L.GetPointXY(i)), 1.0,
                              {Ids().PropIdPoint0, i});
        else
            Geometry.AddPoint3D(Caption, View3D(Geometry, L.GetPoint3D(i)), 1.0,
                                {Ids().PropIdPoint0, i});
    }
}

// Handles the rows that AddRows creates for a line. A false result means that no setter was
// called.
template <> bool TTrnBreakGui::EditRow(IContainer*, TProperty& Prop, TTrnBreak& L)
{
    const std::int32_t Id = Prop.Id();
    if (Id == Ids().PropIdPointCount) {
        L.SetNewPointCount(Prop.AsInteger());
    } else if (Id == Ids().PropIdSmooth) {
        L.SetSmooth(Prop.AsBoolean());
    } else if (Id == Ids().PropIdNoHeight) {
        L.SetWithoutZ(Prop.AsBoolean());
    } else if (Id == Ids().PropIdCutTriangles) {
        L.SetCutTriangles(Prop.AsBoolean());
    } else if (Id == Ids().PropIdPoint0) {
        const int i = Prop.Id2();
        // The index comes from the row, so it is checked against the line's present number of
        // points before any point is read.
        if (i < 0 || i >= L.GetPointCount())
            return false;
        // The row type shows which form AddRows chose. A plan row passes just X and Y to the line,
        // and a 3-D row passes the height as well.
        if (auto* Row = dynamic_cast<TPropertyPoint*>(&Prop))
            L.SetPointXY(i, EditedPoint(*Row, L.GetPointXY(i)));
        else if (auto* Row3D = dynamic_cast<TPropertyPoint3D*>(&Prop))
            L.SetPoint3D(i, EditedPoint(*Row3D, L.GetPoint3D(i)));
        else
            return false;
    } else {
        return false;
    }
    return true;
}

// -- Regions -----------------------------------------------------------------------------------

template <>
void TTrnElementGui<TTrnArea>::AddRows(const TViewTransformator& T, TProperties& Properties,
                                       const TTrnArea& A)
{
    const TTrnAreaKind Kind = A.GetKind();
    TProperties& Parameters = Group(Properties, STrnParameters, Ids().PropIdParameters);
    const std::vector<std::string> Kinds = Captions(STrnAreaKindCaptions);
    Parameters.AddIntCombo(STrnRegionKind, Kind, std::span<const std::string>(Kinds),
                           {Ids().PropIdRegionKind});
    // These four kinds have one height for the whole region, so they get a single height row and
    // no heights at their points.
    if (Kind == takRegionComZ || Kind == takBoundaryComZ || Kind == takHoleComZ ||
        Kind == takEqualZ) {
        // The region may have no triangulation, in which case the height is shown as a real
        // number. In a triangulation of integer format it is rounded for display, so 12.6 appears
        // as 13.
        const TTriangulation* Owner = A.GetTriangulation();
        if (Owner && Owner->DataFormat() == tfInteger)
            Parameters.AddInteger(STrnCommonZ, static_cast<std::int32_t>(Round(A.CommonZ())),
                                  {Ids().PropIdCommonZ});
        else
            Parameters.AddDouble(STrnCommonZ, A.CommonZ(), {Ids().PropIdCommonZ});
    }
    Parameters.AddBoolean(STrnSmooth, A.Smooth(), {Ids().PropIdSmooth});
    Parameters.AddBoolean(STrnCutTriangles, A.CutTriangles(), {Ids().PropIdCutTriangles});
    Parameters.AddBoolean(STrnNoIsolines, A.NoIsolines(), {Ids().PropIdNoIsolines});
    // The comparison depends on the order of TTrnAreaKind: a kind added at or before
    // takBoundaryComZ gets a colour row, and one added after it does not unless it is named here.
    if (Kind <= takBoundaryComZ || Kind == takEqualZ)
        Parameters.AddColor(STrnTrianglesColor, A.Color(), {Ids().PropIdColor})->SetAllowNone(true);

    TProperties& Geometry = Group(Properties, STrnGeometry, Ids().PropIdGeometry);
    const int Parts = A.GetPartNumber();
    Geometry.AddInteger(STrnContourCount, Parts, IntegerRange(1, 2147483647, 1),
                        {Ids().PropIdContourCount});
    // For these three kinds each point has its own height. The choice decides the caption pattern,
    // the row type and the id of the point rows below.
    const bool WithZ = Kind == takRegionZ || Kind == takBoundaryZ || Kind == takHoleZ;
    const std::string Pattern = PointPattern(T, WithZ);
    for (int p = 0; p < Parts; ++p) {
        // With several contours each gets a labelled list of its own; a single contour puts its
        // rows straight into the geometry section. The ids are the same in both cases, so EditRow
        // need not know which layout was used.
        TProperties& Rows = Parts > 1 ? *Geometry
                                             .AddLabel(Format(STrnContour, p + 1), plsMain2Bold,
                                                       {Ids().PropIdContour, p})
                                             ->GetSubProperties()
                                      : Geometry;
        const int n = A.GetPartPointCount(p);
        // A contour has at least three points. Here the contour number is the second id, unlike in
        // the point rows below.
        Rows.AddInteger(STrnPointCount, n, IntegerRange(3, 2147483647, 1),
                        {Ids().PropIdPointCount, p});
        for (int i = 0; i < n; ++i) {
            const std::string Caption = Format(Pattern, i + 1);
            // Point rows carry the point index second and the contour third: the second point of
            // the third contour has 1 and 2. EditRow reads them back in that order.
            if (WithZ)
                Rows.AddPoint3D(Caption, View3D(Rows, A.GetPoint3D(p, i)), 1.0,
                                {Ids().PropIdPoint2, i, p});
            else
                Rows.AddPoint(Caption, Rows.PointModelToView(A.GetPointXY(p, i)), 1.0,
                              {Ids().PropIdPoint0, i, p});
        }
    }
}

template <> bool TTrnAreaGui::EditRow(IContainer* Container, TProperty& Prop, TTrnArea& A)
{
    const std::int32_t Id = Prop.Id();
    // This is a contour number in the point count row; in a point row the same field holds the
    // point index, so that branch reads its ids anew.
    const int p = Prop.Id2();
    if (Id == Ids().PropIdContourCount) {
        // The second argument is 100 device units converted to model units, so its size follows
        // the scale of the container's view. With 0.5 model units to a device unit it is 50.
        TViewTransformator T(Container);
        A.SetNewPartNumber(Prop.AsInteger(), T->DistanceDeviceToModel(100));
    } else if (Id == Ids().PropIdPointCount) {
        // The contour must still exist in the region, otherwise the row is refused before its
        // count is used.
        if (p < 0 || p >= A.GetPartNumber())
            return false;
        A.SetNewPointCount(p, Prop.AsInteger());
    } else if (Id == Ids().PropIdRegionKind) {
        A.SetKind(Prop.AsInteger());
    } else if (Id == Ids().PropIdSmooth) {
        A.SetSmooth(Prop.AsBoolean());
    } else if (Id == Ids().PropIdCutTriangles) {
        A.SetCutTriangles(Prop.AsBoolean());
    } else if (Id == Ids().PropIdNoIsolines) {
        A.SetNoIsolines(Prop.AsBoolean());
    } else if (Id == Ids().PropIdColor) {
        A.SetColor(static_cast<TColor>(Prop.AsInteger()));
    } else if (Id == Ids().PropIdCommonZ) {
        // AddRows makes an integer or a real row depending on the data format, so the value is
        // read in the way that suits the row. The two branches have double as their common type.
        A.SetCommonZ(dynamic_cast<TPropertyInteger*>(&Prop) ? Prop.AsInteger() : Prop.AsDouble());
    } else if (Id == Ids().PropIdPoint0 || Id == Ids().PropIdPoint2) {
        const int i = Prop.Id2();
        const int Part = Prop.Id3();
        // The order of the tests matters: the contour number is checked first because
        // GetPartPointCount is then called with it.
        if (Part < 0 || Part >= A.GetPartNumber() || i < 0 || i >= A.GetPartPointCount(Part))
            return false;
        // As with lines, the row type decides whether the plan position alone or the full 3-D
        // position is set.
        if (auto* Row = dynamic_cast<TPropertyPoint*>(&Prop))
            A.SetPointXY(Part, i, EditedPoint(*Row, A.GetPointXY(Part, i)));
        else if (auto* Row3D = dynamic_cast<TPropertyPoint3D*>(&Prop))
            A.SetPoint3D(Part, i, EditedPoint(*Row3D, A.GetPoint3D(Part, i)));
        else
            return false;
    } else {
        return false;
    }
    return true;
}

// -- Modifiers ----------------------------------------------------------------------------------

template <>
void TTrnElementGui<TTrnModifier>::AddRows(const TViewTransformator& T, TProperties& Properties,
                                           const TTrnModifier& M)
{
    TProperties& Parameters = Group(Properties, STrnParameters, Ids().PropIdParameters);
    const std::vector<std::string> Kinds = Captions(STrnModifierKindCaptions);
    Parameters.AddIntCombo(STrnModifierKind, M.Kind(), std::span<const std::string>(Kinds),
                           {Ids().PropIdModifierKind});
    // Both captions belong to the same colour and the same id; the kind just changes the wording.
    Parameters.AddColor(M.Kind() == tmkPainter ? STrnTrianglesColor : STrnModifierColor, M.Color(),
                        {Ids().PropIdColor});

    TProperties& Geometry = Group(Properties, STrnGeometry, Ids().PropIdGeometry);
    const int n = M.GetPointCount();
    Geometry.AddInteger(STrnPointCount, n, IntegerRange(2, 2147483647, 1),
                        {Ids().PropIdPointCount});
    // Modifier points have no heights here, so the pattern names two axes and the rows are plan
    // points.
    const std::string Pattern = PointPattern(T, false);
    for (int i = 0; i < n; ++i)
        Geometry.AddPoint(Format(Pattern, i + 1), Geometry.PointModelToView(M.GetPoint(i)), 1.0,
                          {Ids().PropIdPoint0, i});
}

// Follows the same contract as the other EditRow functions: false for a row it does not know, with
// the modifier left as it was.
template <> bool TTrnModifierGui::EditRow(IContainer*, TProperty& Prop, TTrnModifier& M)
{
    const std::int32_t Id = Prop.Id();
    if (Id == Ids().PropIdPointCount) {
        M.SetNewPointCount(Prop.AsInteger());
    } else if (Id == Ids().PropIdModifierKind) {
        M.SetKind(Prop.AsInteger());
    } else if (Id == Ids().PropIdColor) {
        M.SetColor(static_cast<TColor>(Prop.AsInteger()));
    } else if (Id == Ids().PropIdPoint0) {
        const int i = Prop.Id2();
        auto* Row = dynamic_cast<TPropertyPoint*>(&Prop);
        // The row type and the index are both tested before GetPoint is called with that index.
        if (!Row || i < 0 || i >= M.GetPointCount())
            return false;
        M.SetPoint(i, EditedPoint(*Row, M.GetPoint(i)));
    } else {
        return false;
    }
    return true;
}

// The cast is unchecked and relies on the registration below, which pairs a companion with its own
// element class. The temporary transformator lives until AddRows returns, so AddRows must not keep
// a reference to it.
template <class TElement>
void TTrnElementGui<TElement>::GetFigureProperties(IContainer* Container, TProperties& Properties,
                                                   TGetPropertiesOptions Options)
{
    // The rows show an element's own state: a new one has none yet.
    if (!(Options & gpoNewObject))
        AddRows(TViewTransformator(Container), Properties,
                static_cast<const TElement&>(this->FFigure));
}

// Passes on the result of EditRow, so the caller learns whether the row was accepted. The cast
// rests on the same pairing as in GetFigureProperties.
template <class TElement>
bool TTrnEditableGui<TElement>::SetFigureProperty(IContainer* Container, TProperty& Prop)
{
    return EditRow(Container, Prop, static_cast<TElement&>(this->FFigure));
}

// Inside the template the bare class name means the current instantiation, so each element type
// gets its own Info and factory.
template <class TElement> const TFigureGuiClassInfo& TTrnElementGui<TElement>::StaticClass()
{
    return GuiClassOf<TTrnElementGui>(GuiName<TElement>);
}

// Needed beside the version above so that the factory creates the editable class, the one with
// SetFigureProperty; sizeof is likewise taken from that class.
template <class TElement> const TFigureGuiClassInfo& TTrnEditableGui<TElement>::StaticClass()
{
    return GuiClassOf<TTrnEditableGui>(GuiName<TElement>);
}

// The registrations sit in a callback handed to the list, so adding the unit does not perform them
// here. In each pair the figure class comes first and its companion second. The companion
// addresses remain valid because GuiClassOf keeps its objects static. A new element type needs a
// line here as well as a GuiName and an AddRows.
void AddTriangulationGuiUnit(TStartupList& List)
{
    List.AddUnit("TriangulationGui", [] {
        RegisterFigureGui(&TTrnNode::StaticClass(), &TTrnNodeGui::StaticClass());
        RegisterFigureGui(&TTrnRib::StaticClass(), &TTrnRibGui::StaticClass());
        RegisterFigureGui(&TTrnTriangle::StaticClass(), &TTrnTriangleGui::StaticClass());
        RegisterFigureGui(&TTrnSource::StaticClass(), &TTrnSourceGui::StaticClass());
        RegisterFigureGui(&TTrnBreak::StaticClass(), &TTrnBreakGui::StaticClass());
        RegisterFigureGui(&TTrnArea::StaticClass(), &TTrnAreaGui::StaticClass());
        RegisterFigureGui(&TTrnModifier::StaticClass(), &TTrnModifierGui::StaticClass());
    });
}

} // namespace ovl
