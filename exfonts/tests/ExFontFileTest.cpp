/*
 * Builds font files byte by byte and compares them with what TExFont writes and reads, then covers
 * the password lock and saving to disk. A file starts with a 54-byte signature, then size, version
 * and checksum as int32 at 54, 58 and 62, and the body from 66. Seal fills in size and sum, so a
 * test that edits a file has to seal it again unless it wants those checks to fail. Caps().Flag
 * tells the load state: 0 with the header alone, 1 with the items loaded, 2 after a failed load.
 */
#include "base/PasswordScrambler.h"
#include "base/streams/StreamHelpers.h"
#include "exfonts/fonts/ExFont.h"
#include "exfonts/fonts/StateFactory.h"
#include "exfonts/tests/FontFixtures.h"
#include "exfonts/tests/GoldenBytes.h"
#include "platform/io/FileUtils.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/Stream.h"
#include "platform/rtl/Cp1251.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ovl::test::exfont_file_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Both signatures are 54 characters long, which is what puts the size field at offset 54 in either
// version.
const std::string Signature20 = "Extended Graphics Font File - 2.0, (c) Trelvanex, 2003";
const std::string Signature10 = "Extended Graphics Font File - 1.0, (c) Varnokest, 1997";

/// A NUL-padded text field of `size` bytes.
GoldenBytes& Field(GoldenBytes& g, const std::string& cp1251, std::size_t size)
{
    // A text longer than the field is cut at `size` without a closing NUL.
    for (std::size_t i = 0; i < size; ++i)
        g.U8(i < cp1251.size() ? static_cast<std::uint8_t>(cp1251[i]) : 0);
    return g;
}

