// A drawing opened and saved again keeps what it does not draw: drawings
// ezdxf writes (tests/dxf_round_trip.py) in every version from R12 to 2018,
// read by ours and saved in their own version and in 2000 and 2010, must
// read in ezdxf as the originals do (entities, attributes, layouts,
// extended data, header variables, layer flags, text styles), audit clean;
// the kinds not drawn are named in the load's notes.

#include "platform/drawing/DxfReader.h"
#include "testsupport/ExternalTool.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

// A namespace of its own: the unity build joins this file with the others.
namespace ovl::dxf_round_trip {
namespace {

using namespace ovl::test;
using TLines = std::vector<std::string>;

std::string Script()
{
    return "/usr/bin/python3 " + ShellQuoted(OVL_DXF_ROUND_TRIP_SCRIPT);
}

/// ezdxf's view of `files`, by file name.
std::map<std::string, TLines> PeerLines(const std::vector<std::string>& files)
{
    std::string command = Script() + " show";
    for (const std::string& file : files)
        command += " " + ShellQuoted(file);
    std::map<std::string, TLines> lines;
    const auto out = RunTool(command);
    EXPECT_TRUE(out) << "ezdxf could not read the files";
    std::istringstream in(out.value_or(""));
    TLines* current = nullptr;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("FILE ", 0) == 0)
            current = &lines[line.substr(5)];
        else if (current)
            current->push_back(line);
    return lines;
}

/// The save-as values a drawing of `version` is saved with: its own where
/// the writer has it, 2000 and 2010.
std::vector<std::pair<std::string, int>> SavesOf(const std::string& version)
{
    static const std::map<std::string, int> own = {
        {"R12", 1}, {"R2000", 13}, {"R2004", 25}, {"R2007", 37}, {"R2010", 49}};
    std::vector<std::pair<std::string, int>> saves;
    if (const auto found = own.find(version); found != own.end())
        saves.emplace_back(version, found->second);
    for (const auto& [name, value] : {std::pair<std::string, int>{"R2000", 13}, {"R2010", 49}})
        if (name != version)
            saves.emplace_back(name, value);
    return saves;
}

void ExpectSameLines(const TLines& got, const TLines& want, const std::string& what)
{
    EXPECT_EQ(got.size(), want.size()) << what;
    size_t shown = 0;
    for (size_t i = 0, j = 0; i < got.size() || j < want.size(); ++i, ++j) {
        const std::string a = i < got.size() ? got[i] : "(none)";
        const std::string b = j < want.size() ? want[j] : "(none)";
        if (a != b && shown++ < 5)
            ADD_FAILURE() << what << ", line " << i << ":\n  saved:    " << a
                          << "\n  original: " << b;
    }
}

} // namespace

TEST(DxfRoundTrip, SavedAgainReadsInEzdxfAsTheOriginal)
{
    OVL_REQUIRE_TOOL("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf");
    TestFolder folder;
    const auto written = RunTool(Script() + " write " + ShellQuoted(folder.Path()));
    ASSERT_TRUE(written) << "ezdxf could not write the drawings";
    TLines cases;
    std::istringstream in(*written);
    for (std::string line; std::getline(in, line);)
        cases.push_back(line);
    ASSERT_EQ(cases.size(), 61u);

    std::vector<std::string> files;
    std::vector<std::pair<std::string, std::string>> saved; // save, its original
    for (const std::string& name : cases) {
        SCOPED_TRACE(name);
        const std::string original = folder / (name + ".dxf");
        files.push_back(original);
        TDrawingDatabase db;
        TDxfReader::ReadFile(original, db);
        const std::string version = name.substr(name.rfind('-') + 1);
        for (const auto& [target, saveAs] : SavesOf(version)) {
            const std::string file = folder / (name + ".as-" + target + ".dxf");
            db.SaveAs(file, saveAs);
            files.push_back(file);
            saved.emplace_back(name + ".as-" + target + ".dxf", name + ".dxf");
        }
    }
    const std::map<std::string, TLines> peer = PeerLines(files);
    for (const auto& [save, original] : saved) {
        SCOPED_TRACE(save);
        ASSERT_TRUE(peer.count(save) && peer.count(original));
        EXPECT_EQ(peer.at(save).front(), "ERRORS 0");
        ExpectSameLines(peer.at(save), peer.at(original), save);
    }
}

