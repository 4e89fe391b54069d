#include "platform/drawing/DxfReader.h"

#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DrawingPalette.h"
#include "platform/drawing/DxfMText.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf8.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ovl {

namespace {

const char* const SDamaged = "Файл DXF повреждён (строка %d): %s";
const char* const SCutShort = "Файл DXF оборван (строка %d): раздел \"%s\" не закончен";
const char* const SBinary = "Двоичный DXF не поддерживается: сохраните чертёж как текстовый DXF";
const char* const SCannotRead = "Не удалось прочитать файл чертежа \"%s\"";

constexpr double kRadians = std::numbers::pi / 180;
/// The step of arcs and elliptic arcs turned into polylines.
constexpr double kArcStep = std::numbers::pi / 36;
/// The most points one curve becomes, and the most copies one reference array
/// makes (ten times that for all arrays of a file).
constexpr int kMaxCurvePoints = 4096;
constexpr long long kMaxArrayCopies = 10000;
constexpr int kMaxSplineDegree = 11;

/// One group: its code, its value (a view into the file) and the line of the code.
struct TGroup {
    int Code = 0;
    std::string_view Value;
    int Line = 0;
};

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

[[noreturn]] void Damaged(int line, const std::string& why)
{
    throw EDrawingError(Format(SDamaged, line, why));
}

double Real(const TGroup& g)
{
    std::string_view s = Trim(g.Value);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        Damaged(g.Line + 1,
                Format("ожидалось число, а стоит \"%s\"", std::string(s.substr(0, 40))));
    return v;
}

long long Integer(const TGroup& g)
{
    std::string_view s = Trim(g.Value);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size())
        Damaged(g.Line + 1,
                Format("ожидалось целое число, а стоит \"%s\"", std::string(s.substr(0, 40))));
    return v;
}

/// The groups of the file one by one; comments (999) are left out.
class TGroupReader {
public:
    explicit TGroupReader(std::string_view data) : FData(data) {}

    bool Next(TGroup& g)
    {
        if (FHasBack) {
            FHasBack = false;
            g = FBack;
            return true;
        }
        for (;;) {
            if (FPos >= FData.size())
                return false;
            const int line = FLine + 1;
            std::string_view code = Trim(Line());
            if (code.empty() &&
                Trim(FData.substr(std::min(FPos, FData.size()))).find_first_not_of("\r\n \t") ==
                    std::string_view::npos)
                return false; // blank lines at the end
            int c = 0;
            auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), c);
            if (code.empty() || ec != std::errc() || end != code.data() + code.size())
                Damaged(line, Format("ожидался код группы, а стоит \"%s\"",
                                     std::string(code.substr(0, 40))));
            if (FLastLineOpen || FPos >= FData.size())
                Damaged(line, "после кода группы нет значения");
            std::string_view value = Line();
            if (!value.empty() && value.back() == '\r')
                value.remove_suffix(1);
            if (c == 999)
                continue;
            g = {c, value, line};
            return true;
        }
    }
    void PushBack(const TGroup& g)
    {
        FBack = g;
        FHasBack = true;
    }
    int CurrentLine() const { return FLine; }

private:
    /// The next line without its end; past the data when there is none.
    std::string_view Line()
    {
        if (FPos >= FData.size()) {
            FPos = FData.size() + 1;
            return {};
        }
        const size_t eol = FData.find('\n', FPos);
        const size_t end = eol == std::string_view::npos ? FData.size() : eol;
        std::string_view line = FData.substr(FPos, end - FPos);
        FLastLineOpen = eol == std::string_view::npos;
        FPos = eol == std::string_view::npos ? FData.size() : eol + 1;
        ++FLine;
        return line;
    }

    std::string_view FData;
    size_t FPos = 0;
    int FLine = 0;
    bool FLastLineOpen = false;
    TGroup FBack;
    bool FHasBack = false;
};

/// A record: its type (the value of its 0 group) and the groups up to the next 0.
struct TRecord {
    std::string_view Type;
    int Line = 0;
    std::vector<TGroup> Groups;
};

struct TPoint2 {
    double X = 0;
    double Y = 0;
};

/// Points of an arc around c of radius r from angle a0 sweeping `sweep`
/// (radians, negative clockwise), both ends included.
void AppendArc(std::vector<TPoint2>& out, TPoint2 c, double rx, double ry, double a0, double sweep,
               double axisAngle = 0)
{
    const int n = std::clamp(int(std::ceil(std::abs(sweep) / kArcStep)), 2, kMaxCurvePoints);
    const double ca = std::cos(axisAngle);
    const double sa = std::sin(axisAngle);
    for (int i = 0; i <= n; ++i) {
        const double t = a0 + sweep * i / n;
        const double x = rx * std::cos(t);
        const double y = ry * std::sin(t);
        out.push_back({c.X + x * ca - y * sa, c.Y + x * sa + y * ca});
    }
}

/// The arc of a bulge between a and b (the bulge is the tangent of a
/// quarter of the included angle, positive counter-clockwise), without a.
void AppendBulge(std::vector<TPoint2>& out, TPoint2 a, TPoint2 b, double bulge)
{
    const double dx = b.X - a.X;
    const double dy = b.Y - a.Y;
    const double chord = std::hypot(dx, dy);
    if (std::abs(bulge) < 1e-9 || chord == 0 || !std::isfinite(bulge)) {
        out.push_back(b);
        return;
    }
    const double h = chord / 2 * (1 - bulge * bulge) / (2 * bulge);
    const TPoint2 c{(a.X + b.X) / 2 - dy / chord * h, (a.Y + b.Y) / 2 + dx / chord * h};
    const double r = std::hypot(a.X - c.X, a.Y - c.Y);
    const double a0 = std::atan2(a.Y - c.Y, a.X - c.X);
    const double sweep = 4 * std::atan(bulge);
    std::vector<TPoint2> arc;
    AppendArc(arc, c, r, r, a0, sweep);
    arc.back() = b;
    out.insert(out.end(), arc.begin() + 1, arc.end());
}

