/*
 * Turns a multipart shape into inspector rows and an edited row back into a change of the shape.
 * Both directions share one id table and one addressing scheme: point and rib value rows carry a
 * vertex index that runs on over the parts, height and measure rows a part and vertex pair, part
 * rows the part index. An edit is dispatched on the row's id, so what the listing packs into the
 * ids must match what the edit unpacks. Rib edits go through one helper that keeps the start
 * vertex and moves the next; count edits place new geometry beside the bounds or along the closing
 * edge.
 */
#include "shapes/gui/ShapeMultipartRows.h"

#include "base/values/AngleText.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyPointRows.h"
#include "controls/inspector/PropertyTextRows.h"
#include "figures/FigureStartup.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/rtl/Format.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeMultipoint.h"
#include "shapes/gui/ShapeFigureGui.h"
#include "shapes/gui/ShapePropertyIds.h"

#include <climits>
#include <cmath>
#include <numbers>

namespace ovl {

namespace {

// Positions in FigurePropertyIds of the rows the figure unit names.
constexpr int FigurePartCountId = 100;
constexpr int FigureLengthId = 101;
constexpr int FigureAngleId = 102;
constexpr int FigureDirAngleId = 103;
constexpr int FigureRumbId = 104;

/// Azimuth of a vector in degrees clockwise from +Y, in [0, 360); 0 for a
/// zero vector.
double AzimuthDegrees(double Dx, double Dy)
{
    // For Dx = 0 and Dy = -0.0 atan2 returns pi, so without this test a zero vector could read as
    // 180.
    if (Dx == 0 && Dy == 0)
        return 0;
    // Swapping the usual (y, x) arguments measures clockwise from +Y: the vector (1, 0) gives 90,
    // and (-1, 0) gives -90, which the next step lifts to 270.
    double A = std::atan2(Dx, Dy) * 180 / std::numbers::pi;
    if (A < 0)
        A += 360;
    // A tiny negative angle plus 360 can round to 360 itself. Folding everything this close to a
    // full turn to 0 keeps the range half-open.
    return A > 359.99999999 ? 0 : A;
}

/// The index of the vertex after PointIndex in its part, or -1 for the last
/// vertex of an open part.
int NextVertex(const TShapeMultipart& Shape, int PartIndex, int PointIndex)
{
    const int N = Shape.PartPointNumber(PartIndex);
    if (PointIndex + 1 < N)
        return PointIndex + 1;
    // A closed part wraps round, so with 4 vertices index 3 yields 0. With fewer than two vertices
    // the wrap would lead a vertex back to itself, hence -1.
    return Shape.PolyType() == ptPolyline || N < 2 ? -1 : 0;
}

// Serves only the directional angle and bearing texts; lengths, differences and the plain azimuth
// stay in model axes.
TModelPoint ToAxes(TSystemAxes Axes, const TModelPoint& P)
{
    const TDoublePoint Q = PointToSystemAxes(Axes, {P.X, P.Y});
    return {Q.X, Q.Y};
}

/// The rows of one rib (vertex J of part I, the next vertex Next).
struct TRibRows {
    // The group, the ids and the caption are held by reference and must outlive this object. The
    // listing builds a new one for each part because the group can differ.
    TProperties& Rows;
    const TMultipartListIds& Ids;
    TSystemAxes Axes;
    TPolyLinePropsKind Kind;
    const std::string& DXCoordName;