/// Little-endian int32 at `offset` of `bytes`.
void Put32(Bytes& bytes, std::size_t offset, std::uint32_t v)
{
    // Overwrites four bytes already there and does not grow the vector, so `bytes` must reach at
    // least to offset + 4.
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

/// Patches size and checksum of a whole file as the format defines them: the
/// size is the file's length, the sum that of the whole words from 66.
void Seal(Bytes& file)
{
    std::uint32_t sum = 0;
    // Starts behind the three header fields, so patching them does not change the sum and sealing
    // twice gives the same file. A tail of one to three bytes is left out. The unsigned sum simply
    // wraps around.
    for (std::size_t i = 66; i + 4 <= file.size(); i += 4)
        sum += file[i] | file[i + 1] << 8 | file[i + 2] << 16 |
               static_cast<std::uint32_t>(file[i + 3]) << 24;
    Put32(file, 54, static_cast<std::uint32_t>(file.size()));
    Put32(file, 62, sum);
}

GoldenBytes FileStart(std::int32_t version, const std::string& signature = Signature20)
{
    GoldenBytes g;
    for (char c : signature)
        g.U8(static_cast<std::uint8_t>(c));
    // Zero stands in the size and sum fields until the body is complete, since both depend on it.
    g.I32(0).I32(version).I32(0); // size and sum patched by Seal
    return g;
}

/// The two-item font of the golden test: symbols named "Знаки" with slots
/// [A, empty, B] and the password "ключ".
std::unique_ptr<TExFont> TwoItemFont()
{
    auto font = MakeFont(ExFontTypeSymbols, "Знаки", {"A", "", "B"});
    // The password adds a tail of odd length to the file, which the checksum tests rely on.
    font->SetPassword("ключ");
    return font;
}

Bytes TwoItemGolden(TExFont& font)
{
    GoldenBytes g = FileStart(4);
    g.I32(1);
    Field(g, Utf8ToCp1251("Знаки"), 128);
    Field(g, "", 32);
    Field(g, "", 64);
    g.U8(0).U8(0).U16(0); // issue date
    // Holds the index 2 and not the number of items, which is also 2 here; the slot count 3
    // follows further down.
    g.I32(2);             // SymbolNumber: the last slot holding an item
    g.U8(0b101);          // slots 0 and 2
    for (int i = 1; i < 32; ++i)
        g.U8(0);
    g.I32(0); // Flag as kept in memory
    g.I32(3); // slot count
    // A byte of 1 announces a record and a byte of 0 an empty slot, so empty slots keep their
    // place.
    g.U8(1).Append(ItemRecord(*font.Items(0)));
    g.U8(0);
    g.U8(1).Append(ItemRecord(*font.Items(2)));
    // The password is stored scrambled, as a length and then its CP1251 bytes.
    const std::string scrambled = Utf8ToCp1251(ScrambleString("ключ"));
    g.I32(static_cast<std::int32_t>(scrambled.size()));
    for (char c : scrambled)
        g.U8(static_cast<std::uint8_t>(c));
    Bytes file = g.Bytes();
    // Has to come last, after the password bytes, because the size covers the whole file.
    Seal(file);
    return file;
}

TEST(ExFontFile, TwoItemFontWithPasswordIsWrittenAsTheLayoutSays)
{
    auto font = TwoItemFont();
    const Bytes golden = TwoItemGolden(*font);
    // The case in the bad-header test that flips the last byte and expects success depends on this
    // remainder.
    ASSERT_NE((golden.size() - 66) % 4, 0u) << "the tail must stay out of the sum";
    EXPECT_EQ(FontBytes(*font), golden);

    // At offset 100 of a stream: what was before stays, and the size field
    // counts the font's own bytes.
    TBytesStream s(Bytes(100, 0xAB));
    // The font starts at the current position, so all its offsets, the size and the sum count from
    // here and not from the start of the stream.
    s.SetPosition(100);
    font->SaveToStream(s);
    const Bytes& all = s.Bytes();
    ASSERT_EQ(all.size(), 100 + golden.size());
    EXPECT_EQ(Bytes(all.begin(), all.begin() + 100), Bytes(100, 0xAB));
    EXPECT_EQ(Bytes(all.begin() + 100, all.end()), golden);
    // The writer goes back to patch the header values or computes them beforehand; either way the
    // position must end behind the font, where a host would write on.
    EXPECT_EQ(s.Position(), static_cast<std::int64_t>(all.size()));
}

TEST(ExFontFile, ReadsBackWhatItWrites)
{
    auto font = TwoItemFont();
    const Bytes golden = TwoItemGolden(*font);
    for (std::size_t offset : {std::size_t{0}, std::size_t{100}}) {
        SCOPED_TRACE(offset);
        Bytes hosted(offset, 0x11);
        hosted.insert(hosted.end(), golden.begin(), golden.end());
        TBytesStream s(hosted);
        s.SetPosition(static_cast<std::int64_t>(offset));
        TExFont back;
        back.LoadFromStream(s);
        EXPECT_EQ(back.Description(), "Знаки");
        EXPECT_EQ(back.Password(), "ключ");
        // Set by loading: the golden file itself has 0 in this field.
        EXPECT_EQ(back.Caps().Flag, 1);
        EXPECT_EQ(back.Version(), 4);
        ASSERT_EQ(back.Count(), 3);
        EXPECT_EQ(back.Items(0)->Description(), "A");
        EXPECT_EQ(back.Items(1), nullptr);
        EXPECT_EQ(back.Items(2)->Description(), "B");
        // The same bytes but the load state, which the writer keeps as it is.
        Bytes loaded = golden;
        // The flag is at 268 within the caps, which start at 66. It belongs to the summed words,
        // so the file has to be sealed again.
        Put32(loaded, 66 + 268, 1);
        Seal(loaded);
        EXPECT_EQ(FontBytes(back), loaded) << offset;
    }
}

TEST(ExFontFile, BadHeadersAreRefusedInOrderAndLoadNothing)
{
    auto font = TwoItemFont();
    const Bytes good = TwoItemGolden(*font);
    // Works on a copy, so each case differs from the good file by its own change alone.
    auto variant = [&good](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    const std::string sizeMsg = "Файл испорчен (изменен размер)";
    const std::string sumMsg = "Файл испорчен (неправильная контрольная сумма)";
    struct Case {
        const char* Name;
        Bytes File;
        std::string Message;
    };
    // Two cases carry two errors to fix the order of the checks: a wrong size is reported before a
    // bad sum, and a version above 4 before a bad sum as well. Offset 70 is inside the summed
    // range, while the last byte belongs to the unsummed tail and changing it raises nothing. An
    // empty message marks that case.
    const Case cases[] = {
        {"signature", variant([](Bytes& b) { b[10] = 'x'; }), "Неверный формат файла"},
        {"size field off by one", variant([](Bytes& b) { ++b[54]; }), sizeMsg},
        {"truncated copy", Bytes(good.begin(), good.end() - 1), sizeMsg},
        {"longer copy, bad sum too", variant([](Bytes& b) {
             b.push_back(0);
             b[70] ^= 1;
         }),
         sizeMsg},
        {"newer version, bad sum too", variant([](Bytes& b) {
             b[58] = 5;
             b[70] ^= 1;
         }),
         "Необходимо обновить версию программы, т.к. произошла ошибка версии при "
         "считывании [Ех-шрифт]"},
        {"checksum", variant([](Bytes& b) { b[70] ^= 1; }), sumMsg},
        {"tail bytes outside the sum", variant([](Bytes& b) { b.back() ^= 0xFF; }), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TExFont f;
        TBytesStream s(c.File);
        if (c.Message.empty()) {
            // The changed tail byte is part of the password, so this case opens the header and
            // does not go on to load the items.
            EXPECT_NO_THROW(f.OpenHeaderFromStream(s)) << c.Name;
            continue;
        }
        try {
            f.LoadFromStream(s);
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Message) << c.Name;
        }
        // A refused file must leave no items and no password behind in the font.
        EXPECT_EQ(f.Count(), 0) << c.Name;
        EXPECT_TRUE(f.Password().empty()) << c.Name;
    }
}

TEST(ExFontFile, FilesCutAtEveryOffsetRaiseAClearError)
{
    auto font = TwoItemFont();
    Bytes good = TwoItemGolden(*font);
    for (std::size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        // Sealed again, so that the cut reaches the readers behind the checks.
        if (n >= 66)
            Seal(cut);
        TExFont f;
        TBytesStream s(cut);
        try {
            f.LoadFromStream(s);
            // With size and sum made right again, a long cut can fail only where a reader runs out
            // of bytes: in the caps, the slots, a record or the password.
            ADD_FAILURE() << "cut at " << n << " read";
        } catch (const Exception& e) {
            EXPECT_FALSE(e.Message().empty()) << n;
        }
        // A cut near the end comes after complete records, yet the items already read must not
        // stay in the font.
        EXPECT_EQ(f.Count(), 0) << n;
    }
}

TEST(ExFontFile, HugeSlotCountIsRefusedBeforeAllocating)
{
    auto font = MakeFont(ExFontTypeLines, "L", {});
    Bytes file = FontBytes(*font);
    // The slot count follows the 272 bytes of caps. The count asks for 2147483647 slots from a
    // file that ends almost at once, and sealing lets it pass the header checks.
    Put32(file, 66 + 272, 0x7FFFFFFF);
    Seal(file);
    TExFont f;
    TBytesStream s(file);
    // The error must be the reader's own, not a failed allocation or a length error from a
    // container.
    EXPECT_THROW(f.LoadFromStream(s), EReadError);
    EXPECT_EQ(f.Count(), 0);
}

TEST(ExFontFile, VersionOneReadsAndSavesAsVersionFour)
{
    auto a = MakeItem(ExFontTypeSymbols, "A");
    auto d = MakeItem(ExFontTypeSymbols, "D");
    GoldenBytes g = FileStart(1, Signature10);
    g.I32(1);
    Field(g, "Old", 128);
    Field(g, "(c)", 32);
    Field(g, "Me", 64);
    g.U8(3).U8(4).U16(1997);
    // Version 1 keeps this number in one byte where version 4 has an int32, so the mask follows
    // directly.
    g.U8(3);      // SymbolNumber, one byte
    g.U8(0b1001); // slots 0 and 3
    for (int i = 1; i < 32; ++i)
        g.U8(0);
    g.I32(1); // Flag
    // There are no slot count, presence bytes or password here: the mask alone says that the two
    // records belong to slots 0 and 3.
    g.Append(ItemRecord(*a)).Append(ItemRecord(*d));
    Bytes file = g.Bytes();
    Seal(file);

    TestFolder dir;
    const std::string path = dir / "old.xfs";
    WriteBytes(path, file);
    ScopedTyping typing;
    auto font = TExFont::LoadHeaderFromFile(path);
    EXPECT_EQ(font->Version(), 1);
    // The file says 1, but reading the header alone sets the state to 0 whatever was stored.
    EXPECT_EQ(font->Caps().Flag, 0);
    EXPECT_EQ(font->Description(), "Old");
    EXPECT_EQ(font->Caps().IssueDate.Year, 1997);
    font->LoadItemsFromFile();
    ASSERT_EQ(font->Caps().Flag, 1) << font->LoadError();
    // The count comes from SymbolNumber: the last used slot is 3, so there are 3 + 1 = 4 slots.
    ASSERT_EQ(font->Count(), 4);
    EXPECT_EQ(font->Items(0)->Description(), "A");
    EXPECT_EQ(font->Items(1), nullptr);
    EXPECT_EQ(font->Items(3)->Description(), "D");
    EXPECT_EQ(font->Caps().SymbolNumber, 3);
    EXPECT_TRUE(font->Password().empty());

    ASSERT_TRUE(font->SaveToFile(path));
    // Saving raises the version of the font in memory too, not just that of the file.
    EXPECT_EQ(font->Version(), 4);
    const Bytes saved = ReadBytes(path);
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 54), Signature20);
    EXPECT_EQ(saved[58], 4);
    EXPECT_EQ(saved[66 + 272], 4) << "counted slots follow the 272-byte caps";
    // The empty password closes the file: a zero count.
    EXPECT_EQ(Bytes(saved.end() - 4, saved.end()), Bytes(4, 0));
    auto again = TExFont::LoadHeaderFromFile(path);
    again->LoadItemsFromFile();
    EXPECT_EQ(again->Count(), 4);
    EXPECT_EQ(again->Items(3)->Description(), "D");
    // Neither the upgrade from version 1 nor overwriting the old file may ask the user anything.
    EXPECT_TRUE(typing.Service->Asked().empty());
}