/// Points of a (rational) B-spline by de Boor; empty when its knots do not fit.
std::vector<TDrawingPoint> EvaluateSpline(int degree, const std::vector<double>& knots,
                                          const std::vector<TDrawingPoint>& control,
                                          const std::vector<double>& weights)
{
    const size_t n = control.size();
    if (degree < 1 || degree > kMaxSplineDegree || n <= size_t(degree) ||
        knots.size() != n + size_t(degree) + 1)
        return {};
    for (size_t i = 1; i < knots.size(); ++i)
        if (knots[i] < knots[i - 1])
            return {};
    const double t0 = knots[size_t(degree)];
    const double t1 = knots[n];
    if (!(t1 > t0))
        return {};
    const bool rational = weights.size() == n;
    const int samples = int(std::min<size_t>(std::max<size_t>(n * 8, 32), kMaxCurvePoints));
    std::vector<TDrawingPoint> out;
    out.reserve(size_t(samples) + 1);
    struct H {
        double X, Y, Z, W;
    };
    std::vector<H> d(size_t(degree) + 1);
    for (int s = 0; s <= samples; ++s) {
        const double t = s == samples ? t1 : t0 + (t1 - t0) * s / samples;
        size_t k = size_t(degree);
        while (k + 1 < n && knots[k + 1] <= t)
            ++k;
        for (int j = 0; j <= degree; ++j) {
            const TDrawingPoint& p = control[j + k - size_t(degree)];
            const double w = rational ? weights[j + k - size_t(degree)] : 1;
            d[size_t(j)] = {p.X * w, p.Y * w, p.Z * w, w};
        }
        for (int r = 1; r <= degree; ++r)
            for (int j = degree; j >= r; --j) {
                const double lo = knots[size_t(j) + k - size_t(degree)];
                const double hi = knots[size_t(j) + 1 + k - size_t(r)];
                const double alpha = hi > lo ? (t - lo) / (hi - lo) : 0;
                H& cur = d[size_t(j)];
                const H& prev = d[size_t(j) - 1];
                cur = {(1 - alpha) * prev.X + alpha * cur.X, (1 - alpha) * prev.Y + alpha * cur.Y,
                       (1 - alpha) * prev.Z + alpha * cur.Z, (1 - alpha) * prev.W + alpha * cur.W};
            }
        const H& h = d[size_t(degree)];
        if (h.W == 0 || !std::isfinite(h.W))
            return {};
        out.push_back({h.X / h.W, h.Y / h.W, h.Z / h.W});
    }
    return out;
}

/// Name `s` as the database can hold it: forbidden characters become "_",
/// at most 255 bytes (whole characters), never empty. A leading "*" (the
/// drawing's own blocks) is kept when `block`.
std::string SafeName(std::string s, bool block)
{
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 ||
            (std::string_view("<>/\\\":;?*|=`").find(char(c)) != std::string_view::npos &&
             !(block && i == 0 && c == '*' && s.size() > 1)))
            s[i] = '_';
    }
    if (s.size() > 255) {
        size_t n = 255;
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
            --n;
        s.resize(n);
    }
    return s.empty() ? "_" : s;
}

/// Layer, colour and space of an entity.
struct TCommon {
    std::string_view Layer = "0";
    long long ColorIndex = 256;
    std::optional<long long> TrueColor;
    bool Paper = false;
    bool Invisible = false;
};

/// A POLYLINE read so far, with its VERTEX records up to SEQEND.
struct TPendingPolyline {
    TDrawingBlock* Target = nullptr;
    TCommon Common;
    long long Flags = 0;
    std::vector<TDrawingPoint> Points;
    std::vector<double> Bulges;
};

/// The reading of one file.
class TDxfParser {
public:
    TDxfParser(std::string_view bytes, TDrawingDatabase& database)
        : FGroups(bytes), FDatabase(database)
    {
    }

    TDxfFileInfo Run()
    {
        TGroup g;
        while (FGroups.Next(g)) {
            if (g.Code != 0)
                Damaged(g.Line, Format("ожидался код 0, а стоит %d", g.Code));
            const std::string_view type = Trim(g.Value);
            if (type == "EOF")
                break;
            if (type != "SECTION")
                Damaged(g.Line, Format("ожидалось начало раздела, а стоит \"%s\"",
                                       std::string(type.substr(0, 40))));
            Section(g.Line);
        }
        FinishPolyline();
        ResolveImages();
        return std::move(FInfo);
    }

private:
    // ---- structure

    void Section(int line)
    {
        TRecord head;
        head.Line = line;
        ReadGroups(head, "SECTION");
        std::string_view name;
        for (const TGroup& g : head.Groups)
            if (g.Code == 2) {
                name = Trim(g.Value);
                break;
            }
        if (name == "HEADER")
            Header(head);
        FSection = std::string(name);
        TRecord r;
        for (;;) {
            if (!NextRecord(r))
                throw EDrawingError(Format(SCutShort, FGroups.CurrentLine(), FSection));
            if (r.Type == "ENDSEC")
                break;
            if (name == "TABLES")
                TableRecord(r);
            else if (name == "BLOCKS")
                BlockRecord(r);
            else if (name == "ENTITIES")
                Entity(r, nullptr);
            else if (name == "OBJECTS")
                ObjectRecord(r);
        }
        FinishPolyline();
        FBlock = nullptr;
    }

    /// The groups after a 0 group up to the next 0 (which is left to read).
    void ReadGroups(TRecord& r, std::string_view type)
    {
        r.Type = type;
        r.Groups.clear();
        TGroup g;
        while (FGroups.Next(g)) {
            if (g.Code == 0) {
                FGroups.PushBack(g);
                return;
            }
            r.Groups.push_back(g);
        }
    }

    bool NextRecord(TRecord& r)
    {
        TGroup g;
        if (!FGroups.Next(g))
            return false;
        if (g.Code != 0)
            Damaged(g.Line, Format("ожидался код 0, а стоит %d", g.Code));
        r.Line = g.Line;
        ReadGroups(r, Trim(g.Value));
        return true;
    }

    // ---- texts

