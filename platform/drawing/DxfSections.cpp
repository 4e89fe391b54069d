/*
 * Turns the descriptive records of a DXF file into database objects and file information.
 * ReadHeader comes first, because the encoding it returns is what the other functions decode names
 * and texts with. ReadTableRecord passes layers, text styles and line types to a helper each,
 * which gathers the groups into locals with defaults and only then adds the object, so the order
 * of groups in a record does not matter. The record's spelling is stored with the object for a
 * later save. ReadObjectRecord collects picture files by handle and the drawing's title and
 * comments.
 */
#include "platform/drawing/DxfSections.h"

#include "platform/drawing/DrawingPalette.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace ovl::dxf {

namespace {

void Layer(const TDxfRecord& r, std::string groups, const TDxfEncoding& encoding,
           TDrawingDatabase& database)
{
    bool plotted = true;
    std::string name;
    // The defaults stand for groups the record lacks: colour 7, no flags, line weight -3, plotted.
    long long index = 7;
    long long flags = 0;
    std::optional<long long> trueColor;
    std::string lineType;
    long long lineWeight = -3;
    for (const TDxfGroup& g : r.Groups)
        switch (g.Code) {
        case 2:
            name = Decode(g.Value, encoding);
            break;
        case 6:
            lineType = Decode(Trim(g.Value), encoding);
            break;
        case 370:
            lineWeight = Integer(g);
            break;
        case 62:
            index = Integer(g);
            break;
        case 70:
            flags = Integer(g);
            break;
        case 420:
            trueColor = Integer(g);
            break;
        case 290:
            plotted = Integer(g) != 0;
            break;
        }
    TDrawingLayer& layer = database.AddLayer(SafeName(name, false));
    // The sign of the colour index is the layer's switch and its size the colour: -5 is a layer
    // that is off and has colour 5.
    layer.Off = index < 0;
    // Bit 1 is frozen and bit 4 locked, so flags of 5 set both; the writer puts the same bits
    // back.
    layer.Frozen = (flags & 1) != 0;
    layer.Locked = (flags & 4) != 0;
    layer.Plotted = plotted;
    layer.Source = std::move(groups);
    if (!lineType.empty())
        layer.LineType = SafeName(lineType, false);
    // Clamped before the cast to int: 500 becomes 211 and -10 becomes -3.
    layer.LineWeight = int(std::clamp(lineWeight, -3LL, 211LL));
    // A true colour wins over the index. Without one the index is brought into 1 to 255, so 0
    // gives colour 1 and 300 gives 255.
    layer.Color = trueColor ? FromTrueColor(*trueColor)
                            : DrawingPaletteColor(int(std::clamp(std::abs(index), 1LL, 255LL)));
}

bool Style(const TDxfRecord& r, std::string groups, const TDxfEncoding& encoding,
           TDrawingDatabase& database)
{
    std::string name;
    double width = 1;
    double oblique = 0;
    std::string file;
    std::string face;
    // -1 means that no 1071 group came; the font's own flags are then left alone below.
    long long flags = -1;
    for (const TDxfGroup& g : r.Groups)
        switch (g.Code) {
        case 2:
            name = Decode(g.Value, encoding);
            break;
        case 3:
            file = Decode(Trim(g.Value), encoding);
            break;
        case 1000:
            // Only the first text that is not empty names the face; later 1000 groups are ignored.
            if (face.empty())
                face = Decode(Trim(g.Value), encoding);
            break;
        case 1071:
            flags = Integer(g);
            break;
        case 41:
            width = Real(g);
            break;
        case 50:
            oblique = Real(g);
            break;
        }
    // With false the caller keeps the record's spelling among the table's records, so a nameless
    // style is not lost in a save.
    if (name.empty())
        return false;
    TDrawingTextStyle& style = database.AddTextStyle(SafeName(name, false));
    style.WidthFactor = width > 0 ? width : 1;
    style.Oblique = oblique;
    style.Source = std::move(groups);
    // Without a face name the font file stands in, less its last extension: "arial.ttf" gives
    // "arial". If both are empty, FontName keeps what AddTextStyle gave it.
    if (face.empty()) {
        face = file;
        if (const size_t dot = face.rfind('.'); dot != std::string::npos)
            face.resize(dot);
    }
    if (!face.empty())
        style.FontName = face;
    if (flags >= 0) {
        // The flags pack four values: 0x200CC22 is bold, not italic, character set 0xCC (204) and
        // pitch and family 0x22. StyleRecord in the writer packs them the same way.
        style.Italic = (flags & 0x1000000) != 0;
        style.Bold = (flags & 0x2000000) != 0;
        style.Charset = int((flags >> 8) & 0xFF);
        style.PitchAndFamily = int(flags & 0xFF);
    }
    return true;
}

/// A line type: its name, description and dashes. The shapes and texts of
/// a complex one are not kept: its dashes are. The drawing's own three are
/// not in its table.
bool LineType(const TDxfRecord& r, std::string groups, const TDxfEncoding& encoding,
              TDrawingDatabase& database)
{
    std::string name;
    std::string description;
    std::vector<double> pattern;
    for (const TDxfGroup& g : r.Groups)
        switch (g.Code) {
        case 2:
            name = Decode(Trim(g.Value), encoding);
            break;
        case 3:
            description = Decode(g.Value, encoding);
            break;
        case 49:
            pattern.push_back(Real(g));
            break;
        }
    if (name.empty())
        return false;
    name = SafeName(name, false);
    // The names are compared without case, so "BYLAYER" is refused too. The record then stays with
    // the table's kept ones instead of becoming a line type of the database.
    for (const char* own : {"Continuous", "ByLayer", "ByBlock"})
        if (AnsiSameText(name, own))
            return false;
    TDrawingLineType& type = database.AddLineType(name);
    type.Description = std::move(description);
    type.Pattern = std::move(pattern);
    type.Source = std::move(groups);
    return true;
}

/// A picture definition: the file its references show.
void ImageDefinition(const TDxfRecord& r, const TDxfEncoding& encoding, TDxfImageFiles& images)
{
    std::string handle;
    std::string file;
    for (const TDxfGroup& g : r.Groups)
        if (g.Code == 5)
            handle = HandleKey(g.Value);
        else if (g.Code == 1)
            file = Decode(g.Value, encoding);
    // The handle goes through HandleKey so that references spelled in another case still find it.
    // A second definition with the same handle replaces the first.
    if (!handle.empty())
        images[handle] = std::move(file);
}

} // namespace

