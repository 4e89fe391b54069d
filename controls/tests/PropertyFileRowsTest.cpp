// File-name, folder, computer, picture and binary rows without a tree: their
// texts and merges, the picture's fit and the dump's lines, and the readings
// of database fields.

#include "controls/inspector/PropertyFileRows.h"

#include "controls/inspector/Properties.h"
#include "controls/tests/CannedStringField.h"
#include "platform/dataset/Fields.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Picture.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test {

namespace {

class CannedBlobField : public TBlobField {
public:
    std::vector<uint8_t> Bytes;
    std::vector<uint8_t> AsBytes() const override { return Bytes; }
};

/// The bytes of a 3 x 2 BMP file behind the picture header of a field.
std::vector<uint8_t> PictureFieldBytes(int extra)
{
    TBitmap bitmap(3, 2);
    TBytesStream stream;
    bitmap.SaveToStream(stream);
    std::vector<uint8_t> bmp = stream.Bytes();
    const uint32_t length = uint32_t(bmp.size());
    std::vector<uint8_t> bytes{1,
                               0,
                               0,
                               1,
                               uint8_t(length),
                               uint8_t(length >> 8),
                               uint8_t(length >> 16),
                               uint8_t(length >> 24)};
    bytes.insert(bytes.end(), bmp.begin(), bmp.end());
    bytes.resize(bytes.size() + std::size_t(extra));
    return bytes;
}

} // namespace

TEST(PropertyFileName, NamesFollowTheMultiSelectOption)
{
    TProperties list(nullptr);
    TPropertyFileName* row = list.AddFileName("f", "a.txt", "Открыть", "Все|*.*", "txt", {1});
    EXPECT_EQ(row->AsString(), "a.txt");
    TStringList names;
    names.Add("/d/one.txt");
    names.Add("/d/two words.txt");
    names.Add("/d/three.txt");
    row->SetFileNames(&names);
    EXPECT_EQ(row->AsString(), "/d/one.txt");
    EXPECT_EQ(row->FileNames().Count(), 1);

    row->SetDialogOptions(row->DialogOptions() | ofAllowMultiSelect);
    row->SetFileNames(&names);
    EXPECT_EQ(row->AsString(), "/d/one.txt,\"/d/two words.txt\",/d/three.txt");
    EXPECT_EQ(row->FileName(), "/d/one.txt");
    row->SetFileNames(nullptr);
    EXPECT_EQ(row->AsString(), "");
}

TEST(PropertyFileName, MergeEmptiesWhatDiffers)
{
    TProperties a(nullptr), b(nullptr);
    TPropertyFileName* row = a.AddFileName("f", "a.txt", "Открыть", "Все|*.*", "txt", {1});
    TPropertyFileName* other = b.AddFileName("f", "b.txt", "Открыть", "Все|*.*", "dat", {1});
    row->SetFilterIndex(2);
    other->SetFilterIndex(3);
    other->SetStyle(fnsSave);
    other->SetDialogOptions(ofAllowMultiSelect);
    ASSERT_TRUE(row->MergeWith(other));
    EXPECT_EQ(row->FilterIndex(), 1);
    EXPECT_EQ(row->AsString(), "");
    EXPECT_EQ(row->DefaultExt(), "");
    EXPECT_EQ(row->DialogTitle(), "Открыть");
    EXPECT_EQ(row->Style(), fnsOpen);
    EXPECT_EQ(row->DialogOptions(), ofHideReadOnly | ofEnableSizing | ofAllowMultiSelect);

    TPropertyFileName copy(&a);
    copy.Assign(other);
    EXPECT_EQ(copy.FileName(), "b.txt");
    EXPECT_EQ(copy.FilterIndex(), 3);
    EXPECT_EQ(copy.Style(), fnsSave);
}