    /// UTF-8 of a text value: from 2007 the file is UTF-8, before that in its
    /// code page; \U+XXXX escapes are decoded in both.
    std::string Decode(std::string_view raw) const
    {
        bool plain = true;
        for (char c : raw)
            if (static_cast<unsigned char>(c) >= 0x80 || c == '\\') {
                plain = false;
                break;
            }
        if (plain)
            return std::string(raw);
        std::string out;
        out.reserve(raw.size());
        size_t pos = 0;
        while (pos < raw.size()) {
            const unsigned char c = static_cast<unsigned char>(raw[pos]);
            if (c == '\\' && pos + 7 <= raw.size() && raw.substr(pos + 1, 2) == "U+") {
                unsigned cp = 0;
                auto [end, ec] =
                    std::from_chars(raw.data() + pos + 3, raw.data() + pos + 7, cp, 16);
                if (ec == std::errc() && end == raw.data() + pos + 7 && cp != 0 &&
                    (cp < 0xD800 || cp > 0xDFFF)) {
                    AppendUtf8(out, char32_t(cp));
                    pos += 7;
                    continue;
                }
            }
            if (c < 0x80) {
                out += char(c);
                ++pos;
                continue;
            }
            if (FUtf8) {
                size_t next = pos;
                char32_t cp = 0;
                if (NextUtf8CodePoint(raw, next, cp)) {
                    out.append(raw.substr(pos, next - pos));
                    pos = next;
                    continue;
                }
            }
            AppendUtf8(out, FCp1251 ? Cp1251ToCodePoint(c) : char32_t(c));
            ++pos;
        }
        return out;
    }

    // ---- header

    void Header(const TRecord& head)
    {
        std::string_view variable;
        double ext[2][3] = {};
        int extSeen[2] = {};
        for (const TGroup& g : head.Groups) {
            if (g.Code == 9) {
                variable = Trim(g.Value);
                continue;
            }
            if (variable == "$ACADVER" && g.Code == 1)
                FInfo.Version = std::string(Trim(g.Value));
            else if (variable == "$DWGCODEPAGE" && g.Code == 3)
                FInfo.CodePage = std::string(Trim(g.Value));
            else if ((variable == "$EXTMIN" || variable == "$EXTMAX") &&
                     (g.Code == 10 || g.Code == 20 || g.Code == 30)) {
                const int which = variable == "$EXTMAX";
                ext[which][g.Code / 10 - 1] = Real(g);
                extSeen[which] |= 1 << (g.Code / 10 - 1);
            }
        }
        FUtf8 = FInfo.Version >= "AC1021";
        std::string page = FInfo.CodePage;
        std::transform(page.begin(), page.end(), page.begin(),
                       [](char c) { return char(std::toupper(static_cast<unsigned char>(c))); });
        FCp1251 = page.empty() || page == "ANSI_1251";
        const TDrawingPoint lo{ext[0][0], ext[0][1], ext[0][2]};
        const TDrawingPoint hi{ext[1][0], ext[1][1], ext[1][2]};
        FInfo.HasHeaderExtents = (extSeen[0] & 3) == 3 && (extSeen[1] & 3) == 3 && lo.X <= hi.X &&
                                 lo.Y <= hi.Y && std::abs(lo.X) < 1e19 && std::abs(lo.Y) < 1e19 &&
                                 std::abs(hi.X) < 1e19 && std::abs(hi.Y) < 1e19;
        if (FInfo.HasHeaderExtents) {
            FInfo.ExtMin = lo;
            FInfo.ExtMax = hi;
        }
    }

    // ---- tables

    void TableRecord(const TRecord& r)
    {
        if (r.Type == "LAYER")
            Layer(r);
        else if (r.Type == "STYLE")
            Style(r);
    }

    void Layer(const TRecord& r)
    {
        std::string name;
        long long index = 7;
        long long flags = 0;
        std::optional<long long> trueColor;
        for (const TGroup& g : r.Groups)
            switch (g.Code) {
            case 2:
                name = Decode(g.Value);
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
            }
        TDrawingLayer& layer = FDatabase.AddLayer(SafeName(name, false));
        layer.Off = index < 0;
        layer.Frozen = (flags & 1) != 0;
        layer.Color = trueColor ? FromTrueColor(*trueColor)
                                : DrawingPaletteColor(int(std::clamp(std::abs(index), 1LL, 255LL)));
    }

    void Style(const TRecord& r)
    {
        std::string name;
        std::string file;
        std::string face;
        long long flags = -1;
        for (const TGroup& g : r.Groups)
            switch (g.Code) {
            case 2:
                name = Decode(g.Value);
                break;
            case 3:
                file = Decode(Trim(g.Value));
                break;
            case 1000:
                if (face.empty())
                    face = Decode(Trim(g.Value));
                break;
            case 1071:
                flags = Integer(g);
                break;
            }
        if (name.empty())
            return;
        TDrawingTextStyle& style = FDatabase.AddTextStyle(SafeName(name, false));
        if (face.empty()) {
            face = file;
            if (const size_t dot = face.rfind('.'); dot != std::string::npos)
                face.resize(dot);
        }
        if (!face.empty())
            style.FontName = face;
        if (flags >= 0) {
            style.Italic = (flags & 0x1000000) != 0;
            style.Bold = (flags & 0x2000000) != 0;
            style.Charset = int((flags >> 8) & 0xFF);
            style.PitchAndFamily = int(flags & 0xFF);
        }
    }

    // ---- blocks and objects

    void BlockRecord(const TRecord& r)
    {
        if (r.Type == "BLOCK") {
            FinishPolyline();
            std::string name;
            TDrawingPoint base;
            for (const TGroup& g : r.Groups)
                switch (g.Code) {
                case 2:
                    name = Decode(g.Value);
                    break;
                case 10:
                    base.X = Real(g);
                    break;
                case 20:
                    base.Y = Real(g);
                    break;
                case 30:
                    base.Z = Real(g);
                    break;
                }
            name = SafeName(name, true);
            FBlock = FDatabase.FindBlock(name);
            if (!FBlock)
                FBlock = &FDatabase.AddBlock(name, base);
            // The layouts' entities are read from the entities section.
            FBlockIsLayout = FBlock->IsLayout();
        } else if (r.Type == "ENDBLK") {
            FinishPolyline();
            FBlock = nullptr;
        } else if (FBlock && !FBlockIsLayout) {
            Entity(r, FBlock);
        }
    }

