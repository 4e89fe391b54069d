/*
 * Exercises the memo and image field viewers against in-memory datasets, checking what they show,
 * what they write to the field and which commands they enable. ShowMemoFieldView and
 * ShowImageFieldView bind a viewer to a dataset and field, and the tests then move the dataset or
 * trigger the viewer's commands. Edits go through the field, so a test has to Post or Cancel them
 * on the dataset. Answers and file names for dialogs are queued in Dialogs before the command that
 * asks for them. Bar visibility outlives a window, so tests that hide a bar show it again before
 * they end.
 */
#include "controls/StatusBar.h"
#include "databases/gui/fields/ImageFieldViewForm.h"
#include "databases/gui/fields/MemoFieldViewForm.h"
#include "databases/gui/tests/XGridFixture.h"
#include "platform/dbgui/DBNavigator.h"
#include "platform/qt/QtString.h"
#include "platform/ui/Clipboard.h"
#include "testsupport/TestFolder.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace ovl {
namespace {

/// Notes of a second table, for a viewer that moves between tables.
struct TNotes {
    // Leaves one posted record with Text filled and Photo untouched; ImageViewTest puts the
    // picture in later.
    TNotes()
    {
        Ds.FieldDefs().Add("Text", ftMemo);
        Ds.FieldDefs().Add("Photo", ftGraphic);
        Ds.Open();
        Ds.Append();
        Ds.FieldByName("Text").SetAsString("Вторая таблица");
        Ds.Post();
    }
    test::TMemoryDataSet Ds;
};

std::vector<uint8_t> BmpBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    // The iterators are char pointers, which cannot turn into uint8_t elements, so the braces pick
    // the vector's range constructor and copy the bytes.
    return {bytes.begin(), bytes.end()};
}

class FieldViewFormsTest : public ::testing::Test, public test::TGoodsGrid {
public:
    // Frees viewers a test left open, so that the next test does not get this one's window back.
    // The body runs before the TGoodsGrid base is destroyed, while Goods still exists. Deleting
    // the null result of a search that found nothing is harmless.
    ~FieldViewFormsTest() override
    {
        delete FindOpenWindow<TMemoFieldViewForm>();
        delete FindOpenWindow<TImageFieldViewForm>();
    }
};

TEST_F(FieldViewFormsTest, OneMemoWindowServesEveryRequest)
{
    TMemoFieldViewForm* form = ShowMemoFieldView(&Goods, &Goods.FieldByName("Notes"), true);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Поле \"Notes\"");
    EXPECT_EQ(form->Memo().toPlainText(), "12 штук");
    // The last argument of ShowMemoFieldView decides the number of navigator buttons: 7 for true
    // here, 3 for false below.
    EXPECT_EQ(form->DBNavigator().VisibleCount(), 7);
    Goods.Next();
    EXPECT_EQ(form->Memo().toPlainText(), "") << "it follows the record";
    EXPECT_FALSE(form->Memo().isEnabled()) << "a null memo is shown disabled";

    TNotes notes;
    // The same pointer comes back although the dataset differs: the open window is bound anew
    // rather than joined by a second one.
    EXPECT_EQ(ShowMemoFieldView(&notes.Ds, &notes.Ds.FieldByName("Text"), false), form);
    EXPECT_EQ(form->Memo().toPlainText(), "Вторая таблица");
    EXPECT_EQ(form->DBNavigator().VisibleCount(), 3);
    EXPECT_EQ(form->DataSource().DataSet(), &notes.Ds);

    // A field the viewer does not take gives nullptr, yet the open window stays and is only
    // detached and blanked, so form can still be used below.
    EXPECT_EQ(ShowMemoFieldView(&Goods, &Goods.FieldByName("Name"), true), nullptr);
    EXPECT_EQ(form->DataSource().DataSet(), nullptr);
    EXPECT_EQ(form->windowTitle(), "");
    EXPECT_FALSE(form->Memo().isEnabled());
    form->close();
    // The closed window is freed while events are processed, so form must not be used after this.
    test::Drain();
    EXPECT_EQ(ShowMemoFieldView(&Goods, nullptr, true), nullptr) << "closing freed the window";
}

