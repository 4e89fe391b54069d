/*
 * Keeps the screen's cursors in a table by integer index and builds one composite cursor on
 * demand. At start-up RegisterCursors records the names of both static tables and installs a
 * picture, or a substitute shape, for each named cursor. Lookups then go through Cursor, which
 * prefers installed entries to the standard shapes. MakeCompositeCursor takes a base cursor's
 * bitmap and extent from BaseCursorInfo, has BuildComposite paint the caption and image next to
 * it, and stores the result under crComposite. Pixmaps are made throughout, so the Qt GUI
 * application object must exist before the cursors are loaded.
 */
#include "base/gui/Cursors.h"

#include "base/Log.h"
#include "base/gui/FormattedText.h"
#include "base/gui/ImageList.h"
#include "platform/gdi/QtBridge.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/TextCase.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <memory>

namespace ovl {

namespace {

// AddCursorsUnit adds the unit under this name and ScreenCursors asks for the running one by it,
// so both must go on using the same constant.
constexpr const char* SCursorsUnit = "Cursors";

// The argument is the resource name with its prefix, for example CURSOR_ZOOM_IN.
const char* const SCursorMissing =
    "Курсор \"%s\" в ресурсе отсутствует: вместо него показан стандартный курсор";
const char* const SCursorsMissing = "Курсоров без изображений: %d";

// An index may appear only once, since a later row would replace the cursor of an earlier one. The
// rows 100 to 103 and 110 to 113 also have constants in Cursors.h (crPan to crSelectXor), so a
// number changed here must be changed there too. Index 139 is left out because crColorSelect is
// drawn by InstallColorSelectCursor, not loaded from a picture.
const TNamedCursor Named[] = {
    {100, "PAN"},
    {101, "PANNING"},
    {102, "ZOOM_IN"},
    {103, "ZOOM_OUT"},
    {104, "ADJUST"},
    {105, "MOVING"},
    {106, "HOT_LINK"},
    {107, "MASTER_PAN"},
    {108, "MASTER_PANNING"},
    {109, "MASTER_SELECT"},
    {110, "SELECT"},
    {111, "SELECT_PLUS"},
    {112, "SELECT_MINUS"},
    {113, "SELECT_XOR"},
    {114, "ROTATE"},
    {115, "ROTATING"},
    {116, "MOVE"},
    {117, "COPY"},
    {118, "SELECTING"},
    {119, "FORMAT"},
    {120, "SERVICE"},
    {121, "SWITCH"},
    {122, "SHORT_CIRCUIT"},
    {123, "DATA"},
    {124, "FORMAT_MULTI"},
    {125, "MEASURE_DISTANCE"},
    {126, "MEASURE_SQUARE"},
    {127, "INFO"},
    {128, "HINT"},
    {129, "DELETE"},
    {130, "SELECT_NEXT"},
    {131, "SELECT_NEXT_LAYER"},
    {132, "NETWORK"},
    {133, "TURN"},
    {134, "GOAL"},
    {135, "CUT"},
    {136, "CUT_RECT"},
    {137, "CUT_LINE"},
    {140, "LINEAR_LINK"},
    {141, "LINEAR_LINK_PLAY"},
    {142, "ARROW_UP"},
    {143, "ARROW_DOWN"},
    {144, "ARROW_LEFT"},
    {145, "ARROW_RIGHT"},
    {146, "CUT_NODE"},
    {147, "CUT_SEGMENT"},
    {148, "SIGHT"},
    {149, "MEASURE_ANGLE"},
    {150, "MEASURE_PICKET"},
    {151, "FLIP_TRIANGLES"},
    {152, "ADD_POINT_XYZ"},
    {153, "DERRICK"},
    {154, "SHEET"},
    {155, "TREE"},
    {156, "TRIANGLES_PAINT"},
    {157, "DRAG_PLUS"},
    {158, "DRAG_INSERT_BEFORE"},
    {159, "DRAG_INSERT_AFTER"},
    {160, "EYE"},
    {161, "LOCK"},
    {162, "UNLOCK"},
    {163, "NONE"},
    {164, "NONE_SMALL"},
    {165, "ACCEPT"},
    {166, "SELECT_CHECK"},
    {167, "TEXT"},
    {170, "POINT"},
    {171, "MULTIPOINT"},
    {172, "LINE"},
    {173, "POLYLINE"},
    {174, "CIRCLE"},
    {175, "FILL_CIRCLE"},
    {176, "ELLIPSE"},
    {177, "FILL_ELLIPSE"},
    {178, "POLYGON"},
    {179, "FILL_POLYGON"},
    {180, "RECTANGLE"},
    {181, "FILL_RECTANGLE"},
    {182, "RESIZE_VERTICAL"},
    {183, "RESIZE_HORIZONTAL"},
    {184, "RESIZE_DIAGONAL_RIGHT_UP"},
    {185, "RESIZE_DIAGONAL_RIGHT_DOWN"},
    {186, "ROTATE_SIMPLE"},
    {187, "ROTATE_BOTTOM"},
    {188, "ROTATE_TOP"},
    {189, "ROTATE_LEFT"},
    {190, "ROTATE_LEFT_TOP"},
    {191, "ROTATE_LEFT_BOTTOM"},
    {192, "ROTATE_RIGHT"},
    {193, "ROTATE_RIGHT_TOP"},
    {194, "ROTATE_RIGHT_BOTTOM"},
    {195, "PAINT"},
    {196, "PEN"},
    {197, "AIR_PEN"},
    {198, "DROPPER"},
    {199, "BRUSH"},
    {200, "ERASER"},
    {201, "MAGIC"},
    {202, "FINGER_TIPS"},
    {203, "SCISSORS"},
    {204, "SMUDGE"},
    {205, "STAMP"},
    {208, "CLIP_AREA"},
    {209, "CLIP_NODES"},
    {210, "CLIP_NODES_MOVE"},
    {211, "CLIP_NODES_MOVING"},
    {212, "CLIP_CIRCLE"},
    {213, "CLIP_CIRCLE_MINUS"},
    {214, "CLIP_CIRCLE_PLUS"},
    {215, "CLIP_CIRCLE_XOR"},
    {216, "CLIP_ELLIPSE"},
    {217, "CLIP_ELLIPSE_MINUS"},
    {218, "CLIP_ELLIPSE_PLUS"},
    {219, "CLIP_ELLIPSE_XOR"},
    {220, "CLIP_RECT"},
    {221, "CLIP_RECT_MINUS"},
    {222, "CLIP_RECT_PLUS"},
    {223, "CLIP_RECT_XOR"},
    {224, "CLIP_POLYGON"},
    {225, "CLIP_POLYGON_MINUS"},
    {226, "CLIP_POLYGON_PLUS"},
    {227, "CLIP_POLYGON_XOR"},
    {230, "RESIZE"},
    {231, "SHEAR"},
    {232, "SHEAR_TOP_LEFT"},
    {233, "SHEAR_TOP_RIGHT"},
    {234, "SHEAR_BOTTOM_LEFT"},
    {235, "SHEAR_BOTTOM_RIGHT"},
    {236, "SHEAR_LEFT_UP"},
    {237, "SHEAR_LEFT_DOWN"},
    {238, "SHEAR_RIGHT_UP"},
    {239, "SHEAR_RIGHT_DOWN"},
    {240, "AIM"},
    {241, "AIM_MINUS"},
    {242, "AIM_PLUS"},
    {243, "AIM_XOR"},
    {244, "AIM_CHECK"},
    {245, "AIM_ACCEPT"},
    {246, "AIM_DELETE"},
    {250, "CROSSING"},
    {251, "AIM_Solid"},
    {252, "AIM_MINUS_SOLID"},
    {253, "AIM_PLUS_SOLID"},
    {254, "AIM_XOR_SOLID"},
    {255, "AIM_CHECK_SOLID"},
    {256, "AIM_ACCEPT_SOLID"},
    {257, "AIM_DELETE_SOLID"},
    {260, "AFFINE_MAP_ROTATION"},
    {261, "AFFINE_MAP_AXES_ANGLE"},
    {262, "AFFINE_MAP_OFFSET"},
    {263, "AFFINE_MAP_RATIO"},
    {264, "AFFINE_MAP_SCALE"},
    {265, "AFFINE_LAYER_ROTATION"},
    {266, "AFFINE_LAYER_AXES_ANGLE"},
    {267, "AFFINE_LAYER_OFFSET"},
    {268, "AFFINE_LAYER_RATIO"},
    {269, "AFFINE_LAYER_SCALE"},
    {291, "NUMBER1"},
    {292, "NUMBER2"},
    {293, "NUMBER3"},
    {294, "NUMBER4"},
    {295, "NUMBER5"},
    {296, "NUMBER6"},
    {297, "NUMBER7"},
    {298, "NUMBER8"},
    {299, "NUMBER9"},
    {300, "SELECTING_INSIDE"},
    {301, "SELECTING_INSIDE_PLUS"},
    {302, "SELECTING_INSIDE_MINUS"},
    {303, "SELECTING_TOUCH"},
    {304, "SELECTING_TOUCH_PLUS"},
    {305, "SELECTING_TOUCH_MINUS"},
    {306, "SELECTING_ADJUST_POINTS"},
    {307, "SELECTING_ADJUST_POINTS_PLUS"},
    {308, "SELECTING_ADJUST_POINTS_MINUS"},
};

// A platform cursor and the Qt shape that stands for it. Name is the complete registered name,
// unlike TNamedCursor::Name, which gets its "Cursor" prefix from CursorRegisteredName.
struct TStandardCursor {
    int Index;
    const char* Name;
    Qt::CursorShape Shape;
};

// crSize and crSizeAll are both -22, so these two rows share an index and must keep the same
// shape: Cursor stops at the first match.
const TStandardCursor Standard[] = {
    {crDefault, "CursorDefault", Qt::ArrowCursor},
    {crNone, "CursorNone", Qt::BlankCursor},
    {crArrow, "CursorArrow", Qt::ArrowCursor},
    {crCross, "CursorCross", Qt::CrossCursor},
    {crIBeam, "CursorIBeam", Qt::IBeamCursor},
    {crSize, "CursorSize", Qt::SizeAllCursor},
    {crSizeNESW, "CursorSizeNESW", Qt::SizeBDiagCursor},
    {crSizeNS, "CursorSizeNS", Qt::SizeVerCursor},
    {crSizeNWSE, "CursorSizeNWSE", Qt::SizeFDiagCursor},
    {crSizeWE, "CursorSizeWE", Qt::SizeHorCursor},
    {crUpArrow, "CursorUpArrow", Qt::UpArrowCursor},
    {crHourGlass, "CursorHourGlass", Qt::WaitCursor},
    {crDrag, "CursorDrag", Qt::DragMoveCursor},
    {crNoDrop, "CursorNoDrop", Qt::ForbiddenCursor},
    {crHSplit, "CursorHSplit", Qt::SplitHCursor},
    {crVSplit, "CursorVSplit", Qt::SplitVCursor},
    {crMultiDrag, "CursorMultiDrag", Qt::DragCopyCursor},
    {crSQLWait, "CursorSQLWait", Qt::BusyCursor},
    {crNo, "CursorNo", Qt::ForbiddenCursor},
    {crAppStart, "CursorAppStart", Qt::BusyCursor},
    {crHelp, "CursorHelp", Qt::WhatsThisCursor},
    {crHandPoint, "CursorHandPoint", Qt::PointingHandCursor},
    {crSizeAll, "CursorSizeAll", Qt::SizeAllCursor},
};

// Caption box fill (ARGB) by colour kind.
constexpr QRgb CaptionColors[] = {0xF0FFFFFF, 0xE0FF9999, 0xE0FF8000, 0xE0FFFF66,
                                  0xE099FF99, 0xE099CCFF, 0xE0CC99FF};
// Used for a colour kind outside the array above, so -1 and 7 both give this grey.
constexpr QRgb OtherCaptionColor = 0xE0BBBBBB;

bool Has(const std::string& name, const char* part)
{
    return name.find(part) != std::string::npos;
}

// A standard cursor that shows roughly what a named cursor without an image does.
Qt::CursorShape FallbackShape(const std::string& upperName)
{
    // PANNING has to be tested before PAN, which it contains; otherwise MASTER_PANNING would get
    // the open hand instead of the closed one.
    if (Has(upperName, "PANNING"))
        return Qt::ClosedHandCursor;
    if (Has(upperName, "PAN"))
        return Qt::OpenHandCursor;
    if (upperName == "RESIZE_VERTICAL" || upperName == "ARROW_UP" || upperName == "ARROW_DOWN")
        return Qt::SizeVerCursor;
    if (upperName == "RESIZE_HORIZONTAL" || upperName == "ARROW_LEFT" || upperName == "ARROW_RIGHT")
        return Qt::SizeHorCursor;
    if (upperName == "RESIZE_DIAGONAL_RIGHT_UP")
        return Qt::SizeBDiagCursor;
    if (upperName == "RESIZE_DIAGONAL_RIGHT_DOWN")
        return Qt::SizeFDiagCursor;
    // Both words are needed, because "MOVING" does not contain "MOVE". RESIZE is compared whole,
    // so it does not catch names such as RESIZE_VERTICAL.
    if (Has(upperName, "MOVE") || Has(upperName, "MOVING") || upperName == "RESIZE" ||
        Has(upperName, "OFFSET"))
        return Qt::SizeAllCursor;
    if (Has(upperName, "LINK") || upperName == "HINT" || upperName == "INFO")
        return Qt::PointingHandCursor;
    if (upperName == "TEXT")
        return Qt::IBeamCursor;
    // Whole names only: AIM_DELETE does not match here and ends with the cross below, like the
    // other aiming cursors.
    if (upperName == "NONE" || upperName == "NONE_SMALL" || upperName == "DELETE")
        return Qt::ForbiddenCursor;
    if (upperName == "COPY" || Has(upperName, "DRAG"))
        return Qt::DragCopyCursor;
    // Catches the whole selection family, from SELECT_PLUS to SELECTING_TOUCH_MINUS, by the common
    // part of the names.
    if (Has(upperName, "SELECT") || Has(upperName, "ADJUST"))
        return Qt::ArrowCursor;
    return Qt::CrossCursor; // aiming, measuring, clipping and drawing tools
}

// A plain arrow for cursors that have no picture of their own (shapes drawn by
// the desktop): 32 x 32, hot spot at the tip.
QImage DrawnArrow()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const QPoint arrow[] = {{0, 0}, {0, 16}, {4, 12}, {7, 19}, {9, 18}, {6, 11}, {11, 11}};
    // The white outline around the black body keeps the arrow visible on dark and light
    // backgrounds alike.
    p.setPen(Qt::white);
    p.setBrush(Qt::black);
    p.drawPolygon(arrow, 7);
    return image;
}

} // namespace

