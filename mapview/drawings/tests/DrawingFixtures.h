#pragma once
// What the drawing tests share: the DXF files ezdxf writes for the run, the
// drawing viewer in place for a test, and the colours of pixels.

#include "mapview/drawings/DrawViewer.h"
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
