#include "platform/drawing/DxfParser.h"

#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfReaderTexts.h"
#include "platform/rtl/Format.h"

namespace ovl::dxf {

using namespace dxfreadertexts;

TDxfFileInfo TDxfParser::Run()
{
    TDxfGroup g;
    while (FGroups.Next(g)) {
        if (g.Code != 0)
            Damaged(g.Line, Format(SExpectedCodeZero, g.Code));
        const std::string_view type = Trim(g.Value);
        if (type == "EOF")
            break;
        if (type != "SECTION")
            Damaged(g.Line, Format(SExpectedSection, std::string(type.substr(0, 40))));
        Section(g.Line);
    }
    FEntities.FinishPolyline();
    FEntities.ResolveImages(FImageFiles);
    FInfo.SkippedEntities = FEntities.SkippedEntities();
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
    if (name == "HEADER")
        FEncoding = ReadHeader(head, FInfo, FDatabase);
    FSection = std::string(name);
    TDxfRecord r;
    for (;;) {
        if (!NextRecord(r))
            throw EDrawingError(Format(SCutShort, FGroups.CurrentLine(), FSection));
        if (r.Type == "ENDSEC")
            break;
        if (name == "TABLES")
            ReadTableRecord(r, FEncoding, FDatabase);
        else if (name == "BLOCKS")
            BlockRecord(r);
        else if (name == "ENTITIES")
            FEntities.Read(r, nullptr);
        else if (name == "OBJECTS")
            ReadObjectRecord(r, FEncoding, FInfo, FImageFiles);
    }
    FEntities.FinishPolyline();
    FBlock = nullptr;
}

void TDxfParser::ReadGroups(TDxfRecord& r, std::string_view type)
{
    r.Type = type;
    r.Groups.clear();
    TDxfGroup g;
    while (FGroups.Next(g)) {
        if (g.Code == 0) {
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
        FEntities.FinishPolyline();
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
        name = SafeName(name, true);
        FBlock = FDatabase.FindBlock(name);
        if (!FBlock)
            FBlock = &FDatabase.AddBlock(name, base);
        // The layouts' entities are read from the entities section.
        FBlockIsLayout = FBlock->IsLayout();
    } else if (r.Type == "ENDBLK") {
        FEntities.FinishPolyline();
        FBlock = nullptr;
    } else if (FBlock && !FBlockIsLayout) {
        FEntities.Read(r, FBlock);
    }
}

} // namespace ovl::dxf
