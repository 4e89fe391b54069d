// The drawing dialogs played with keys: the open dialog's preview of a
// drawing, the save dialog's file types, and the export dialogs with their
// proposed names, variants, cancel and the folder kept across a restart.

#include "mapview/MapViewUnit.h"
#include "mapview/core/TickClock.h"
#include "mapview/dialogs/PreviewDialogExtension.h"
#include "mapview/drawings/DwgExportDialog.h"
#include "mapview/drawings/ExportSaveDialog.h"
#include "mapview/drawings/OpenDxfDrawingDialog.h"
#include "mapview/drawings/SaveDxfDrawingDialog.h"
#include "mapview/drawings/tests/DrawingFixtures.h"
#include "mapview/view/Container.h"
#include "mapview/view/CustomContainer.h"
#include "mapview/view/Refresher.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Startup.h"
#include "platform/ui/DialogService.h"
#include "testsupport/RegistryDirTest.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <optional>

namespace ovl::test {

namespace drawing_dialogs_test {

/// Moves only when told.
class TStillClock : public TTickClock {
public:
    // Time stands still until a test adds to Now, so the preview delay passes exactly when the
    // test says.
    TTickCount Ticks() override { return Now; }
    TTickCount Now = 1000;
};

/// Plays the user's part on every file dialog through Drive; without one,
/// cancels.
class TDrivingService : public TAnsweringDialogService {
public:
    // Shows a file dialog without calling exec(), hands it to Drive and returns what Drive
    // returned, so a test accepts or rejects just by its return value. Other dialogs, and file
    // dialogs while Drive is unset, go to the base class.
    int ExecDialog(QDialog& dialog) override
    {
        auto* files = dynamic_cast<QFileDialog*>(&dialog);
        if (!files || !Drive)
            return TAnsweringDialogService::ExecDialog(dialog);
        dialog.show();
        Drain();
        Titles.push_back(FromQString(dialog.windowTitle()));
        const int result = Drive(*files);
        dialog.hide();
        return result;
    }
    std::function<int(QFileDialog&)> Drive;
    std::vector<std::string> Titles;
};

/// Chooses the filter entry `index` (from 1) with the keyboard.
void ChooseFilter(QFileDialog& dialog, int index)
{
    auto* combo = dialog.findChild<QComboBox*>("fileTypeCombo");
    Activate(&dialog, combo);
    // Home goes to the first entry, so index - 1 presses of Down follow: entry 5 takes four, entry
    // 1 none.
    Key(combo, Qt::Key_Home);
    for (int i = 1; i < index; ++i)
        Key(combo, Qt::Key_Down);
}

/// Types `name` over the file name.
void TypeName(QFileDialog& dialog, const std::string& name)
{
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    Activate(&dialog, edit);
    Key(edit, Qt::Key_A, Qt::ControlModifier);
    Type(edit, ToQString(name));
}

/// The dialog's list of files once it holds `files` entries.
QAbstractItemView* FileList(QFileDialog& dialog, int files)
{
    // The visible view wins, and the list view is tried last; with neither visible the list view
    // stays the answer.
    QAbstractItemView* list = dialog.findChild<QAbstractItemView*>("listView");
    for (const char* name : {"treeView", "listView"})
        if (auto* view = dialog.findChild<QAbstractItemView*>(name); view && view->isVisible())
            list = view;
    // Qt reads the folder in the background, so the rows may arrive after the dialog is shown. On
    // a timeout the test is marked failed, but the view is still returned.
    EXPECT_TRUE(WaitUntil([&] { return list->model()->rowCount(list->rootIndex()) >= files; }));
    return list;
}

std::string NameShown(QFileDialog& dialog)
{
    return FromQString(dialog.findChild<QLineEdit*>("fileNameEdit")->text());
}

} // namespace drawing_dialogs_test

using namespace drawing_dialogs_test;

// Gives each test its own map view unit, a clock moved by hand, a folder for files and the driving
// service in place of the usual one. A test sets Service->Drive before it opens a dialog.
struct DrawingDialogs : RegistryDirTest {
    void SetUp() override
    {
        RegistryDirTest::SetUp();
        Unit.Initialize(nullptr);
        Unit.SetClock(&Clock);
        auto service = std::make_unique<TDrivingService>();
        // Taken before the move, since Scope owns the service from the next line on. The pointer
        // is valid until TearDown resets Scope.
        Service = service.get();
        Scope = std::make_unique<TScopedDialogService>(std::move(service));
    }
    void TearDown() override
    {
        // Undoes SetUp backwards: the dialog service goes first, then the unit, and the base
        // class, set up first, ends last.
        Scope.reset();
        Unit.Finalize();
        RegistryDirTest::TearDown();
    }
    void RunRefresher()
    {
        // At most 100 ticks, so a refresh that does not finish cannot hang the run.
        for (int i = 0; i < 100 && Unit.Refresher().Refreshing(); ++i)
            Unit.Refresher().Tick();
    }

