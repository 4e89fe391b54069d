#include "platform/drawing/DxfWriter.h"

#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DrawingOcs.h"
#include "platform/drawing/DrawingPalette.h"
#include "platform/drawing/DxfGroups.h"
#include "platform/drawing/DxfMText.h"
#include "platform/drawing/DxfTextCleanup.h"
#include "platform/drawing/HatchTrapezoids.h"
#include "platform/io/Stream.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/Utf8.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>

namespace ovl {

namespace {

/// A kind of entities a save leaves out: the kind, the count and the version.
const char* const SLeftOutKind = "Объекты вида %s (%d) не сохранены: их записи из прочитанного "
                                 "файла не подходят для версии %s";
const char* const SNotANumber =
    "В чертеже есть координата или размер, не являющиеся числом: такой чертёж нельзя сохранить";

constexpr double kDegrees = 180 / std::numbers::pi;
/// Bytes gathered before they go to the stream.
constexpr size_t kFlushSize = 1 << 20;
/// Pieces of an ellipse written as a chain where the version has no ellipse.
constexpr int kEllipsePieces = 72;
/// A handle of the file's records.
using THandle = std::uint64_t;

/// Room for the handle seed, written before the handles are counted.
constexpr std::string_view kHandleSeedPlaceholder = "0000000000000000";

} // namespace

struct TDxfWriter::TImpl {
    const TDrawingDatabase& Database;
    TDxfVersion Version;
    TStream* Stream = nullptr;
    std::string Out;
    THandle Handle = 0x10;
    /// The groups read of the entity being written from the drawing, in
    /// another family of versions; a chain takes its extended data and
    /// empties it.
    std::string_view KeptGroups;
    /// Records begun so far.
    long long Records = 0;
    /// Bytes handed to the stream so far.
    int64_t Written = 0;
    /// Where the handle seed's value lies, from the start of the file.
    int64_t HandleSeedOffset = -1;
    /// The file the drawing was read from when this save writes its records
    /// back (the same family of versions); nullptr otherwise.
    const TDrawingSourceFile* Source = nullptr;
    /// How the kept records spell their texts.
    std::optional<TCodePage> SourcePage;
    dxf::TDxfEncoding SourceEncoding;
    /// The handles of the block records, by block index.
    std::vector<THandle> BlockRecords;
    /// The kinds of entities left out, with counts, for the notes.
    std::vector<std::pair<std::string, int>> LeftOut;

    TImpl(const TDrawingDatabase& database, TDxfVersion version)
        : Database(database), Version(version)
    {
    }

    /// The family of versions whose records one another's files take:
    /// R12 and before, R13, R14, 2000 and after.
    static int Family(std::string_view acadver)
    {
        if (acadver.empty() || acadver <= "AC1009")
            return 0;
        if (acadver < "AC1015")
            return acadver < "AC1014" ? 1 : 2;
        return 3;
    }

    /// Whether the kept records of the source file can stand in this save.
    void TakeSource()
    {
        Source = nullptr;
        const TDrawingSourceFile* file = Database.SourceFile();
        if (!file)
            return;
        SourcePage = TCodePage::OfWindowsNumber(file->CodePage);
        SourceEncoding = {file->Utf8, SourcePage ? &*SourcePage : &Database.CodePage()};
        if (Family(file->Version) != Family(Format("AC%d", int(Version))))
            return;
        // An R12 family file goes back as R12, not as R10 or R9.
        if (Family(file->Version) == 0 && Version != TDxfVersion::dxfR12)
            return;
        Source = file;
        Handle = std::max<THandle>(Handle, file->LastHandle + 1);
    }

    bool Modern() const { return Version >= TDxfVersion::dxfR13; }
    bool HasTrueColor() const { return Version >= TDxfVersion::dxf2004; }
    bool HasLwPolyline() const { return Version >= TDxfVersion::dxfR14; }
    bool Utf8() const { return Version >= TDxfVersion::dxf2007; }

    // ---- group codes