// Hands out the static table itself: the pointer stays valid for the whole run and must not be
// freed.
const TNamedCursor* NamedCursors(int& count)
{
    count = int(std::size(Named));
    return Named;
}

// Walks the characters with a flag that says whether the next one starts a word. An underscore
// only sets the flag and is dropped, so several in a row act as one. Digits pass unchanged:
// "NUMBER1" gives "CursorNumber1", and "AIM_Solid" gives "CursorAimSolid".
std::string CursorRegisteredName(const std::string& name)
{
    std::string out = "Cursor";
    bool first = true;
    for (char c : name) {
        if (c == '_') {
            first = true;
            continue;
        }
        // The cast to unsigned char is required: toupper and tolower are undefined for negative
        // char values other than EOF.
        out += first ? char(std::toupper(static_cast<unsigned char>(c)))
                     : char(std::tolower(static_cast<unsigned char>(c)));
        first = false;
    }
    return out;
}

// The order of the tests settles combinations: Shift with Ctrl gives crSelectPlus, and Ctrl with
// Alt gives crSelectXor.
int CursorForShiftState(TShiftState shift)
{
    if (shift & ssShift)
        return crSelectPlus;
    if (shift & ssCtrl)
        return crSelectXor;
    if (shift & ssAlt)
        return crSelectMinus;
    return crSelect;
}

