/*
 * Checks how a registry picks a reader class for existing bytes, and how it opens streams, files
 * and memory through that class. Tiny mark-based formats stand beside the real binary one, so a
 * test can see which candidates were asked and in what order. Registries, data and formats are
 * locals, and the registry hands back the address of the very format object it was given, so
 * formats are declared before it. Streams that write are closed by an inner block before their
 * bytes or files are examined.
 */
#include "base/streams/PropertyStreamFormats.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamBinary.h"
#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace ovl::test {
namespace {

/// A stand-in format that accepts data starting with its one-byte mark and
/// opens them as binary data after it; it records what it was asked.
class TMarkFormat final : public TPropertyStreamClass {
public:
    explicit TMarkFormat(char AMark) : FMark(AMark) {}
    std::string ClassName() const override { return std::string("TMark") + FMark; }
    bool IsValidStream(TStream& Stream, const std::string&) const override
    {
        ++FAsked;
        // The mark is read at the current position, not at byte 0, and the position is put back,
        // so the next candidate sees the same bytes.
        const std::int64_t P = Stream.Position();
        char C = 0;
        const bool Ok = Stream.Read(&C, 1) == 1 && C == FMark;
        Stream.SetPosition(P);
        return Ok;
    }
    std::unique_ptr<TPropertyStream> Create(std::unique_ptr<TStream> Stream,
                                            const std::string& StreamType) const override
    {
        // An empty stream receives the mark, any other skips it; if the caller starts at 0, both
        // ways leave the position at 1, where the binary data begin. The skip is relative, so a
        // start at 10 would put it at 11.
        if (Stream->Size() == 0)
            Stream->WriteBuffer(&FMark, 1);
        else
            Stream->Seek(1, soCurrent);
        return std::make_unique<TPropertyStreamBinary>(std::move(Stream), StreamType);
    }
    /// How often IsValidStream was asked.
    int Asked() const { return FAsked; }

private:
    // Mutable because the const IsValidStream counts its own calls.
    mutable int FAsked = 0;
    char FMark;
};

// Builds a binary stream holding the one integer "n" = 42. The inner block destroys the writer
// before the bytes are taken.
std::vector<std::uint8_t> BinaryData()
{
    TBytesStream Bytes;
    {
        TPropertyStreamBinary S(BorrowStream(Bytes), "");
        S.WriteInteger("n", 42, 0);
    }
    return Bytes.Bytes();
}

TEST(PropertyStreamFormats, DetectionFollowsRegistrationOrder)
{
    TMarkFormat Default('D');
    TMarkFormat Greedy('P'); // "P" also starts the binary signature
    TPropertyStreamFormats Formats(Default);
    TBytesStream Data(BinaryData());

    EXPECT_EQ(Formats.FindPropertyStreamClass(Data, ""), nullptr); // only the default is asked
    EXPECT_EQ(Default.Asked(), 1);

    // Both registered formats accept data starting with 'P', so order alone decides. Greedy's
    // count staying at 0 proves that the search stops at the first match.
    Formats.RegisterPropertyStreamClass(TPropertyStreamBinary::Class());
    Formats.RegisterPropertyStreamClass(Greedy);
    Formats.RegisterPropertyStreamClass(TPropertyStreamBinary::Class()); // no repetition
    EXPECT_EQ(Formats.Classes().size(), 2u);
    EXPECT_EQ(Formats.FindPropertyStreamClass(Data, ""), &TPropertyStreamBinary::Class());
    EXPECT_EQ(Greedy.Asked(), 0);

    // The same data and formats in the opposite order now yield Greedy.
    TPropertyStreamFormats Reversed(Default);
    Reversed.RegisterPropertyStreamClass(Greedy);
    Reversed.RegisterPropertyStreamClass(TPropertyStreamBinary::Class());
    EXPECT_EQ(Reversed.FindPropertyStreamClass(Data, ""), &Greedy);
    EXPECT_EQ(Data.Position(), 0);
}

TEST(PropertyStreamFormats, StartupUnitsRegisterInTheirOrder)
{
    TMarkFormat Old('O');
    TPropertyStreamFormats Formats(Old);
    {
        TStartupList List;
        AddPropertyStreamFormatUnit(List, Formats, Old);
        AddPropertyStreamFormatUnit(List, Formats, TPropertyStreamBinary::Class());
        // Adding a unit registers nothing until Initialize runs. The empty list also shows that
        // the default format isn't counted among the registered classes.
        EXPECT_TRUE(Formats.Classes().empty());
        List.Initialize();
    }
    // Checked after the startup list is destroyed: the registrations outlive it.
    ASSERT_EQ(Formats.Classes().size(), 2u);
    EXPECT_EQ(Formats.Classes()[0], &Old);
    EXPECT_EQ(Formats.Classes()[1], &TPropertyStreamBinary::Class());
}

TEST(PropertyStreamFormats, OpenPropertyStream)
{
    TMarkFormat Default('D');
    TPropertyStreamFormats Formats(Default);
    Formats.RegisterPropertyStreamClass(TPropertyStreamBinary::Class());

    EXPECT_EQ(Formats.OpenPropertyStream(nullptr, "", false, nullptr), nullptr);

    // Existing data are detected, read from position 0 whatever the position.
    TBytesStream Data(BinaryData());
    // Moves the position into the data, so that a check or read starting there would miss the
    // signature.
    Data.SetPosition(10);
    auto S = Formats.OpenPropertyStreamOnStream(Data, "", false, nullptr);
    ASSERT_TRUE(S);
    EXPECT_EQ(S->ReadInteger("n", 0), 42);

    // Empty data get a new stream of the default format.
    TBytesStream Empty;
    {
        auto E = Formats.OpenPropertyStreamOnStream(Empty, "", false, nullptr);
        E->WriteInteger("m", 1, 0);
    }
    // The default's mark comes first although the binary format is the only registered one: empty
    // data aren't put to detection.
    EXPECT_EQ(Empty.Bytes()[0], 'D');

    // A copy in memory leaves the caller's stream alone afterwards.
    TBytesStream Source(BinaryData());
    auto Copy = Formats.OpenPropertyStreamOnStream(Source, "", true, nullptr);
    // Emptying the source would break a stream still reading from it; 42 can now come only from
    // the copy.
    Source.SetSize(0);
    EXPECT_EQ(Copy->ReadInteger("n", 0), 42);

    // A failure keeps its cause.
    TBytesStream Foreign(std::vector<std::uint8_t>{'x', 'y', 'z'});
    try {
        // Naming the class doesn't skip the check of the data: 'x' is refused. The size tested
        // below shows that the failed opening left the three bytes in place.
        Formats.OpenPropertyStreamOnStream(Foreign, "", false, &TPropertyStreamBinary::Class());
        ADD_FAILURE();
    } catch (const EPropertyStreamError& E) {
        EXPECT_EQ(E.Message(), "Неизвестный формат данных в потоке");
    }
    EXPECT_EQ(Foreign.Size(), 3);

    auto Memory = Formats.CreateMemoryPropertyStream("T", &TPropertyStreamBinary::Class());
    EXPECT_NE(dynamic_cast<TPropertyStreamBinary*>(Memory.get()), nullptr);
    EXPECT_EQ(Memory->StreamType(), "T");
}

class PropertyStreamFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's folder,
        // which TearDown deletes whole.
        FDir = std::filesystem::temp_directory_path() /
               ("ovl_property_files_" + std::to_string(getpid()));
        std::filesystem::create_directories(FDir);
        FFormats.RegisterPropertyStreamClass(TPropertyStreamBinary::Class());
    }
    void TearDown() override { std::filesystem::remove_all(FDir); }
    std::string Path(const char* Name) const { return (FDir / Name).string(); }

    std::filesystem::path FDir;
    // The binary format serves as default here and is also registered in SetUp, so new files and
    // detected ones use the same class.
    TPropertyStreamFormats FFormats{TPropertyStreamBinary::Class()};
};

