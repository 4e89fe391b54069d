/*
 * Builds the name tables through which the figure interfaces offer their properties and methods to
 * automation callers. Each table pairs a name with pointers to pure virtual members, so a call
 * through an entry lands in whichever class implements the interface. The tables follow the
 * inheritance tree: a derived interface asks its parent for its table and adds its own entries, or
 * hands the parent's table on when it declares no members. Each table that is built here is a
 * local static, created on the first request, which also gets the parent's table built in time.
 */
#include "typelibs/fonts/ExFigureIntf.h"

namespace ovl {

const TDispatchTable& IExFigure::DispatchTable()
{
    using I = IExFigure;
    // The root of the tree: these five entries reach every other figure table. FigureKind has no
    // put, so a caller can't change a figure's kind by name.
    static const TDispatchTable table{
        DispProp("FigureKind", &I::GetFigureKind),
        DispProp("AdjustColor", &I::GetAdjustColor, &I::SetAdjustColor),
        DispProp("Adjustable", &I::GetAdjustable, &I::SetAdjustable),
        DispProp("FixedColor", &I::GetFixedColor, &I::SetFixedColor),
        DispProp("PenWidth", &I::GetPenWidth, &I::SetPenWidth),
    };
    return table;
}

const TDispatchTable& IExPointFigure::DispatchTable()
{
    using I = IExPointFigure;
    // Pos registers two puts, one for plain assignment and one for assignment by reference, since
    // its value is an object.
    static const TDispatchTable table{IExFigure::DispatchTable(),
                                      {DispProp("Pos", &I::GetPos, &I::SetPos, &I::SetPosRef)}};
    return table;
}

const TDispatchTable& IExContactFigure::DispatchTable()
{
    // No members of its own, so the parent's very table is returned. A member added to this
    // interface later needs a table here, or its name stays unlisted.
    return IExPointFigure::DispatchTable();
}

const TDispatchTable& IExSegmentFigure::DispatchTable()
{
    using I = IExSegmentFigure;
    static const TDispatchTable table{IExFigure::DispatchTable(),
                                      {
                                          DispProp("X1", &I::GetX1, &I::SetX1),
                                          DispProp("Y1", &I::GetY1, &I::SetY1),
                                          DispProp("X2", &I::GetX2, &I::SetX2),
                                          DispProp("Y2", &I::GetY2, &I::SetY2),
                                      }};
    return table;
}

const TDispatchTable& IExPolylineFigure::DispatchTable()
{
    using I = IExPolylineFigure;
    // Point takes an index: the get receives it alone, both puts receive it ahead of the new
    // value.
    static const TDispatchTable table{
        IExFigure::DispatchTable(),
        {
            DispProp("Count", &I::GetCount, &I::SetCount),
            DispProp("Point", &I::GetPoint, &I::SetPoint, &I::SetPointRef),
        }};
    return table;
}

const TDispatchTable& IExPolygonFigure::DispatchTable()
{
    return IExPolylineFigure::DispatchTable();
}

const TDispatchTable& IExBezierFigure::DispatchTable()
{
    return IExPolylineFigure::DispatchTable();
}

const TDispatchTable& IExFillBezierFigure::DispatchTable()
{
    return IExPolylineFigure::DispatchTable();
}

const TDispatchTable& IExRectangleFigure::DispatchTable()
{
    using I = IExRectangleFigure;
    static const TDispatchTable table{IExFigure::DispatchTable(),
                                      {DispProp("Rect", &I::GetRect, &I::SetRect, &I::SetRectRef)}};
    return table;
}

const TDispatchTable& IExFillRectangleFigure::DispatchTable()
{
    return IExRectangleFigure::DispatchTable();
}

const TDispatchTable& IExCircleFigure::DispatchTable()
{
    using I = IExCircleFigure;
    // Entries add up along the chain: five from the figure, Pos from the point figure and Radius
    // here make seven.
    static const TDispatchTable table{IExPointFigure::DispatchTable(),
                                      {DispProp("Radius", &I::GetRadius, &I::SetRadius)}};
    return table;
}

const TDispatchTable& IExRoundFigure::DispatchTable()
{
    return IExCircleFigure::DispatchTable();
}

const TDispatchTable& IExArcFigure::DispatchTable()
{
    using I = IExArcFigure;
    // The arc descends from the point figure, not from the circle, so Radius has to be listed
    // again here.
    static const TDispatchTable table{
        IExPointFigure::DispatchTable(),
        {
            DispProp("Radius", &I::GetRadius, &I::SetRadius),
            DispProp("Angle1", &I::GetAngle1, &I::SetAngle1, &I::SetAngle1Ref),
            DispProp("Angle2", &I::GetAngle2, &I::SetAngle2, &I::SetAngle2Ref),
        }};
    return table;
}

const TDispatchTable& IExPieFigure::DispatchTable()
{
    // Pie and chord differ from the arc in their IID, not in their members, so the arc's table
    // serves all three.
    return IExArcFigure::DispatchTable();
}

const TDispatchTable& IExChordFigure::DispatchTable()
{
    return IExArcFigure::DispatchTable();
}

const TDispatchTable& IExCharFigure::DispatchTable()
{
    using I = IExCharFigure;
    // FontStyle is indexed by style bit, so italic is read as FontStyle(1).
    static const TDispatchTable table{
        IExPointFigure::DispatchTable(),
        {
            DispProp("Symbol", &I::GetSymbol, &I::SetSymbol),
            DispProp("FontStyle", &I::GetFontStyle, &I::SetFontStyle),
            DispProp("FontName", &I::GetFontName, &I::SetFontName),
            DispProp("FontCharset", &I::GetFontCharset, &I::SetFontCharset),
            DispProp("Size", &I::GetSize, &I::SetSize),
        }};
    return table;
}

const TDispatchTable& IExPictureFigure::DispatchTable()
{
    using I = IExPictureFigure;
    // LoadPicture is registered as a method because it acts on a file name and has no value to
    // read back.
    static const TDispatchTable table{
        IExPointFigure::DispatchTable(),
        {
            DispProp("Picture", &I::GetPicture, &I::SetPicture, &I::SetPictureRef),
            DispProp("BitmapScale", &I::GetBitmapScale, &I::SetBitmapScale),
            DispMethod("LoadPicture", &I::LoadPicture),
        }};
    return table;
}

const TDispatchTable& IExRectangleTextFigure::DispatchTable()
{
    using I = IExRectangleTextFigure;
    // The parent is the rectangle, not the character figure, so the font entries are repeated with
    // this interface's own members; there is no Size entry.
    static const TDispatchTable table{
        IExRectangleFigure::DispatchTable(),
        {
            DispProp("FontStyle", &I::GetFontStyle, &I::SetFontStyle),
            DispProp("FontName", &I::GetFontName, &I::SetFontName),
            DispProp("FontCharset", &I::GetFontCharset, &I::SetFontCharset),
            DispProp("FixText", &I::GetFixText, &I::SetFixText),
        }};
    return table;
}

} // namespace ovl
