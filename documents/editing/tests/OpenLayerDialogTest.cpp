/*
 * Drives the layer opening dialog, and the dialogs a file manager opens through its runners, the
 * way a user would but without a modal loop. A small layer class registered for *.shp draws the
 * bounding box found in a file's header. The dialog service shows each preview dialog and hands it
 * to the test's Drive callback, whose return value becomes the modal result. Tests then look at
 * the dialog's own composition, its picture, or the file name that the manager returns. Drive must
 * be set before the dialog is executed.
 */
#include "documents/editing/OpenLayerDialog.h"

#include "datafiles/FileManager.h"
#include "documents/tests/LayerFixture.h"
#include "documents/tests/SwatchLayer.h"
#include "mapview/MapViewUnit.h"
#include "mapview/dialogs/PreviewDialogExtension.h"
#include "mapview/dialogs/SaveRasterDialog.h"
#include "mapview/view/Container.h"
#include "mapview/view/Refresher.h"
#include "platform/qt/QtString.h"
#include "platform/ui/DialogService.h"
#include "testsupport/ExternalTool.h"
#include "testsupport/TestFolder.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QAbstractItemView>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

#include <cstring>

namespace ovl::test::open_layer_dialog_test {

// A layer of a shape file that shows the file's bounding box: it reads the
// header only, and refuses a file without the shape file code.
class TShapeBoxLayer : public TSwatchLayer {
public:
    using TSwatchLayer::TSwatchLayer;
    // The info is built on the first call and lives on, so its address can identify the class.
    static TCompositionLayerClass StaticClass()
    {
        // The last argument hooks FromFile in as the way to make this layer from a file name; the
        // swatch class is given as the parent.
        static const TCompositionLayerClassInfo info(
            "TShapeBoxLayer",
            TGUID{0x5E7A1C01, 0x8600, 0x4A11, {0x90, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x08}},
            TSwatchLayer::StaticClass(), LayerCreatorOf<TShapeBoxLayer>(), &FromFile);
        return &info;
    }
    // The inherited answer could not name this class.
    TCompositionLayerClass ClassType() const override { return StaticClass(); }

private:
    static TCompositionLayer* FromFile(TCompositionPage* Page, TFolderLayer* Parent,
                                       const std::string& FileName)
    {
        const std::string Bytes = ReadText(FileName);
        // The length is checked first, so the read of bytes 36 to 67 below stays inside the
        // buffer. The explicit 4 matters as well: the code starts with zero bytes, at which a
        // plain C string would end.
        if (Bytes.size() < 100 || Bytes.compare(0, 4, std::string("\0\0\x27\x0a", 4)) != 0)
            return nullptr;
        double Box[4];
        // The box is four doubles from byte 36 on, in the order Xmin, Ymin, Xmax, Ymax. Copying
        // the bytes avoids reading doubles from an address that may not be aligned for them.
        std::memcpy(Box, Bytes.data() + 36, sizeof Box);
        // The layer is created only after the checks, so a refused file leaves nothing behind on
        // the page.
        auto* Layer = static_cast<TShapeBoxLayer*>(LayerCreatorOf<TShapeBoxLayer>()(Page, Parent));
        // Area wants Xmin, Ymax, Xmax, Ymin, hence the indexes 0, 3, 2, 1. A header box of 10, 20,
        // 110, 70 becomes {10, 70, 110, 20}.
        Layer->Area = {Box[0], Box[3], Box[2], Box[1]};
        Layer->Color = RGB(30, 90, 200);
        return Layer;
    }
};

// Shows each preview dialog and plays the user's part through Drive.
class DrivingService : public TAnsweringDialogService {
public:
    int ExecDialog(QDialog& Dialog) override
    {
        auto* Preview = dynamic_cast<TCustomPreviewDialog*>(&Dialog);
        // Other dialogs, and preview dialogs while no Drive is set, get the base class's answer.
        if (!Preview || !Drive)
            return TAnsweringDialogService::ExecDialog(Dialog);
        Dialog.show();
        // Pending show and layout events are handled before Drive clicks at widget positions.
        Drain();
        const int Result = Drive(*Preview);
        Dialog.hide();
        return Result;
    }
    std::function<int(TCustomPreviewDialog&)> Drive;
};

class OpenLayerDialogTest : public LayerFixture {
protected:
    OpenLayerDialogTest()
    {
        Unit.LayerClasses().RegisterLayerClass(TShapeBoxLayer::StaticClass(), "Шейп-файлы|*.shp",
                                               "12%", LayerClassOpenable);
        auto Made = std::make_unique<DrivingService>();
        // The pointer is taken before the move, since the scope owns the service afterwards; it is
        // valid as long as Scope is.
        Service = Made.get();
        Scope = std::make_unique<TScopedDialogService>(std::move(Made));
    }