// The kinds the drawing does not draw are named, with their counts, in the
// load's notes; the drawing keeps them as foreign entities.
TEST(DxfRoundTrip, KindsNotDrawnAreNamedInTheLoadNotes)
{
    OVL_REQUIRE_TOOL("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf");
    TestFolder folder;
    ASSERT_TRUE(RunTool(Script() + " write " + ShellQuoted(folder.Path())));
    TDrawingDatabase db;
    const TDxfFileInfo info = TDxfReader::ReadFile(folder / "left-out-R2018.dxf", db);
    const std::vector<std::string> notes = TDxfReader::LoadNotes(info);
    ASSERT_EQ(notes.size(), 1u);
    for (const char* kind :
         {"MLINE (1)", "MULTILEADER (1)", "WIPEOUT (1)", "REGION (1)", "3DSOLID (1)"})
        EXPECT_NE(notes[0].find(kind), std::string::npos) << kind << " in " << notes[0];
    EXPECT_EQ(info.SkippedEntities, 5);

    TDrawingDatabase plain;
    EXPECT_TRUE(TDxfReader::LoadNotes(TDxfReader::ReadFile(folder / "attributes-R2018.dxf", plain))
                    .empty());
}

// A drawing changed after it was read writes the changes and keeps the rest:
// a layer switched off and an entity moved; paper space saved as R12 stays
// paper space.
TEST(DxfRoundTrip, ChangesAreWrittenAndTheRestKept)
{
    OVL_REQUIRE_TOOL("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf");
    TestFolder folder;
    ASSERT_TRUE(RunTool(Script() + " write " + ShellQuoted(folder.Path())));
    TDrawingDatabase db;
    TDxfReader::ReadFile(folder / "xdata-R2018.dxf", db);
    db.AddLayer("0").Off = true;
    TDrawingLineData* moved = nullptr;
    for (size_t i = 0; i < db.ModelSpace().Count() && !moved; ++i)
        moved = db.ModelSpace().Item(i).As<TDrawingLineData>();
    ASSERT_TRUE(moved);
    moved->End = {7, 8, 0};
    db.SaveAs(folder / "changed.dxf", 49);
    const auto peer = PeerLines({folder / "xdata-R2018.dxf", folder / "changed.dxf"});
    const TLines& before = peer.at("xdata-R2018.dxf");
    const TLines& after = peer.at("changed.dxf");
    EXPECT_EQ(after.front(), "ERRORS 0");
    ASSERT_EQ(after.size(), before.size());
    size_t changed = 0;
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i]) {
            ++changed;
            EXPECT_TRUE(after[i].starts_with("LAYER 0 ") || after[i].starts_with("  LINE"))
                << after[i];
        }
    // The layer, and the line moved (written from the drawing, without the
    // extended data the drawing does not hold).
    EXPECT_EQ(changed, 2u);

    TDrawingDatabase layouts;
    TDxfReader::ReadFile(folder / "layouts-R2018.dxf", layouts);
    ASSERT_EQ(layouts.PaperSpace().Count(), 1u);
    layouts.SaveAs(folder / "layouts.dxf", 1);
    TDrawingDatabase r12;
    TDxfReader::ReadFile(folder / "layouts.dxf", r12);
    EXPECT_EQ(r12.PaperSpace().Count(), 1u);
}

// A file of the entities section alone, saved again in its family, keeps its
// layers and its entity of a kind not drawn; saved in another family, the
// save leaves that entity out and says so.
TEST(DxfRoundTrip, ASaveNamesTheKindsItLeavesOut)
{
    TestFolder folder;
    WriteText(folder / "bare.dxf", "0\nSECTION\n2\nENTITIES\n"
                                   "0\nLINE\n8\nROADS\n10\n0\n20\n0\n11\n5\n21\n5\n"
                                   "0\nWIDGET\n8\nPARTS\n10\n1\n"
                                   "0\nENDSEC\n0\nEOF\n");
    TDrawingDatabase db;
    TDxfReader::ReadFile(folder / "bare.dxf", db);
    EXPECT_TRUE(db.SaveAs(folder / "r12.dxf", 1).empty());
    const std::vector<std::string> notes = db.SaveAs(folder / "r2000.dxf", 13);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("WIDGET (1)"), std::string::npos) << notes[0];

    TDrawingDatabase r12;
    const TDxfFileInfo info = TDxfReader::ReadFile(folder / "r12.dxf", r12);
    EXPECT_EQ(info.SkippedKinds, (std::vector<std::pair<std::string, int>>{{"WIDGET", 1}}));
    EXPECT_TRUE(r12.FindLayer("ROADS"));
    EXPECT_TRUE(r12.FindLayer("PARTS"));
    ASSERT_EQ(r12.ModelSpace().Count(), 2u);
    EXPECT_TRUE(r12.ModelSpace().Item(0).As<TDrawingLineData>());
    TDrawingDatabase r2000;
    EXPECT_EQ(TDxfReader::ReadFile(folder / "r2000.dxf", r2000).SkippedEntities, 0);
    EXPECT_TRUE(r2000.FindLayer("ROADS"));
}

} // namespace ovl::dxf_round_trip
