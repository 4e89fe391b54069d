// Saving through the dialogs: the parameter forms played with clicks and
// keys, the name and filter a save dialog answers, the settings a copy
// gives back, and the question about large pictures.

#include "controls/edits/NumericEdit.h"
#include "platform/ui/DialogService.h"
#include "raster/Raster.h"
#include "raster/RasterManager.h"
#include "raster/forms/RasterParametersRstForm.h"
#include "raster/forms/RasterParametersTiffForm.h"
#include "raster/forms/RasterQualityBox.h"
#include "raster/tests/RasterSamples.h"
#include "testsupport/TestFolder.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSlider>
#include <gtest/gtest.h>

#include <filesystem>

namespace ovl::test {

TEST(RasterParametersTiffForm, DepthsFollowTheKindAndCompressionsTheDepth)
{
    // The digit at place i of Enabled or Methods stands for button i. A 16-bit kind has no button
    // of its own and is offered 24 and 32 bits; the kinds with alpha start at 32, which keeps it.
    // 1-bit pixels may take every compression, indices of 4 or 8 bits none or LZW, and deeper
    // pixels none only.
    struct {
        TRasterKind Kind;
        const char* Enabled; ///< depth buttons enabled, 1, 4, 8, 24, 32
        int Selected;
        const char* Methods; ///< compressions enabled: none, LZW, RLE, CCITT3, CCITT4
    } const cases[] = {
        {rtBitmap1bppPaletted, "10000", 0, "11111"},  {rtBitmap1bppGrayscale, "10000", 0, "11111"},
        {rtBitmap4bppPaletted, "01000", 1, "11000"},  {rtBitmap4bppGrayscale, "01000", 1, "11000"},
        {rtBitmap8bppPaletted, "00100", 2, "11000"},  {rtBitmap8bppGrayscale, "00100", 2, "11000"},
        {rtBitmap16bppARGB1555, "00011", 4, "10000"}, {rtBitmap16bppRGB555, "00011", 3, "10000"},
        {rtBitmap24bppRGB, "00011", 3, "10000"},      {rtBitmap32bppRGB, "00011", 3, "10000"},
        {rtBitmap32bppARGB, "00011", 4, "10000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Kind));
        TRasterParametersTiffForm form(c.Kind);
        for (int i = 0; i < TRasterParametersTiffForm::kDepthCount; ++i) {
            EXPECT_EQ(form.DepthButton(i)->isEnabled(), c.Enabled[i] == '1') << i;
            EXPECT_EQ(form.DepthButton(i)->isChecked(), i == c.Selected) << i;
        }
        for (int i = 0; i < TRasterParametersTiffForm::kCompressionCount; ++i)
            EXPECT_EQ(form.CompressionButton(i)->isEnabled(), c.Methods[i] == '1') << i;
        // Whatever the kind, the form opens with no compression chosen.
        EXPECT_EQ(form.Compression(), rtcNone);
    }
}

TEST(RasterParametersTiffForm, ClicksChooseDepthAndCompression)
{
    TRasterParametersTiffForm oneBit(rtBitmap1bppGrayscale);
    oneBit.show();
    // Button 4 is CCITT4, open to 1-bit pixels alone.
    Click(oneBit.CompressionButton(4), QPoint(5, 5));
    EXPECT_EQ(oneBit.ColorDepth(), rtcd1bit);
    EXPECT_EQ(oneBit.Compression(), rtcCCITT4);

    TRasterParametersTiffForm colour(rtBitmap24bppRGB);
    colour.show();
    // The form opens at 24 bits for this kind; button 4 is the other enabled depth, 32 bits.
    Click(colour.DepthButton(4), QPoint(5, 5));
    EXPECT_EQ(colour.ColorDepth(), rtcd32bit);
    // LZW is for indices only: a click on it changes nothing.
    Click(colour.CompressionButton(1), QPoint(5, 5));
    EXPECT_EQ(colour.Compression(), rtcNone);
}

TEST(RasterParametersRstForm, LosslessLocksTheQualityThatFollowsItsBar)
{
    TRasterParametersRstForm form;
    form.show();
    TRasterQualityBox& box = *form.QualityBox();
    EXPECT_TRUE(form.CheckBoxLossless()->isChecked());
    EXPECT_FALSE(box.TrackBar()->isEnabled());
    EXPECT_FALSE(box.EditQuality()->isEnabled());
    // -1 stands for lossless, the state the form opens in.
    EXPECT_EQ(form.Quality(), -1);

    Click(form.CheckBoxLossless(), QPoint(5, 5));
    EXPECT_TRUE(box.TrackBar()->isEnabled());
    EXPECT_TRUE(box.EditQuality()->isEnabled());
    // Clearing the box opens both controls and brings up the quality they start with, 75.
    EXPECT_EQ(form.Quality(), 75);

    Activate(&form, box.EditQuality());
    // Everything is selected first, so that the typed 40 replaces the 75 and is not added to it.
    Key(box.EditQuality(), Qt::Key_A, Qt::ControlModifier);
    Type(box.EditQuality(), "40");
    EXPECT_EQ(box.TrackBar()->value(), 40);
    EXPECT_EQ(form.Quality(), 40);

    Activate(&form, box.TrackBar());
    // A page step of the bar is 5, from 40 to 45, and the quality follows the bar as it followed
    // the edit.
    Key(box.TrackBar(), Qt::Key_PageUp);
    EXPECT_EQ(box.TrackBar()->value(), 45);
    EXPECT_EQ(form.Quality(), 45);

    // Ticking the box again outweighs the 45 set on the bar.
    Click(form.CheckBoxLossless(), QPoint(5, 5));
    EXPECT_EQ(form.Quality(), -1);
}

// No dialog waits for a user here: parameter forms and questions take their answers from a queue
// in the dialog service, and the file dialog is replaced by a function given to the manager.
class RasterSaveDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto service = std::make_unique<TAnsweringDialogService>();
        // The scope below takes the service over, so a plain pointer is kept for queueing answers;
        // it is valid only while FScope lives.
        FService = service.get();
        FScope = std::make_unique<TScopedDialogService>(std::move(service));
    }