TEST(PropertyFolderComputer, ButtonsMergeAndAssign)
{
    TProperties a(nullptr), b(nullptr);
    TPropertyFolder* folder = a.AddFolder("d", "/data", "/", "Папка", {1});
    TPropertyComputer* computer = a.AddComputer("c", "HOST", "Компьютер", {2});
    ASSERT_EQ(folder->ActionCount(), 1);
    ASSERT_EQ(computer->ActionCount(), 1);
    EXPECT_EQ(folder->AsString(), "/data");

    TPropertyFolder* other = b.AddFolder("d", "/other", "/", "Папка", {1});
    ASSERT_TRUE(folder->MergeWith(other));
    EXPECT_EQ(folder->Folder(), "");
    EXPECT_EQ(folder->Root(), "/");
    EXPECT_EQ(folder->Instruction(), "Папка");

    TPropertyComputer copy(&b);
    copy.Assign(computer);
    EXPECT_EQ(copy.Computer(), "HOST");
    EXPECT_EQ(copy.Instruction(), "Компьютер");
}

TEST(PropertyPicture, KeepsItsAspectRatio)
{
    const struct {
        int Width, Height;
        TRect Expected;
    } cases[] = {
        {200, 100, {0, 0, 100, 50}},
        {100, 200, {0, 0, 50, 100}},
        {3, 2, {0, 0, 100, 67}},
        {100, 100, {0, 0, 100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << " " << c.Height);
        EXPECT_EQ(FitPictureRect({0, 0, 100, 100}, c.Width, c.Height), c.Expected)
            << c.Width << "x" << c.Height;
    }

    TProperties list(nullptr);
    TBitmap bitmap(200, 100);
    TPropertyPicture* row = list.AddPicture("p", &bitmap, 5, {1});
    EXPECT_EQ(row->RowNumber(), 5);
    EXPECT_EQ(row->MinRowNumber(), 2);
    TRecordingDC dc;
    TCanvas canvas(&dc);
    row->PaintValueText(canvas, {10, 20, 110, 120}, 0);
    ASSERT_EQ(dc.Blits().size(), 1u);
    EXPECT_EQ(dc.Blits()[0].Call.Dest, (TRect{10, 20, 110, 70}));
}

TEST(PropertyBinary, DumpsSixteenBytesALineWhileLinesFit)
{
    std::vector<uint8_t> bytes(20);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t('A' + i);
    const struct {
        int Height;
        std::size_t Lines;
    } cases[] = {{60, 2}, {20, 1}, {10, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Height << " " << c.Lines);
        TProperties list(nullptr);
        TPropertyBinary* row = list.AddBinary("b", bytes, 3, {1});
        TRecordingDC dc;
        TCanvas canvas(&dc);
        row->PaintValueText(canvas, {0, 0, 400, c.Height}, 0);
        std::vector<std::string> dump;
        for (const TRecordedCall& call : dc.Calls())
            if (call.Call.Kind == TDrawCall::dcText && call.Call.Text.size() > 40)
                dump.push_back(call.Call.Text);
        ASSERT_EQ(dump.size(), c.Lines) << c.Height;
        if (c.Lines == 2) {
            EXPECT_EQ(dump[0].substr(0, 5), "41 42");
            EXPECT_EQ(dump[1].substr(0, 11), "51 52 53 54");
            EXPECT_NE(dump[1].find("QRST"), std::string::npos);
        }
    }
}

TEST(PropertyFieldRows, PictureAndBytesFromFields)
{
    CannedBlobField exact;
    exact.Bytes = PictureFieldBytes(0);
    CannedBlobField longer;
    longer.Bytes = PictureFieldBytes(1);
    CannedBlobField junk;
    junk.Bytes = {1, 0, 0, 1, 4, 0, 0, 0, 'x', 'y', 'z', 'w'};
    TProperties list(nullptr);
    TPropertyPicture* row = list.AddPicture("p", exact, 3, {1});
    EXPECT_EQ(row->Picture().Width(), 3);
    EXPECT_EQ(row->Picture().Height(), 2);
    EXPECT_TRUE(list.AddPicture("p", longer, 3, {2})->Picture().Empty());
    EXPECT_TRUE(list.AddPicture("p", junk, 3, {3})->Picture().Empty()) << "not a bitmap";

    CannedStringField text;
    text.Text = "Пи";
    EXPECT_EQ(list.AddBinary("b", text, 3, {4})->Binary(),
              (std::vector<uint8_t>{0x1F, 0x04, 0x38, 0x04}));
    EXPECT_EQ(list.AddBinary("b", junk, 3, {5})->Binary(), junk.Bytes);
}

} // namespace ovl::test
