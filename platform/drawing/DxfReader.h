#pragma once
// Reading ASCII DXF into the drawing database: the header (version, code
// page, extents), the layer and text style tables, the blocks, the entities
// the database holds and the drawing's properties record. Curves the database
// has no kind for (bulges, splines, parts of ellipses) become polylines.

#include "platform/drawing/DrawingDatabase.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovl {

/// What a DXF file says about itself besides its content.
struct TDxfFileInfo {
    /// $ACADVER ("AC1015", ...); "" when the header lacks it.
    std::string Version;
    /// $DWGCODEPAGE ("ANSI_1251", ...); "" when the header lacks it.
    std::string CodePage;
    /// Whether the header holds a usable $EXTMIN and $EXTMAX.
    bool HasHeaderExtents = false;
    TDrawingPoint ExtMin;
    TDrawingPoint ExtMax;
    /// Title and comments of the drawing's properties record; "" without one.
    std::string Title;
    std::string Comments;
    /// Entities of kinds the reader does not know, skipped (kept for a save).
    int SkippedEntities = 0;
    /// Those entities by kind ("MLINE", ...) and count, in the order the
    /// kinds first came.
    std::vector<std::pair<std::string, int>> SkippedKinds;
};

/// Reads DXF text into a drawing database.
class TDxfReader {
public:
    /// Reads the whole file `bytes` into `database`, which should be fresh.
    /// Texts come out as UTF-8. Raises EDrawingError, with the line number, for
    /// a damaged or cut file, and for binary DXF; unknown sections, tables and
    /// entities are skipped.
    static TDxfFileInfo Read(std::string_view bytes, TDrawingDatabase& database);
    /// Reads the file `fileName` as Read does. A file that cannot be opened
    /// (missing, a folder, forbidden, or held by another file stream that
    /// denies reading) raises EFOpenError, which names the file and the
    /// cause; one that fails while it is read raises EDrawingError.
    static TDxfFileInfo ReadFile(const std::string& fileName, TDrawingDatabase& database);
    /// One text for the user per thing the read left out of the drawing
    /// shown (the kinds of entities not drawn, with their counts); empty
    /// when it shows all.
    static std::vector<std::string> LoadNotes(const TDxfFileInfo& info);

    /// The deepest nesting of block references the readers and renderers
    /// follow; deeper ones (and references of a block to itself) are cut.
    static constexpr int kMaxInsertDepth = 16;
};

} // namespace ovl
