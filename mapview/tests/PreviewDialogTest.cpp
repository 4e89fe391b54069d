// The preview file dialogs played with keys and clicks: the save dialog's
// answer, the default extensions, the delay of the preview, files that
// cannot be shown, "Авто" and "Просмотр", and their pictures.

#include "mapview/dialogs/OpenRasterDialog.h"
#include "mapview/dialogs/PreviewDialogExtension.h"
#include "mapview/dialogs/PreviewDialogFull.h"
#include "mapview/dialogs/SaveRasterDialog.h"
#include "mapview/tests/MapViewFixture.h"
#include "mapview/view/Container.h"
#include "platform/gdi/Bitmap.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/ui/DialogService.h"
#include "raster/Raster.h"
#include "raster/RasterFileFormats.h"
#include "raster/RasterManager.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/TestFolder.h"
#include "testsupport/gui/WidgetDriver.h"
#include "testsupport/units/LinkedUnits.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <filesystem>

namespace ovl::test {
namespace {

/// Answers message boxes and forms from its queue, and plays the user's part
/// on a preview dialog through Drive.
class TDrivingService : public TAnsweringDialogService {
public:
    // Stands in for the modal loop: the dialog is shown, pending events are handled, the test's
    // function acts on it, and it is hidden again. The full window reports its own result(), so a
    // key that closes it decides the answer; a preview dialog reports whatever Drive returns. A
    // dialog without a matching function falls through to the answer queue.
    int ExecDialog(QDialog& dialog) override
    {
        if (auto* full = dynamic_cast<TPreviewDialogFull*>(&dialog); full && DriveFull) {
            dialog.show();
            Drain();
            DriveFull(*full);
            dialog.hide();
            return dialog.result();
        }
        auto* preview = dynamic_cast<TCustomPreviewDialog*>(&dialog);
        if (!preview || !Drive)
            return TAnsweringDialogService::ExecDialog(dialog);
        dialog.show();
        Drain();
        // An exception from Drive is not caught here and travels on to the code that opened the
        // dialog, which the failure test relies on.
        const int result = Drive(*preview);
        dialog.hide();
        return result;
    }
    // The returned value is taken as the dialog's result, so a script can accept or reject without
    // pressing a button. While it is empty, preview dialogs are answered from the queue.
    std::function<int(TCustomPreviewDialog&)> Drive;
    /// Plays the user's part on the full-window preview while it is shown.
    std::function<void(TPreviewDialogFull&)> DriveFull;
};

/// An open dialog that counts the files it loads.
class TCountingDialog : public TOpenRasterDialog {
public:
    using TOpenRasterDialog::TOpenRasterDialog;
    std::vector<std::string> Loaded;

protected:
    void LoadPicture() override
    {
        // The name is noted before the base class loads, so an attempt on an unreadable file
        // counts as well.
        Loaded.push_back(DialogFileName());
        TOpenRasterDialog::LoadPicture();
    }
};

// Finds the box by the object name Qt gives it in its own, non-native file dialog; the result is
// null if there is no such child.
QComboBox* FilterCombo(QWidget& dialog)
{
    return dialog.findChild<QComboBox*>("fileTypeCombo");
}

/// Chooses the filter entry index (from 1) with the keyboard.
void ChooseFilter(QWidget& dialog, int index)
{
    QComboBox* combo = FilterCombo(dialog);
    Activate(&dialog, combo);
    // Home goes to entry 1, so index - 1 presses of Down follow: entry 5 takes four.
    Key(combo, Qt::Key_Home);
    for (int i = 1; i < index; ++i)
        Key(combo, Qt::Key_Down);
}

} // namespace

// Fills a folder with p0.png to p9.png, where picture i is 20 + i wide and 10 high, so a width
// seen in the preview tells which file was loaded. The driving service is installed for the length
// of a test, and the tests set its Drive and DriveFull before they call Execute.
struct PreviewDialog : MapViewFixture {
    void SetUp() override
    {
        MapViewFixture::SetUp();
        auto service = std::make_unique<TDrivingService>();
        // The plain pointer is taken before ownership moves to the scope, and may be used only
        // until Scope is reset.
        Service = service.get();
        Scope = std::make_unique<TScopedDialogService>(std::move(service));
        for (int i = 0; i < 10; ++i)
            WritePicture(Format("p%d.png", i), 20 + i, 10);
    }
    // The dialog service goes first, while the rest of the fixture still stands.
    void TearDown() override
    {
        Scope.reset();
        MapViewFixture::TearDown();
    }
    void WritePicture(const std::string& name, int w, int h)
    {
        TRaster raster(&Manager);
        raster.AssignBitmap(TBitmap(w, h, pf24bit));
        raster.SaveCopyToFile(Folder / name);
    }
    /// Shows dialog's folder and waits for its list.
    static QAbstractItemView* FileList(TCustomPreviewDialog& dialog, int files)
    {
        // The file dialog has a list and a detailed tree, and the visible one is the one that
        // takes the keys. The list view is the fallback when neither is visible.
        QAbstractItemView* list = dialog.findChild<QAbstractItemView*>("listView");
        for (const char* name : {"treeView", "listView"})
            if (auto* view = dialog.findChild<QAbstractItemView*>(name); view && view->isVisible())
                list = view;
        // Qt's file model reads a folder in the background, so keys sent too early would move
        // through a list that is still incomplete. The wait ends once at least the given number of
        // rows is there; running out of time is reported as a failure, but the list is still
        // returned.
        EXPECT_TRUE(WaitUntil([&] { return list->model()->rowCount(list->rootIndex()) >= files; }));
        return list;
    }