    // Shows Dialog's folder with the named file selected, then loads its
    // preview as the resting selection would.
    void Preview(TOpenLayerDialog& Dialog, const std::string& File,
                 const std::function<void(TCustomPreviewDialog&)>& Check)
    {
        Dialog.SetFileName(File);
        // The callback is stored here and runs inside Execute below, while the arguments it
        // captures by reference are still alive.
        Service->Drive = [&](TCustomPreviewDialog& D) {
            // The one file the filter shows, selected as a user would.
            QAbstractItemView* List = D.findChild<QAbstractItemView*>("listView");
            // Qt's file dialog has a list view and a detailed tree view and shows one of them; the
            // visible one has to take the click.
            for (const char* Name : {"treeView", "listView"})
                if (auto* View = D.findChild<QAbstractItemView*>(Name); View && View->isVisible())
                    List = View;
            EXPECT_TRUE(
                WaitUntil([&] { return List && List->model()->rowCount(List->rootIndex()) > 0; }));
            Activate(&D, List);
            // The folder's files hang under the root index, not at the top of the model.
            const QModelIndex First = List->model()->index(0, 0, List->rootIndex());
            Click(List->viewport(), List->visualRect(First).center());
            D.LoadPreview();
            // The preview view draws in slices of the unit's refresher.
            for (int I = 0; I < 1000 && ViewUnit.Refresher().Refreshing(); ++I)
                ViewUnit.Refresher().Tick();
            Drain();
            Check(D);
            // The answer is a rejection whatever Check found, which is why Execute must return
            // false.
            return int(QDialog::Rejected);
        };
        EXPECT_FALSE(Dialog.Execute());
    }

    TMapViewUnit ViewUnit;
    TestFolder Folder;
    DrivingService* Service = nullptr;
    std::unique_ptr<TScopedDialogService> Scope;
};

TEST_F(OpenLayerDialogTest, PreviewsAShapeFileAsALayerOfItsOwnDocument)
{
    OVL_REQUIRE_TOOL("ogr2ogr --version", "gdal-bin");
    WriteText(Folder / "roads.geojson",
              R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},)"
              R"("geometry":{"type":"LineString","coordinates":[[10,20],[110,70]]}}]})");
    // GDAL writes the shape file, so the header read by FromFile comes from an independent writer.
    // The line from (10, 20) to (110, 70) gives the extent expected below.
    ASSERT_TRUE(RunTool("ogr2ogr -q -f \"ESRI Shapefile\" " + ShellQuoted(Folder / "roads.shp") +
                        " " + ShellQuoted(Folder / "roads.geojson")));
    TOpenLayerDialog Dialog(Unit, ViewUnit);
    EXPECT_EQ(Dialog.Filter(), Unit.LayerClasses().GetLayerFileFilter());
    EXPECT_TRUE(Dialog.AutoPreview());
    EXPECT_TRUE(Dialog.AutoDefaultExt());
    Preview(Dialog, Folder / "roads.shp", [&](TCustomPreviewDialog& D) {
        EXPECT_EQ(D.SavedFilename(), Folder / "roads.shp");
        EXPECT_TRUE(D.ValidPicture());
        TCompositionPage& Page = *Dialog.Composition().ActivePage();
        // The assertion leaves only this callback when it fails; the dialog still closes normally.
        ASSERT_EQ(Page.Layers().LayerCount(), 1);
        const TFlatRect Extent = Dialog.Composition().FullFlatExtent();
        EXPECT_DOUBLE_EQ(Extent.Xmin, 10);
        EXPECT_DOUBLE_EQ(Extent.Xmax, 110);
        EXPECT_DOUBLE_EQ(Extent.Ymin, 20);
        EXPECT_DOUBLE_EQ(Extent.Ymax, 70);
        // The layer's colour shows in the preview view.
        const QImage Shown = D.Extension()->Container().grab().toImage();
        int Painted = 0;
        for (int Y = 0; Y < Shown.height(); ++Y)
            for (int X = 0; X < Shown.width(); ++X)
                Painted += Shown.pixelColor(X, Y) == QColor(30, 90, 200);
        // The layer fills its whole 100 by 50 box, so a large part of the view carries exactly its
        // colour. The thin line in the file would not cover a quarter.
        EXPECT_GT(Painted, Shown.width() * Shown.height() / 4);
        const QString Shots = QString::fromLocal8Bit(OVL_TEST_ARTIFACT_DIR) + "/documents";
        QDir().mkpath(Shots);
        EXPECT_TRUE(D.grab().save(Shots + "/OpenLayerDialog.png"));
    });
    EXPECT_TRUE(Service->Asked().empty());
}