TEST_F(FieldViewFormsTest, MemoStatusEditsAndActions)
{
    TMemoFieldViewForm* form = ShowMemoFieldView(&Goods, &Goods.FieldByName("Notes"), true);
    // "12 штук" is 2 digits, a space and 4 letters, so 7 characters; a count of its UTF-8 bytes
    // would give 11.
    EXPECT_EQ(form->StatusText(), "В тексте 7 символов");
    EXPECT_TRUE(form->EditSave().isEnabled());
    EXPECT_TRUE(form->EditLoad().isEnabled());
    EXPECT_FALSE(form->EditCopy().isEnabled()) << "no selection";
    form->Memo().selectAll();
    EXPECT_TRUE(form->EditCopy().isEnabled());
    EXPECT_TRUE(form->EditCut().isEnabled());

    // With everything selected the insertion replaces the old text, and typing alone puts the
    // dataset into dsEdit.
    form->Memo().selectAll();
    form->Memo().insertPlainText("Сто двадцать");
    EXPECT_EQ(Goods.State(), dsEdit);
    EXPECT_EQ(Goods.FieldByName("Notes").AsString(), "Сто двадцать");
    EXPECT_TRUE(form->EditUndo().isEnabled());
    form->Memo().clear();
    EXPECT_TRUE(Goods.FieldByName("Notes").IsNull()) << "an emptied memo is null, not ''";
    // Brings back the stored "12 штук", which the count of 7 below relies on.
    Goods.Cancel();

    Goods.FieldByName("Notes").SetReadOnly(true);
    Goods.Edit(); // reread under the new setting
    Goods.Cancel();
    form->Memo().selectAll();
    form->LoadMemo();
    form->UpdateActions();
    EXPECT_EQ(form->StatusText(), "В тексте 7 символов (только для чтения)");
    EXPECT_FALSE(form->EditLoad().isEnabled());
    EXPECT_FALSE(form->EditPaste().isEnabled());
    EXPECT_TRUE(form->Memo().isReadOnly());
}

TEST_F(FieldViewFormsTest, TheBarsAreKeptAndTheirCommandsFollowThem)
{
    TMemoFieldViewForm* form = ShowMemoFieldView(&Goods, &Goods.FieldByName("Notes"), true);
    EXPECT_TRUE(form->StatusBarItem().isChecked());
    form->StatusBarItem().trigger();
    EXPECT_TRUE(form->StatusBar().isHidden());
    EXPECT_FALSE(form->StatusBarItem().isChecked());
    // Triggered twice, the tool panel ends up shown while the status bar stays hidden, so the
    // reopened window must restore each bar separately.
    form->ToolBarItem().trigger();
    EXPECT_TRUE(form->ToolPanel().isHidden());
    form->ToolBarItem().trigger();
    form->close();
    test::Drain();
    form = ShowMemoFieldView(&Goods, &Goods.FieldByName("Notes"), true);
    test::Drain();
    EXPECT_TRUE(form->StatusBar().isHidden()) << "the stored setting is restored";
    EXPECT_FALSE(form->StatusBarItem().isChecked());
    EXPECT_FALSE(form->ToolPanel().isHidden());
    EXPECT_TRUE(form->ToolBarItem().isChecked());
    // Shows the status bar again, so the stored setting does not leak into later tests.
    form->StatusBarItem().trigger();
    form->close();
    test::Drain();
}

TEST_F(FieldViewFormsTest, MemoOfTwelveReadOnlyCharacters)
{
    Goods.Edit();
    // Ten letters and two digits make the 12; the value is posted before the field becomes
    // read-only.
    Goods.FieldByName("Notes").SetAsString("двенадцать12");
    Goods.Post();
    Goods.FieldByName("Notes").SetReadOnly(true);
    TMemoFieldViewForm* form = ShowMemoFieldView(&Goods, &Goods.FieldByName("Notes"), true);
    EXPECT_EQ(form->StatusText(), "В тексте 12 символов (только для чтения)");
}