TEST(ExFontFile, SlotsBeyondTheMaskAndEmptyFonts)
{
    auto font = MakeFont(ExFontTypeFills, "Wide", {});
    // The mask has 32 bytes and so covers slots 0 to 255. One item is placed inside that range and
    // one beyond it.
    for (int i = 0; i < 300; ++i)
        font->SetItem(i,
                      i == 10 || i == 299 ? MakeItem(ExFontTypeFills, std::to_string(i)) : nullptr);
    TBytesStream s(FontBytes(*font));
    TExFont back;
    back.LoadFromStream(s);
    ASSERT_EQ(back.Count(), 300);
    // Slot 299 has no mask bit, so version 4 must find its item through the counted slots.
    EXPECT_EQ(back.Items(299)->Description(), "299");
    EXPECT_EQ(back.Caps().SymbolNumber, 299);
    EXPECT_TRUE(SymbolMaskBit(back.Caps(), 10));
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        // Slot 299 must not wrap into the mask either: taken modulo 256 it would set bit 43.
        EXPECT_EQ(SymbolMaskBit(back.Caps(), i), i == 10) << i;
    }

    auto empty = MakeFont(ExFontTypeFills, "Empty", {});
    const Bytes bytes = FontBytes(*empty);
    // SymbolNumber is 0 here just as for a font with one item in slot 0; the empty mask and the
    // zero slot count tell the two apart.
    EXPECT_EQ(bytes[66 + 232], 0) << "SymbolNumber";
    EXPECT_EQ(Bytes(bytes.begin() + 66 + 236, bytes.begin() + 66 + 268), Bytes(32, 0));
    EXPECT_EQ(Bytes(bytes.begin() + 66 + 272, bytes.begin() + 66 + 276), Bytes(4, 0));
}