    // S and E are the rib's ends in model coordinates. Plain becomes the second id of each row,
    // from which MoveRibEnd finds the rib again; Handle is the edit handle of the start vertex.
    void Add(const TModelPoint& S, const TModelPoint& E, int Plain, int Handle) const
    {
        const double Dx = E.X - S.X;
        const double Dy = E.Y - S.Y;
        // Y is negated for display: a rib from (10, 20) to (13, 24) shows as (3, -4). The Point2
        // branch of CustomSetProperty undoes the sign, so the two must change together.
        if (Kind & ppDxDy)
            Rows.AddPoint(DXCoordName, {Dx, -Dy}, 1.0, {Ids.Point2, Plain})->SetAdjustPoint(Handle);
        // The length goes with the rest of its rib, under the rib's label in
        // the part's group: in the main group the lengths of several parts
        // would stand apart from their ribs with nothing to tell them apart.
        if (Kind & (ppAngle | ppDirAngle | ppRumb))
            Rows.AddDouble(SMultipartRowsLength, std::hypot(Dx, Dy), {Ids.Length, Plain})
                ->SetAdjustPoint(Handle);
        // The azimuth is normalised in degrees but handed over in radians, the unit in which
        // RowAzimuth takes this row's value back without conversion.
        if (Kind & ppAngle)
            Rows.AddAngle(SMultipartRowsAngle, AzimuthDegrees(Dx, Dy) * std::numbers::pi / 180,
                          {Ids.Angle, Plain})
                ->SetAdjustPoint(Handle);
        const TModelPoint SA = ToAxes(Axes, S);
        const TModelPoint EA = ToAxes(Axes, E);
        if (Kind & ppDirAngle) {
            auto* Row = Rows.AddText(SMultipartRowsDirAngle, AzimuthToDMSText(SA, EA),
                                     {Ids.DirAngle, Plain});
            Row->SetEditMask(SMultipartDirAngleMask);
            Row->SetAdjustPoint(Handle);
        }
        if (Kind & ppRumb) {
            // This text is made from an angle counter-clockwise from +X, while the directional
            // angle is an azimuth. That is why RowAzimuth subtracts only the directional angle
            // from 90.
            auto* Row = Rows.AddText(SMultipartRowsRumb,
                                     AngleToBearingText(std::atan2(EA.Y - SA.Y, EA.X - SA.X)),
                                     {Ids.Rumb, Plain});
            Row->SetEditMask(SMultipartRumbMask);
            Row->SetAdjustPoint(Handle);
        }
    }
};

/// The corner (Xmax, Ymin) of the bounds and three pick tolerances there.
struct TGrowthPlace {
    TModelPoint B;
    double S;
};

TGrowthPlace GrowthPlace(TShapeMultipart& Shape, IContainer* Container)
{
    // The corner has to be taken before the shape grows, because the new points would shift the
    // very bounds they are placed beside.
    const TModelRect Bounds = Shape.Bounds();
    const TModelPoint B{Bounds.Xmax, Bounds.Ymin};
    TViewTransformator Transformator(Container);
    return {B, 3 * Transformator->DeltaModelPixels(B)};
}

} // namespace

void SetMultipartPartCount(TShapeMultipart& Shape, IContainer* Container, int Value)
{
    if (Value == Shape.PartNumber())
        return;
    const int Old = Shape.PartNumber();
    const TGrowthPlace G = GrowthPlace(Shape, Container);
    const double S = G.S;
    InFigureUpdate(Shape, &SMultipartSetPartNumber, [&] {
        Shape.SetPartNumber(Value);
        // With no earlier parts there is nothing to place the new ones beside, so they stay as
        // SetPartNumber leaves them.
        if (Old == 0)
            return;
        for (int I = Old; I < Value; ++I) {
            // A part is S wide and followed by a gap of S, hence the factor 2. With Old = 1, B =
            // (100, 0) and S = 6, part 1 starts at (106, 6) and part 2 at (118, 0). A reduced
            // count never enters the loop.
            const TModelPoint P0{G.B.X + (2 * (I - Old) + 1) * S, G.B.Y + S * (I % 2)};
            if (IsPolygon(&Shape)) {
                Shape.SetPartPoints(I,
                                    {P0, {P0.X + S, P0.Y}, {P0.X + S, P0.Y + S}, {P0.X, P0.Y + S}});
            } else {
                // Even parts start at the corner's height and fall, odd ones start S higher and
                // rise. With the same numbers part 1 ends at (112, 12) and part 2 at (124, -6).
                const double H = I % 2 == 0 ? -1 : 1;
                Shape.SetPartPoints(I, {P0, {P0.X + S, P0.Y + H * S}});
            }
        }
    });
}

void SetMultipartPartPointCount(TShapeMultipart& Shape, IContainer* Container, int Part, int Value)
{
    if (Value == Shape.PartPointNumber(Part))
        return;
    const int E = Shape.PartPointNumber(Part);
    const TGrowthPlace G = GrowthPlace(Shape, Container);
    InFigureUpdate(Shape, &SMultipointSetPointNumber, [&] {
        // Both ends are read before the count changes, since they define the closing edge that new
        // vertices divide. The test on E keeps an empty part from being asked for vertex -1.
        const TModelPoint First = E > 0 ? Shape.GetPoint(Part, 0) : TModelPoint{0, 0};
        const TModelPoint Last = E > 0 ? Shape.GetPoint(Part, E - 1) : TModelPoint{0, 0};
        Shape.SetPartPointNumber(Part, Value);
        if (E == 0)
            return;
        for (int K = E; K < Value; ++K) {
            if (Shape.PolyType() == ptPolyline) {
                // With E = 2, B = (100, 0) and S = 6, vertices 2 and 3 land on (106, 0) and (112,
                // 6).
                Shape.SetPoint(Part, K, {G.B.X + (K - E + 1) * G.S, G.B.Y + G.S * (K % 2)});
            } else {
                // Spread evenly along the closing edge from the old last vertex.
                const double W = Value - E + 1;
                // W is the number of pieces the edge is cut into, a double so that the divisions
                // keep their fractions. Growing from 4 to 6 vertices gives W = 3: vertex 4 takes
                // 2/3 of Last and 1/3 of First, vertex 5 the reverse.
                const double A = (Value - K) / W, C = (K - E + 1) / W;
                Shape.SetPoint(Part, K, {A * Last.X + C * First.X, A * Last.Y + C * First.Y});
            }
        }
    });
}

namespace {

/// Moves the end of the rib that starts at plain vertex Plain to End(S, E).
template <class F> bool MoveRibEnd(TShapeMultipart& Shape, int Plain, F End)
{
    int Part = -1, Point = -1;
    // An index that resolves to no vertex leaves the shape untouched and reports the row as not
    // applied.
    if (!Shape.PlainIndexToIndices(Plain, Part, Point))
        return false;
    // For the closing rib of a closed part this is vertex 0, so editing that rib moves the part's
    // first vertex.
    const int Next = NextVertex(Shape, Part, Point);
    if (Next < 0)
        return false;
    // The moved vertex is also the start of the following rib, if there is one, so that rib
    // changes its length and direction as well.
    Shape.SetPoint(Part, Next, End(Shape.GetPoint(Part, Point), Shape.GetPoint(Part, Next)));
    return true;
}

/// The new azimuth (radians, clockwise from +Y in the model) an angle row
/// asks for.
double RowAzimuth(const TMultipartListIds& Ids, IContainer* Container, const TProperty& Prop)
{
    // This row already holds a model azimuth in radians, so the view's axes play no part in it.
    if (Prop.Id() == Ids.Angle)
        return Prop.AsDouble();
    // The texts read as directions counter-clockwise from +X in the view's
    // orientation.
    const double Degrees = Prop.Id() == Ids.DirAngle ? 90 - ParseDMSAngle(Prop.AsString())
                                                     : ParseBearingText(Prop.AsString());
    TViewTransformator Transformator(Container);
    // Takes the direction from the view's axes to the model's; the return then makes it an azimuth
    // again. Where the axes change nothing, a directional angle of 30 becomes 60 degrees from +X
    // here and comes back as an azimuth of 30.
    const double Direction =
        SystemAxesAngle(Transformator->SystemAxes(), Degrees * std::numbers::pi / 180);
    return std::numbers::pi / 2 - Direction;
}

} // namespace

TMultipartListIds MultipartListIds()
{
    const TFigurePropertyIds& F = FigurePropertyIds();
    // The values are matched to the fields of TMultipartListIds by position. All fields have the
    // same type, so a changed order would still compile but send edits to the wrong branch.
    return {ShapePropertyId(spiGeometry),
            ShapePropertyId(spiRibLabel),
            ShapePropertyId(spiPoint),
            ShapePropertyId(spiPoint2),
            ShapePropertyId(spiPointCount),
            ShapePropertyId(spiPartLabel),
            ShapePropertyId(spiMeasure),
            ShapePropertyId(spiHeight),
            F[FigurePartCountId],
            F[FigureLengthId],
            F[FigureAngleId],
            F[FigureDirAngleId],
            F[FigureRumbId]};
}

void CustomGetPropertyList(TShapeMultipart& Shape, TSystemAxes ASystemAxes, TProperties& Properties,
                           TPolyLinePropsKind Kind, bool SimpleLine, const std::string& XCoordName,
                           const std::string& YCoordName, const std::string& DXCoordName,
                           const std::string& /*DYCoordName*/)
{
    if (Kind == 0)
        return;
    const TMultipartListIds Ids = MultipartListIds();
    // Coordinates alone get no rib labels; their captions carry the vertex number as a prefix
    // instead. Any other bit switches to labels and leaves the prefix empty.
    const bool RibLabels = Kind != ppXY;
    TProperties& Main = *Properties.AddMain(SShapeGeometry, {Ids.Geometry})->GetSubProperties();
    if (!SimpleLine)
        Main.AddInteger(SMultipartRowsPartCount, Shape.PartNumber(), IntegerRange(1, INT_MAX, 1),
                        {Ids.PartCount});
    // Three vertices are the least that can enclose an area, two the least that make a rib.
    const int MinPoints = IsPolygon(&Shape) ? 3 : 2;
    const std::string XY = XCoordName + ", " + YCoordName;
    // An empty matrix drops its rows altogether; a filled one is indexed by part and vertex and
    // must cover the whole shape.
    const TDoubleDynMatrix Zs = Shape.GetAllZs();
    const TDoubleDynMatrix Ms = Shape.GetAllMs();
    // Runs on across the parts without a reset: after a first part of 3 vertices, vertex 0 of the
    // next part has Plain 3.
    int Plain = 0;
    for (int I = 0; I < Shape.PartNumber(); ++I) {
        const int N = Shape.PartPointNumber(I);
        const int FirstHandle = Shape.IndicesToAdjustIndex(I, 0);
        // A single part puts its rows straight into the main group; with several, this is
        // redirected to the sub-rows of the part's label.
        TProperties* Rows = &Main;
        if (Shape.PartNumber() > 1) {
            TProperty* Label = Main.AddLabel(Format(SMultipartRowsPart, I + 1), {Ids.PartLabel, I});
            Label->ApplyStyle(plsMain2Bold);
            Label->SetAdjustPoint(FirstHandle);
            Rows = Label->GetSubProperties();
        }
        Rows->AddInteger(SShapePointCount, N, IntegerRange(MinPoints, INT_MAX, 1),
                         {Ids.PointCount, I})
            ->SetAdjustPoint(FirstHandle);
        // Binds to the group chosen above, so it can only be built once Rows is settled.
        const TRibRows Ribs{*Rows, Ids, ASystemAxes, Kind, DXCoordName};
        for (int J = 0; J < N; ++J, ++Plain) {
            const int Handle = Shape.IndicesToAdjustIndex(I, J);
            std::string Prefix;
            if (RibLabels)
                Rows->AddLabel(Format(SMultipartRowsRib, J + 1), {Ids.RibLabel, J})
                    ->SetNameStyle(fsUnderline);
            else
                Prefix = Format(SShapePointPrefix, J + 1);
            // Without ppXY the first vertex is still listed, as the ribs only say how to get from
            // one vertex to the next.
            if ((Kind & ppXY) || J == 0)
                Rows->AddPoint(Prefix + XY, Rows->PointModelToView(Shape.GetPoint(I, J)), 1.0,
                               {Ids.Point, Plain})
                    ->SetAdjustPoint(Handle);
            // Part and vertex travel as separate ids here, because SetZ and SetM take the pair and
            // not the running index.
            if (!Zs.empty())
                Rows->AddDouble(Prefix + SMultipartRowsZ, Zs[I][J], {Ids.Height, I, J})
                    ->SetAdjustPoint(Handle);
            if (!Ms.empty())
                Rows->AddDouble(Prefix + SShapeMeasure, Ms[I][J], {Ids.Measure, I, J})
                    ->SetAdjustPoint(Handle);
            const int Next = NextVertex(Shape, I, J);
            if (Next >= 0)
                Ribs.Add(Shape.GetPoint(I, J), Shape.GetPoint(I, Next), Plain, Handle);
        }
    }
}

bool CustomSetProperty(TShapeMultipart& Shape, IContainer* Container, TProperty& Prop)
{
    const TMultipartListIds Ids = MultipartListIds();
    const int Id = Prop.Id();
    if (Id == Ids.Point) {
        auto* Row = dynamic_cast<TPropertyPoint*>(&Prop);
        if (!Row)
            return false;
        // The owning group converts between model and view, as it did when the row was listed.
        const TProperties& Rows = *Prop.Owner();
        const TViewPoint Old = Rows.PointModelToView(Shape.GetPlainPoint(Prop.Id2()));
        Shape.SetPlainPoint(Prop.Id2(), Rows.PointViewToModel(Row->SetupPoint(Old)));
        return true;
    }
    if (Id == Ids.Height) {
        Shape.SetZ(Prop.Id2(), Prop.Id3(), Prop.AsDouble());
        return true;
    }
    if (Id == Ids.Measure) {
        Shape.SetM(Prop.Id2(), Prop.Id3(), Prop.AsDouble());
        return true;
    }
    if (Id == Ids.Length) {
        const double Value = Prop.AsDouble();
        return MoveRibEnd(Shape, Prop.Id2(), [&](const TModelPoint& S, const TModelPoint& E) {
            const double L = std::hypot(E.X - S.X, E.Y - S.Y);
            // Scales the rib along its own direction: from (0, 0) to (3, 4) with a Value of 10, L
            // is 5 and the end moves to (6, 8).
            if (L > 0)
                return TModelPoint{S.X + Value * (E.X - S.X) / L, S.Y + Value * (E.Y - S.Y) / L};
            // A zero-length rib has no direction to keep, so it is laid along +X; E.Y equals S.Y
            // here.
            return TModelPoint{S.X + Value, E.Y};
        });
    }
    if (Id == Ids.Angle || Id == Ids.DirAngle || Id == Ids.Rumb) {
        const double A = RowAzimuth(Ids, Container, Prop);
        return MoveRibEnd(Shape, Prop.Id2(), [&](const TModelPoint& S, const TModelPoint& E) {
            const double L = std::hypot(E.X - S.X, E.Y - S.Y);
            // Turns the rib about its start at unchanged length. Sine goes with X because the
            // azimuth counts from +Y: (0, 0) to (0, 5) with A = pi/2 ends at (5, 0). A zero-length
            // rib stays on S.
            return TModelPoint{S.X + L * std::sin(A), S.Y + L * std::cos(A)};
        });
    }
    if (Id == Ids.Point2) {
        auto* Row = dynamic_cast<TPropertyPoint*>(&Prop);
        if (!Row)
            return false;
        return MoveRibEnd(Shape, Prop.Id2(), [&](const TModelPoint& S, const TModelPoint& E) {
            // Offers the difference with the sign it is listed with, and the return flips Y back.
            // For the rib (10, 20) to (13, 24), changing (3, -4) to (3, -5) moves the end to (13,
            // 25).
            const TViewPoint D = Row->SetupPoint({E.X - S.X, S.Y - E.Y});
            return TModelPoint{S.X + D.X, S.Y - D.Y};
        });
    }
    if (Id == Ids.PartCount) {
        SetMultipartPartCount(Shape, Container, Prop.AsInteger());
        return true;
    }
    if (Id == Ids.PointCount) {
        SetMultipartPartPointCount(Shape, Container, Prop.Id2(), Prop.AsInteger());
        return true;
    }
    return false;
}

} // namespace ovl