TEST_F(FieldViewFormsTest, PrintingANullFieldWarnsWithoutAskingForAPrinter)
{
    Goods.Next();
    TMemoFieldViewForm* form = ShowMemoFieldView(&Goods, &Goods.FieldByName("Notes"), true);
    form->Print();
    ASSERT_EQ(Dialogs->Asked().size(), 1u);
    EXPECT_EQ(Dialogs->Asked()[0].Text, "Поле пустое, печать невозможна");
    EXPECT_EQ(Dialogs->Asked()[0].Type, mtWarning);
    // The warning is counted in Asked, while a printer dialog would have been counted here.
    EXPECT_EQ(Dialogs->DialogsRun(), 0);

    Goods.Prior();
    const test::TestFolder folder;
    const std::string pdf = folder / "memo.pdf";
    // Printing to a PDF file needs no real printer and leaves something to measure.
    form->Printer().setOutputFormat(QPrinter::PdfFormat);
    form->Printer().setOutputFileName(ToQString(pdf));
    Dialogs->QueueAnswer(mrOk);
    form->Print();
    EXPECT_EQ(Dialogs->DialogsRun(), 1);
    EXPECT_GT(std::filesystem::file_size(pdf), 0u);
}

TEST_F(FieldViewFormsTest, MemoLoadsAndSavesTextFiles)
{
    TMemoFieldViewForm* form = ShowMemoFieldView(&Goods, &Goods.FieldByName("Notes"), true);
    const test::TestFolder folder;
    test::WriteText(folder / "in.txt", "Из файла");
    Dialogs->QueueFileNames({folder / "in.txt"});
    form->Load();
    EXPECT_EQ(Goods.FieldByName("Notes").AsString(), "Из файла");
    // The name has no extension; Save adds ".txt", as the file read below shows.
    Dialogs->QueueFileNames({folder / "out"});
    form->Save();
    EXPECT_EQ(test::ReadText(folder / "out.txt"), "Из файла");
}

class ImageViewTest : public FieldViewFormsTest {
public:
    ImageViewTest()
    {
        Notes.Ds.Edit();
        Notes.Ds.FieldByName("Photo").SetAsBytes(BmpBytes(100, 50));
        Notes.Ds.Post();
    }
    TNotes Notes;
};

TEST_F(ImageViewTest, ScalesGiveThePicturesSizes)
{
    TImageFieldViewForm* form = ShowImageFieldView(&Notes.Ds, &Notes.Ds.FieldByName("Photo"), true);
    ASSERT_NE(form, nullptr);
    // Bars hidden by a run before come back from the registry: show them.
    if (form->ToolPanel().isHidden())
        form->ToolBarItem().trigger();
    if (form->StatusBar().isHidden())
        form->StatusBarItem().trigger();
    EXPECT_EQ(form->Scale(), 3);
    EXPECT_EQ(form->Image().size(), QSize(100, 50));
    EXPECT_EQ(form->StatusText(), "Изображение 100x50");
    // From 100x50, tag 1 enlarges four times, 2 twice, 3 keeps the size, 4 halves and 5 quarters
    // it; a quarter of 50 is 12.5, cut to 12.
    const std::pair<int, QSize> cases[] = {
        {1, {400, 200}}, {2, {200, 100}}, {3, {100, 50}}, {4, {50, 25}}, {5, {25, 12}}};
    for (const auto& [tag, size] : cases) {
        SCOPED_TRACE(testing::Message() << "scale tag " << tag);
        form->ScaleAction(tag).trigger();
        EXPECT_EQ(form->Scale(), tag);
        EXPECT_EQ(form->Image().size(), size) << tag;
        EXPECT_TRUE(form->ScaleAction(tag).isChecked());
    }
    form->ScaleAction(2).trigger();
    form->ViewAdjustWindow().trigger();
    // The doubled picture of 200x100 plus 4 pixels each way, just enough to need no scroll bars.
    EXPECT_EQ(form->ScrollBox().size(), QSize(204, 104));
    EXPECT_FALSE(form->ScrollBox().horizontalScrollBar()->isVisible());
    EXPECT_FALSE(form->ScrollBox().verticalScrollBar()->isVisible());
    EXPECT_EQ(form->height(), 104 + form->ToolPanel().height() + form->StatusBar().height());
    form->ToolBarItem().trigger();
    form->ScaleAction(1).trigger();
    form->ViewAdjustWindow().trigger();
    EXPECT_EQ(form->size(), QSize(404, 204 + form->StatusBar().height()))
        << "a hidden tool panel takes no room";
    form->ToolBarItem().trigger();
}

