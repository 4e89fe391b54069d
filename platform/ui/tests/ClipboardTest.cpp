/*
 * Tests clipboard formats, the length-prefixed blocks that carry private data, and copying between
 * streams and the clipboard. The block tests work on plain byte vectors; the others go through the
 * application's clipboard, which the fixture empties before and after each test. Failure cases
 * also check that the clipboard, the target stream or the output buffer keeps its former content.
 */
#include "platform/ui/Clipboard.h"

#include "platform/io/MemoryStream.h"

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test {
namespace {

std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

// Takes the length from the stream, so zero bytes in the data do not cut the text short.
std::string Text(TMemoryStream& stream)
{
    return {reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size())};
}

TEST(ClipboardFormat, NamesGiveStablePrivateMimeTypes)
{
    const TClipboardFormat format = RegisterClipboardFormat("Trelvanex Database Interface");
    EXPECT_EQ(format.Name(), "Trelvanex Database Interface");
    EXPECT_EQ(format.MimeType(), "application/x-ostravelin-Trelvanex%20Database%20Interface");
    EXPECT_EQ(format, RegisterClipboardFormat("Trelvanex Database Interface"));
    EXPECT_NE(format.MimeType(), RegisterClipboardFormat("Trelvanex Database").MimeType());
    // Letter case and any byte count: nothing of the name is lost.
    EXPECT_NE(RegisterClipboardFormat("a/b").MimeType(), RegisterClipboardFormat("A/B").MimeType());
    // Bytes outside the plain set are percent-encoded from UTF-8: each Cyrillic letter takes two
    // bytes and the semicolon becomes %3B, so it cannot be read as the start of a MIME parameter.
    EXPECT_EQ(RegisterClipboardFormat("Шрифт;x").MimeType(),
              "application/x-ostravelin-%D0%A8%D1%80%D0%B8%D1%84%D1%82%3Bx");
}

TEST(ClipboardFormat, BlocksHaveTheirLengthFirst)
{
    EXPECT_EQ(MakeClipboardBlock(Bytes("abc")),
              (std::vector<uint8_t>{0x03, 0x00, 0x00, 0x00, 'a', 'b', 'c'}));
    // The size 0x012345 has three different non-zero bytes, so the expected 45 23 01 00 proves the
    // low byte comes first.
    const std::vector<uint8_t> large(0x012345, 7);
    const std::vector<uint8_t> block = MakeClipboardBlock(large);
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 4),
              (std::vector<uint8_t>{0x45, 0x23, 0x01, 0x00}));

    const struct {
        std::vector<uint8_t> block;
        bool read;
        std::string payload;
    } cases[] = {
        {{0x03, 0, 0, 0, 'a', 'b', 'c'}, true, "abc"},
        {{0x02, 0, 0, 0, 'a', 'b', 'c'}, true, "ab"}, // a block may be larger than asked
        {{0, 0, 0, 0}, true, ""},
        {{0x04, 0, 0, 0, 'a', 'b', 'c'}, false, "kept"}, // shorter than its length
        {{0xFF, 0xFF, 0xFF, 0xFF, 'a'}, false, "kept"},  // negative length
        {{0x03, 0, 0}, false, "kept"},                   // no whole length
        {{}, false, "kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.read << " " << c.payload);
        // The buffer starts as "kept" so that a refused block can be seen to leave it alone, while
        // a valid empty block clears it.
        std::vector<uint8_t> payload = Bytes("kept");
        EXPECT_EQ(ReadClipboardBlock(c.block, payload), c.read) << c.payload;
        EXPECT_EQ(payload, Bytes(c.payload));
    }
}

class ClipboardTest : public testing::Test {
protected:
    void SetUp() override { TClipboard().Clear(); }
    void TearDown() override { TClipboard().Clear(); }

    const TClipboardFormat FFormat = RegisterClipboardFormat("Trelvanex Database Item");
};

