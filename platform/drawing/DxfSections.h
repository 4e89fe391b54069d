#pragma once
// The records of the DXF sections that describe the drawing rather than
// draw it: the header, the layer and text style tables, and the objects.

#include "platform/drawing/DrawingDatabase.h"
#include "platform/drawing/DxfGroups.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfTextCleanup.h"

#include <string>
#include <unordered_map>

namespace ovl::dxf {

/// The files of the picture definitions, by their handles (HandleKey).
using TDxfImageFiles = std::unordered_map<std::string, std::string>;

/// Takes the version, code page and extents of the header section's
/// record `head` into `info`, the code page into `database` too; returns
/// the encoding of the file's texts, which refers to the database's code page.
TDxfEncoding ReadHeader(const TDxfRecord& head, TDxfFileInfo& info, TDrawingDatabase& database);

/// Adds a LAYER, LTYPE or STYLE record of the tables section, spelled
/// `groups` (kept with it for a save), to `database`; false for a record the
/// database does not hold (other tables, the drawing's own line types).
bool ReadTableRecord(const TDxfRecord& r, std::string groups, const TDxfEncoding& encoding,
                     TDrawingDatabase& database);

/// Takes the title and comments of the drawing's properties record (an
/// XRECORD) into `info`, the file of a picture definition (IMAGEDEF) into
/// `images`; other records are skipped.
void ReadObjectRecord(const TDxfRecord& r, const TDxfEncoding& encoding, TDxfFileInfo& info,
                      TDxfImageFiles& images);

} // namespace ovl::dxf