    void Code(int code)
    {
        char buf[16];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, code);
        Out.append(buf, end);
        Out += '\n';
    }
    void Str(int code, std::string_view value)
    {
        Records += code == 0 ? 1 : 0;
        Code(code);
        Out += value;
        Out += '\n';
        if (Out.size() >= kFlushSize)
            Flush();
    }
    void Text(int code, std::string_view value) { Str(code, Encode(value)); }
    void Int(int code, long long value)
    {
        Code(code);
        char buf[24];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
        Out.append(buf, end);
        Out += '\n';
    }
    void Real(int code, double value)
    {
        if (!std::isfinite(value))
            throw EDrawingError(SNotANumber);
        Code(code);
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
        Out.append(buf, end);
        // Some readers want a decimal point in every real.
        if (std::string_view(buf, size_t(end - buf)).find_first_of(".e") == std::string_view::npos)
            Out += ".0";
        Out += '\n';
    }
    void Point(int code, const TDrawingPoint& p)
    {
        Real(code, p.X);
        Real(code + 10, p.Y);
        Real(code + 20, p.Z);
    }
    void Hex(int code, THandle value)
    {
        char buf[24];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, 16);
        std::transform(buf, end, buf, [](char c) { return char(std::toupper(c)); });
        Str(code, std::string_view(buf, size_t(end - buf)));
    }
    /// The extrusion direction of an entity drawn in a plane; none for the
    /// world's (0, 0, 1), which readers take when the groups are absent.
    void Extrusion(const TDrawingOcs& ocs)
    {
        if (!ocs.IsWorld())
            Point(210, ocs.ZAxis());
    }
    THandle NewHandle() { return Handle++; }

    /// Starts a record of `type` owned by `owner`: its handle, owner and
    /// entity subclass where the version has them. Answers the record's
    /// handle (0 where the version has none).
    THandle RecordStart(std::string_view type, THandle owner)
    {
        Str(0, type);
        if (!Modern())
            return 0;
        const THandle handle = NewHandle();
        Hex(5, handle);
        Hex(330, owner);
        Str(100, "AcDbEntity");
        return handle;
    }
    void Flush()
    {
        Stream->WriteBuffer(Out.data(), int64_t(Out.size()));
        Written += int64_t(Out.size());
        Out.clear();
    }

    /// Text in the file's encoding: UTF-8 from 2007 on; before that the
    /// drawing's code page, and \U+XXXX for what it lacks. Line breaks, which
    /// would end the value, become spaces.
    std::string Encode(std::string_view text) const
    {
        std::string result;
        result.reserve(text.size());
        size_t pos = 0;
        char32_t c = 0;
        while (pos < text.size()) {
            if (!NextUtf8CodePoint(text, pos, c))
                c = 0xFFFD;
            if (c < 0x20)
                result += ' ';
            else if (c < 0x80)
                result += char(c);
            else if (Utf8())
                AppendUtf8(result, c);
            else if (!Database.CodePage().Append(result, c))
                result += Format("\\U+%.4X", unsigned(c));
        }
        return result;
    }

    // ---- sections

    void Section(const char* name)
    {
        Str(0, "SECTION");
        Str(2, name);
    }
    void EndSection() { Str(0, "ENDSEC"); }

    void Header()
    {
        Section("HEADER");
        Str(9, "$ACADVER");
        Str(1, Format("AC%d", int(Version)));
        // From 2007 on the text is UTF-8 whatever the code page says.
        Str(9, "$DWGCODEPAGE");
        Str(3, Format("ANSI_%d", Database.CodePage().Number()));
        if (Modern()) {
            // The next free handle is known only at the end: a fixed-width
            // placeholder is patched then.
            Str(9, "$HANDSEED");
            Code(5);
            HandleSeedOffset = Written + int64_t(Out.size());
            Out += kHandleSeedPlaceholder;
            Out += '\n';
        }
        if (const TDrawingSourceFile* file = Database.SourceFile())
            KeptHeaderVariables(*file);
        EndSection();
    }

    /// The header variables the file gave but those written above; in another
    /// family of versions, those that name records by handle are left out
    /// (the records are not kept with their handles).
    void KeptHeaderVariables(const TDrawingSourceFile& file)
    {
        const dxf::TDxfEncoding& encoding = SourceEncoding;
        std::string variable;
        std::string groups;
        const auto put = [&] {
            if (!variable.empty() && variable != "$ACADVER" && variable != "$DWGCODEPAGE" &&
                variable != "$HANDSEED") {
                Str(9, variable);
                dxf::ForEachSpelled(groups, [&](int code, std::string_view value) {
                    if (IsTextCode(code))
                        Text(code, dxf::Decode(value, encoding));
                    else
                        Str(code, value);
                });
            }
            groups.clear();
        };
        bool handles = false;
        dxf::ForEachSpelled(file.Header, [&](int code, std::string_view value) {
            if (code == 9) {
                if (!handles || Source)
                    put();
                groups.clear();
                handles = false;
                variable = std::string(dxf::Trim(value));
                return;
            }
            handles |= (code >= 320 && code <= 369) || (code >= 390 && code <= 399);
            dxf::AppendSpelled(groups, {code, value, 0});
        });
        if (!handles || Source)
            put();
    }

    // ---- tables

    THandle Table(const char* name, size_t count)
    {
        Str(0, "TABLE");
        Str(2, name);
        THandle handle = 0;
        if (Modern()) {
            handle = NewHandle();
            Hex(5, handle);
            Str(330, "0");
            Str(100, "AcDbSymbolTable");
        }
        Int(70, (long long)count);
        return handle;
    }
    void EndTable() { Str(0, "ENDTAB"); }
    void Record(const char* type, const char* subclass, THandle table, std::string_view name,
                int flags)
    {
        Str(0, type);
        if (Modern()) {
            Hex(5, NewHandle());
            Hex(330, table);
            Str(100, "AcDbSymbolTableRecord");
            Str(100, subclass);
        }
        Text(2, name);
        Int(70, flags);
    }

    const char* ContinuousName() const { return Modern() ? "Continuous" : "CONTINUOUS"; }

    /// Whether a name of a line type is the drawing's own or in its table.
    bool KnownLineType(const std::string& name) const
    {
        return AnsiSameText(name, "Continuous") || AnsiSameText(name, "ByLayer") ||
               AnsiSameText(name, "ByBlock") || Database.FindLineType(name);
    }

    void LineTypeRecord(THandle table, std::string_view name, std::string_view description,
                        const std::vector<double>& pattern)
    {
        Record("LTYPE", "AcDbLinetypeTableRecord", table, name, 0);
        Text(3, description);
        Int(72, 65);
        Int(73, (long long)pattern.size());
        double total = 0;
        for (const double dash : pattern)
            total += std::abs(dash);
        Real(40, total);
        for (const double dash : pattern) {
            Real(49, dash);
            if (Modern())
                Int(74, 0);
        }
    }

    /// A colour as an index, and as a true colour where the version has them
    /// and no index is that colour.
    void ColorGroups(COLORREF color, int sign)
    {
        const int index = NearestDrawingPaletteIndex(color);
        Int(62, index * sign);
        if (HasTrueColor() && DrawingPaletteColor(index) != color)
            Int(420, TrueColor(color));
    }

    void LayerRecord(const TDrawingLayer& layer, THandle table)
    {
        Record("LAYER", "AcDbLayerTableRecord", table, layer.Name,
               (layer.Frozen ? 1 : 0) | (layer.Locked ? 4 : 0));
        // A negative colour switches the layer off.
        ColorGroups(layer.Color, layer.Off ? -1 : 1);
        // A layer's own line type is a drawn one: never a reference.
        Text(6, Database.FindLineType(layer.LineType) ? layer.LineType : ContinuousName());
        if (Modern() && !layer.Plotted)
            Int(290, 0);
        if (Modern())
            Int(370, layer.LineWeight);
    }

    void StyleRecord(const TDrawingTextStyle& style, THandle table)
    {
        Record("STYLE", "AcDbTextStyleTableRecord", table, style.Name, 0);
        Real(40, 0);
        Real(41, style.WidthFactor);
        Real(50, style.Oblique);
        Int(71, 0);
        Real(42, 2.5);
        Text(3, style.FontName + ".ttf");
        Str(4, "");
        if (Modern()) {
            // The face, weight, slant and character set of a TrueType font.
            Str(1001, "ACAD");
            Text(1000, style.FontName);
            Int(1071, (style.Italic ? 0x1000000 : 0) | (style.Bold ? 0x2000000 : 0) |
                          ((style.Charset & 0xFF) << 8) | (style.PitchAndFamily & 0xFF));
        }
    }

    /// The line type table: the drawing's own three (the two references only
    /// from 2000 on) and the drawing's line types with their dashes.
    void LineTypes()
    {
        std::vector<const TDrawingLineType*> own;
        for (const TDrawingLineType& type : Database.LineTypes())
            if (!AnsiSameText(type.Name, "Continuous") && !AnsiSameText(type.Name, "ByLayer") &&
                !AnsiSameText(type.Name, "ByBlock"))
                own.push_back(&type);
        const THandle t = Table("LTYPE", (Modern() ? 3 : 1) + own.size());
        const auto record = [&](std::string_view name, std::string_view description,
                                const std::vector<double>& pattern) {
            LineTypeRecord(t, name, description, pattern);
        };
        if (Modern()) {
            record("ByBlock", "", {});
            record("ByLayer", "", {});
        }
        record(ContinuousName(), "Solid line", {});
        for (const TDrawingLineType* type : own)
            record(type->Name, type->Description, type->Pattern);
        EndTable();
    }

    void Tables(std::vector<THandle>& blockRecords)
    {
        Section("TABLES");
        const TDrawingViewport& vp = Database.ActiveViewport();
        THandle t = Table("VPORT", 1);
        Record("VPORT", "AcDbViewportTableRecord", t, Modern() ? "*Active" : "*ACTIVE", 0);
        Real(10, 0);
        Real(20, 0);
        Real(11, 1);
        Real(21, 1);
        Real(12, vp.Center.X);
        Real(22, vp.Center.Y);
        Real(40, vp.Height > 0 ? vp.Height : 1);
        Real(41, vp.Height > 0 && vp.Width > 0 ? vp.Width / vp.Height : 1);
        EndTable();

        LineTypes();

        t = Table("LAYER", Database.Layers().size());
        for (const auto& layer : Database.Layers())
            LayerRecord(layer, t);
        EndTable();

        t = Table("STYLE", Database.TextStyles().size());
        for (const auto& style : Database.TextStyles())
            StyleRecord(style, t);
        EndTable();

        Table("VIEW", 0);
        EndTable();
        Table("UCS", 0);
        EndTable();
        // The applications of the extended data kept.
        std::vector<std::string> apps{"ACAD"};
        if (const TDrawingSourceFile* file = Database.SourceFile())
            for (const TDrawingSourceTable& table : file->Tables)
                for (const std::string& record : table.Records)
                    if (table.Name == "APPID") {
                        std::string app =
                            dxf::Decode(dxf::Trim(dxf::SpelledValue(record, 2)), SourceEncoding);
                        if (!app.empty() && !AnsiSameText(app, "ACAD"))
                            apps.push_back(std::move(app));
                    }
        t = Table("APPID", apps.size());
        for (const std::string& app : apps)
            Record("APPID", "AcDbRegAppTableRecord", t, app, 0);
        EndTable();
        if (Modern()) {
            t = Table("DIMSTYLE", 1);
            Str(100, "AcDbDimStyleTable");
            Str(0, "DIMSTYLE");
            Hex(105, NewHandle());
            Hex(330, t);
            Str(100, "AcDbSymbolTableRecord");
            Str(100, "AcDbDimStyleTableRecord");
            Str(2, "Standard");
            Int(70, 0);
            EndTable();

            t = Table("BLOCK_RECORD", Database.BlockCount());
            for (size_t i = 0; i < Database.BlockCount(); ++i) {
                blockRecords.push_back(Handle);
                Record("BLOCK_RECORD", "AcDbBlockTableRecord", t, Database.BlockAt(i).Name(), 0);
            }
            EndTable();
        }
        EndSection();
    }

    /// The tables as the file gave them: the layers, line types and text
    /// styles of the drawing (as read when kept, the flags and colour a layer
    /// has now), the block records of blocks made here added.
    void KeptTables()
    {
        Section("TABLES");
        for (const TDrawingSourceTable& table : Source->Tables) {
            const THandle handle = dxf::SpelledHandle(table.Head, 5);
            const std::string& name = table.Name;
            size_t count = table.Records.size();
            if (name == "LAYER")
                count += Database.Layers().size();
            else if (name == "LTYPE")
                count += Database.LineTypes().size();
            else if (name == "STYLE")
                count += Database.TextStyles().size();
            else if (name == "BLOCK_RECORD")
                count += NewBlockCount();
            Raw(dxf::WithSpelledGroup(table.Head, 70, std::to_string(count)));
            for (const std::string& record : table.Records)
                Raw(record);
            if (name == "LAYER")
                KeptLayers(handle);
            else if (name == "LTYPE")
                KeptLineTypes(handle);
            else if (name == "STYLE")
                KeptTextStyles(handle);
            else if (name == "BLOCK_RECORD")
                NewBlockRecords(handle);
            EndTable();
        }
        MissingTables();
        if (BlockRecords.empty() && Modern()) {
            NewBlockRecords(Table("BLOCK_RECORD", NewBlockCount()));
            EndTable();
        } else if (BlockRecords.empty())
            BlockRecords.assign(Database.BlockCount(), 0);
        EndSection();
    }

    /// The tables of what the drawing holds that the file lacked (a file of
    /// the entities section alone).
    void MissingTables()
    {
        const auto has = [&](std::string_view name) {
            return std::any_of(Source->Tables.begin(), Source->Tables.end(),
                               [&](const TDrawingSourceTable& t) { return t.Name == name; });
        };
        if (!has("LTYPE"))
            LineTypes();
        if (!has("LAYER")) {
            const THandle t = Table("LAYER", Database.Layers().size());
            for (const auto& layer : Database.Layers())
                LayerRecord(layer, t);
            EndTable();
        }
        if (!has("STYLE")) {
            const THandle t = Table("STYLE", Database.TextStyles().size());
            for (const auto& style : Database.TextStyles())
                StyleRecord(style, t);
            EndTable();
        }
    }

    size_t NewBlockCount() const
    {
        size_t count = 0;
        for (size_t i = 0; i < Database.BlockCount(); ++i)
            count += Database.BlockAt(i).SourceBegin().empty() ? 1 : 0;
        return count;
    }

    /// The block record handles of every block; records for the blocks made here.
    void NewBlockRecords(THandle table)
    {
        BlockRecords.clear();
        for (size_t i = 0; i < Database.BlockCount(); ++i) {
            const TDrawingBlock& block = Database.BlockAt(i);
            if (!block.SourceBegin().empty()) {
                BlockRecords.push_back(dxf::SpelledHandle(block.SourceBegin(), 330));
                continue;
            }
            BlockRecords.push_back(Handle);
            Record("BLOCK_RECORD", "AcDbBlockTableRecord", table, block.Name(), 0);
        }
    }

    void KeptLayers(THandle table)
    {
        for (const TDrawingLayer& layer : Database.Layers()) {
            if (layer.Source.empty()) {
                LayerRecord(layer, table);
                continue;
            }
            // The switches the drawing may have changed since.
            std::string groups = layer.Source;
            // The index as the reader took it: 7 when absent.
            const std::string read(dxf::Trim(dxf::SpelledValue(groups, 62)));
            const long long index =
                read.empty() ? 7
                             : std::clamp(std::abs(std::atoll(read.c_str()) % 1000), 1LL, 255LL);
            const bool recoloured = layer.Color != DrawingPaletteColor(int(index)) &&
                                    dxf::SpelledValue(groups, 420).empty();
            const long long shown = recoloured ? NearestDrawingPaletteIndex(layer.Color) : index;
            groups =
                dxf::WithSpelledGroup(groups, 62, std::to_string(shown * (layer.Off ? -1 : 1)));
            long long flags = std::atoll(std::string(dxf::SpelledValue(groups, 70)).c_str());
            flags = (flags & ~5LL) | (layer.Frozen ? 1 : 0) | (layer.Locked ? 4 : 0);
            groups = dxf::WithSpelledGroup(groups, 70, std::to_string(flags));
            if (!layer.Plotted || !dxf::SpelledValue(groups, 290).empty())
                groups = dxf::WithSpelledGroup(groups, 290, layer.Plotted ? "1" : "0");
            Raw(groups);
        }
    }

    void KeptLineTypes(THandle table)
    {
        for (const TDrawingLineType& type : Database.LineTypes())
            if (type.Source.empty())
                LineTypeRecord(table, type.Name, type.Description, type.Pattern);
            else
                Raw(type.Source);
    }

    void KeptTextStyles(THandle table)
    {
        for (const TDrawingTextStyle& style : Database.TextStyles())
            if (style.Source.empty())
                StyleRecord(style, table);
            else
                Raw(style.Source);
    }

    // ---- blocks and entities

    void Blocks(const std::vector<THandle>& blockRecords)
    {
        Section("BLOCKS");
        for (size_t i = 0; i < Database.BlockCount(); ++i) {
            const TDrawingBlock& block = Database.BlockAt(i);
            const THandle owner = Modern() ? blockRecords[i] : 0;
            const bool paper = i == 1;
            if (Source && !block.SourceBegin().empty()) {
                // As read: its flags, path and description with it.
                Raw(block.SourceBegin());
                if (!block.IsLayout())
                    Entities(block, owner, false);
                if (!block.SourceEnd().empty())
                    Raw(block.SourceEnd());
                else
                    BlockMark("ENDBLK", "AcDbBlockEnd", owner, paper);
                continue;
            }
            if (!Modern() && block.IsLayout())
                continue;
            BlockMark("BLOCK", "AcDbBlockBegin", owner, paper);
            Text(2, block.Name());
            // A block read keeps its flags (an XREF's among them) and its path.
            const std::string_view begin = block.SourceBegin();
            const std::string_view flags = dxf::Trim(dxf::SpelledValue(begin, 70));
            Str(70, flags.empty() ? "0" : flags);
            Point(10, block.Origin());
            Text(3, block.Name());
            Text(1, dxf::Decode(dxf::SpelledValue(begin, 1), SourceEncoding));
            if (!block.IsLayout())
                Entities(block, owner, false);
            BlockMark("ENDBLK", "AcDbBlockEnd", owner, paper);
        }
        EndSection();
    }

    /// The start or end of a block definition, on layer 0.
    void BlockMark(const char* type, const char* subclass, THandle owner, bool paper)
    {
        RecordStart(type, owner);
        if (Modern() && paper)
            Int(67, 1);
        Str(8, "0");
        if (Modern())
            Str(100, subclass);
    }

    void Entities(const TDrawingBlock& block, THandle owner, bool paper)
    {
        for (size_t i = 0; i < block.Count(); ++i) {
            const TDrawingEntity& e = block.Item(i);
            // Records read back unchanged stand for every entity they became.
            const auto& source = e.Source();
            if (Source && source && (!source->Stale() || e.As<TDrawingForeignData>())) {
                if (e.SourceHolder())
                    Raw(source->Groups());
                continue;
            }
            // Unchanged records of another family of versions: the records
            // that belong to a reference (its attributes, its array) are
            // written with it, in this version's form.
            const bool kept = source && !source->Stale();
            if (kept && !e.SourceHolder() && source->Groups().starts_with("0\nINSERT\n"))
                continue;
            if (kept && e.SourceHolder() && source->Groups().starts_with("0\nDIMENSION\n")) {
                Dimension(e, source->Groups(), owner, paper);
                continue;
            }
            if (kept && e.SourceHolder() && e.As<TDrawingInsertData>()) {
                KeptInsert(e, *e.As<TDrawingInsertData>(), owner, paper, source->Groups());
                continue;
            }
            if (kept && e.SourceHolder() && source->Groups().starts_with("0\nATTDEF\n")) {
                Attribute(source->Groups(), owner, paper);
                continue;
            }
            const long long before = Records;
            KeptGroups = kept && e.SourceHolder() ? std::string_view(source->Groups()) : "";
            std::visit([&](const auto& d) { Write(e, d, owner, paper); }, e.Geometry());
            const bool taken = KeptGroups.empty();
            KeptGroups = {};
            // The thickness and extended data read go with the one record
            // written for them.
            if (kept && e.SourceHolder() && !taken && Records == before + 1) {
                if (HasThickness(source->Groups()))
                    if (const auto v = dxf::Trim(dxf::SpelledValue(source->Groups(), 39));
                        !v.empty())
                        Str(39, v);
                ExtendedData(source->Groups());
            }
        }
    }

    /// A reference read, in this version's form: its array and its
    /// attributes as the file gave them.
    void KeptInsert(const TDrawingEntity& e, const TDrawingInsertData& d, THandle owner, bool paper,
                    std::string_view groups)
    {
        const std::vector<std::string_view> records = dxf::SpelledRecords(groups);
        const bool attributes = std::any_of(records.begin(), records.end(),
                                            [](auto r) { return r.starts_with("0\nATTRIB\n"); });
        const THandle handle = Begin("INSERT", e, owner, paper, "AcDbBlockReference");
        if (attributes)
            Int(66, 1);
        InsertGroups(d);
        for (const int code : {70, 71, 44, 45})
            if (const std::string_view v = dxf::Trim(dxf::SpelledValue(records[0], code));
                !v.empty())
                Str(code, v);
        ExtendedData(records[0]);
        if (!attributes)
            return;
        for (const std::string_view record : records)
            if (record.starts_with("0\nATTRIB\n"))
                Attribute(record, handle, paper);
        RecordStart("SEQEND", handle);
        Text(8, e.Layer());
    }

    /// A dimension read, in this version's form: its block, points, kind,
    /// measurement and style as the file gave them.
    void Dimension(const TDrawingEntity& e, std::string_view groups, THandle owner, bool paper)
    {
        const std::string_view record = dxf::SpelledRecords(groups).front();
        Begin("DIMENSION", e, owner, paper, "AcDbDimension");
        const auto copy = [&](std::initializer_list<int> codes) {
            for (const int code : codes)
                if (const std::string_view v = dxf::SpelledValue(record, code); !v.empty()) {
                    if (IsTextCode(code))
                        Text(code, dxf::Decode(v, SourceEncoding));
                    else
                        Str(code, dxf::Trim(v));
                }
        };
        copy({2,  10, 20, 30, 11, 21, 31, 12,  22,  32,  70,
              71, 72, 41, 42, 1,  53, 51, 210, 220, 230, 3});
        const long long kind = std::atoll(std::string(dxf::SpelledValue(record, 70)).c_str()) & 7;
        // The subclasses of each kind, and the points they hold.
        static const std::pair<const char*, const char*> subclasses[] = {
            {"AcDbAlignedDimension", "AcDbRotatedDimension"},
            {"AcDbAlignedDimension", nullptr},
            {"AcDb2LineAngularDimension", nullptr},
            {"AcDbDiametricDimension", nullptr},
            {"AcDbRadialDimension", nullptr},
            {"AcDb3PointAngularDimension", nullptr},
            {"AcDbOrdinateDimension", nullptr},
            {"AcDbAlignedDimension", nullptr},
        };
        if (Modern())
            Str(100, subclasses[kind].first);
        copy({13, 23, 33, 14, 24, 34, 15, 25, 35, 16, 26, 36, 40, 50});
        if (Modern() && subclasses[kind].second)
            Str(100, subclasses[kind].second);
        copy({52});
        ExtendedData(record);
    }

    /// An ATTRIB or ATTDEF record read (the first of `groups`), in this
    /// version's form.
    void Attribute(std::string_view groups, THandle owner, bool paper)
    {
        const std::string_view record = dxf::SpelledRecords(groups).front();
        const std::string_view type = dxf::SpelledValue(record, 0);
        RecordStart(type, owner);
        if (paper && dxf::SpelledValue(record, 67).empty())
            Int(67, 1);
        const auto copy = [&](std::initializer_list<int> codes) {
            for (const int code : codes)
                if (const std::string_view v = dxf::SpelledValue(record, code); !v.empty()) {
                    if (IsTextCode(code))
                        Text(code, dxf::Decode(v, SourceEncoding));
                    else
                        Str(code, dxf::Trim(v));
                }
        };
        copy({8, 62, 6, 67, 60});
        if (Modern())
            copy({370, 48});
        if (HasTrueColor())
            copy({420, 440});
        if (Modern())
            Str(100, "AcDbText");
        copy({10, 20, 30, 39, 40});
        // The value (the default of a definition) is there even when empty.
        Text(1, dxf::Decode(dxf::SpelledValue(record, 1), SourceEncoding));
        copy({50, 41, 51, 7, 71, 72, 11, 21, 31, 210, 220, 230});
        if (Modern())
            Str(100, type == "ATTDEF" ? "AcDbAttributeDefinition" : "AcDbAttribute");
        if (type == "ATTDEF")
            copy({3});
        copy({2, 70, 73, 74});
        ExtendedData(record);
    }

    /// Whether the record read is of a kind whose thickness (group 39) the
    /// drawing does not hold and whose last group written here may precede it.
    static bool HasThickness(std::string_view groups)
    {
        for (const char* type : {"LINE", "CIRCLE", "POINT", "SOLID", "TRACE"})
            if (groups.starts_with(std::string("0\n") + type + "\n"))
                return true;
        return false;
    }

    /// The extended data of the first record of `groups` (from its first
    /// 1001 group on).
    void ExtendedData(std::string_view groups)
    {
        int record = -1;
        bool on = false;
        dxf::ForEachSpelled(groups, [&](int code, std::string_view value) {
            record += code == 0 ? 1 : 0;
            on = record == 0 && (on || code == 1001);
            if (!on)
                return;
            if (IsTextCode(code))
                Text(code, dxf::Decode(value, SourceEncoding));
            else
                Str(code, value);
        });
    }

    /// Kept groups as the file spelled them, in this file's encoding.
    void Raw(std::string_view groups)
    {
        const bool same = SourceEncoding.Utf8 == Utf8() &&
                          (Utf8() || SourceEncoding.Page->Number() == Database.CodePage().Number());
        if (same) {
            Out += groups;
            if (Out.size() >= kFlushSize)
                Flush();
            return;
        }
        dxf::ForEachSpelled(groups, [&](int code, std::string_view value) {
            if (IsTextCode(code))
                Text(code, dxf::Decode(value, SourceEncoding));
            else
                Str(code, value);
        });
    }

    /// Whether the groups of `code` hold texts (rather than numbers or handles).
    static bool IsTextCode(int code)
    {
        return (code >= 1 && code <= 9) || (code >= 300 && code <= 309) ||
               (code >= 410 && code <= 419) || (code >= 430 && code <= 439) ||
               (code >= 470 && code <= 479) || (code >= 1000 && code <= 1009);
    }

    /// An entity of a kind not drawn here, whose records this version cannot
    /// take: left out and named in the notes.
    void Write(const TDrawingEntity& e, const TDrawingForeignData& d, THandle, bool)
    {
        if (!e.SourceHolder())
            return;
        const auto found = std::find_if(LeftOut.begin(), LeftOut.end(),
                                        [&](const auto& kind) { return kind.first == d.Type; });
        if (found != LeftOut.end())
            ++found->second;
        else
            LeftOut.emplace_back(d.Type, 1);
    }

    static long long TrueColor(COLORREF c)
    {
        return (long long)(GetRValue(c)) << 16 | (long long)(GetGValue(c)) << 8 | GetBValue(c);
    }

    /// The entity's type, handle, owner, layer and colour; answers the handle.
    THandle Begin(const char* type, const TDrawingEntity& e, THandle owner, bool paper,
                  const char* subclass)
    {
        const THandle handle = RecordStart(type, owner);
        if (Modern() && paper)
            Int(67, 1);
        Text(8, e.Layer());
        if (!Modern() && paper)
            Int(67, 1);
        if (e.ColorByBlock())
            Int(62, 0);
        if (auto c = e.Color())
            ColorGroups(*c, 1);
        // A line type the drawing does not define is left to the layer.
        if (!e.LineType().empty() && KnownLineType(e.LineType()))
            Text(6, AnsiSameText(e.LineType(), "Continuous") ? ContinuousName() : e.LineType());
        if (Modern() && e.LineWeight() != -1)
            Int(370, e.LineWeight());
        if (Modern() && e.LineTypeScale() != 1)
            Real(48, e.LineTypeScale());
        if (Modern() && subclass)
            Str(100, subclass);
        return handle;
    }

    void Write(const TDrawingEntity& e, const TDrawingPointData& d, THandle owner, bool paper)
    {
        Begin("POINT", e, owner, paper, "AcDbPoint");
        Point(10, d.Position);
    }
    void Write(const TDrawingEntity& e, const TDrawingLineData& d, THandle owner, bool paper)
    {
        Begin("LINE", e, owner, paper, "AcDbLine");
        Point(10, d.Start);
        Point(11, d.End);
    }
    void Write(const TDrawingEntity& e, const TDrawingLwPolylineData& d, THandle owner, bool paper)
    {
        const TDrawingOcs ocs(d.Extrusion);
        std::vector<TDrawingPoint> points;
        points.reserve(d.Vertices.size());
        for (const auto& v : d.Vertices)
            points.push_back(ocs.OnPlane(v.X, v.Y, d.Elevation));
        PlaneChain(e, d, points, owner, paper);
    }

    /// A chain in the plane of `d` (its widths, elevation and extrusion; one
    /// vertex per point) through the world `points`.
    void PlaneChain(const TDrawingEntity& e, const TDrawingLwPolylineData& d,
                    const std::vector<TDrawingPoint>& points, THandle owner, bool paper)
    {
        // A chain read as a POLYLINE stays one.
        if (!HasLwPolyline() || KeptGroups.starts_with("0\nPOLYLINE\n")) {
            Chain(e, points, d.Closed, false, owner, paper, &d);
            return;
        }
        const TDrawingOcs ocs(d.Extrusion);
        const bool widths = std::any_of(d.Vertices.begin(), d.Vertices.end(), [](const auto& v) {
            return v.StartWidth != 0 || v.EndWidth != 0;
        });
        Begin("LWPOLYLINE", e, owner, paper, "AcDbPolyline");
        Int(90, (long long)points.size());
        Int(70, d.Closed ? 1 : 0);
        if (d.ConstantWidth != 0)
            Real(43, d.ConstantWidth);
        if (d.Elevation != 0)
            Real(38, d.Elevation);
        for (size_t i = 0; i < points.size(); ++i) {
            const TDrawingPoint p = ocs.FromWcs(points[i]);
            Real(10, p.X);
            Real(20, p.Y);
            if (widths) {
                Real(40, d.Vertices[i].StartWidth);
                Real(41, d.Vertices[i].EndWidth);
            }
        }
        Extrusion(ocs);
    }

    void Write(const TDrawingEntity& e, const TDrawingPolyline3DData& d, THandle owner, bool paper)
    {
        if (!d.Plane || d.Vertices.empty() || d.Plane->Widths.size() != d.Vertices.size()) {
            Chain(e, d.Vertices, d.Closed, true, owner, paper);
            return;
        }
        // A chain of an upright plane goes back into that plane.
        TDrawingLwPolylineData plane;
        plane.Extrusion = d.Plane->Extrusion;
        plane.ConstantWidth = d.Plane->ConstantWidth;
        plane.Closed = d.Closed;
        plane.Elevation = TDrawingOcs(plane.Extrusion).FromWcs(d.Vertices[0]).Z;
        for (const auto& [start, end] : d.Plane->Widths)
            plane.Vertices.push_back({0, 0, start, end});
        PlaneChain(e, plane, d.Vertices, owner, paper);
    }

    /// A POLYLINE with its VERTEX entities and SEQEND; a plane one takes its
    /// widths and plane from `plane` (one vertex per point) when given.
    void Chain(const TDrawingEntity& e, const std::vector<TDrawingPoint>& points, bool closed,
               bool in3D, THandle owner, bool paper, const TDrawingLwPolylineData* plane = nullptr)
    {
        const TDrawingOcs ocs(plane ? plane->Extrusion : TDrawingPoint{0, 0, 1});
        const THandle polyline =
            Begin("POLYLINE", e, owner, paper, in3D ? "AcDb3dPolyline" : "AcDb2dPolyline");
        Int(66, 1);
        Point(10, {0, 0, plane ? plane->Elevation : 0});
        Int(70, (closed ? 1 : 0) | (in3D ? 8 : 0));
        if (plane && plane->ConstantWidth != 0) {
            Real(40, plane->ConstantWidth);
            Real(41, plane->ConstantWidth);
        }
        Extrusion(ocs);
        if (!KeptGroups.empty()) {
            ExtendedData(KeptGroups);
            KeptGroups = {};
        }
        for (size_t i = 0; i < points.size(); ++i) {
            const TDrawingPoint& p = points[i];
            RecordStart("VERTEX", polyline);
            Text(8, e.Layer());
            if (Modern()) {
                Str(100, "AcDbVertex");
                Str(100, in3D ? "AcDb3dPolylineVertex" : "AcDb2dVertex");
            }
            Point(10, ocs.FromWcs(p));
            if (plane && (plane->Vertices[i].StartWidth != 0 || plane->Vertices[i].EndWidth != 0)) {
                Real(40, plane->Vertices[i].StartWidth);
                Real(41, plane->Vertices[i].EndWidth);
            }
            if (in3D)
                Int(70, 32);
        }
        RecordStart("SEQEND", polyline);
        Text(8, e.Layer());
    }

    void Write(const TDrawingEntity& e, const TDrawingHatchData& d, THandle owner, bool paper)
    {
        if (!Modern()) {
            for (const auto& t : HatchToTrapezoids(d))
                Write(e, TDrawingSolidData{{t[0], t[1], t[2], t[3]}}, owner, paper);
            return;
        }
        size_t loops = 0;
        for (const auto& loop : d.Loops)
            loops += loop.Points.size() >= 2 ? 1 : 0;
        Begin("HATCH", e, owner, paper, "AcDbHatch");
        const TDrawingOcs ocs(d.Extrusion);
        const double z = loops && !d.Loops.empty() && !d.Loops[0].Points.empty()
                             ? ocs.FromWcs(d.Loops[0].Points[0]).Z
                             : 0;
        Point(10, {0, 0, z});
        Point(210, ocs.ZAxis());
        Text(2, d.PatternName);
        Int(70, d.PatternName == "SOLID" ? 1 : 0);
        // The boundaries are kept as points only: no objects to associate with.
        Int(71, 0);
        Int(91, (long long)loops);
        for (const auto& loop : d.Loops) {
            if (loop.Points.size() < 2)
                continue;
            Int(92, loop.Outer ? 2 | 1 | 16 : 2 | 1);
            Int(72, 0);
            Int(73, 1);
            Int(93, (long long)loop.Points.size());
            for (const auto& p : loop.Points) {
                const TDrawingPoint q = ocs.FromWcs(p);
                Real(10, q.X);
                Real(20, q.Y);
            }
            Int(97, 0);
        }
        Int(75, d.HatchStyle);
        Int(76, d.PatternType);
        Int(98, 0);
    }

    void Write(const TDrawingEntity& e, const TDrawingTextData& d, THandle owner, bool paper)
    {
        Begin("TEXT", e, owner, paper, "AcDbText");
        const TDrawingOcs ocs(d.Extrusion);
        Point(10, ocs.FromWcs(d.Position));
        Real(40, d.Height);
        Text(1, CaretEncoded(d.Text));
        if (d.Rotation != 0)
            Real(50, d.Rotation * kDegrees);
        if (d.WidthFactor != 1)
            Real(41, d.WidthFactor);
        if (d.Oblique != 0)
            Real(51, d.Oblique * kDegrees);
        // The readers' own default is left unsaid.
        if (!AnsiSameText(d.StyleName, "Standard"))
            Text(7, d.StyleName);
        if (d.Backward || d.UpsideDown)
            Int(71, (d.Backward ? 2 : 0) | (d.UpsideDown ? 4 : 0));
        if (d.HorizontalAlignment != 0)
            Int(72, d.HorizontalAlignment);
        if (d.HorizontalAlignment != 0 || d.VerticalAlignment != 0)
            Point(11, ocs.FromWcs(d.AlignmentPoint));
        Extrusion(ocs);
        if (Modern())
            Str(100, "AcDbText");
        if (d.VerticalAlignment != 0)
            Int(73, d.VerticalAlignment);
    }

    /// A one-line text with its control characters and carets in the caret
    /// code, which readers turn back into them.
    static std::string CaretEncoded(std::string_view text)
    {
        std::string result;
        result.reserve(text.size());
        for (const char c : text) {
            if (c == '^')
                result += "^ ";
            else if (static_cast<unsigned char>(c) < 0x20) {
                result += '^';
                result += char(c + '@');
            } else
                result += c;
        }
        return result;
    }

    void Write(const TDrawingEntity& e, const TDrawingMTextData& d, THandle owner, bool paper)
    {
        if (!Modern()) {
            MTextAsTexts(e, d, owner, paper);
            return;
        }
        Begin("MTEXT", e, owner, paper, "AcDbMText");
        Point(10, d.Position);
        Real(40, d.Height);
        Real(41, d.Width);
        Int(71, d.AttachmentPoint);
        Int(72, 1);
        // Long texts go in pieces of 250 bytes, every piece but the last under 3.
        std::string text = Encode(MTextLineBreaks(d.Text));
        size_t pos = 0;
        while (text.size() - pos > 250) {
            size_t n = 250;
            while (n > 1 && (static_cast<unsigned char>(text[pos + n]) & 0xC0) == 0x80)
                --n; // never split a UTF-8 sequence
            Str(3, std::string_view(text).substr(pos, n));
            pos += n;
        }
        Str(1, std::string_view(text).substr(pos));
        Text(7, d.StyleName);
        const TDrawingOcs ocs(d.Extrusion);
        Extrusion(ocs);
        Point(11, ocs.ToWcs({std::cos(d.Rotation), std::sin(d.Rotation), 0}));
    }

    /// Line breaks of a multi-line text as its paragraph code.
    static std::string MTextLineBreaks(std::string_view text)
    {
        std::string result;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                continue;
            if (text[i] == '\n' || text[i] == '\r')
                result += "\\P";
            else
                result += text[i];
        }
        return result;
    }

    /// The plain lines of a multi-line text: paragraphs split, formatting
    /// codes dropped.
    static std::vector<std::string> MTextPlainLines(std::string_view text)
    {
        std::vector<std::string> lines(1);
        for (const char c : MTextPlainText(text)) {
            if (c == '\n')
                lines.emplace_back();
            else
                lines.back() += c;
        }
        return lines;
    }

    void MTextAsTexts(const TDrawingEntity& e, const TDrawingMTextData& d, THandle owner,
                      bool paper)
    {
        const auto lines = MTextPlainLines(d.Text);
        const double c = std::cos(d.Rotation);
        const double s = std::sin(d.Rotation);
        const double step = d.Height * 5 / 3;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].empty())
                continue;
            // Lines run down from the attachment row's first line top.
            const double down = d.Height + step * double(i);
            TDrawingTextData t;
            t.Text = lines[i];
            const TDrawingOcs ocs(d.Extrusion);
            const TDrawingPoint at = ocs.FromWcs(d.Position);
            t.Position = ocs.ToWcs({at.X + down * s, at.Y - down * c, at.Z});
            t.Extrusion = d.Extrusion;
            t.Height = d.Height;
            t.Rotation = d.Rotation;
            t.StyleName = d.StyleName;
            Write(e, t, owner, paper);
        }
    }

    void Write(const TDrawingEntity& e, const TDrawingInsertData& d, THandle owner, bool paper)
    {
        Begin("INSERT", e, owner, paper, "AcDbBlockReference");
        InsertGroups(d);
    }
    /// The block, place, scales, turn and plane of a reference.
    void InsertGroups(const TDrawingInsertData& d)
    {
        Text(2, d.BlockName);
        const TDrawingOcs ocs(d.Extrusion);
        Point(10, ocs.FromWcs(d.Position));
        Real(41, d.Scales.X);
        Real(42, d.Scales.Y);
        Real(43, d.Scales.Z);
        if (d.Rotation != 0)
            Real(50, d.Rotation * kDegrees);
        Extrusion(ocs);
    }
    void Write(const TDrawingEntity& e, const TDrawingSolidData& d, THandle owner, bool paper)
    {
        Begin("SOLID", e, owner, paper, "AcDbTrace");
        const TDrawingOcs ocs(d.Extrusion);
        for (int i = 0; i < 4; ++i)
            Point(10 + i, ocs.FromWcs(d.Corners[i]));
        Extrusion(ocs);
    }
    void Write(const TDrawingEntity& e, const TDrawingFaceData& d, THandle owner, bool paper)
    {
        Begin("3DFACE", e, owner, paper, "AcDbFace");
        for (int i = 0; i < 4; ++i)
            Point(10 + i, d.Corners[i]);
        if (d.InvisibleEdges != 0)
            Int(70, d.InvisibleEdges & 15);
    }
    void Write(const TDrawingEntity& e, const TDrawingArcData& d, THandle owner, bool paper)
    {
        Begin("ARC", e, owner, paper, "AcDbCircle");
        const TDrawingOcs ocs(d.Extrusion);
        Point(10, ocs.FromWcs(d.Center));
        Real(40, d.Radius);
        Extrusion(ocs);
        if (Modern())
            Str(100, "AcDbArc");
        Real(50, d.StartAngle * kDegrees);
        Real(51, d.EndAngle * kDegrees);
    }
    void Write(const TDrawingEntity& e, const TDrawingCircleData& d, THandle owner, bool paper)
    {
        Begin("CIRCLE", e, owner, paper, "AcDbCircle");
        const TDrawingOcs ocs(d.Extrusion);
        Point(10, ocs.FromWcs(d.Center));
        Real(40, d.Radius);
        Extrusion(ocs);
    }
    void Write(const TDrawingEntity& e, const TDrawingEllipseData& d, THandle owner, bool paper)
    {
        if (Modern()) {
            Begin("ELLIPSE", e, owner, paper, "AcDbEllipse");
            Point(10, d.Center);
            Point(11, d.MajorAxis);
            Point(210, TDrawingOcs(d.Extrusion).ZAxis());
            Real(40, d.Ratio);
            Real(41, 0);
            Real(42, 2 * std::numbers::pi);
            return;
        }
        // The minor axis is square to the major one about the extrusion.
        const TDrawingPoint& m = d.MajorAxis;
        const TDrawingPoint minor = TDrawingOcs(d.Extrusion).Across(m);
        std::vector<TDrawingPoint> points;
        bool flat = true;
        for (int i = 0; i < kEllipsePieces; ++i) {
            const double t = 2 * std::numbers::pi * i / kEllipsePieces;
            const double a = std::cos(t);
            const double b = std::sin(t) * d.Ratio;
            points.push_back({d.Center.X + a * m.X + b * minor.X,
                              d.Center.Y + a * m.Y + b * minor.Y,
                              d.Center.Z + a * m.Z + b * minor.Z});
            flat &= points.back().Z == d.Center.Z;
        }
        Chain(e, points, true, !flat, owner, paper);
    }
    /// An image entity waiting for its definition in the objects section.
    struct TImageRef {
        THandle Image;
        THandle Definition;
        THandle Reactor;
        const TDrawingRasterData* Data;
        int PixelWidth;
        int PixelHeight;
    };
    std::vector<TImageRef> Images;

    void Write(const TDrawingEntity& e, const TDrawingRasterData& d, THandle owner, bool paper)
    {
        const double w = d.ImageWidth * d.ScaleFactor;
        const double h = d.ImageHeight * d.ScaleFactor;
        const double c = std::cos(d.Rotation);
        const double s = std::sin(d.Rotation);
        if (!HasLwPolyline()) {
            // No picture references before R14: where the picture lay stays.
            const TDrawingPoint& o = d.Origin;
            Chain(e,
                  {o,
                   {o.X + w * c, o.Y + w * s, o.Z},
                   {o.X + w * c - h * s, o.Y + w * s + h * c, o.Z},
                   {o.X - h * s, o.Y + h * c, o.Z}},
                  true, false, owner, paper);
            return;
        }
        int pw = d.PixelWidth;
        int ph = d.PixelHeight;
        if (pw <= 0 || ph <= 0) {
            const double longer = std::max(std::abs(w), std::abs(h));
            pw = longer > 0 ? std::max(1, int(std::lround(1000 * std::abs(w) / longer))) : 1;
            ph = longer > 0 ? std::max(1, int(std::lround(1000 * std::abs(h) / longer))) : 1;
        }
        TImageRef ref{Begin("IMAGE", e, owner, paper, "AcDbRasterImage"),
                      NewHandle(),
                      NewHandle(),
                      &d,
                      pw,
                      ph};
        Int(90, 0);
        Point(10, d.Origin);
        Point(11, {w / pw * c, w / pw * s, 0});
        Point(12, {-h / ph * s, h / ph * c, 0});
        Real(13, pw);
        Real(23, ph);
        Hex(340, ref.Definition);
        Int(70, 7);
        Int(280, 0);
        Int(281, 50);
        Int(282, 50);
        Int(283, 0);
        Hex(360, ref.Reactor);
        Int(71, 1);
        Int(91, 2);
        Real(14, -0.5);
        Real(24, -0.5);
        Real(14, pw - 0.5);
        Real(24, ph - 0.5);
        Images.push_back(ref);
    }

    void Objects()
    {
        Section("OBJECTS");
        const THandle root = NewHandle();
        const THandle groups = NewHandle();
        const THandle images = Images.empty() ? 0 : NewHandle();
        Dictionary(root, 0);
        Str(3, "ACAD_GROUP");
        Hex(350, groups);
        if (images) {
            Str(3, "ACAD_IMAGE_DICT");
            Hex(350, images);
        }
        Dictionary(groups, root);
        if (images) {
            Dictionary(images, root);
            for (size_t i = 0; i < Images.size(); ++i) {
                Text(3, Format("IMAGE_%d", int(i + 1)));
                Hex(350, Images[i].Definition);
            }
        }
        ImageObjects(images);
        EndSection();
    }

    /// The definitions of the pictures written, owned by `owner`.
    void ImageObjects(THandle owner)
    {
        for (const TImageRef& ref : Images) {
            Str(0, "IMAGEDEF");
            Hex(5, ref.Definition);
            Str(102, "{ACAD_REACTORS");
            Hex(330, ref.Reactor);
            Str(102, "}");
            Hex(330, owner);
            Str(100, "AcDbRasterImageDef");
            Int(90, 0);
            Text(1, ref.Data->FileName);
            Real(10, ref.PixelWidth);
            Real(20, ref.PixelHeight);
            Real(11, 1);
            Real(21, 1);
            Int(280, 1);
            Int(281, 0);
            Str(0, "IMAGEDEF_REACTOR");
            Hex(5, ref.Reactor);
            Hex(330, ref.Image);
            Str(100, "AcDbRasterImageDefReactor");
            Int(90, 2);
            Hex(330, ref.Image);
        }
    }

    void Dictionary(THandle handle, THandle owner)
    {
        Str(0, "DICTIONARY");
        Hex(5, handle);
        Hex(330, owner);
        Str(100, "AcDbDictionary");
        Int(281, 1);
    }

    void WriteAll()
    {
        TakeSource();
        Header();
        if (!(Source && KeptSection("CLASSES")) && Modern()) {
            Section("CLASSES");
            EndSection();
        }
        if (Source)
            KeptTables();
        else
            Tables(BlockRecords);
        Blocks(BlockRecords);
        Section("ENTITIES");
        Entities(Database.ModelSpace(), Modern() ? BlockRecords[0] : 0, false);
        Entities(Database.PaperSpace(), Modern() ? BlockRecords[1] : 0, true);
        EndSection();
        if (Source && KeptSection("OBJECTS"))
            KeptSectionsBut({"CLASSES", "OBJECTS"});
        else if (Modern())
            Objects();
        Str(0, "EOF");
        Flush();
    }

    /// The kept section `name`, new picture definitions added to the
    /// objects; false when the file had none.
    bool KeptSection(std::string_view name)
    {
        for (const TDrawingSourceSection& section : Source->Sections)
            if (section.Name == name) {
                Section(section.Name.c_str());
                Raw(section.Groups);
                if (name == "OBJECTS")
                    ImageObjects(dxf::SpelledHandle(section.Groups, 5));
                EndSection();
                return true;
            }
        return false;
    }

    /// The kept sections but those named.
    void KeptSectionsBut(std::initializer_list<std::string_view> names)
    {
        for (const TDrawingSourceSection& section : Source->Sections)
            if (std::find(names.begin(), names.end(), section.Name) == names.end()) {
                Section(section.Name.c_str());
                Raw(section.Groups);
                EndSection();
            }
    }

    void PatchHandleSeed(int64_t start)
    {
        if (HandleSeedOffset < 0)
            return;
        std::string seed(16, '0');
        for (size_t i = 0; i < 16; ++i)
            seed[15 - i] = "0123456789ABCDEF"[(Handle >> (4 * i)) & 15];
        Stream->Seek(start + HandleSeedOffset, soBeginning);
        Stream->WriteBuffer(seed.data(), int64_t(seed.size()));
        Stream->Seek(start + Written, soBeginning);
    }
};