    void ObjectRecord(const TRecord& r)
    {
        if (r.Type == "IMAGEDEF") {
            ImageDefinition(r);
            return;
        }
        if (r.Type != "XRECORD")
            return;
        bool cookie = false;
        bool title = false;
        bool comments = false;
        for (const TGroup& g : r.Groups) {
            if (g.Code == 1 && Trim(g.Value) == "DWGPROPS COOKIE")
                cookie = true;
            else if (cookie && g.Code == 2 && !title) {
                FInfo.Title = Decode(g.Value);
                title = true;
            } else if (cookie && g.Code == 6 && !comments) {
                FInfo.Comments = Decode(g.Value);
                comments = true;
            }
        }
    }

    // ---- entities

    static COLORREF FromTrueColor(long long rgb)
    {
        return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }

    static bool CommonGroup(const TGroup& g, TCommon& c)
    {
        switch (g.Code) {
        case 8:
            c.Layer = g.Value;
            return true;
        case 62:
            c.ColorIndex = Integer(g);
            return true;
        case 420:
            c.TrueColor = Integer(g);
            return true;
        case 67:
            c.Paper = Integer(g) != 0;
            return true;
        case 60:
            c.Invisible = Integer(g) != 0;
            return true;
        }
        return false;
    }

    TCommon Common(const TRecord& r) const
    {
        TCommon c;
        for (const TGroup& g : r.Groups)
            CommonGroup(g, c);
        return c;
    }

    TDrawingBlock& Target(const TCommon& c, TDrawingBlock* block) const
    {
        if (block)
            return *block;
        return c.Paper ? FDatabase.PaperSpace() : FDatabase.ModelSpace();
    }

    TDrawingEntity& Put(TDrawingBlock& block, const TCommon& c, TDrawingGeometry geometry)
    {
        TDrawingEntity& e = block.Add(std::move(geometry));
        if (c.Layer != "0") {
            if (c.Layer != FLastLayerRaw || !FLastLayerValid) {
                FLastLayer = SafeName(Decode(c.Layer), false);
                if (!FDatabase.FindLayer(FLastLayer))
                    FDatabase.AddLayer(FLastLayer);
                FLastLayerRaw = std::string(c.Layer);
                FLastLayerValid = true;
            }
            e.SetLayer(FLastLayer);
        }
        if (c.TrueColor)
            e.SetColor(FromTrueColor(*c.TrueColor));
        else if (c.ColorIndex == 0)
            e.SetColorByBlock();
        else if (c.ColorIndex != 256)
            e.SetColor(DrawingPaletteColor(int(std::clamp(std::abs(c.ColorIndex), 1LL, 255LL))));
        return e;
    }

    void Entity(const TRecord& r, TDrawingBlock* block)
    {
        const std::string_view t = r.Type;
        if (t == "VERTEX") {
            Vertex(r);
            return;
        }
        if (t == "SEQEND") {
            FinishPolyline();
            return;
        }
        FinishPolyline();
        if (t == "ATTRIB" || t == "ATTDEF") {
            // Attribute definitions are templates; attributes are the texts shown.
            if (t == "ATTRIB")
                Text(r, block, true);
            return;
        }
        const TCommon c = Common(r);
        if (c.Invisible)
            return;
        TDrawingBlock& target = Target(c, block);
        if (t == "LINE")
            Line(r, c, target);
        else if (t == "POINT")
            Point(r, c, target);
        else if (t == "CIRCLE" || t == "ARC")
            CircleOrArc(r, c, target, t == "ARC");
        else if (t == "ELLIPSE")
            Ellipse(r, c, target);
        else if (t == "LWPOLYLINE")
            LwPolyline(r, c, target);
        else if (t == "POLYLINE")
            PolylineStart(r, c, target);
        else if (t == "SPLINE")
            Spline(r, c, target);
        else if (t == "TEXT")
            Text(r, block, false);
        else if (t == "MTEXT")
            MText(r, c, target);
        else if (t == "INSERT")
            Insert(r, c, target);
        else if (t == "SOLID" || t == "TRACE" || t == "3DFACE")
            Corners(r, c, target, t == "3DFACE");
        else if (t == "HATCH")
            Hatch(r, c, target);
        else if (t == "DIMENSION")
            Dimension(r, c, target);
        else if (t == "LEADER")
            Leader(r, c, target);
        else if (t == "IMAGE")
            Image(r, c, target);
        else
            ++FInfo.SkippedEntities;
    }

    /// The point of codes base, base + 10, base + 20 among the groups.
    static void PointGroup(const TGroup& g, int base, TDrawingPoint& p)
    {
        if (g.Code == base)
            p.X = Real(g);
        else if (g.Code == base + 10)
            p.Y = Real(g);
        else if (g.Code == base + 20)
            p.Z = Real(g);
    }

    void Line(const TRecord& r, const TCommon& c, TDrawingBlock& target)
    {
        TDrawingLineData d;
        for (const TGroup& g : r.Groups) {
            PointGroup(g, 10, d.Start);
            PointGroup(g, 11, d.End);
        }
        Put(target, c, d);
    }

    void Point(const TRecord& r, const TCommon& c, TDrawingBlock& target)
    {
        TDrawingPointData d;
        for (const TGroup& g : r.Groups)
            PointGroup(g, 10, d.Position);
        Put(target, c, d);
    }

    void CircleOrArc(const TRecord& r, const TCommon& c, TDrawingBlock& target, bool arc)
    {
        TDrawingPoint center;
        double radius = 0;
        double a0 = 0;
        double a1 = 360;
        for (const TGroup& g : r.Groups) {
            PointGroup(g, 10, center);
            if (g.Code == 40)
                radius = Real(g);
            else if (g.Code == 50)
                a0 = Real(g);
            else if (g.Code == 51)
                a1 = Real(g);
        }
        if (arc)
            Put(target, c, TDrawingArcData{center, radius, a0 * kRadians, a1 * kRadians});
        else
            Put(target, c, TDrawingCircleData{center, radius});
    }

