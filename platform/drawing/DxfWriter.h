#pragma once
// The ASCII DXF form of a drawing database, for the versions from R9 to 2010.
// What a version cannot hold is written as the nearest thing it can: palette
// colours before 2004, POLYLINE chains before R14, filled quadrilaterals for
// hatches and chains for ellipses before R13, and text in the drawing's code
// page with \U+ escapes before 2007.

#include "platform/drawing/DrawingDatabase.h"

#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TStream;

/// The DXF versions, by the number of their $ACADVER ("AC1009" is 1009).
enum class TDxfVersion {
    dxfR9 = 1004,
    dxfR10 = 1006,
    dxfR12 = 1009,
    dxfR13 = 1012,
    dxfR14 = 1014,
    dxf2000 = 1015,
    dxf2004 = 1018,
    dxf2007 = 1021,
    dxf2010 = 1024,
};

/// Writes one drawing as DXF of one version.
class TDxfWriter {
public:
    /// The writer keeps a reference to the database; it must outlive the writer.
    TDxfWriter(const TDrawingDatabase& database, TDxfVersion version);
    ~TDxfWriter();
    TDxfWriter(const TDxfWriter&) = delete;
    TDxfWriter& operator=(const TDxfWriter&) = delete;

    /// Writes the whole file to stream. Raises EDrawingError for a coordinate
    /// that is not a finite number (nothing sensible can stand for it).
    void Write(TStream& stream);
    /// What the last Write left out that the drawing holds: one text for
    /// the user per kind of entity whose kept records the version cannot
    /// take (a drawing read from a file of another family of versions).
    std::vector<std::string> Notes() const;

    /// The version a DXF save-as value stands for (49 2010, 37 2007, 25 2004,
    /// 13 2000, 9 R14, 5 R13, 1 R12, -4 R10, -5 R9); false for any other value.
    static bool VersionOfSaveAsType(int saveAsType, TDxfVersion& version);

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

} // namespace ovl