    TRasterManager Manager;
    TestFolder Folder;
    TDrivingService* Service = nullptr;
    std::unique_ptr<TScopedDialogService> Scope;
};

TEST_F(PreviewDialog, ASaveAnsweredPicWithTheTiffFilterSavesPicTif)
{
    // The raster's save dialog is asked for through the manager, so this runner is what brings the
    // preview dialog, and with it Drive, into SaveAsDialog.
    Manager.SetFileDialogRunner(
        [this](TRasterFileDialogRequest& r) { return RunRasterPreviewDialog(Unit, r); });
    std::string defaultExt;
    Service->Drive = [&](TCustomPreviewDialog& dialog) {
        ChooseFilter(dialog, 5);
        // Read while the dialog is open, right after the filter changed, and checked once the save
        // is over.
        defaultExt = dialog.DefaultExt();
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        Activate(&dialog, name);
        // Selects the whole proposed name, so that typing replaces it instead of adding to it.
        Key(name, Qt::Key_A, Qt::ControlModifier);
        Type(name, "pic");
        return int(QDialog::Accepted);
    };
    // The answer has to be queued beforehand, because this second dialog opens inside
    // SaveAsDialog. It is not a preview dialog, so ExecDialog takes its answer from the queue and
    // not from Drive.
    Service->QueueAnswer(mrOk); // the TIFF parameters
    TRaster raster(&Manager);
    raster.AssignBitmap(TBitmap(20, 10, pf24bit));
    // The raster starts out with a .png name, so ending up as pic.tif shows that the chosen filter
    // supplies the extension, not the old name.
    raster.RestoreFileName(Folder / "start.png");
    ASSERT_TRUE(raster.SaveAsDialog(false, false, ffDefault));
    EXPECT_EQ(defaultExt, "tif");
    EXPECT_TRUE(std::filesystem::exists(Folder / "pic.tif"));
    EXPECT_EQ(raster.FileName(), Folder / "pic.tif");
}

TEST_F(PreviewDialog, TheDefaultExtensionFollowsTheFilterAndACancelKeepsTheName)
{
    // The last case chooses a mask that accepts every file, which gives no extension to add.
    struct {
        const char* Filter; ///< "" for the open dialog's own
        int Index;
        const char* Extension;
    } const cases[] = {
        {"", 1, "rst"},
        {"", 3, "bmp"},
        {"All files (*.*)|*.*|Windows Bitmap (*.bmp)|*.bmp", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Index);
        TOpenRasterDialog dialog(Unit);
        if (*c.Filter)
            dialog.SetFilter(c.Filter);
        // The .png name matches none of the extensions expected above, so a name altered by the
        // filter would show after the cancel.
        dialog.SetFileName(Folder / "map.png");
        std::string seen;
        Service->Drive = [&](TCustomPreviewDialog& d) {
            ChooseFilter(d, c.Index);
            seen = d.DefaultExt();
            return int(QDialog::Rejected);
        };
        EXPECT_FALSE(dialog.Execute());
        EXPECT_EQ(seen, c.Extension);
        EXPECT_EQ(dialog.FileName(), Folder / "map.png");
    }
}

TEST_F(PreviewDialog, AFailureWhileShownKeepsTheNameAndFreesThePreview)
{
    TOpenRasterDialog dialog(Unit);
    dialog.SetFileName(Folder / "map.png");
    // The return type is written out because the body only throws: it would otherwise be deduced
    // as void, which does not convert to a function returning int.
    Service->Drive = [&](TCustomPreviewDialog& d) -> int {
        // Shown, the name has lost its extension and the preview is built.
        EXPECT_NE(d.Timer(), nullptr);
        throw Exception("сбой");
    };
    EXPECT_EQ(test::ErrorOf([&] { dialog.Execute(); }), "сбой");
    EXPECT_EQ(dialog.FileName(), Folder / "map.png");
    // The timer, the extension and its panel live only while the dialog is shown, and a failure
    // must take them down just as a normal close does.
    EXPECT_EQ(dialog.Timer(), nullptr);
    EXPECT_EQ(dialog.Extension(), nullptr);
    EXPECT_EQ(dialog.findChild<QWidget*>("PreviewPanel"), nullptr);
}

// Quick moves through the list must not load the files passed on the way. The test drives
// TimerTick and the fixture's clock by hand, so the delay passes without real waiting.
TEST_F(PreviewDialog, TenQuickSelectionsLoadTheLastOnce)
{
    TCountingDialog dialog(Unit);
    dialog.SetFileName(Folder / "p0.png");
    Service->Drive = [&](TCustomPreviewDialog& d) {
        QAbstractItemView* list = FileList(d, 10);
        Activate(&d, list);
        Key(list, Qt::Key_Home);
        for (int i = 0; i < 9; ++i) {
            // Nine presses, 20 apart, take the clock 180 further and the selection from p0 to p9.
            Clock.Now += 20;
            Key(list, Qt::Key_Down);
        }
        EXPECT_TRUE(d.Timer()->isActive());
        // The clock has not moved since the last press, so this tick comes too early and must load
        // nothing.
        d.TimerTick();
        EXPECT_TRUE(dialog.Loaded.empty());
        Clock.Now += TCustomPreviewDialog::kPreviewDelay;
        d.TimerTick();
        // A further tick for the same selection must not load it again: the list below holds
        // exactly one name.
        d.TimerTick();
        EXPECT_EQ(dialog.Loaded, std::vector<std::string>{Folder / "p9.png"});
        // p9 is 20 + 9 = 29 wide, so the label belongs to the last file and not to one passed on
        // the way.
        EXPECT_EQ(d.Extension()->TextLabel()->text().toStdString(), "Изображение 29 x 10");
        EXPECT_TRUE(d.Extension()->ToolButtonInfo()->isEnabled());
        EXPECT_TRUE(d.Extension()->ToolButtonZoomIn()->isEnabled());
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(dialog.Execute());
}

TEST_F(PreviewDialog, AFileThatCannotBeShownSaysSo)
{
    WriteText(Folder / "bad.png", "not a picture");
    TCountingDialog dialog(Unit);
    dialog.SetFileName(Folder / "bad.png");
    Service->Drive = [&](TCustomPreviewDialog& d) {
        // Eleven files: the ten pictures of the fixture and bad.png.
        QAbstractItemView* list = FileList(d, 11);
        Activate(&d, list);
        Key(list, Qt::Key_Home); // bad.png sorts first
        Clock.Now += TCustomPreviewDialog::kPreviewDelay;
        d.TimerTick();
        // The file counts as the one previewed although it gave no picture, so the name and
        // ValidPicture have to be looked at together.
        EXPECT_EQ(d.SavedFilename(), Folder / "bad.png");
        EXPECT_FALSE(d.ValidPicture());
        TPreviewDialogExtension& panel = *d.Extension();
        EXPECT_EQ(panel.TextLabel()->text().toStdString(), SPreviewUnavailable);
        EXPECT_FALSE(panel.ToolButtonInfo()->isEnabled());
        EXPECT_FALSE(panel.ToolButtonZoomIn()->isEnabled());
        EXPECT_FALSE(panel.ToolButtonFullWindow()->isEnabled());
        EXPECT_FALSE(panel.Container().isEnabled());
        return int(QDialog::Rejected);
    };
    dialog.Execute();
    // One attempt is recorded, since TCountingDialog notes the name before the load fails.
    EXPECT_EQ(dialog.Loaded.size(), 1u);
}

TEST_F(PreviewDialog, WithoutAutoOnlyTheViewButtonLoads)
{
    TCountingDialog dialog(Unit);
    dialog.SetFileName(Folder / "p0.png");
    Service->Drive = [&](TCustomPreviewDialog& d) {
        TPreviewDialogExtension& panel = *d.Extension();
        // The box starts ticked, so this click turns the automatic preview off and makes the view
        // button available.
        Click(panel.CheckBoxPreview(), QPoint(5, 5));
        EXPECT_FALSE(panel.CheckBoxPreview()->isChecked());
        EXPECT_TRUE(panel.ButtonView()->isEnabled());
        QAbstractItemView* list = FileList(d, 10);
        Activate(&d, list);
        Key(list, Qt::Key_Home);
        Key(list, Qt::Key_Down);
        // Time passes and a tick comes, as in the automatic case, but now the selection stays
        // unloaded and the timer is found stopped.
        Clock.Now += 1000;
        d.TimerTick();
        EXPECT_FALSE(d.Timer()->isActive());
        EXPECT_TRUE(dialog.Loaded.empty());
        Click(panel.ButtonView(), QPoint(5, 5));
        // Home and one Down lead to p1, the file selected at the moment of the click.
        EXPECT_EQ(dialog.Loaded, std::vector<std::string>{Folder / "p1.png"});

        Key(list, Qt::Key_Down);
        // The selection is now p2, yet the count stays at one: pressing the view button loads a
        // single file and does not turn the automatic preview back on.
        EXPECT_EQ(dialog.Loaded.size(), 1u);
        Click(panel.CheckBoxPreview(), QPoint(5, 5)); // ticking loads at once
        EXPECT_EQ(dialog.Loaded.back(), Folder / "p2.png");
        return int(QDialog::Rejected);
    };
    dialog.Execute();
    // The box was ticked again before the dialog closed, and that state can still be read from the
    // dialog afterwards.
    EXPECT_TRUE(dialog.AutoPreview());
}

TEST_F(PreviewDialog, PicturesOfBothDialogs)
{
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save);
        // The save dialog is held through the open dialog's type, so one script serves both.
        std::unique_ptr<TOpenRasterDialog> dialog = save
                                                        ? std::make_unique<TSaveRasterDialog>(Unit)
                                                        : std::make_unique<TOpenRasterDialog>(Unit);
        dialog->SetFileName(Folder / "p5.png");
        dialog->SetFilterIndex(save ? 6 : 1); // the PNG files
        Service->Drive = [&](TCustomPreviewDialog& d) {
            d.resize(900, 480);
            QAbstractItemView* list = FileList(d, 10);
            Activate(&d, list);
            Key(list, Qt::Key_Home);
            // Five steps down from p0 select p5.
            for (int i = 0; i < 5; ++i)
                Key(list, Qt::Key_Down);
            Clock.Now += TCustomPreviewDialog::kPreviewDelay;
            // The order matters for the picture taken below: the tick loads the file, the
            // refresher draws the view's content, and the events handled after that bring it to
            // the window.
            d.TimerTick();
            Drain();
            RunRefresher();
            Drain();
            // The panel stands at the right of the file list and the buttons.
            for (int caseIndex = 0;
                 QWidget * w : {static_cast<QWidget*>(list), d.findChild<QWidget*>("buttonBox")}) {
                SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
                // Both positions are turned into the dialog's coordinates first, as the widgets
                // may have different parents and their own x values could not be compared.
                EXPECT_GT(d.Extension()->mapTo(&d, QPoint(0, 0)).x(),
                          w->mapTo(&d, QPoint(w->width(), 0)).x());
            }
            d.grab().save(ToQString(
                ArtifactPath(save ? "preview-save-dialog.png" : "preview-open-dialog.png")));
            return int(QDialog::Rejected);
        };
        dialog->Execute();
    }
}