TEST(ExFontLock, PasswordAskedOnceAndKeptForAnEqualPassword)
{
    auto font = TwoItemFont();
    ScopedTyping typing;
    EXPECT_TRUE(font->Protected());
    typing.Service->Typed = {"wrong"};
    // One wrong entry ends the check with a refusal box; there is no second attempt within the
    // same call.
    EXPECT_FALSE(font->CheckCanModify());
    EXPECT_EQ(typing.Service->PasswordCaption, "Ex-шрифт заблокирован от изменений");
    ASSERT_EQ(typing.Service->Asked().size(), 1u);
    EXPECT_EQ(typing.Service->Asked()[0].Text,
              "Ex-шрифт Знаки защищен паролем и не может быть изменен");
    EXPECT_EQ(typing.Service->Asked()[0].Type, mtError);

    typing.Service->Typed = {"ключ"};
    EXPECT_TRUE(font->CheckCanModify());
    // CanModify now relies on the confirmation just made, as the unchanged prompt count below
    // shows.
    EXPECT_TRUE(font->CanModify());
    EXPECT_EQ(typing.Service->PasswordsAsked, 2) << "a confirmed password is not asked again";

    // Setting an equal password keeps the confirmation, while a different one drops it and the
    // next check asks again. Nothing is queued for that prompt, so it counts as cancelled.
    font->SetPassword("ключ");
    EXPECT_TRUE(font->PasswordInputed());
    EXPECT_EQ(typing.Service->PasswordsAsked, 2);
    font->SetPassword("другой");
    EXPECT_FALSE(font->PasswordInputed()) << "cancelled";
    EXPECT_EQ(typing.Service->PasswordsAsked, 3);

    auto open = MakeFont(ExFontTypeSymbols, "Open", {"A"});
    // Without a password the font is open and nobody is asked, so the count stays at 3.
    EXPECT_TRUE(open->CheckCanModify());
    EXPECT_EQ(typing.Service->PasswordsAsked, 3);
}