TEST_F(OpenLayerDialogTest, TheFileManagersOpenDialogIsTheLayerDialog)
{
    // One byte will do, because Drive answers at once and no preview is checked.
    WriteText(Folder / "roads.shp", "x");
    TFileTypeRegistry Types;
    TFileManager Manager(Types);
    const TFileType Type = Manager.RegisterFileType(nullptr, "Шейп-файл", "Шейп-файлы",
                                                    "Выбор шейп-файла", "Shape", ".shp");
    // The manager leaves showing the dialog to this runner, which passes the request on with the
    // unit and view unit that the dialog needs.
    Manager.SetOpenDialogRunner(
        [&](const TFileDialogRequest& Request, TFileType AFileType, std::string& Name) {
            return RunFileTypeOpenDialog(Unit, ViewUnit, Manager, Request, AFileType, Name);
        });
    int Asked = 0;
    bool Accept = true;
    Service->Drive = [&](TCustomPreviewDialog& D) {
        ++Asked;
        EXPECT_NE(dynamic_cast<TOpenLayerDialog*>(&D), nullptr);
        EXPECT_EQ(D.windowTitle(), "Выбор шейп-файла");
        // The filter is made of the type's plural name and its extension.
        EXPECT_EQ(D.Filter(), "Шейп-файлы (*.shp)|*.shp");
        return int(Accept ? QDialog::Accepted : QDialog::Rejected);
    };
    // The name proposed takes the type's extension; the answer comes whole.
    EXPECT_EQ(Manager.OpenDialog(Folder / "roads.dat", Type), Folder / "roads.shp");
    Accept = false;
    // Cancelling is reported by an EAbort exception, not by an empty name.
    EXPECT_THROW(Manager.OpenDialog(Folder / "roads.shp", Type), EAbort);
    EXPECT_EQ(Asked, 2);
}

TEST_F(OpenLayerDialogTest, TheFileManagersPictureSaveDialogIsTheRasterSaveDialog)
{
    TFileTypeRegistry Types;
    TFileManager Manager(Types);
    const TFileType Picture =
        Manager.RegisterFileType(nullptr, "Файл растрового изображения", "Растровые изображения",
                                 "Выбор файла растрового изображения", "Image", ".rst");
    // The manager has to know which type stands for pictures before a save of that type goes to
    // the picture runner set next.
    Manager.SetPictureFileType(Picture);
    Manager.SetPictureSaveDialogRunner([&](const TFileDialogRequest& Request, std::string& Name) {
        return RunPictureSaveDialog(ViewUnit, Request, Name);
    });
    int Asked = 0;
    bool Accept = true;
    Service->Drive = [&](TCustomPreviewDialog& D) {
        ++Asked;
        EXPECT_NE(dynamic_cast<TSaveRasterDialog*>(&D), nullptr);
        EXPECT_EQ(D.windowTitle(), "Выбор файла растрового изображения");
        // This filter does not use the type's plural name: a single entry covers all the picture
        // extensions.
        EXPECT_EQ(D.Filter(), "Изображения|*.rst;*.bmp;*.jpg;*.jpeg;*.tif;*.png;*.gif;*.emf;*.wmf");
        return int(Accept ? QDialog::Accepted : QDialog::Rejected);
    };
    // The name proposed takes the type's extension; the answer comes whole.
    EXPECT_EQ(Manager.SaveAsDialog(Folder / "scan.png", Picture), Folder / "scan.rst");
    Accept = false;
    EXPECT_THROW(Manager.SaveAsDialog(Folder / "scan.png", Picture), EAbort);
    // Two calls, two dialogs: the cancelled save was asked about as well.
    EXPECT_EQ(Asked, 2);
}

TEST_F(OpenLayerDialogTest, AFileNoLayerOpensPreviewsNothingSilently)
{
    // A shape file's name over bytes the layer refuses.
    WriteText(Folder / "notes.shp", "not a shape file at all, but long enough to be read whole");
    TOpenLayerDialog Dialog(Unit, ViewUnit);
    Preview(Dialog, Folder / "notes.shp", [&](TCustomPreviewDialog& D) {
        EXPECT_EQ(D.SavedFilename(), Folder / "notes.shp");
        // The text has 57 bytes, fewer than the 100 that FromFile requires, so it is refused
        // before its first bytes are compared.
        EXPECT_FALSE(D.ValidPicture());
        EXPECT_EQ(Dialog.Composition().ActivePage()->Layers().LayerCount(), 0);
    });
    // The text after the check is evaluated only on failure, when the list does have a first
    // entry.
    EXPECT_TRUE(Service->Asked().empty()) << Service->Asked().front().Text;
}

} // namespace ovl::test::open_layer_dialog_test