// Captions, buttons and hints a user reads in the dialog, with what shows them.
std::vector<std::pair<std::string, QString>> ShownTexts(QWidget& dialog)
{
    std::vector<std::pair<std::string, QString>> texts{{"caption", dialog.windowTitle()}};
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        // Asks whether the widget would show together with the dialog, so hidden parts of Qt's
        // dialog are left out.
        if (!w->isVisibleTo(&dialog))
            continue;
        // Class and object name together, such as "QLabel fileNameLabel", tell in a failure
        // message which widget holds the text.
        const std::string what =
            w->metaObject()->className() + std::string(" ") + w->objectName().toStdString();
        if (auto* label = qobject_cast<QLabel*>(w))
            texts.emplace_back(what, label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts.emplace_back(what, button->text());
        // Added for every visible widget, not just labels and buttons; an empty hint passes the
        // check on letters.
        texts.emplace_back(what + " hint", w->toolTip());
    }
    return texts;
}

TEST_F(PreviewDialog, QtsOwnTextsSpeakRussianAndTheFileTypeShowsWhole)
{
    StartLinkedUnits(); // as a program built on the framework starts
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        std::unique_ptr<TOpenRasterDialog> dialog = save
                                                        ? std::make_unique<TSaveRasterDialog>(Unit)
                                                        : std::make_unique<TOpenRasterDialog>(Unit);
        dialog->SetFileName(Folder / "p5.png");
        Service->Drive = [&](TCustomPreviewDialog& d) {
            Drain();
            // Two Latin letters in a row count as an untranslated word: "Open" fails, while the
            // single x in "29 x 10" passes. File names in the list or the name box are not among
            // these texts.
            for (const auto& [what, text] : ShownTexts(d))
                EXPECT_FALSE(text.contains(QRegularExpression("[A-Za-z]{2}")))
                    << what << ": " << text.toStdString();
            // At the dialog's first size the box shows the name of every
            // file type whole, and its list every type with its masks.
            QComboBox* types = FilterCombo(d);
            const QFontMetrics metrics(types->font());
            QStyleOptionComboBox option;
            option.initFrom(types);
            // The part of the box left for text, without the arrow and the frame; the full width
            // of the widget would let a clipped name pass.
            const int field = types->style()
                                  ->subControlRect(QStyle::CC_ComboBox, &option,
                                                   QStyle::SC_ComboBoxEditField, types)
                                  .width();
            // The list has to be open and laid out before its width means anything.
            types->showPopup();
            Drain();
            const int list = types->view()->viewport()->width();
            for (int i = 0; i < types->count(); ++i) {
                const QString text = types->itemText(i);
                // Cuts the masks off: "Windows Bitmap (*.bmp)" is measured as "Windows Bitmap".
                // For an entry without " (" indexOf gives -1, and left(-1) returns the whole text.
                EXPECT_GE(field, metrics.horizontalAdvance(text.left(text.indexOf(" ("))))
                    << text.toStdString();
                EXPECT_GE(list, metrics.horizontalAdvance(text)) << text.toStdString();
            }
            types->hidePopup();
            d.grab().save(ToQString(ArtifactPath(save ? "preview-save-dialog-first.png"
                                                      : "preview-open-dialog-first.png")));
            return int(QDialog::Rejected);
        };
        dialog->Execute();
    }
}