    TMapViewUnit Unit;
    TStillClock Clock;
    TDrivingService* Service = nullptr;
    std::unique_ptr<TScopedDialogService> Scope;
    TestFolder Folder;
};

// Drive collects the text and the picture, and the checks follow Execute, because a failed ASSERT
// returns without a value and so cannot stand in a lambda that returns int.
TEST_F(DrawingDialogs, TheOpenDialogPreviewsATypedDrawingOnBlackWithItsLayerCount)
{
    OVL_REQUIRE_DXF_FIXTURES();
    DrawViewerScope viewer;
    TOpenDxfDrawingDialog dialog(Unit);
    dialog.SetFileName(DxfFixture("none.dxf"));
    std::string text;
    QImage preview;
    Service->Drive = [&](QFileDialog& d) {
        auto& p = dynamic_cast<TCustomPreviewDialog&>(d);
        p.resize(900, 480);
        // The second of the drawings in the list, chosen with the keys.
        QAbstractItemView* list = FileList(d, 3);
        Activate(&d, list);
        Key(list, Qt::Key_Home);
        Key(list, Qt::Key_Down);
        // The delay is made to pass on the still clock and the tick is given by hand, so the test
        // needs no real waiting.
        Clock.Now += TCustomPreviewDialog::kPreviewDelay;
        p.TimerTick();
        Drain();
        RunRefresher();
        Drain();
        text = FromQString(p.Extension()->TextLabel()->text());
        preview = p.Extension()->Container().grab().toImage();
        d.grab().save(ToQString(DrawingArtifactPath("drawing-open-dialog.png")));
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), DxfFixture("entities_r2018.dxf"));
    EXPECT_EQ(text, "Слоёв в чертеже: 6");
    ASSERT_FALSE(preview.isNull());
    // Black around the drawing; the layer "0" lines drawn white on it, the
    // red line red.
    EXPECT_EQ(preview.pixel(2, 2) & 0xFFFFFF, 0u);
    EXPECT_TRUE(AnyPixel(preview, preview.rect(), qRgb(255, 0, 0)));
    EXPECT_TRUE(AnyPixel(preview, preview.rect(), qRgb(255, 255, 255)));
}

// Two ways to fail: a viewer is loaded but the file is malformed, or the file is a fixture but no
// viewer is loaded. Either way the dialog must hold no drawing.
TEST_F(DrawingDialogs, TheOpenDialogShowsNothingForWhatItCannotOpen)
{
    OVL_REQUIRE_DXF_FIXTURES();
    // In DXF, group code 10 is a coordinate, so the x after it is not the number a reader expects.
    WriteText(Folder / "broken.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nx\n");
    struct {
        const char* File;
        bool Viewer;
    } const cases[] = {{"broken.dxf", true}, {"entities_r2000.dxf", false}};
    std::filesystem::copy_file(DxfFixture("entities_r2000.dxf"), Folder / "entities_r2000.dxf");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        // Lives for one round of the loop, so the viewer of the first case is unloaded before the
        // second case runs without one.
        std::optional<DrawViewerScope> viewer;
        if (c.Viewer)
            viewer.emplace();
        TOpenDxfDrawingDialog dialog(Unit);
        dialog.SetFileName(Folder / "x.dxf");
        Service->Drive = [&](QFileDialog& d) {
            auto& p = dynamic_cast<TCustomPreviewDialog&>(d);
            TypeName(d, c.File);
            Clock.Now += TCustomPreviewDialog::kPreviewDelay;
            p.TimerTick();
            EXPECT_FALSE(p.ValidPicture());
            EXPECT_EQ(dialog.Drawing(), nullptr);
            return int(QDialog::Rejected);
        };
        EXPECT_FALSE(dialog.Execute());
    }
}