class ExFontSave : public ::testing::Test {
protected:
    TestFolder Dir;
    // Built from Dir, which must be declared before it because members are initialised in the
    // order of declaration.
    std::string Path = Dir / "font.xfs";
    ScopedTyping Typing;

    std::unique_ptr<TExFont> SavedFont()
    {
        auto font = MakeFont(ExFontTypeSymbols, "Saved", {"A"});
        EXPECT_TRUE(font->SaveToFile(Path));
        return font;
    }
};

TEST_F(ExFontSave, LeavesNoCompanionsAndRemembersTheFile)
{
    auto font = SavedFont();
    EXPECT_EQ(font->FileName(), Path);
    EXPECT_FALSE(FileExists(Path + "~"));
    // Two companion names are in play: "font.xfs~" is the backup and "font.x~~" the temporary file
    // the new content is written to.
    EXPECT_FALSE(FileExists(Dir / "font.x~~"));
    WriteBytes(Path + "~", Bytes{1, 2, 3});
    EXPECT_TRUE(font->SaveToFile(Path));
    EXPECT_FALSE(FileExists(Path + "~")) << "a stale backup goes";
    // Saving records the size and time of the file it has just written, so the font's own save is
    // not taken for a change by someone else.
    EXPECT_FALSE(font->CheckSizeDateTimeOfFile());
}

TEST_F(ExFontSave, FailingStepsLeaveTheOldFontReadable)
{
    auto font = SavedFont();
    const Bytes old = ReadBytes(Path);
    // Makes the font differ from the file, so a save that went through would show in the
    // comparison with the old bytes.
    font->SetItem(1, MakeItem(ExFontTypeSymbols, "B"));

    // The companion cannot be written.
    ASSERT_EQ(::mkdir((Dir / "font.x~~").c_str(), 0755), 0);
    // A folder under the temporary's name keeps it from being opened for writing. The save fails
    // before the old file is touched.
    EXPECT_THROW(font->SaveToFile(Path), Exception);
    EXPECT_EQ(ReadBytes(Path), old);
    ::rmdir((Dir / "font.x~~").c_str());

    // Every step failing, the move included.
    for (TReplaceStep failAt : {rsTemporaryWritten, rsOldBackupDeleted}) {
        SCOPED_TRACE(failAt);
        // The callback runs after a step is done and throws there, which stops the save between
        // two steps. The old file must still be complete and the temporary gone.
        EXPECT_THROW(font->SaveToFile(Path,
                                      [failAt](TReplaceStep step) {
                                          if (step == failAt)
                                              throw Exception("stopped");
                                      }),
                     Exception);
        EXPECT_EQ(ReadBytes(Path), old) << failAt;
        EXPECT_FALSE(FileExists(Dir / "font.x~~"));
    }
    auto reread = TExFont::LoadHeaderFromFile(Path);
    // A readable header gives state 0; a damaged file would have given 2.
    EXPECT_EQ(reread->Caps().Flag, 0);
    EXPECT_EQ(font->FileName(), Path);
    EXPECT_TRUE(Typing.Service->Asked().empty());
}

TEST_F(ExFontSave, FailuresSayWhichFileInTheFontsWords)
{
    auto font = SavedFont();
    const std::string failed = "Ошибка сохранения шрифта в файл \"" + Path + "\"";
    for (TReplaceStep failAt : {rsTemporaryWritten, rsOldBackupDeleted}) {
        SCOPED_TRACE(failAt);
        // The text thrown by the callback does not reach the caller; the font replaces it with its
        // own message naming the file.
        EXPECT_EQ(ErrorOf([&] {
                      font->SaveToFile(Path, [failAt](TReplaceStep step) {
                          if (step == failAt)
                              throw Exception("stopped");
                      });
                  }),
                  failed)
            << failAt;
    }
    // A target that cannot be replaced: the system's reason, then the name.
    const std::string folder = Dir / "folder.xfs";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    // The target is a folder, so the final replacement fails with the system's error instead,
    // followed by the path behind a carriage return.
    EXPECT_EQ(ErrorOf([&] { font->SaveToFile(folder); }),
              SysErrorMessage(EISDIR) + "\r(" + folder + ")");
}