TEST_F(PreviewDialog, TheFullWindowShowsTheFileWithItsOwnModes)
{
    TOpenRasterDialog dialog(Unit);
    dialog.SetFileName(Folder / "p5.png");
    // The checks on the full window run only if it opens, so this flag keeps the test from passing
    // when it does not.
    bool shown = false;
    Service->DriveFull = [&](TPreviewDialogFull& full) {
        shown = true;
        EXPECT_EQ(full.windowTitle().toStdString(), "Окно просмотра \"p5.png\"");
        EXPECT_TRUE(full.isVisible());
        TContainer& view = full.Container();
        const TFlatRect extent = view.FullExtent();
        // p5 is 20 + 5 = 25 wide and 10 high, and the view's extent has the same size, one unit to
        // a pixel.
        EXPECT_DOUBLE_EQ(extent.Xmax - extent.Xmin, 25);
        EXPECT_DOUBLE_EQ(extent.Ymax - extent.Ymin, 10);
        EXPECT_EQ(view.Color(), clWhite);
        EXPECT_EQ(view.Mode(), cmNone);
        // The mode buttons exclude each other; a second click leaves none.
        Click(full.ToolButtonZoomIn(), QPoint(5, 5));
        EXPECT_EQ(view.Mode(), cmZoomIn);
        Click(full.ToolButtonPan(), QPoint(5, 5));
        EXPECT_EQ(view.Mode(), cmPan);
        EXPECT_FALSE(full.ToolButtonZoomIn()->isChecked());
        Click(full.ToolButtonPan(), QPoint(5, 5));
        EXPECT_EQ(view.Mode(), cmNone);
        full.resize(568, 350);
        Drain();
        RunRefresher();
        Drain();
        full.grab().save(ToQString(ArtifactPath("preview-full-window.png")));
        // Escape goes to the map view, not to the window itself, and must still close the window
        // as rejected.
        Activate(&full, &view);
        Key(&view, Qt::Key_Escape);
        EXPECT_FALSE(full.isVisible());
        EXPECT_EQ(full.result(), int(QDialog::Rejected));
    };
    Service->Drive = [&](TCustomPreviewDialog& d) {
        QAbstractItemView* list = FileList(d, 10);
        Activate(&d, list);
        Key(list, Qt::Key_Home);
        // p0 has just been selected and the delay has not passed, so there is no picture yet for
        // the full window to show.
        EXPECT_FALSE(d.Extension()->ToolButtonFullWindow()->isEnabled());
        for (int i = 0; i < 5; ++i)
            Key(list, Qt::Key_Down);
        Clock.Now += TCustomPreviewDialog::kPreviewDelay;
        d.TimerTick();
        QToolButton* button = d.Extension()->ToolButtonFullWindow();
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(button->isEnabled());
        // The click brings in ExecDialog a second time, now with the full window, which is handed
        // to DriveFull above.
        Click(button, QPoint(5, 5));
        return int(QDialog::Rejected);
    };
    dialog.Execute();
    EXPECT_TRUE(shown);
}

} // namespace ovl::test