TEST_F(ImageViewTest, EmptyAndUnreadableFieldsSaySo)
{
    // Adds a second record with no picture and stays on it.
    Notes.Ds.Append();
    Notes.Ds.Post();
    TImageFieldViewForm* form =
        ShowImageFieldView(&Notes.Ds, &Notes.Ds.FieldByName("Photo"), false);
    EXPECT_EQ(form->LabelEmpty().text(), "Запись пустая");
    EXPECT_TRUE(form->Image().isHidden());
    EXPECT_EQ(form->StatusText(), "Изображения нет");
    EXPECT_FALSE(form->EditCopy().isEnabled());
    EXPECT_TRUE(form->EditLoad().isEnabled());
    EXPECT_EQ(form->DBNavigator().width(), 72);
    form->Print();
    ASSERT_EQ(Dialogs->Asked().size(), 1u);
    EXPECT_EQ(Dialogs->Asked()[0].Type, mtError);

    Notes.Ds.Edit();
    // These bytes are not an image, so the field is neither empty nor drawable and the label has
    // to change its text.
    Notes.Ds.FieldByName("Photo").SetAsString("не рисунок");
    Notes.Ds.Post();
    EXPECT_EQ(form->LabelEmpty().text(), "Данные поля не являются рисунком");
    EXPECT_FALSE(form->LabelEmpty().isHidden());
    form->AdjustWindow();
    EXPECT_FALSE(form->ScrollBox().horizontalScrollBar()->isVisible()) << "the text shows whole";
    EXPECT_FALSE(form->ScrollBox().verticalScrollBar()->isVisible());

    Notes.Ds.First();
    EXPECT_TRUE(form->LabelEmpty().isHidden()) << "it follows the record";
    EXPECT_TRUE(form->EditCopy().isEnabled());
}

TEST_F(ImageViewTest, APictureIsPrintedAfterThePrinterIsChosen)
{
    TImageFieldViewForm* form = ShowImageFieldView(&Notes.Ds, &Notes.Ds.FieldByName("Photo"), true);
    const test::TestFolder folder;
    const std::string pdf = folder / "picture.pdf";
    form->Printer().setOutputFormat(QPrinter::PdfFormat);
    form->Printer().setOutputFileName(ToQString(pdf));
    // No answer is queued, so the printer dialog runs but counts as cancelled.
    form->Print();
    EXPECT_EQ(Dialogs->DialogsRun(), 1);
    EXPECT_FALSE(std::filesystem::exists(pdf)) << "cancelled at the printer's choice";
    Dialogs->QueueAnswer(mrOk);
    form->Print();
    EXPECT_GT(std::filesystem::file_size(pdf), 0u);
}

TEST_F(ImageViewTest, ClipboardCutAndPasteGoThroughTheField)
{
    TImageFieldViewForm* form = ShowImageFieldView(&Notes.Ds, &Notes.Ds.FieldByName("Photo"), true);
    // Cut empties the field and leaves the picture on the clipboard, from which Paste writes it
    // back.
    form->Cut();
    EXPECT_TRUE(Notes.Ds.FieldByName("Photo").IsNull());
    EXPECT_EQ(TClipboard().Image().size(), QSize(100, 50));
    EXPECT_TRUE(form->EditPaste().isEnabled());
    form->Paste();
    Notes.Ds.Post();
    EXPECT_EQ(form->Picture().size(), QSize(100, 50));
    form->Delete();
    EXPECT_TRUE(Notes.Ds.FieldByName("Photo").IsNull());
    // Drops the deletion, so the posted picture is back and the refused field below is what
    // empties the viewer.
    Notes.Ds.Cancel();
    EXPECT_EQ(ShowImageFieldView(&Goods, &Goods.FieldByName("Name"), true), nullptr);
    EXPECT_TRUE(form->Picture().isNull());
}

} // namespace
} // namespace ovl