TEST_F(PropertyStreamFilesTest, CreateWriteAndReopen)
{
    const std::string Name = Path("doc.bin");
    {
        auto S = FFormats.OpenPropertyStreamFile(Name, fmCreate, "", nullptr);
        S->WriteString("title", "План", "");
    }
    EXPECT_EQ(FFormats.FindPropertyStreamClassOfFile(Name, ""), &TPropertyStreamBinary::Class());
    EXPECT_TRUE(TPropertyStreamBinary::Class().IsValidFile(Name, ""));
    {
        auto S = FFormats.OpenPropertyStreamFile(Name, fmOpenRead | fmShareDenyWrite, "", nullptr);
        EXPECT_EQ(S->ReadString("title", ""), "План");
        // The stream holds the file open, denying writers.
        EXPECT_THROW(TFileStream(Name, fmOpenReadWrite), EFileStreamError);
    }
    {
        // fmCreate empties an existing file and starts again.
        auto S = FFormats.OpenPropertyStreamFile(Name, fmCreate, "", nullptr);
        EXPECT_EQ(S->Count(), 0);
    }
    // Reopening also proves that the emptied file was left as a valid stream with no items, since
    // foreign data would raise here.
    auto S = FFormats.OpenPropertyStreamFile(Name, fmOpenRead, "", nullptr);
    EXPECT_FALSE(S->ItemExistsDirect("title"));
}

TEST_F(PropertyStreamFilesTest, Refusals)
{
    const std::string Foreign = Path("foreign.txt");
    {
        TFileStream F(Foreign, fmCreate);
        F.WriteBuffer("hello", 5);
    }
    // Turns the outcome into text: the error's message, or "opened" if nothing was raised. Other
    // exception classes pass through, which is why the missing file below is tested with
    // EXPECT_THROW instead.
    const auto Message = [&](const std::string& File, std::uint16_t Mode,
                             const TPropertyStreamClass* Class) {
        try {
            FFormats.OpenPropertyStreamFile(File, Mode, "", Class);
        } catch (const EPropertyStreamError& E) {
            return E.Message();
        }
        return std::string("opened");
    };
    EXPECT_EQ(Message(Foreign, fmOpenRead, nullptr), "Файл имеет неверный формат");
    EXPECT_EQ(Message(Foreign, fmOpenRead, &TPropertyStreamBinary::Class()),
              "Файл имеет неверный формат");
    EXPECT_THROW(FFormats.OpenPropertyStreamFile(Path("missing"), fmOpenRead, "", nullptr),
                 EFOpenError);
    // The file doesn't exist, yet the complaint is about the mode, so the mode is checked before
    // the file is opened. The cast is needed because | yields int, and the list must have one
    // element type.
    for (std::uint16_t Mode : {fmOpenWrite, std::uint16_t(fmOpenReadWrite | fmShareDenyNone)}) {
        SCOPED_TRACE(Mode);
        EXPECT_EQ(Message(Path("missing"), Mode, nullptr), "Недопустимый режим работы с файлом");
    }
    // Asking about a missing file answers false, whereas opening one raises.
    EXPECT_FALSE(TPropertyStreamBinary::Class().IsValidFile(Path("missing"), ""));
}

} // namespace
} // namespace ovl::test