TDxfEncoding ReadHeader(const TDxfRecord& head, TDxfFileInfo& info, TDrawingDatabase& database)
{
    std::string_view variable;
    double ext[2][3] = {};
    int extSeen[2] = {};
    for (const TDxfGroup& g : head.Groups) {
        if (g.Code == 9) {
            // A group 9 names the variable that the groups after it belong to, up to the next 9.
            variable = Trim(g.Value);
            continue;
        }
        if (variable == "$ACADVER" && g.Code == 1)
            info.Version = std::string(Trim(g.Value));
        else if (variable == "$DWGCODEPAGE" && g.Code == 3)
            info.CodePage = std::string(Trim(g.Value));
        else if ((variable == "$EXTMIN" || variable == "$EXTMAX") &&
                 (g.Code == 10 || g.Code == 20 || g.Code == 30)) {
            const int which = variable == "$EXTMAX";
            // Codes 10, 20 and 30 become the indexes 0, 1 and 2 for X, Y and Z. The same index
            // sets a bit in extSeen, so X and Y together give 3.
            ext[which][g.Code / 10 - 1] = Real(g);
            extSeen[which] |= 1 << (g.Code / 10 - 1);
        }
    }
    // An empty name, as when the header has no $DWGCODEPAGE, selects code page 1251 here.
    database.SetCodePage(DxfCodePageNumber(info.CodePage));
    TDxfEncoding encoding;
    // Comparing as text works because the version names have the same length and rising digits; an
    // empty version counts as old.
    encoding.Utf8 = info.Version >= "AC1021";
    encoding.Page = &database.CodePage();
    const TDrawingPoint lo{ext[0][0], ext[0][1], ext[0][2]};
    const TDrawingPoint hi{ext[1][0], ext[1][1], ext[1][2]};
    // Both corners need X and Y, while Z may be missing and is then 0. Corners in the wrong order
    // or at 1e19 and beyond are refused, and ExtMin and ExtMax stay untouched.
    info.HasHeaderExtents = (extSeen[0] & 3) == 3 && (extSeen[1] & 3) == 3 && lo.X <= hi.X &&
                            lo.Y <= hi.Y && std::abs(lo.X) < 1e19 && std::abs(lo.Y) < 1e19 &&
                            std::abs(hi.X) < 1e19 && std::abs(hi.Y) < 1e19;
    if (info.HasHeaderExtents) {
        info.ExtMin = lo;
        info.ExtMax = hi;
    }
    return encoding;
}

bool ReadTableRecord(const TDxfRecord& r, std::string groups, const TDxfEncoding& encoding,
                     TDrawingDatabase& database)
{
    if (r.Type == "LAYER") {
        Layer(r, std::move(groups), encoding, database);
        return true;
    }
    if (r.Type == "STYLE")
        return Style(r, std::move(groups), encoding, database);
    if (r.Type == "LTYPE")
        return LineType(r, std::move(groups), encoding, database);
    return false;
}

void ReadObjectRecord(const TDxfRecord& r, const TDxfEncoding& encoding, TDxfFileInfo& info,
                      TDxfImageFiles& images)
{
    if (r.Type == "IMAGEDEF") {
        ImageDefinition(r, encoding, images);
        return;
    }
    if (r.Type != "XRECORD")
        return;
    bool cookie = false;
    bool title = false;
    bool comments = false;
    for (const TDxfGroup& g : r.Groups) {
        // Many XRECORDs may hold groups 2 and 6; they count only after this marker in the same
        // record, and only the first of each is taken.
        if (g.Code == 1 && Trim(g.Value) == "DWGPROPS COOKIE")
            cookie = true;
        else if (cookie && g.Code == 2 && !title) {
            info.Title = Decode(g.Value, encoding);
            title = true;
        } else if (cookie && g.Code == 6 && !comments) {
            info.Comments = Decode(g.Value, encoding);
            comments = true;
        }
    }
}

} // namespace ovl::dxf