    void Ellipse(const TRecord& r, const TCommon& c, TDrawingBlock& target)
    {
        TDrawingPoint center;
        TDrawingPoint major;
        double ratio = 1;
        double t0 = 0;
        double t1 = 2 * std::numbers::pi;
        for (const TGroup& g : r.Groups) {
            PointGroup(g, 10, center);
            PointGroup(g, 11, major);
            if (g.Code == 40)
                ratio = Real(g);
            else if (g.Code == 41)
                t0 = Real(g);
            else if (g.Code == 42)
                t1 = Real(g);
        }
        double sweep = t1 - t0;
        while (sweep <= 0)
            sweep += 2 * std::numbers::pi;
        if (std::abs(sweep - 2 * std::numbers::pi) < 1e-9 || sweep > 2 * std::numbers::pi) {
            Put(target, c, TDrawingEllipseData{center, major, ratio});
            return;
        }
        const double rx = std::hypot(major.X, major.Y);
        std::vector<TPoint2> points;
        AppendArc(points, {center.X, center.Y}, rx, rx * ratio, t0, sweep,
                  std::atan2(major.Y, major.X));
        PutChain(target, c, points, false, center.Z);
    }

    void PutChain(TDrawingBlock& target, const TCommon& c, const std::vector<TPoint2>& points,
                  bool closed, double z)
    {
        if (z != 0) {
            TDrawingPolyline3DData d;
            d.Closed = closed;
            d.Vertices.reserve(points.size());
            for (const TPoint2& p : points)
                d.Vertices.push_back({p.X, p.Y, z});
            Put(target, c, std::move(d));
            return;
        }
        TDrawingLwPolylineData d;
        d.Closed = closed;
        d.Vertices.reserve(points.size());
        for (const TPoint2& p : points)
            d.Vertices.push_back({p.X, p.Y});
        Put(target, c, std::move(d));
    }

    /// Vertices with bulges (the bulge of a vertex bends the piece after it)
    /// as plain points.
    static std::vector<TPoint2> Unbulge(const std::vector<TPoint2>& v,
                                        const std::vector<double>& bulges, bool closed)
    {
        const bool any = std::any_of(bulges.begin(), bulges.end(), [](double b) { return b != 0; });
        if (!any)
            return v;
        std::vector<TPoint2> out;
        if (v.empty())
            return out;
        out.push_back(v[0]);
        for (size_t i = 0; i + 1 < v.size(); ++i)
            AppendBulge(out, v[i], v[i + 1], bulges[i]);
        if (closed && v.size() > 1 && bulges.back() != 0) {
            // The closing piece is curved: spell it out and leave the chain closed.
            AppendBulge(out, v.back(), v.front(), bulges.back());
            out.pop_back();
        }
        return out;
    }

    void LwPolyline(const TRecord& r, const TCommon& c, TDrawingBlock& target)
    {
        std::vector<TPoint2> v;
        std::vector<double> bulges;
        bool closed = false;
        double z = 0;
        for (const TGroup& g : r.Groups)
            switch (g.Code) {
            case 10:
                v.push_back({Real(g), 0});
                bulges.push_back(0);
                break;
            case 20:
                if (!v.empty())
                    v.back().Y = Real(g);
                break;
            case 42:
                if (!bulges.empty())
                    bulges.back() = Real(g);
                break;
            case 70:
                closed = (Integer(g) & 1) != 0;
                break;
            case 38:
                z = Real(g);
                break;
            }
        PutChain(target, c, Unbulge(v, bulges, closed), closed, z);
    }

    void PolylineStart(const TRecord& r, const TCommon& c, TDrawingBlock& target)
    {
        FPolyline.emplace();
        FPolyline->Target = &target;
        FPolyline->Common = c;
        for (const TGroup& g : r.Groups)
            if (g.Code == 70)
                FPolyline->Flags = Integer(g);
    }

    void Vertex(const TRecord& r)
    {
        if (!FPolyline)
            return;
        TDrawingPoint p;
        double bulge = 0;
        long long flags = 0;
        for (const TGroup& g : r.Groups) {
            PointGroup(g, 10, p);
            if (g.Code == 42)
                bulge = Real(g);
            else if (g.Code == 70)
                flags = Integer(g);
        }
        // Spline frame points and the faces of meshes are not part of the chain.
        if (flags & (16 | 128))
            return;
        FPolyline->Points.push_back(p);
        FPolyline->Bulges.push_back(bulge);
    }

    void FinishPolyline()
    {
        if (!FPolyline)
            return;
        TPendingPolyline p = std::move(*FPolyline);
        FPolyline.reset();
        if (p.Flags & (16 | 64))
            return; // meshes are not drawn
        const bool closed = (p.Flags & 1) != 0;
        if (p.Flags & 8) {
            Put(*p.Target, p.Common, TDrawingPolyline3DData{std::move(p.Points), closed});
            return;
        }
        std::vector<TPoint2> v;
        v.reserve(p.Points.size());
        for (const TDrawingPoint& q : p.Points)
            v.push_back({q.X, q.Y});
        PutChain(*p.Target, p.Common, Unbulge(v, p.Bulges, closed), closed,
                 p.Points.empty() ? 0 : p.Points[0].Z);
    }