TDxfWriter::TDxfWriter(const TDrawingDatabase& database, TDxfVersion version)
    : FImpl(std::make_unique<TImpl>(database, version))
{
}

TDxfWriter::~TDxfWriter() = default;

void TDxfWriter::Write(TStream& stream)
{
    TImpl& w = *FImpl;
    w.Out.clear();
    w.Handle = 0x10;
    w.Written = 0;
    w.HandleSeedOffset = -1;
    w.Images.clear();
    w.BlockRecords.clear();
    w.LeftOut.clear();
    w.Stream = &stream;
    const int64_t start = stream.Seek(0, soCurrent);
    w.WriteAll();
    w.PatchHandleSeed(start);
}

std::vector<std::string> TDxfWriter::Notes() const
{
    std::vector<std::string> notes;
    for (const auto& [kind, count] : FImpl->LeftOut)
        notes.push_back(Format(SLeftOutKind, kind, count, Format("AC%d", int(FImpl->Version))));
    return notes;
}

bool TDxfWriter::VersionOfSaveAsType(int saveAsType, TDxfVersion& version)
{
    struct TEntry {
        int SaveAs;
        TDxfVersion Version;
    };
    static constexpr TEntry table[] = {
        {49, TDxfVersion::dxf2010}, {37, TDxfVersion::dxf2007}, {25, TDxfVersion::dxf2004},
        {13, TDxfVersion::dxf2000}, {9, TDxfVersion::dxfR14},   {5, TDxfVersion::dxfR13},
        {1, TDxfVersion::dxfR12},   {-4, TDxfVersion::dxfR10},  {-5, TDxfVersion::dxfR9},
    };
    for (const TEntry& e : table)
        if (e.SaveAs == saveAsType) {
            version = e.Version;
            return true;
        }
    return false;
}

} // namespace ovl