TEST_F(ExFontSave, EmptyNameAsksThroughTheSaveDialog)
{
    auto lines = MakeFont(ExFontTypeLines, "Lines", {"A"});
    // No file name is queued, so the dialog is cancelled: the result is false and the font stays
    // without a name.
    EXPECT_FALSE(lines->SaveToFile(""));
    ASSERT_EQ(Typing.Service->FileDialogsAsked().size(), 1u);
    const TFileDialogRequest& r = Typing.Service->FileDialogsAsked()[0];
    EXPECT_EQ(r.Kind, fdSave);
    EXPECT_EQ(r.Filter, "Ex-шрифт линий (*.xfl)|*.xfl");
    EXPECT_EQ(r.DefaultExt, ".xfl");
    EXPECT_TRUE(r.OverwritePrompt);
    EXPECT_TRUE(lines->FileName().empty());

    Typing.Service->QueueFileNames({Dir / "chosen"});
    EXPECT_TRUE(lines->SaveToFile(""));
    // The chosen name has no extension, and the one for line fonts is appended before saving.
    EXPECT_EQ(lines->FileName(), Dir / "chosen.xfl");
    EXPECT_TRUE(FileExists(Dir / "chosen.xfl"));
}

TEST_F(ExFontSave, ChangeCheckReloadsOnYes)
{
    auto font = SavedFont();
    font->LoadItemsFromFile();
    ASSERT_EQ(font->Caps().Flag, 1);
    // Stands for another user's save: it goes past `font`, which still remembers the former size
    // and time.
    WriteFontFile(Path, ExFontTypeSymbols, "Changed", {"A", "B"});

    Typing.Service->QueueAnswer(mrNo);
    // The result says that the file has changed, not that it was reloaded: No also returns true
    // and leaves the font as it was.
    EXPECT_TRUE(font->CheckSizeDateTimeOfFile());
    EXPECT_EQ(font->Caps().Flag, 1);
    EXPECT_EQ(font->Description(), "Saved");
    ASSERT_EQ(Typing.Service->Asked().size(), 1u);
    EXPECT_EQ(Typing.Service->Asked()[0].Type, mtWarning);
    EXPECT_NE(Typing.Service->Asked()[0].Text.find("был изменен другим пользователем"),
              std::string::npos);

    Typing.Service->QueueAnswer(mrYes);
    // No did not record the new size and time, so the same change is found and asked about again.
    EXPECT_TRUE(font->CheckSizeDateTimeOfFile());
    // Yes reads the header alone; the items have to be loaded separately afterwards.
    EXPECT_EQ(font->Caps().Flag, 0);
    EXPECT_EQ(font->Description(), "Changed");
    EXPECT_FALSE(font->CheckSizeDateTimeOfFile());

    ASSERT_TRUE(DeleteFile(Path));
    // A missing file is not reported as changed, and no third question appears.
    EXPECT_FALSE(font->CheckSizeDateTimeOfFile());
    EXPECT_EQ(Typing.Service->Asked().size(), 2u);
}

TEST_F(ExFontSave, UnreadableFileGivesStateTwoWithItsMessage)
{
    WriteBytes(Path, Bytes{1, 2, 3});
    auto font = TExFont::LoadHeaderFromFile(Path);
    // The failure is not thrown to the caller: the font is returned in state 2, with the message
    // kept in LoadError and shown once.
    EXPECT_EQ(font->Caps().Flag, 2);
    EXPECT_TRUE(font->Description().empty());
    const std::string text = "Неверный формат файла (\"" + Path + "\")";
    EXPECT_EQ(font->LoadError(), text);
    ASSERT_EQ(Typing.Service->Asked().size(), 1u);
    EXPECT_EQ(Typing.Service->Asked()[0].Text, text);
    // Loading the items of such a font leaves it empty and in state 2.
    font->LoadItemsFromFile();
    EXPECT_EQ(font->Count(), 0);
    EXPECT_EQ(font->Caps().Flag, 2);
}

} // namespace
} // namespace ovl::test::exfont_file_test