    void Spline(const TRecord& r, const TCommon& c, TDrawingBlock& target)
    {
        long long degree = 3;
        long long flags = 0;
        std::vector<double> knots;
        std::vector<double> weights;
        std::vector<TDrawingPoint> control;
        std::vector<TDrawingPoint> fit;
        for (const TGroup& g : r.Groups)
            switch (g.Code) {
            case 70:
                flags = Integer(g);
                break;
            case 71:
                degree = Integer(g);
                break;
            case 40:
                knots.push_back(Real(g));
                break;
            case 41:
                weights.push_back(Real(g));
                break;
            case 10:
                control.push_back({Real(g), 0, 0});
                break;
            case 20:
                if (!control.empty())
                    control.back().Y = Real(g);
                break;
            case 30:
                if (!control.empty())
                    control.back().Z = Real(g);
                break;
            case 11:
                fit.push_back({Real(g), 0, 0});
                break;
            case 21:
                if (!fit.empty())
                    fit.back().Y = Real(g);
                break;
            case 31:
                if (!fit.empty())
                    fit.back().Z = Real(g);
                break;
            }
        std::vector<TDrawingPoint> points =
            EvaluateSpline(int(std::clamp(degree, 0LL, 99LL)), knots, control, weights);
        if (points.empty())
            points = fit.size() >= 2 ? fit : control;
        if (points.size() < 2)
            return;
        const bool closed = (flags & 1) != 0;
        const bool flat = std::all_of(points.begin(), points.end(),
                                      [](const TDrawingPoint& p) { return p.Z == 0; });
        if (!flat) {
            Put(target, c, TDrawingPolyline3DData{std::move(points), closed});
            return;
        }
        std::vector<TPoint2> v;
        v.reserve(points.size());
        for (const TDrawingPoint& p : points)
            v.push_back({p.X, p.Y});
        PutChain(target, c, v, closed, 0);
    }

    void Text(const TRecord& r, TDrawingBlock* block, bool attribute)
    {
        TCommon c;
        TDrawingTextData d;
        bool hasAlignment = false;
        long long flags = 0;
        for (const TGroup& g : r.Groups) {
            if (CommonGroup(g, c))
                continue;
            PointGroup(g, 10, d.Position);
            PointGroup(g, 11, d.AlignmentPoint);
            switch (g.Code) {
            case 11:
                hasAlignment = true;
                break;
            case 1:
                d.Text = DxfTextSpecials(Decode(g.Value));
                break;
            case 7:
                d.StyleName = SafeName(Decode(g.Value), false);
                break;
            case 40:
                d.Height = Real(g);
                break;
            case 50:
                d.Rotation = Real(g) * kRadians;
                break;
            case 70:
                flags = Integer(g);
                break;
            case 72:
                d.HorizontalAlignment = int(Integer(g));
                break;
            case 73:
                if (!attribute)
                    d.VerticalAlignment = int(Integer(g));
                break;
            case 74:
                if (attribute)
                    d.VerticalAlignment = int(Integer(g));
                break;
            }
        }
        if (c.Invisible || (attribute && (flags & 1)))
            return;
        if (!hasAlignment)
            d.AlignmentPoint = d.Position;
        if (!FDatabase.FindTextStyle(d.StyleName))
            d.StyleName = "Standard";
        Put(Target(c, block), c, std::move(d));
    }

    void MText(const TRecord& r, const TCommon& c, TDrawingBlock& target)
    {
        TDrawingMTextData d;
        std::string raw;
        std::string last;
        TDrawingPoint axis{1, 0, 0};
        bool hasAxis = false;
        for (const TGroup& g : r.Groups) {
            PointGroup(g, 10, d.Position);
            PointGroup(g, 11, axis);
            switch (g.Code) {
            case 11:
                hasAxis = true;
                break;
            case 3:
                raw.append(g.Value);
                break;
            case 1:
                last = std::string(g.Value);
                break;
            case 7:
                d.StyleName = SafeName(Decode(g.Value), false);
                break;
            case 40:
                d.Height = Real(g);
                break;
            case 41:
                d.Width = Real(g);
                break;
            case 50:
                if (!hasAxis)
                    d.Rotation = Real(g) * kRadians;
                break;
            case 71:
                d.AttachmentPoint = int(std::clamp(Integer(g), 1LL, 9LL));
                break;
            }
        }
        if (hasAxis && (axis.X != 0 || axis.Y != 0))
            d.Rotation = std::atan2(axis.Y, axis.X);
        raw += last;
        // The record keeps the formatting codes: a drawing saved again keeps
        // them, and the renderers take them out where the text is drawn.
        d.Text = MTextParagraphsAsLineBreaks(Decode(raw));
        if (!FDatabase.FindTextStyle(d.StyleName))
            d.StyleName = "Standard";
        Put(target, c, std::move(d));
    }

    /// A handle as the groups that name it compare: blanks off, upper case.
    static std::string HandleKey(std::string_view value)
    {
        std::string key(Trim(value));
        std::transform(key.begin(), key.end(), key.begin(),
                       [](char ch) { return char(std::toupper(static_cast<unsigned char>(ch))); });
        return key;
    }

    /// A picture reference: its corner, the picture's pixel size and the
    /// vectors of one pixel along and across give the placed size and turn;
    /// the file name comes from its definition in the objects section.
    void Image(const TRecord& r, const TCommon& c, TDrawingBlock& target)
    {
        TDrawingRasterData d;
        TDrawingPoint u{1, 0, 0};
        TDrawingPoint v{0, 1, 0};
        double pixelsAlong = 0;
        double pixelsAcross = 0;
        std::string definition;
        for (const TGroup& g : r.Groups) {
            PointGroup(g, 10, d.Origin);
            PointGroup(g, 11, u);
            PointGroup(g, 12, v);
            if (g.Code == 13)
                pixelsAlong = Real(g);
            else if (g.Code == 23)
                pixelsAcross = Real(g);
            else if (g.Code == 340)
                definition = HandleKey(g.Value);
        }
        d.Rotation = u.X != 0 || u.Y != 0 ? std::atan2(u.Y, u.X) : 0;
        d.ImageWidth = std::hypot(u.X, u.Y) * pixelsAlong;
        d.ImageHeight = std::hypot(v.X, v.Y) * pixelsAcross;
        if (pixelsAlong >= 1 && pixelsAlong <= INT_MAX && pixelsAcross >= 1 &&
            pixelsAcross <= INT_MAX) {
            d.PixelWidth = int(std::lround(pixelsAlong));
            d.PixelHeight = int(std::lround(pixelsAcross));
        }
        TDrawingEntity& e = Put(target, c, std::move(d));
        if (!definition.empty())
            FImages.push_back({&e, std::move(definition)});
    }

