#pragma once
// The system's mouse cursors: the screen's cursor table by integer index, the
// named cursors 100..308 with their readable names, the selection cursor by
// modifier keys, and a composite cursor (a base cursor with a caption box and/or
// a small image) installed under index 999.

#include "base/values/ShiftState.h"

#include <QCursor>
#include <QImage>

#include <map>
#include <string>

namespace ovl {

class TImageList;
class TStartupList;

// Standard cursor indexes of the platform.
inline constexpr int crDefault = 0;
inline constexpr int crNone = -1;
inline constexpr int crArrow = -2;
inline constexpr int crCross = -3;
inline constexpr int crIBeam = -4;
inline constexpr int crSize = -22;
inline constexpr int crSizeNESW = -6;
inline constexpr int crSizeNS = -7;
inline constexpr int crSizeNWSE = -8;
inline constexpr int crSizeWE = -9;
inline constexpr int crUpArrow = -10;
inline constexpr int crHourGlass = -11;
inline constexpr int crDrag = -12;
inline constexpr int crNoDrop = -13;
inline constexpr int crHSplit = -14;
inline constexpr int crVSplit = -15;
inline constexpr int crMultiDrag = -16;
inline constexpr int crSQLWait = -17;
inline constexpr int crNo = -18;
inline constexpr int crAppStart = -19;
inline constexpr int crHelp = -20;
inline constexpr int crHandPoint = -21;
inline constexpr int crSizeAll = -22;

// Named cursors used by name in code.
inline constexpr int crPan = 100;
inline constexpr int crPanning = 101;
inline constexpr int crZoomIn = 102;
inline constexpr int crZoomOut = 103;
inline constexpr int crSelect = 110;
inline constexpr int crSelectPlus = 111;
inline constexpr int crSelectMinus = 112;
inline constexpr int crSelectXor = 113;
/// The colour pickers' cursor (a drawn pipette).
inline constexpr int crColorSelect = 139;
/// The index of the composite cursor.
inline constexpr int crComposite = 999;

/// One named cursor: its index and the NAME of its resource "CURSOR_" + NAME.
struct TNamedCursor {
    int Index;
    const char* Name;
};

/// The 175 named cursors in table order.
const TNamedCursor* NamedCursors(int& count);

/// "Cursor" + each "_"-separated part of name with its first letter upper-case
/// and the rest lower-case ("ZOOM_IN" -> "CursorZoomIn").
std::string CursorRegisteredName(const std::string& name);

/// SELECT_PLUS with Shift, else SELECT_XOR with Ctrl, else SELECT_MINUS with Alt,
/// else SELECT.
int CursorForShiftState(TShiftState shift);

/// The cursors of the screen by index, their registered names and the composite
/// cursor. One per application; GUI thread only.
class TCursorTable {
public:
    TCursorTable();
    ~TCursorTable();
    TCursorTable(const TCursorTable&) = delete;
    TCursorTable& operator=(const TCursorTable&) = delete;

    /// The cursor of index: an installed one, else the standard cursor of a
    /// standard index, else the default cursor.
    QCursor Cursor(int index) const;
    /// Installs cursor under index (replacing the one there).
    void Install(int index, const QCursor& cursor);
    bool IsInstalled(int index) const { return FCursors.count(index) != 0; }

    /// Registers name for index (names are compared without regard to case).
    void RegisterName(int index, const std::string& name);
    /// The index of a registered name; false when unknown.
    bool IdentToCursor(const std::string& name, int& index) const;
    /// The registered name of index; false when it has none.
    bool CursorToIdent(int index, std::string& name) const;

    /// Registers name "Cursor..." of NAME under index and installs the cursor
    /// image of resource "CURSOR_" + NAME (":/cursors/CURSOR_<NAME>.png", hot spot
    /// from the image's text keys "HotSpotX"/"HotSpotY"); without one, a fitting
    /// standard cursor, and the substitution is logged. Answers whether the image
    /// was found.
    bool LoadNamedCursor(int index, const std::string& name);
    /// The hand cursor, the standard names and every named cursor.
    void RegisterCursors();

    /// Captions are drawn on composite cursors only while this is on (default off).
    bool ShowCursorCaptions() const { return FShowCursorCaptions; }
    void SetShowCursorCaptions(bool value) { FShowCursorCaptions = value; }

    /// Installs under 999 the base cursor with a caption box (coloured by
    /// colorKind) and/or image imageIndex of images below it, and answers 999;
    /// answers baseCursor unchanged when there is neither caption nor image, when
    /// baseCursor is 999, or when the cursor cannot be built. The last bitmap is
    /// reused for the same caption, base cursor, colour kind and image.
    int MakeCompositeCursor(const std::string& caption, int baseCursor, int colorKind,
                            int imageIndex, const TImageList* images);
    /// The last composite bitmap (32-bit ARGB), null before the first.
    const QImage& CompositeImage() const { return FComposite.Image; }

private:
    struct TBaseCursorInfo {
        int HotX = 0, HotY = 0;
        int UsedWidth = 16, UsedHeight = 0;
        QImage Image;
    };
    struct TComposite {
        std::string Caption;
        int BaseCursor = 0;
        int ColorKind = 0;
        int ImageIndex = -1;
        QImage Image;
        int HotX = 0, HotY = 0;
    };

    const TBaseCursorInfo& BaseCursorInfo(int index);
    QImage BuildComposite(const std::string& caption, const TBaseCursorInfo& base, int colorKind,
                          int imageIndex, const TImageList* images) const;

    std::map<int, QCursor> FCursors;
    std::map<std::string, int> FNames; ///< upper-case name -> index
    std::map<int, std::string> FNamesOf;
    std::map<int, TBaseCursorInfo> FBaseCursors;
    TComposite FComposite;
    bool FShowCursorCaptions = false;
};

/// The running program's cursor table, an object of the cursor unit (freed
/// with the program, before the application object). Raises EUnitNotStarted
/// when no program runs. GUI thread only.
TCursorTable& ScreenCursors();

/// Installs the drawn colour-select cursor (a pipette, hot spot at its tip)
/// under crColorSelect in table.
void InstallColorSelectCursor(TCursorTable& table);

/// Adds the cursor unit to the start-up list: its start-up procedure
/// (order 0) runs RegisterCursors on table.
void AddCursorsUnit(TStartupList& list, TCursorTable& table);

} // namespace ovl