TCursorTable::TCursorTable() = default;
TCursorTable::~TCursorTable() = default;

// An installed cursor hides the standard shape of the same index. An index found in neither place,
// such as 139 before InstallColorSelectCursor has run, gives the arrow rather than an error.
QCursor TCursorTable::Cursor(int index) const
{
    const auto it = FCursors.find(index);
    if (it != FCursors.end())
        return it->second;
    for (const TStandardCursor& s : Standard)
        if (s.Index == index)
            return QCursor(s.Shape);
    return QCursor(Qt::ArrowCursor);
}

void TCursorTable::Install(int index, const QCursor& cursor)
{
    FCursors[index] = cursor;
    // The cached bitmap and extent belong to the cursor just replaced; dropping them makes the
    // next BaseCursorInfo call read the new one.
    FBaseCursors.erase(index);
}

// The two maps treat repeats differently. For a repeated name the last index wins: "CursorNone" is
// first registered for crNone and then for 163, so IdentToCursor answers 163. For a repeated index
// the first name stays: -22 is called "CursorSize", although "CursorSizeAll" also leads to it.
void TCursorTable::RegisterName(int index, const std::string& name)
{
    FNames[UpperCase(name)] = index;
    FNamesOf.emplace(index, name);
}

// On failure index is left as it was, so the caller must look at the result before using it.
bool TCursorTable::IdentToCursor(const std::string& name, int& index) const
{
    const auto it = FNames.find(UpperCase(name));
    if (it == FNames.end())
        return false;
    index = it->second;
    return true;
}