    /// A picture definition: the file its references show.
    void ImageDefinition(const TRecord& r)
    {
        std::string handle;
        std::string file;
        for (const TGroup& g : r.Groups)
            if (g.Code == 5)
                handle = HandleKey(g.Value);
            else if (g.Code == 1)
                file = Decode(g.Value);
        if (!handle.empty())
            FImageFiles[handle] = std::move(file);
    }

    /// Gives every picture reference the file of its definition; one without
    /// a definition keeps no file name and shows where the picture lies.
    void ResolveImages()
    {
        for (const TPendingImage& image : FImages)
            if (const auto found = FImageFiles.find(image.Definition); found != FImageFiles.end())
                image.Entity->As<TDrawingRasterData>()->FileName = found->second;
        FImages.clear();
    }

    void Insert(const TRecord& r, const TCommon& c, TDrawingBlock& target)
    {
        TDrawingInsertData d;
        long long columns = 1;
        long long rows = 1;
        double columnStep = 0;
        double rowStep = 0;
        for (const TGroup& g : r.Groups) {
            PointGroup(g, 10, d.Position);
            switch (g.Code) {
            case 2:
                d.BlockName = SafeName(Decode(g.Value), true);
                break;
            case 41:
                d.Scales.X = Real(g);
                break;
            case 42:
                d.Scales.Y = Real(g);
                break;
            case 43:
                d.Scales.Z = Real(g);
                break;
            case 50:
                d.Rotation = Real(g) * kRadians;
                break;
            case 70:
                columns = Integer(g);
                break;
            case 71:
                rows = Integer(g);
                break;
            case 44:
                columnStep = Real(g);
                break;
            case 45:
                rowStep = Real(g);
                break;
            }
        }
        columns = std::clamp(columns, 1LL, kMaxArrayCopies);
        rows = std::clamp(rows, 1LL, kMaxArrayCopies);
        // Arrays are spelled out as references, within a budget for the file.
        if (columns * rows > kMaxArrayCopies || columns * rows - 1 > FArrayBudget)
            columns = rows = 1;
        FArrayBudget -= columns * rows - 1;
        const double cr = std::cos(d.Rotation);
        const double sr = std::sin(d.Rotation);
        for (long long row = 0; row < rows; ++row)
            for (long long col = 0; col < columns; ++col) {
                TDrawingInsertData copy = d;
                const double dx = double(col) * columnStep;
                const double dy = double(row) * rowStep;
                copy.Position.X += dx * cr - dy * sr;
                copy.Position.Y += dx * sr + dy * cr;
                Put(target, c, std::move(copy));
            }
    }

    void Dimension(const TRecord& r, const TCommon& c, TDrawingBlock& target)
    {
        // A dimension is drawn by its block, made in drawing coordinates.
        TDrawingInsertData d;
        for (const TGroup& g : r.Groups)
            if (g.Code == 2)
                d.BlockName = SafeName(Decode(g.Value), true);
        if (!d.BlockName.empty())
            Put(target, c, std::move(d));
    }

    void Leader(const TRecord& r, const TCommon& c, TDrawingBlock& target)
    {
        std::vector<TDrawingPoint> points;
        for (const TGroup& g : r.Groups)
            if (g.Code == 10)
                points.push_back({Real(g), 0, 0});
            else if (g.Code == 20 && !points.empty())
                points.back().Y = Real(g);
            else if (g.Code == 30 && !points.empty())
                points.back().Z = Real(g);
        if (points.size() >= 2)
            Put(target, c, TDrawingPolyline3DData{std::move(points), false});
    }

    void Corners(const TRecord& r, const TCommon& c, TDrawingBlock& target, bool face)
    {
        TDrawingPoint p[4];
        bool fourth = false;
        for (const TGroup& g : r.Groups) {
            for (int i = 0; i < 4; ++i)
                PointGroup(g, 10 + i, p[i]);
            fourth |= g.Code == 13 || g.Code == 23;
        }
        if (!fourth)
            p[3] = p[2];
        if (face)
            Put(target, c, TDrawingFaceData{{p[0], p[1], p[2], p[3]}});
        else
            Put(target, c, TDrawingSolidData{{p[0], p[1], p[2], p[3]}});
    }

    // ---- hatches

    /// Walks the groups of one record in order.
    class TCursor {
    public:
        explicit TCursor(const TRecord& r) : FRecord(r) {}
        bool AtEnd() const { return FIndex >= FRecord.Groups.size(); }
        const TGroup* Peek() const { return AtEnd() ? nullptr : &FRecord.Groups[FIndex]; }
        /// The next group of `code`, skipping others; raises at the record's end.
        const TGroup& Find(int code)
        {
            while (!AtEnd()) {
                const TGroup& g = FRecord.Groups[FIndex++];
                if (g.Code == code)
                    return g;
            }
            Damaged(FRecord.Line, Format("в штриховке нет группы %d", code));
        }
        /// The next group when it has `code`.
        const TGroup* Optional(int code)
        {
            const TGroup* g = Peek();
            if (g && g->Code == code) {
                ++FIndex;
                return g;
            }
            return nullptr;
        }
        /// A count, never more than the groups left.
        size_t Count(int code)
        {
            const long long n = Integer(Find(code));
            return size_t(std::clamp<long long>(n, 0, (long long)(FRecord.Groups.size() - FIndex)));
        }

    private:
        const TRecord& FRecord;
        size_t FIndex = 0;
    };

    static TPoint2 Point2(TCursor& cur, int code)
    {
        TPoint2 p;
        p.X = Real(cur.Find(code));
        p.Y = Real(cur.Find(code + 10));
        return p;
    }

