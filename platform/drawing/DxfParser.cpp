/*
 * Drives the reading of a DXF file: Run takes the sections in turn, Section splits each into
 * records, and a record goes by its section's name to the table, block, entity or object reader.
 * An entity can stay open over several records, so FinishEntity is called wherever a section or a
 * block ends. What a save must write back is gathered as spelled text in FSource along the way.
 * Run gives FSource and FInfo away at its end, so a parser serves one run.
 */
#include "platform/drawing/DxfParser.h"

#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfReaderTexts.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <charconv>

namespace ovl::dxf {

using namespace dxfreadertexts;

TDxfFileInfo TDxfParser::Run()
{
    TDxfGroup g;
    while (FGroups.Next(g)) {
        if (g.Code != 0)
            Damaged(g.Line, Format(SExpectedCodeZero, g.Code));
        const std::string_view type = Trim(g.Value);
        // Nothing after EOF is read. A file that simply stops between two sections is accepted as
        // well; only a stop inside a section raises an error.
        if (type == "EOF")
            break;
        if (type != "SECTION")
            Damaged(g.Line, Format(SExpectedSection, std::string(type.substr(0, 40))));
        Section(g.Line);
    }
    FEntities.FinishEntity();
    // Pictures get their files only now, since the definitions in FImageFiles come from the
    // OBJECTS section, which may follow the entities that refer to them.
    FEntities.ResolveImages(FImageFiles);
    FInfo.SkippedEntities = FEntities.SkippedEntities();
    FInfo.SkippedKinds = FEntities.SkippedKinds();
    FSource->Version = FInfo.Version;
    FSource->Utf8 = FEncoding.Utf8;
    FSource->CodePage = FDatabase.CodePage().Number();
    FDatabase.SetSourceFile(std::move(FSource));
    return std::move(FInfo);
}

void TDxfParser::Section(int line)
{
    TDxfRecord head;
    head.Line = line;
    ReadGroups(head, "SECTION");
    std::string_view name;
    for (const TDxfGroup& g : head.Groups)
        if (g.Code == 2) {
            name = Trim(g.Value);
            break;
        }
    if (name == "HEADER") {
        FEncoding = ReadHeader(head, FInfo, FDatabase);
        // Starts at 1 to leave out the group with the section's name, which the writer spells
        // itself.
        for (size_t i = 1; i < head.Groups.size(); ++i)
            AppendSpelled(FSource->Header, head.Groups[i]);
    }
    FSection = std::string(name);
    // Sections the drawing holds no records of are kept whole.
    const bool kept =
        name != "HEADER" && name != "TABLES" && name != "BLOCKS" && name != "ENTITIES";
    if (kept)
        FSource->Sections.push_back({FSection, {}});
    TDxfRecord r;
    for (;;) {
        if (!NextRecord(r))
            throw EDrawingError(Format(SCutShort, FGroups.CurrentLine(), FSection));
        if (r.Type == "ENDSEC")
            break;
        // Done before the dispatch and for kept sections too: the writer numbers new records from
        // LastHandle + 1, so a handle missed here could be given out twice.
        NoteHandle(r);
        if (kept)
            FSource->Sections.back().Groups += Spelled(r);
        if (name == "TABLES")
            TableRecord(r);
        else if (name == "BLOCKS")
            BlockRecord(r);
        else if (name == "ENTITIES")
            FEntities.Read(r, nullptr);
        else if (name == "OBJECTS")
            ReadObjectRecord(r, FEncoding, FInfo, FImageFiles);
    }
    FEntities.FinishEntity();
    FBlock = nullptr;
}

void TDxfParser::NoteHandle(const TDxfRecord& r)
{
    // Only the first group 5 or 105 counts, and its whole value must be hexadecimal: "1F" gives
    // 31, while "1G" leaves LastHandle as it was.
    for (const TDxfGroup& g : r.Groups)
        if (g.Code == 5 || g.Code == 105) {
            const std::string_view s = Trim(g.Value);
            std::uint64_t handle = 0;
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), handle, 16);
            if (ec == std::errc() && end == s.data() + s.size())
                FSource->LastHandle = std::max(FSource->LastHandle, handle);
            return;
        }
}

void TDxfParser::TableRecord(const TDxfRecord& r)
{
    if (r.Type == "TABLE") {
        std::string name;
        for (const TDxfGroup& g : r.Groups)
            if (g.Code == 2) {
                name = std::string(Trim(g.Value));
                break;
            }
        FSource->Tables.push_back({std::move(name), Spelled(r), {}});
        return;
    }
    if (r.Type == "ENDTAB")
        return;
    std::string groups = Spelled(r);
    // A record the database took is not kept here too: a save writes both the kept records and the
    // database's own, and would spell it twice.
    if (!ReadTableRecord(r, groups, FEncoding, FDatabase) && !FSource->Tables.empty())
        FSource->Tables.back().Records.push_back(std::move(groups));
}

void TDxfParser::ReadGroups(TDxfRecord& r, std::string_view type)
{
    r.Type = type;
    r.Groups.clear();
    TDxfGroup g;
    while (FGroups.Next(g)) {
        if (g.Code == 0) {
            // The 0 group starts the next record, so it goes back for NextRecord or Run to read.
            FGroups.PushBack(g);
            return;
        }
        r.Groups.push_back(g);
    }
}

bool TDxfParser::NextRecord(TDxfRecord& r)
{
    TDxfGroup g;
    if (!FGroups.Next(g))
        return false;
    if (g.Code != 0)
        Damaged(g.Line, Format(SExpectedCodeZero, g.Code));
    r.Line = g.Line;
    ReadGroups(r, Trim(g.Value));
    return true;
}

void TDxfParser::BlockRecord(const TDxfRecord& r)
{
    if (r.Type == "BLOCK") {
        FEntities.FinishEntity();
        std::string name;
        TDrawingPoint base;
        for (const TDxfGroup& g : r.Groups)
            switch (g.Code) {
            case 2:
                name = Decode(g.Value, FEncoding);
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
        // R12 names its layouts' blocks with a "$".
        if (AnsiSameText(name, "$Model_Space") || AnsiSameText(name, "$Paper_Space"))
            name[0] = '*';
        // An R12 "$Model_Space" is "*Model_Space" by now, and `true` lets that leading star stay.
        name = SafeName(name, true);
        // A block of this name already in the database is used again, and `base` is then not
        // applied to it.
        FBlock = FDatabase.FindBlock(name);
        if (!FBlock)
            FBlock = &FDatabase.AddBlock(name, base);
        // The layouts' entities are read from the entities section.
        FBlockIsLayout = FBlock->IsLayout();
        FBlock->SetSourceBegin(Spelled(r));
    } else if (r.Type == "ENDBLK") {
        // The block's last entity must be finished while the block is still open.
        FEntities.FinishEntity();
        if (FBlock)
            FBlock->SetSourceEnd(Spelled(r));
        FBlock = nullptr;
    } else if (FBlock && !FBlockIsLayout) {
        FEntities.Read(r, FBlock);
    }
}

} // namespace ovl::dxf