bool TCursorTable::CursorToIdent(int index, std::string& name) const
{
    const auto it = FNamesOf.find(index);
    if (it == FNamesOf.end())
        return false;
    name = it->second;
    return true;
}

bool TCursorTable::LoadNamedCursor(int index, const std::string& name)
{
    // Registered before the picture is looked for, so the name resolves even when a substitute
    // shape is installed.
    RegisterName(index, CursorRegisteredName(name));
    // The name goes into the path with its letters as given. Qt resource paths are case-sensitive,
    // so the spelling in the Named table, including "AIM_Solid", must match the resource.
    const std::string resource = "CURSOR_" + name;
    const QImage image(ToQString(":/cursors/" + resource + ".png"));
    if (!image.isNull()) {
        // A missing or non-numeric key converts to 0, which puts the hot spot on the left or top
        // edge.
        const int hotX = image.text("HotSpotX").toInt();
        const int hotY = image.text("HotSpotY").toInt();
        Install(index, QCursor(QPixmap::fromImage(image), hotX, hotY));
        return true;
    }
    // A missing picture costs a cursor's look, not the program: the start
    // goes on with the nearest standard shape (the log says which) instead
    // of ending before the user can work.
    Install(index, QCursor(FallbackShape(UpperCase(name))));
    WriteToLog(Format(SCursorMissing, resource), lpDetails);
    return false;
}