// Samples both ends of the filter list and the first entry of each extension: 1 to 7 are dwg, 8 to
// 11 dwt and 12 to 20 dxf.
TEST_F(DrawingDialogs, TheSaveDialogMapsItsTwentyTypesToSaveAsValues)
{
    struct {
        int Index;
        int SaveAs;
        const char* Ext;
    } const cases[] = {{1, 48, ".dwg"}, {8, 50, ".dwt"}, {12, 49, ".dxf"}, {20, -5, ".dxf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Index);
        TSaveDxfDrawingDialog dialog(Unit);
        // Has no extension of its own, so the one checked at the end must come from the chosen
        // type.
        dialog.SetFileName(Folder / "plan");
        Service->Drive = [&](QFileDialog& d) {
            ChooseFilter(d, c.Index);
            return int(QDialog::Accepted);
        };
        ASSERT_TRUE(dialog.Execute());
        EXPECT_EQ(dialog.FilterIndex(), c.Index);
        EXPECT_EQ(dialog.GetAcSaveAsType(), c.SaveAs);
        EXPECT_EQ(dialog.GetAcSaveAsExt(), c.Ext);
        EXPECT_EQ(std::filesystem::path(dialog.FileName()).extension(), c.Ext);
    }
}

// The two files written here take number 1. With plan1.dwf present the document plan.xml gives
// plan2.dwf, and Map1.pdf pushes the template to Map2.pdf; the other two rows expect 1.
TEST_F(DrawingDialogs, ProposedNamesAreTheFirstNumberThatIsFree)
{
    WriteText(Folder / "plan1.dwf", "");
    WriteText(Folder / "Map1.pdf", "");
    struct {
        const char* Name;
        std::string Initial;
        std::string Document;
        std::string Template;
        const char* Ext;
        const char* Expected;
        std::string ExpectedInitial;
    } const cases[] = {
        {"the document's folder", "", Folder / "plan.xml", "Map", ".dwf", "plan2.dwf",
         Folder.Path()},
        {"another folder kept", "/elsewhere", Folder / "plan.xml", "Map", ".svg", "plan1.svg",
         "/elsewhere"},
        {"no document: the template", "", "", "Map", ".dwf", "Map1.dwf", ""},
        {"the template with a folder", "", "", Folder / "Map", ".pdf", "Map2.pdf", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A copy, because SuggestedName takes the folder by reference and may fill it in: the
        // first row turns an empty one into the document's folder, while the second must keep
        // /elsewhere.
        std::string initial = c.Initial;
        EXPECT_EQ(DwgExportDialog::SuggestedName(initial, c.Document, c.Template, c.Ext),
                  c.Expected);
        EXPECT_EQ(initial, c.ExpectedInitial);
    }
}

// One DwgExportDialog serves all the rows, so the export folder carries over from row to row.
// Accepting writes no file, which is why plan2.dwf is proposed three times running.
TEST_F(DrawingDialogs, ExportDialogsAnswerTheVariantsOfTheChosenType)
{
    DwgExportDialog exports(Unit);
    WriteText(Folder / "plan1.dwf", "");
    const std::string document = Folder / "plan.xml";
    struct Answer {
        std::string Name;
        // Rows whose export answers fewer values leave these at 0 and expect 0: SVG and 3D DWF
        // leave both, PDF and DWG the second.
        int A = 0;
        int B = 0;
    };
    struct {
        const char* Name;
        int Index;
        std::function<bool(Answer&)> Run;
        const char* Title;
        const char* Proposed;
        int A, B;
    } const cases[] = {
        {"2D DWF, the fifth", 5,
         [&](Answer& a) { return exports.ToDwf2D(document, "Map", a.Name, a.A, a.B); },
         SToDwf2DTitle, "plan2.dwf", 1, 55},
        {"2D DWF, the ninth", 9,
         [&](Answer& a) { return exports.ToDwf2D(document, "Map", a.Name, a.A, a.B); },
         SToDwf2DTitle, "plan2.dwf", 2, 42},
        {"2D DWF, the first", 1,
         [&](Answer& a) { return exports.ToDwf2D(document, "Map", a.Name, a.A, a.B); },
         SToDwf2DTitle, "plan2.dwf", 0, 600},
        {"PDF, the second", 2, [&](Answer& a) { return exports.ToPdf("", "Map", a.Name, a.A); },
         SToPdfTitle, "Map1.pdf", 14, 0},
        {"PDF, the first", 1, [&](Answer& a) { return exports.ToPdf("", "Map", a.Name, a.A); },
         SToPdfTitle, "Map1.pdf", 15, 0},
        {"3D DWF", 1, [&](Answer& a) { return exports.ToDwf3D("", "Map", a.Name); }, SToDwf3DTitle,
         "Map1.dwf", 0, 0},
        {"SVG", 1, [&](Answer& a) { return exports.ToSvg("", "Map", a.Name); }, SToSvgTitle,
         "Map1.svg", 0, 0},
        {"DWG, R9 DXF", 20, [&](Answer& a) { return exports.ToDwg("", "Map", a.Name, a.A); },
         SToDwgTitle, "Map1", -5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string proposed;
        Service->Drive = [&](QFileDialog& d) {
            // Read before the type changes, so it is the name the dialog opened with.
            proposed = NameShown(d);
            ChooseFilter(d, c.Index);
            return int(QDialog::Accepted);
        };
        Answer a;
        ASSERT_TRUE(c.Run(a));
        EXPECT_EQ(Service->Titles.back(), c.Title);
        EXPECT_EQ(proposed, c.Proposed);
        EXPECT_EQ(a.A, c.A);
        EXPECT_EQ(a.B, c.B);
        EXPECT_FALSE(a.Name.empty());
        // The folder of the answer is the export folder from now on.
        EXPECT_EQ(exports.ExportFolder(), std::filesystem::path(a.Name).parent_path().string());
    }

    Service->Drive = [&](QFileDialog&) { return int(QDialog::Rejected); };
    // Filled in beforehand, so the empty name checked below must come from the cancelled call.
    Answer cancelled{"stale", 3, 4};
    EXPECT_FALSE(exports.ToPdf(document, "Map", cancelled.Name, cancelled.A));
    EXPECT_EQ(cancelled.Name, "");
    // Set again, because the call before has emptied the name and the next check would otherwise
    // pass by itself.
    cancelled.Name = "stale";
    EXPECT_FALSE(exports.ToDwg(document, "Map", cancelled.Name, cancelled.A));
    EXPECT_EQ(cancelled.Name, "");
    cancelled.Name = "stale";
    EXPECT_FALSE(exports.ToDwf2D(document, "Map", cancelled.Name, cancelled.A, cancelled.B));
    EXPECT_EQ(cancelled.Name, "");
}

TEST_F(DrawingDialogs, TheExportFolderSurvivesARestart)
{
    const std::string chosen = Folder / "exports";
    std::filesystem::create_directory(chosen);
    {
        DwgExportDialog exports(Unit);
        // Stands for one run of the program: the list is initialised before the export and
        // finalised after it, while exports, which was handed to it, is still alive.
        TStartupList list;
        AddDwgExportDialogUnit(list, exports);
        list.Initialize();
        Service->Drive = [&](QFileDialog& d) {
            TypeName(d, chosen + "/map.svg");
            return int(QDialog::Accepted);
        };
        std::string name;
        ASSERT_TRUE(exports.ToSvg("", "Map", name));
        EXPECT_EQ(name, chosen + "/map.svg");
        list.Finalize();
    }
    // The first object is gone, so this one can know the folder only through something that
    // outlived it. It gets no startup list; asking for an export is enough.
    DwgExportDialog restarted(Unit);
    std::string shown;
    Service->Drive = [&](QFileDialog& d) {
        shown = FromQString(d.directory().absolutePath());
        return int(QDialog::Rejected);
    };
    std::string name;
    EXPECT_FALSE(restarted.ToSvg("", "Map", name));
    EXPECT_EQ(shown, chosen);
    EXPECT_EQ(restarted.ExportFolder(), chosen);
}

// Entry 5 is the 2D DWF type answered as 1 and 55 in the variants test. The picture is saved for
// viewing, while the check is on the text of the combo box.
TEST_F(DrawingDialogs, PictureOfTheExportDialog)
{
    DwgExportDialog exports(Unit);
    Service->Drive = [&](QFileDialog& d) {
        d.resize(800, 450);
        ChooseFilter(d, 5);
        Drain();
        d.grab().save(ToQString(DrawingArtifactPath("drawing-export-dialog.png")));
        // The long Russian type names are shown whole in the list of types.
        auto* combo = d.findChild<QComboBox*>("fileTypeCombo");
        EXPECT_EQ(FromQString(combo->currentText()),
                  "Чертежи Autodesk 2D Design Web Format 5.5 Binary Uncompressed (*.dwf)");
        return int(QDialog::Rejected);
    };
    std::string name;
    int format = 0;
    int version = 0;
    EXPECT_FALSE(exports.ToDwf2D("", "Map", name, format, version));
}

} // namespace ovl::test