    static void EdgeLoop(TCursor& cur, std::vector<TPoint2>& out)
    {
        const size_t edges = cur.Count(93);
        for (size_t e = 0; e < edges; ++e) {
            const long long type = Integer(cur.Find(72));
            std::vector<TPoint2> piece;
            if (type == 1) {
                piece.push_back(Point2(cur, 10));
                piece.push_back(Point2(cur, 11));
            } else if (type == 2 || type == 3) {
                const TPoint2 c = Point2(cur, 10);
                TPoint2 major{0, 0};
                if (type == 3)
                    major = Point2(cur, 11);
                const double r = Real(cur.Find(40));
                double a0 = Real(cur.Find(50)) * kRadians;
                double a1 = Real(cur.Find(51)) * kRadians;
                const bool ccw = Integer(cur.Find(73)) != 0;
                double sweep = a1 - a0;
                while (sweep < 0)
                    sweep += 2 * std::numbers::pi;
                if (sweep == 0)
                    sweep = 2 * std::numbers::pi;
                if (type == 2) {
                    // A clockwise arc keeps its angles mirrored.
                    AppendArc(piece, c, r, r, ccw ? a0 : -a0, ccw ? sweep : -sweep);
                } else {
                    const double rx = std::hypot(major.X, major.Y);
                    AppendArc(piece, c, rx, rx * r, ccw ? a0 : -a0, ccw ? sweep : -sweep,
                              std::atan2(major.Y, major.X));
                }
            } else if (type == 4) {
                const long long degree = Integer(cur.Find(94));
                const bool rational = Integer(cur.Find(73)) != 0;
                cur.Find(74);
                const size_t nKnots = cur.Count(95);
                const size_t nControl = cur.Count(96);
                std::vector<double> knots;
                for (size_t i = 0; i < nKnots; ++i)
                    knots.push_back(Real(cur.Find(40)));
                std::vector<TDrawingPoint> control;
                std::vector<double> weights;
                for (size_t i = 0; i < nControl; ++i) {
                    const TPoint2 p = Point2(cur, 10);
                    control.push_back({p.X, p.Y, 0});
                    if (rational)
                        if (const TGroup* w = cur.Optional(42))
                            weights.push_back(Real(*w));
                }
                const std::vector<TDrawingPoint> pts =
                    EvaluateSpline(int(std::clamp(degree, 0LL, 99LL)), knots, control, weights);
                for (const TDrawingPoint& p : pts.empty() ? control : pts)
                    piece.push_back({p.X, p.Y});
                if (const TGroup* fit = cur.Optional(97)) {
                    const long long n = Integer(*fit);
                    for (long long i = 0; i < n && !cur.AtEnd(); ++i)
                        Point2(cur, 11);
                }
            } else {
                Damaged(cur.Peek() ? cur.Peek()->Line : 0,
                        Format("неизвестный вид края штриховки %d", int(type)));
            }
            // Pieces meet end to start: the first point of each after the first repeats.
            if (!out.empty() && !piece.empty())
                piece.erase(piece.begin());
            out.insert(out.end(), piece.begin(), piece.end());
        }
    }

    void Hatch(const TRecord& r, const TCommon& c, TDrawingBlock& target)
    {
        TDrawingHatchData d;
        TCursor cur(r);
        double z = 0;
        while (const TGroup* g = cur.Peek()) {
            if (g->Code == 91)
                break;
            if (g->Code == 2)
                d.PatternName = Decode(Trim(g->Value));
            else if (g->Code == 30)
                z = Real(*g);
            cur.Optional(g->Code);
        }
        if (cur.AtEnd())
            return;
        const size_t paths = cur.Count(91);
        for (size_t i = 0; i < paths; ++i) {
            const long long flags = Integer(cur.Find(92));
            std::vector<TPoint2> points;
            if (flags & 2) {
                const bool hasBulge = Integer(cur.Find(72)) != 0;
                cur.Find(73); // the closed flag: a boundary always is
                const size_t n = cur.Count(93);
                std::vector<TPoint2> v;
                std::vector<double> bulges;
                for (size_t k = 0; k < n; ++k) {
                    v.push_back(Point2(cur, 10));
                    bulges.push_back(0);
                    if (hasBulge)
                        if (const TGroup* b = cur.Optional(42))
                            bulges.back() = Real(*b);
                }
                points = Unbulge(v, bulges, true);
            } else {
                EdgeLoop(cur, points);
            }
            const size_t sources = cur.Count(97);
            for (size_t k = 0; k < sources; ++k)
                cur.Find(330);
            TDrawingHatchLoop loop;
            loop.Outer = (flags & 16) != 0;
            loop.Points.reserve(points.size());
            for (const TPoint2& p : points)
                loop.Points.push_back({p.X, p.Y, z});
            d.Loops.push_back(std::move(loop));
        }
        while (const TGroup* g = cur.Peek()) {
            if (g->Code == 75)
                d.HatchStyle = int(Integer(*g));
            else if (g->Code == 76)
                d.PatternType = int(Integer(*g));
            else if (g->Code == 98)
                break;
            cur.Optional(g->Code);
        }
        Put(target, c, std::move(d));
    }

    /// A picture reference waiting for its definition's file name.
    struct TPendingImage {
        TDrawingEntity* Entity;
        std::string Definition;
    };

    TGroupReader FGroups;
    TDrawingDatabase& FDatabase;
    std::vector<TPendingImage> FImages;
    std::unordered_map<std::string, std::string> FImageFiles;
    TDxfFileInfo FInfo;
    std::string FSection;
    bool FUtf8 = false;
    bool FCp1251 = true;
    TDrawingBlock* FBlock = nullptr;
    bool FBlockIsLayout = false;
    std::optional<TPendingPolyline> FPolyline;
    std::string FLastLayerRaw;
    std::string FLastLayer;
    bool FLastLayerValid = false;
    long long FArrayBudget = kMaxArrayCopies * 10;
};

} // namespace

TDxfFileInfo TDxfReader::Read(std::string_view bytes, TDrawingDatabase& database)
{
    if (bytes.starts_with("AutoCAD Binary DXF"))
        throw EDrawingError(SBinary);
    // A byte order mark may start a UTF-8 file.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    return TDxfParser(bytes, database).Run();
}

TDxfFileInfo TDxfReader::ReadFile(const std::string& fileName, TDrawingDatabase& database)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw EDrawingError(Format(SCannotRead, fileName));
    std::string bytes;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        throw EDrawingError(Format(SCannotRead, fileName));
    bytes.resize(size_t(size));
    in.seekg(0);
    if (!in.read(bytes.data(), size))
        throw EDrawingError(Format(SCannotRead, fileName));
    return Read(bytes, database);
}

} // namespace ovl