void TCursorTable::RegisterCursors()
{
    // The other standard cursors are only named here and get their shape from the Standard table
    // on lookup. This one gets an entry of its own, so IsInstalled answers true for it.
    Install(crHandPoint, QCursor(Qt::PointingHandCursor));
    for (const TStandardCursor& s : Standard)
        RegisterName(s.Index, s.Name);
    int missing = 0;
    // LoadNamedCursor answers true when the picture was found, so its negation adds 1 for each
    // substitute.
    for (const TNamedCursor& c : Named)
        missing += !LoadNamedCursor(c.Index, c.Name);
    if (missing > 0)
        WriteToLog(Format(SCursorsMissing, missing), lpCommon);
}

// Answers the bitmap, hot spot and occupied extent of a cursor, computed once per index and then
// cached. The reference points into a std::map, so adding other entries does not disturb it, but
// Install for the same index ends its life.
const TCursorTable::TBaseCursorInfo& TCursorTable::BaseCursorInfo(int index)
{
    const auto found = FBaseCursors.find(index);
    if (found != FBaseCursors.end())
        return found->second;
    TBaseCursorInfo info;
    const QCursor cursor = Cursor(index);
    // Null for cursors made from a Qt shape, whose picture belongs to the desktop. These get the
    // drawn arrow whatever their shape, with the hot spot left at 0, 0, the arrow's tip.
    const QPixmap pixmap = cursor.pixmap();
    if (!pixmap.isNull()) {
        info.Image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        info.HotX = cursor.hotSpot().x();
        info.HotY = cursor.hotSpot().y();
    } else {
        info.Image = DrawnArrow();
    }
    // Finds the last column and row holding a pixel that is not fully transparent, so the caption
    // and image sit close to the visible part instead of the bitmap's edge. The values are
    // zero-based positions. The drawn arrow reaches column 11 and row 19, which gives a UsedWidth
    // of 16 through the minimum below and a UsedHeight of 19.
    int usedX = 0, usedY = 0;
    for (int y = 0; y < info.Image.height(); ++y)
        for (int x = 0; x < info.Image.width(); ++x)
            if (qAlpha(info.Image.pixel(x, y)) != 0) {
                usedX = std::max(usedX, x);
                usedY = std::max(usedY, y);
            }
    info.UsedWidth = std::max(16, usedX);
    info.UsedHeight = usedY;
    return FBaseCursors.emplace(index, std::move(info)).first->second;
}