    /// The save dialog answers name (in the folder) with filter index.
    void Answer(const std::string& name, int filterIndex)
    {
        // The name and index are captured by value, because the function runs after Answer has
        // returned.
        FManager.SetFileDialogRunner([this, name, filterIndex](TRasterFileDialogRequest& r) {
            // The request is copied before it is changed, so FAsked holds what the dialog was
            // opened with and not the answer.
            FAsked.push_back(r);
            r.FileName = FFolder / name;
            r.FilterIndex = filterIndex;
            return true;
        });
    }

    TRasterManager FManager;
    TestFolder FFolder;
    TAnsweringDialogService* FService = nullptr;
    std::unique_ptr<TScopedDialogService> FScope;
    std::vector<TRasterFileDialogRequest> FAsked;
};

TEST_F(RasterSaveDialogTest, TheChosenFilterGivesTheExtension)
{
    // Filter indices count from 1. The name "pic" has no extension, so the one written comes from
    // the filter. Form tells whether that format asks for parameters: RST, JPEG and TIFF do, the
    // other three do not.
    struct {
        int FilterIndex;
        const char* Written;
        bool Form;
    } const cases[] = {
        {1, "pic.rst", true},  {2, "pic.bmp", false}, {3, "pic.jpg", true},
        {4, "pic.gif", false}, {5, "pic.tif", true},  {6, "pic.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Written);
        TRaster raster(&FManager);
        raster.AssignBitmap(PatternBitmap(20, 10, pf24bit));
        Answer("pic", c.FilterIndex);
        // An answer is queued only when a form is expected, so that none is left over for the next
        // case.
        if (c.Form)
            FService->QueueAnswer(mrOk);
        // The service counts over the whole test, so each case compares with the count before its
        // save.
        const int before = FService->DialogsRun();
        EXPECT_TRUE(raster.SaveAsDialog(false, false, ffDefault));
        EXPECT_EQ(FService->DialogsRun() - before, c.Form ? 1 : 0);
        EXPECT_TRUE(std::filesystem::exists(FFolder / c.Written));
        // This save is not a copy, so the raster takes the new file's name.
        EXPECT_EQ(raster.FileName(), FFolder / c.Written);
    }
    EXPECT_EQ(FAsked.front().Filter, RasterSaveFilter());
}

TEST_F(RasterSaveDialogTest, ACopyGivesEverySettingBack)
{
    TRaster raster(&FManager);
    raster.AssignBitmap(PatternBitmap(20, 10, pf1bit));
    // The name and the two qualities are given values of their own, so that a setting lost in
    // saving the copy would show.
    raster.RestoreFileName("original.rst");
    raster.SetRstQuality(30);
    raster.SetJpegQuality(50);
    Answer("copy", 5);
    FService->QueueAnswer(mrOk);
    // The first argument asks for a copy.
    EXPECT_TRUE(raster.SaveAsDialog(true, false, ffDefault));
    EXPECT_TRUE(std::filesystem::exists(FFolder / "copy.tif"));
    EXPECT_EQ(raster.FileName(), "original.rst");
    EXPECT_EQ(raster.RstQuality(), 30);
    EXPECT_EQ(raster.JpegQuality(), 50);
    // The TIFF form did answer with a compression and a depth, but for a copy these serve the one
    // save and are then set back.
    EXPECT_EQ(raster.TiffCompression(), rtcDefault);
    EXPECT_EQ(raster.TiffColorDepth(), rtcdDefault);

    // Not a copy: the form's answers stay.
    Answer("own", 5);
    FService->QueueAnswer(mrOk);
    EXPECT_TRUE(raster.SaveAsDialog(false, false, ffDefault));
    EXPECT_EQ(raster.FileName(), FFolder / "own.tif");
    // The form was accepted as it opened: no compression, and 1 bit because the picture has 1 bit.
    EXPECT_EQ(raster.TiffCompression(), rtcNone);
    EXPECT_EQ(raster.TiffColorDepth(), rtcd1bit);
}

TEST_F(RasterSaveDialogTest, CancelsWriteNothing)
{
    TRaster raster(&FManager);
    raster.AssignBitmap(PatternBitmap(20, 10, pf24bit));
    raster.RestoreFileName("before.png");
    // Leaving the file dialog is an ordinary outcome and gives false.
    FManager.SetFileDialogRunner([](TRasterFileDialogRequest&) { return false; });
    EXPECT_FALSE(raster.SaveAsDialog(false, false, ffDefault));

    Answer("pic.jpg", 1);
    // Here the file dialog is accepted and the parameter form is cancelled, which ends the save
    // with EAbort before a file is made.
    FService->QueueAnswer(mrCancel);
    EXPECT_THROW(raster.SaveAsDialog(true, false, ffDefault), EAbort);
    EXPECT_TRUE(FFolder.Entries().empty());
    EXPECT_EQ(raster.FileName(), "before.png");
}

TEST_F(RasterSaveDialogTest, LargePicturesAreOfferedRst)
{
    // 2000 x 2000 is still accepted without a question, and one column more, 4002000 pixels, is
    // asked about. The same size in an RST file is not.
    struct {
        int Width;
        int Height;
        const char* Name;
        bool Asked;
    } const cases[] = {
        {2000, 2000, "square.jpg", false},
        {2001, 2000, "wide.jpg", true},
        {2001, 2000, "wide.rst", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRaster made(&FManager);
        made.AssignBitmap(PatternBitmap(c.Width, c.Height, pf8bit));
        // The picture is saved and loaded again, so that the tested raster has the file name and
        // the format the check looks at.
        made.SaveCopyToFile(FFolder / c.Name);
        TRaster raster(&FManager);
        raster.LoadFromFile(FFolder / c.Name);
        ASSERT_TRUE(raster.IsOpen()) << raster.LoadError();
        const std::size_t before = FService->Asked().size();
        if (c.Asked)
            FService->QueueAnswer(mrNo);
        // The result is false both when nothing is asked and when the answer is no, so only the
        // number of questions tells these cases apart.
        EXPECT_FALSE(raster.ValidateRasterSize());
        ASSERT_EQ(FService->Asked().size() - before, c.Asked ? 1u : 0u);
        if (c.Asked) {
            const TMessageRequest& asked = FService->Asked().back();
            EXPECT_EQ(asked.Type, mtWarning);
            EXPECT_EQ(asked.Buttons, mbYes | mbNo);
            EXPECT_NE(asked.Text.find("Файл wide.jpg имеет слишком большие размеры (2001 x 2000)"),
                      std::string::npos)
                << asked.Text;
        }
    }
}

TEST_F(RasterSaveDialogTest, AYesConvertsTheLargePictureToRst)
{
    TRaster made(&FManager);
    made.AssignBitmap(PatternBitmap(2001, 2000, pf8bit));
    made.SaveCopyToFile(FFolder / "wide.png");
    TRaster raster(&FManager);
    raster.LoadFromFile(FFolder / "wide.png");
    // The queue is used in order: the question comes first, and the form only after a yes.
    FService->QueueAnswer(mrYes); // the question
    FService->QueueAnswer(mrOk);  // the RST form
    Answer("wide.rst", 1);
    EXPECT_TRUE(raster.ValidateRasterSize());
    // Only RST is offered here, unlike in an ordinary save.
    EXPECT_EQ(FAsked.back().Filter, SRasterFilterRst);
    // This is the name the dialog was opened with: the loaded wide.png with its extension changed
    // to rst.
    EXPECT_EQ(FAsked.back().FileName, FFolder / "wide.rst");
    EXPECT_TRUE(std::filesystem::exists(FFolder / "wide.rst"));
    // After the conversion the raster belongs to the new file and no longer to wide.png.
    EXPECT_EQ(raster.FileName(), FFolder / "wide.rst");
}

} // namespace ovl::test
