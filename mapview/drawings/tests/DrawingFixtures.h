#pragma once
// What the drawing tests share: the DXF files ezdxf writes for the run, the
// drawing viewer in place for a test, and the colours of pixels.

#include "mapview/drawings/DrawViewer.h"
#include "platform/drawing/DrawingDatabase.h"
#include "testsupport/ExternalTool.h"
#include "testsupport/TestFolder.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ovl::test {

/// The folder of the files make_dxf_fixtures.py wrote for this run; "" when
/// ezdxf could not write them.
inline const std::string& DxfFixtureFolder()
{
    static TestFolder folder;
    static const bool made = RunTool("/usr/bin/python3 " + ShellQuoted(OVL_DXF_FIXTURES_SCRIPT) +
                                     " " + ShellQuoted(folder.Path()))
                                 .has_value();
    static const std::string none;
    return made ? folder.Path() : none;
}

/// A fixture file by name.
inline std::string DxfFixture(const std::string& name)
{
    return DxfFixtureFolder() + "/" + name;
}

#define OVL_REQUIRE_DXF_FIXTURES()                                                                 \
    OVL_REQUIRE_TOOL("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf");                       \
    ASSERT_FALSE(::ovl::test::DxfFixtureFolder().empty()) << "ezdxf could not write the fixtures"

/// The program's viewer for the test's life: the DXF one.
struct DrawViewerScope {
    DrawViewerScope() { LoadDrawViewer(); }
    ~DrawViewerScope() { UnloadDrawViewer(); }
};

/// A drawing whose model space inserts block "B<levels>", each block "B<i>"
/// inserting "B<i-1>" `perLevel` times and "B0" holding one line: a few dozen
/// entities that unfold into perLevel^levels lines.
inline void BuildNestedInserts(TDrawingDatabase& db, int perLevel, int levels)
{
    TDrawingLineData line;
    line.Start = {0, 0, 0};
    line.End = {1, 1, 0};
    db.AddBlock("B0").Add(line);
    for (int level = 1; level <= levels; ++level) {
        TDrawingBlock& block = db.AddBlock("B" + std::to_string(level));
        for (int i = 0; i < perLevel; ++i) {
            TDrawingInsertData insert;
            insert.BlockName = "B" + std::to_string(level - 1);
            insert.Position = {double(i), 0, 0};
            block.Add(insert);
        }
    }
    TDrawingInsertData top;
    top.BlockName = "B" + std::to_string(levels);
    db.ModelSpace().Add(top);
}

/// Where a kept picture goes: OVL_TEST_ARTIFACTS, else the working folder.
inline std::string DrawingArtifactPath(const std::string& name)
{
    const char* dir = std::getenv("OVL_TEST_ARTIFACTS");
    return (dir && *dir ? std::string(dir) + "/" : std::string()) + name;
}

/// Whether some pixel of the rectangle (inclusive) has the colour.
inline bool AnyPixel(const QImage& image, QRect area, QRgb color)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.valid(x, y) && (image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF))
                return true;
    return false;
}

} // namespace ovl::test