// Paints the base cursor at the top left, the caption box below and to the right of it, and the
// image below it. A null result means that nothing could be built, and MakeCompositeCursor then
// falls back to the base cursor.
QImage TCursorTable::BuildComposite(const std::string& caption, const TBaseCursorInfo& base,
                                    int colorKind, int imageIndex, const TImageList* images) const
{
    const int uw = base.UsedWidth;
    const int uh = base.UsedHeight;
    const TGdiPlusFont font{"MS Sans Serif", 10, 0};
    QSize box;
    if (!caption.empty()) {
        // Measuring needs a painter but draws nothing that is kept, so one pixel is enough.
        QImage scratch(1, 1, QImage::Format_ARGB32);
        QPainter measure(&scratch);
        const TSize text = MeasureFormattedTextGdiPlus(measure, font, caption, false);
        box = QSize(text.cx + 2, text.cy + 4);
    }
    // For the drawn arrow (16 by 19) and a text of 30 by 12, the box is 32 by 16 and the bitmap 52
    // by 35. The box then starts at 20, 19 and ends exactly at the right and bottom edges.
    int width = caption.empty() ? uw : box.width() + uw + 4;
    int height = caption.empty() ? uh : box.height() + uh;
    QImage picture;
    if (images && imageIndex >= 0) {
        picture = images->Image(imageIndex);
        if (picture.isNull())
            return {};
        width = std::max(picture.width() + 2, width);
        height = std::max(uh + picture.height() + 2, width);
    }
    if (width <= 0 || height <= 0)
        return {};
    QImage out(width, height, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawImage(0, 0, base.Image);
    if (!caption.empty()) {
        const QRect frame(uw + 4, uh, box.width(), box.height());
        p.fillRect(frame, QColor::fromRgba(0xC0000000));
        // Source mode replaces pixels instead of blending. The inner fill thus keeps its own
        // colour and alpha, and the darker frame colour remains only as a border one pixel wide.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        const QRgb fill = colorKind >= 0 && colorKind < int(std::size(CaptionColors))
                              ? CaptionColors[colorKind]
                              : OtherCaptionColor;
        p.fillRect(frame.adjusted(1, 1, -1, -1), QColor::fromRgba(fill));
        // Back to blending, so that the text and the image drawn next keep the box visible through
        // their transparent parts.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        DrawFormattedTextGdiPlus(
            p, font, clBlack, caption,
            {frame.left() + 1, frame.top(), frame.right() + 1, frame.bottom() + 1}, taLeftJustify,
            false, true, false);
    }
    if (!picture.isNull())
        p.drawImage(2, uh + 2, picture);
    return out;
}

