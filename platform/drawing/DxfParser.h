#pragma once
// The reading of one DXF file: its sections in order, each record handed to
// the part that reads its kind.

#include "platform/drawing/DrawingDatabase.h"
#include "platform/drawing/DxfEntityReader.h"
#include "platform/drawing/DxfGroupReader.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfSections.h"
#include "platform/drawing/DxfTextCleanup.h"

#include <memory>
#include <string>
#include <string_view>

namespace ovl::dxf {

/// Reads the sections of one file into a database; used once.
class TDxfParser {
public:
    /// Reads `bytes` (the file without a byte order mark), which must outlive
    /// the parser, into `database`.
    TDxfParser(std::string_view bytes, TDrawingDatabase& database)
        : FGroups(bytes), FDatabase(database), FEntities(database, FEncoding)
    {
        FEncoding.Page = &database.CodePage();
    }

    /// Reads the whole file; raises EDrawingError, naming the line, for a
    /// damaged or cut one.
    TDxfFileInfo Run();

private:
    /// The section whose SECTION group stands at `line`, up to its ENDSEC.
    void Section(int line);
    /// The groups after a 0 group up to the next 0 (which is left to read).
    void ReadGroups(TDxfRecord& r, std::string_view type);
    /// The next record; false at the end of the file.
    bool NextRecord(TDxfRecord& r);
    /// A record of the blocks section: a block's start or end, or an entity
    /// of the block open.
    void BlockRecord(const TDxfRecord& r);
    /// A record of the tables section: a table's head, kept, or one of its
    /// records, held by the drawing or kept.
    void TableRecord(const TDxfRecord& r);
    /// Notes the handle of `r` among the file's handles.
    void NoteHandle(const TDxfRecord& r);

    TDxfGroupReader FGroups;
    TDrawingDatabase& FDatabase;
    TDxfFileInfo FInfo;
    TDxfEncoding FEncoding;
    TDxfEntityReader FEntities;
    TDxfImageFiles FImageFiles;
    /// What the drawing keeps of the file, handed to it at the end.
    std::unique_ptr<TDrawingSourceFile> FSource = std::make_unique<TDrawingSourceFile>();
    /// The name of the section being read.
    std::string FSection;
    /// The block open in the blocks section, and whether it is a layout
    /// (whose entities come from the entities section).
    TDrawingBlock* FBlock = nullptr;
    bool FBlockIsLayout = false;
};

} // namespace ovl::dxf