TEST_F(ClipboardTest, StreamsRoundTripThroughABlock)
{
    TMemoryStream source;
    source.WriteBuffer("headerpayload", 13);
    // Skips "header", leaving 13 - 6 = 7 bytes, which is the 0x07 in the block checked below.
    source.Seek(6, soBeginning);
    CopyStreamToClipboard(FFormat, source, -1); // the rest of the stream
    EXPECT_EQ(source.Position(), 13);

    TClipboard clipboard;
    EXPECT_TRUE(clipboard.HasFormat(FFormat));
    EXPECT_FALSE(clipboard.HasFormat(RegisterClipboardFormat("Trelvanex Database")));
    // The bytes on the clipboard are the block itself.
    const QByteArray raw =
        QGuiApplication::clipboard()->mimeData()->data(QString::fromLatin1(FFormat.MimeType()));
    // The length 11, four prefix bytes and seven of payload, is given explicitly because the
    // literal contains zero bytes.
    EXPECT_EQ(raw.toStdString(), std::string("\x07\0\0\0payload", 11));

    TMemoryStream target;
    // Pasting writes at the stream's current position, so what is already there must stay in
    // front.
    target.WriteBuffer("<<", 2);
    EXPECT_TRUE(PasteStreamFromClipboard(FFormat, target));
    EXPECT_EQ(Text(target), "<<payload");

    source.Seek(0, soBeginning);
    CopyStreamToClipboard(FFormat, source, 6);
    TMemoryStream second;
    EXPECT_TRUE(PasteStreamFromClipboard(FFormat, second));
    EXPECT_EQ(Text(second), "header");
}

TEST_F(ClipboardTest, NothingToCopyLeavesTheClipboardAndFailedCopiesRaise)
{
    TClipboard clipboard;
    clipboard.SetAsText("before");
    TMemoryStream empty;
    CopyStreamToClipboard(FFormat, empty, -1);
    TMemoryStream some;
    some.WriteBuffer("abc", 3);
    CopyStreamToClipboard(FFormat, some, 0);
    // Goes back to the start so that three bytes are available and asking for four is what fails.
    some.Seek(0, soBeginning);
    EXPECT_THROW(CopyStreamToClipboard(FFormat, some, 4), EReadError); // fewer bytes than asked
    // 2^31 is one more than a signed 32-bit length can hold, and it raises a different exception
    // from a short read.
    EXPECT_THROW(CopyStreamToClipboard(FFormat, some, int64_t{1} << 31), EClipboardError);
    EXPECT_EQ(clipboard.AsText(), "before");
    EXPECT_FALSE(clipboard.HasFormat(FFormat));
}

TEST_F(ClipboardTest, ForeignOrDamagedDataPasteNothing)
{
    TMemoryStream target;
    EXPECT_FALSE(PasteStreamFromClipboard(FFormat, target)); // empty clipboard

    TClipboard clipboard;
    clipboard.SetBlock(RegisterClipboardFormat("Trelvanex Database"), Bytes("other"));
    EXPECT_FALSE(PasteStreamFromClipboard(FFormat, target));

    auto damaged = std::make_unique<QMimeData>();
    // The prefix announces nine bytes but three follow. HasFormat looks at the type alone and
    // still says yes; only pasting finds the mismatch.
    damaged->setData(QString::fromLatin1(FFormat.MimeType()), QByteArray("\x09\0\0\0abc", 7));
    // QClipboard takes ownership of the data, hence release().
    QGuiApplication::clipboard()->setMimeData(damaged.release());
    EXPECT_TRUE(clipboard.HasFormat(FFormat));
    EXPECT_FALSE(PasteStreamFromClipboard(FFormat, target));
    EXPECT_EQ(target.Size(), 0);
}

TEST_F(ClipboardTest, TextImagesAndTheChangeCall)
{
    TClipboard clipboard;
    int changes = 0;
    clipboard.SetOnChange([&] { ++changes; });

    clipboard.SetAsText("Карта №1");
    EXPECT_TRUE(clipboard.HasText());
    EXPECT_FALSE(clipboard.HasImage());
    EXPECT_EQ(clipboard.AsText(), "Карта №1");

    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    clipboard.SetImage(image);
    EXPECT_TRUE(clipboard.HasImage());
    // Both images are compared in one pixel format, since the clipboard may return another one.
    EXPECT_EQ(clipboard.Image().convertToFormat(QImage::Format_RGB32), image);
    EXPECT_FALSE(clipboard.HasFormat(FFormat)); // a setter replaces everything

    // A lower bound, because a platform may signal one change more than once.
    EXPECT_GE(changes, 2);
    // After the handler is removed, the next change must leave the counter as it was.
    clipboard.SetOnChange({});
    const int seen = changes;
    clipboard.SetAsText("after");
    EXPECT_EQ(changes, seen);
}

} // namespace
} // namespace ovl::test