int TCursorTable::MakeCompositeCursor(const std::string& caption, int baseCursor, int colorKind,
                                      int imageIndex, const TImageList* images)
{
    // With captions switched off the text counts as empty from here on, so a request with a
    // caption alone returns the base cursor.
    const std::string shown = FShowCursorCaptions ? caption : std::string();
    const bool hasImage = images && imageIndex >= 0;
    // A composite is never used as a base, which keeps captions and images from piling up on each
    // other.
    if ((shown.empty() && !hasImage) || baseCursor == crComposite)
        return baseCursor;
    try {
        // Without an image the index is compared as -1, the value also stored below, so a
        // differing but unused imageIndex does not cause a rebuild.
        const bool same = !FComposite.Image.isNull() && FComposite.Caption == shown &&
                          FComposite.BaseCursor == baseCursor &&
                          FComposite.ColorKind == colorKind &&
                          FComposite.ImageIndex == (hasImage ? imageIndex : -1);
        if (!same) {
            const TBaseCursorInfo& base = BaseCursorInfo(baseCursor);
            QImage image = BuildComposite(shown, base, colorKind, imageIndex, images);
            if (image.isNull())
                return baseCursor;
            // Reached only with a finished bitmap, so a failed build leaves the previous composite
            // in place. The base's hot spot carries over unchanged because the base is painted at
            // 0, 0.
            FComposite = {
                shown,     baseCursor, colorKind, hasImage ? imageIndex : -1, std::move(image),
                base.HotX, base.HotY};
        }
        FCursors[crComposite] =
            QCursor(QPixmap::fromImage(FComposite.Image), FComposite.HotX, FComposite.HotY);
        return crComposite;
    } catch (...) {
        // An exception while measuring or painting stops here; the caller still gets an index it
        // can use.
        return baseCursor;
    }
}

TCursorTable& ScreenCursors()
{
    return TProgramUnits::Running<TCursorTable>(SCursorsUnit);
}

void InstallColorSelectCursor(TCursorTable& table)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    // A pipette from the lower-left tip up to its bulb at the upper right.
    p.setPen(QPen(Qt::white, 3));
    // The same line is drawn twice, first three pixels wide in white and then one pixel in black,
    // which leaves a light edge around the stem.
    p.drawLine(0, 31, 14, 17);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(0, 31, 14, 17);
    p.setBrush(Qt::black);
    p.setPen(QPen(Qt::white, 1));
    p.drawEllipse(QRect(13, 8, 10, 10));
    p.drawRect(QRect(11, 14, 7, 7));
    // Painting has to be finished before the image is turned into a pixmap. The hot spot 0, 31 is
    // the lower-left end of the stem.
    p.end();
    table.Install(crColorSelect, QCursor(QPixmap::fromImage(image), 0, 31));
}

// Nothing is loaded by this call itself: RegisterCursors runs when the list carries out its
// start-up procedures. Both lambdas hold references, so list and table must still exist when they
// are run.
void AddCursorsUnit(TStartupList& list, TCursorTable& table)
{
    list.AddUnit(SCursorsUnit, [&list, &table] {
        list.AddInitProc(
            "RegisterCursors", [&table] { table.RegisterCursors(); }, 0);
    });
}

} // namespace ovl
