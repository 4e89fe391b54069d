/*
 * Binds the automation names of the triangulation element interfaces to the C++ members that
 * answer them. Each DispatchTable builds one table on its first call and returns that same object
 * afterwards. Construction starts from the parent's table, so the first request for a node's or
 * triangle's table also builds those of ITrnFigure and IFigure. The entries hold pointers to
 * virtual members, so a call made through them reaches the override of the implementing object,
 * and the tables themselves hold no element state.
 */
#include "typelibs/figures/TrnElementIntf.h"

#include "typelibs/figures/TriangulationIntf.h"

namespace ovl {

// Root of the element tables: the other tables in this namespace block name this one as their
// parent, so an entry added here concerns nodes, ribs, triangles and all the input elements alike.
const TDispatchTable& ITrnFigure::DispatchTable()
{
    using I = ITrnFigure;
    // A function-local static is initialised when control first reaches it, and concurrent first
    // callers wait for that to finish. Calling the parent's function here, rather than reading a
    // global, guarantees that the parent table exists first, whatever the order in which source
    // files are initialised.
    static const TDispatchTable table{IFigure::DispatchTable(),
                                      {
                                          DispProp("ElementKind", &I::GetElementKind),
                                          DispProp("Triangulation", &I::GetTriangulation),
                                      }};
    // Returning a reference is valid because the static outlives the call; callers share this one
    // object.
    return table;
}

const TDispatchTable& ITrnNode::DispatchTable()
{
    using I = ITrnNode;
    // Id is the one entry here with a setter; position, coordinates and origin are given a getter
    // alone, so they are read-only by name. The Enumerate and Collect members are registered as
    // methods because they act on a callback or a collection instead of reading a value.
    static const TDispatchTable table{ITrnFigure::DispatchTable(),
                                      {
                                          DispProp("Position", &I::GetPosition),
                                          DispProp("Duplicate", &I::GetDuplicate),
                                          DispProp("NodeKind", &I::GetNodeKind),
                                          DispProp("Id", &I::GetId, &I::SetId),
                                          DispProp("X", &I::GetX),
                                          DispProp("Y", &I::GetY),
                                          DispProp("Z", &I::GetZ),
                                          DispMethod("EnumerateRibs", &I::EnumerateRibs),
                                          DispMethod("EnumerateNodes", &I::EnumerateNodes),
                                          DispMethod("EnumerateTriangles", &I::EnumerateTriangles),
                                          DispMethod("CollectRibs", &I::CollectRibs),
                                          DispMethod("CollectNodes", &I::CollectNodes),
                                          DispMethod("CollectTriangles", &I::CollectTriangles),
                                      }};
    return table;
}

const TDispatchTable& ITrnRib::DispatchTable()
{
    using I = ITrnRib;
    // CutOff and Smooth can be written, while the end nodes and the structures the rib lies on can
    // only be read. Node and Struct are properties with an argument: their getters take the index.
    // Id is absent because ITrnRib declares none, which is why Id is listed per interface and not
    // in the ITrnFigure table.
    static const TDispatchTable table{ITrnFigure::DispatchTable(),
                                      {
                                          DispProp("Node", &I::GetNode),
                                          DispProp("StructCount", &I::GetStructCount),
                                          DispProp("Struct", &I::GetStruct),
                                          DispProp("CutOff", &I::GetCutOff, &I::SetCutOff),
                                          DispProp("Smooth", &I::GetSmooth, &I::SetSmooth),
                                      }};
    return table;
}

const TDispatchTable& ITrnTriangle::DispatchTable()
{
    using I = ITrnTriangle;
    // Color is the only writable entry. Members that give results through reference parameters,
    // such as GetCentroid with X and Y, are methods and keep their Get prefix in the automation
    // name, whereas value getters such as GetSlopeAngle become properties without it. A property
    // may still take arguments: SpaceAngle needs a node index and a height stretch.
    // IsAlmostSquareWith and LineIntersection stay listed although the interface reserves them, so
    // their names remain known and a call reports E_NOTIMPL.
    static const TDispatchTable table{ITrnFigure::DispatchTable(),
                                      {
                                          DispProp("Node", &I::GetNode),
                                          DispProp("Neighbour", &I::GetNeighbour),
                                          DispProp("Rib", &I::GetRib),
                                          DispProp("Color", &I::GetColor, &I::SetColor),
                                          DispProp("TriangleKind", &I::GetTriangleKind),
                                          DispProp("RegionCount", &I::GetRegionCount),
                                          DispProp("Region", &I::GetRegion),
                                          DispMethod("GetCentroid", &I::GetCentroid),
                                          DispMethod("GetCircumCircle", &I::GetCircumCircle),
                                          DispProp("SlopeAngle", &I::GetSlopeAngle),
                                          DispProp("SlopePercent", &I::GetSlopePercent),
                                          DispMethod("GetNormal", &I::GetNormal),
                                          DispMethod("GetDirection", &I::GetDirection),
                                          DispMethod("GetExposition", &I::GetExposition),
                                          DispProp("Intensity", &I::GetIntensity),
                                          DispMethod("InterpolateHeight", &I::InterpolateHeight),
                                          DispMethod("InterpolateWeights", &I::InterpolateWeights),
                                          DispMethod("GetPerpendicular", &I::GetPerpendicular),
                                          DispMethod("IsAlmostSquareWith", &I::IsAlmostSquareWith),
                                          DispMethod("LineIntersection", &I::LineIntersection),
                                          DispMethod("RibIntersection", &I::RibIntersection),
                                          DispMethod("PrismVolume", &I::PrismVolume),
                                          DispProp("IsOnBorder", &I::GetIsOnBorder),
                                          DispProp("Square", &I::GetSquare),
                                          DispProp("SpaceSquare", &I::GetSpaceSquare),
                                          DispProp("SpaceAngle", &I::GetSpaceAngle),
                                          DispProp("SpaceCosAngle", &I::GetSpaceCosAngle),
                                          DispProp("RibLength", &I::GetRibLength),
                                          DispProp("SpaceRibLength", &I::GetSpaceRibLength),
                                          DispProp("Perimeter", &I::GetPerimeter),
                                          DispProp("SpacePerimeter", &I::GetSpacePerimeter),
                                          DispProp("NodeNormal", &I::GetNodeNormal),
                                          DispProp("NodeNormalEx", &I::GetNodeNormalEx),
                                      }};
    return table;
}

const TDispatchTable& ITrnSource::DispatchTable()
{
    using I = ITrnSource;
    // Unlike a built node, a source has setters for its coordinates. Position carries a third
    // accessor, SetPositionRef, because automation distinguishes assigning a value from assigning
    // an object reference; both setters take the same point type.
    static const TDispatchTable table{
        ITrnFigure::DispatchTable(),
        {
            DispProp("Id", &I::GetId, &I::SetId),
            DispProp("X", &I::GetX, &I::SetX),
            DispProp("Y", &I::GetY, &I::SetY),
            DispProp("Z", &I::GetZ, &I::SetZ),
            DispProp("Position", &I::GetPosition, &I::SetPosition, &I::SetPositionRef),
            DispProp("WithoutZ", &I::GetWithoutZ, &I::SetWithoutZ),
        }};
    return table;
}

const TDispatchTable& ITrnBreak::DispatchTable()
{
    using I = ITrnBreak;
    // Point is indexed, so its two setters take the index before the new point. Validate is a
    // method since it changes the line's point list and returns no value.
    static const TDispatchTable table{
        ITrnFigure::DispatchTable(),
        {
            DispProp("PointCount", &I::GetPointCount, &I::SetPointCount),
            DispProp("Point", &I::GetPoint, &I::SetPoint, &I::SetPointRef),
            DispMethod("Validate", &I::Validate),
            DispProp("Id", &I::GetId, &I::SetId),
            DispProp("Smooth", &I::GetSmooth, &I::SetSmooth),
            DispProp("WithoutZ", &I::GetWithoutZ, &I::SetWithoutZ),
            DispProp("CutTriangles", &I::GetCutTriangles, &I::SetCutTriangles),
        }};
    return table;
}

const TDispatchTable& ITrnArea::DispatchTable()
{
    using I = ITrnArea;
    // Every entry is writable. Point takes two indexes, contour then point, so reading point 2 of
    // contour 0 passes 0, 2 and writing it passes 0, 2 and the new point. PartPointCount likewise
    // takes the contour index ahead of the count.
    static const TDispatchTable table{
        ITrnFigure::DispatchTable(),
        {
            DispProp("PartCount", &I::GetPartCount, &I::SetPartCount),
            DispProp("PartPointCount", &I::GetPartPointCount, &I::SetPartPointCount),
            DispProp("Point", &I::GetPoint, &I::SetPoint, &I::SetPointRef),
            DispProp("Kind", &I::GetKind, &I::SetKind),
            DispProp("CommonZ", &I::GetCommonZ, &I::SetCommonZ),
            DispProp("Smooth", &I::GetSmooth, &I::SetSmooth),
            DispProp("Id", &I::GetId, &I::SetId),
            DispProp("Color", &I::GetColor, &I::SetColor),
            DispProp("CutTriangles", &I::GetCutTriangles, &I::SetCutTriangles),
            DispProp("NoIsolines", &I::GetNoIsolines, &I::SetNoIsolines),
        }};
    return table;
}

const TDispatchTable& ITrnFlip::DispatchTable()
{
    using I = ITrnFlip;
    // Applied has no setter because it reports whether the current model carried the flip out;
    // only the corner points can be changed by name.
    static const TDispatchTable table{
        ITrnFigure::DispatchTable(),
        {
            DispProp("Point", &I::GetPoint, &I::SetPoint, &I::SetPointRef),
            DispProp("Applied", &I::GetApplied),
        }};
    return table;
}

const TDispatchTable& ITrnModifier::DispatchTable()
{
    using I = ITrnModifier;
    // The accessors are passed getter first, although the interface declares SetPointCount before
    // GetPointCount. Points here are IModelPoint, not the IPoint3D used by structural lines and
    // regions.
    static const TDispatchTable table{
        ITrnFigure::DispatchTable(),
        {
            DispProp("PointCount", &I::GetPointCount, &I::SetPointCount),
            DispProp("Point", &I::GetPoint, &I::SetPoint, &I::SetPointRef),
            DispProp("Kind", &I::GetKind, &I::SetKind),
            DispProp("Color", &I::GetColor, &I::SetColor),
            DispMethod("Validate", &I::Validate),
        }};
    return table;
}

} // namespace ovl
