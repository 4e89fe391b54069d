/*
 * Tests compound files by building a tree of storages and streams, committing it and reading it
 * back through a second open, in memory or on disk. Pattern computes test bytes from a size and a
 * seed, so FillSample and CheckSample need to agree only on those two numbers. CodeOf turns a
 * raised EStgError into a value that can be compared. Changes reach Bytes or a later open only
 * through a commit, explicit or made when the file is freed, so the tests commit or free before
 * they reopen. Damage is made by patching a good image, and the last tests exchange files with
 * external tools.
 */
#include "platform/storage/CompoundFile.h"

#include "platform/io/FileStream.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/CompoundFileBytes.h"
#include "testsupport/ExternalTool.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

namespace ovl::test {
namespace {

std::vector<std::uint8_t> Pattern(std::size_t Size, std::uint8_t Seed)
{
    std::vector<std::uint8_t> Bytes(Size);
    // The term i * 7 alone repeats every 256 bytes, which would make all 512-byte sectors alike.
    // Adding i >> 9 sets neighbouring sectors apart, so sectors read in the wrong order show up:
    // with seed 0, byte 0 is 0 and byte 512 is 3584 + 1, stored as 1.
    for (std::size_t i = 0; i < Size; ++i)
        Bytes[i] = static_cast<std::uint8_t>(Seed + i * 7 + (i >> 9));
    return Bytes;
}

void WriteAll(TStream& S, const std::vector<std::uint8_t>& Bytes)
{
    S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
}

std::vector<std::uint8_t> ReadAllOf(TStream& S)
{
    std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(S.Size()));
    // Rewinds first, so a handle that has just been written or partly read still gives its whole
    // contents. The handle is left at the end.
    S.SetPosition(0);
    S.ReadBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    return Bytes;
}

std::vector<std::string> Names(const TStgStorage& S)
{
    std::vector<std::string> Out;
    for (const auto& E : S.EnumElements())
        Out.push_back(E.Name);
    return Out;
}

// Gives 0 when Action raises nothing, so an expected error that fails to come shows as a mismatch.
// Exceptions of other types pass through and fail the calling test.
HRESULT CodeOf(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const EStgError& E) {
        return E.ErrorCode();
    }
    return 0;
}

// Streams on both sides of the mini-stream cutoff and the sector size.
const std::vector<std::pair<std::string, std::size_t>> kStreams = {
    {"Empty", 0}, {"One", 1}, {"Mini", 4095}, {"Cutoff", 4096}, {"Large", 10000}};

void FillSample(TStgStorage& Root)
{
    // The seed is the size cut to one byte: 4095 gives 255, 4096 gives 0 and 10000 gives 16.
    // CheckSample must derive it the same way. Each stream handle dies at the end of its
    // statement, while the bytes stay in the tree.
    for (const auto& [Name, Size] : kStreams)
        WriteAll(*Root.CreateStream(Name), Pattern(Size, static_cast<std::uint8_t>(Size)));
    auto Sub = Root.CreateStorage("Папка");
    Sub->SetClassId(StringToGUID("{01234567-89AB-CDEF-0123-456789ABCDEF}"));
    WriteAll(*Sub->CreateStream("Inner"), Pattern(100, 3));
    // An empty stream two storages down checks that nesting survives even where there are no bytes
    // to store.
    Sub->CreateStorage("Deeper")->CreateStream("Leaf");
}

void CheckSample(TStgStorage& Root)
{
    // Looks up each expected stream by name, so extra elements in Root would not be noticed here.
    for (const auto& [Name, Size] : kStreams) {
        SCOPED_TRACE(Name);
        EXPECT_EQ(ReadAllOf(*Root.OpenStream(Name)), Pattern(Size, static_cast<std::uint8_t>(Size)))
            << Name;
    }
    auto Sub = Root.OpenStorage("Папка");
    EXPECT_EQ(GUIDToString(Sub->ClassId()), "{01234567-89AB-CDEF-0123-456789ABCDEF}");
    EXPECT_EQ(ReadAllOf(*Sub->OpenStream("Inner")), Pattern(100, 3));
    EXPECT_EQ(Sub->OpenStorage("Deeper")->OpenStream("Leaf")->Size(), 0);
}

TEST(CompoundFile, MemoryTreeRoundTripsThroughItsBytes)
{
    auto File = TCompoundFile::CreateInMemory();
    FillSample(*File->Root());
    // This second Root() call gives a new handle on the same root, so the class id joins the tree
    // filled through the first handle.
    File->Root()->SetClassId(StringToGUID("{11111111-2222-3333-4444-555555555555}"));
    File->Commit();
    auto Again = TCompoundFile::OpenInMemory(File->Bytes());
    CheckSample(*Again->Root());
    EXPECT_EQ(GUIDToString(Again->Root()->ClassId()), "{11111111-2222-3333-4444-555555555555}");
    // Opening alone must not alter the image: without a commit, Again still reports the bytes it
    // was given.
    EXPECT_EQ(Again->Bytes(), File->Bytes());
}

TEST(CompoundFile, EnumeratesShorterNamesFirstThenWithoutCase)
{
    auto File = TCompoundFile::CreateInMemory();
    auto Root = File->Root();
    for (const char* Name : {"beta", "Alpha", "zz", "ALPHB", "b"})
        Root->CreateStream(Name);
    // Length decides first, so "zz" comes before "beta". "Alpha" and "ALPHB" have equal length and
    // differ only in the last letter once upper-cased, A before B; comparing raw code units would
    // put "ALPHB" first, as "L" sorts before "l".
    const std::vector<std::string> Expected = {"b", "zz", "beta", "Alpha", "ALPHB"};
    EXPECT_EQ(Names(*Root), Expected);
    File->Commit();
    // The same order must come out of the stored directory, not just out of the tree that was
    // built by hand.
    EXPECT_EQ(Names(*TCompoundFile::OpenInMemory(File->Bytes())->Root()), Expected);
}

TEST(CompoundFile, NamesAreFoundWithoutCaseAndCheckedForForm)
{
    auto File = TCompoundFile::CreateInMemory();
    auto Root = File->Root();
    WriteAll(*Root->CreateStream("Content"), {1, 2});
    EXPECT_EQ(ReadAllOf(*Root->OpenStream("CONTENT")), (std::vector<std::uint8_t>{1, 2}));
    // Case folding has to reach beyond ASCII, which a Cyrillic name shows.
    Root->CreateStream("Ящик");
    EXPECT_NO_THROW(Root->OpenStream("ЯЩИК"));

    // Covers the empty name, each of the four forbidden characters, and a name of 32 units, one
    // over the limit. The 31-unit name below is the longest allowed.
    for (const std::string& Bad :
         std::vector<std::string>{"", "a/b", "a\\b", "a:b", "a!b", std::string(32, 'x')}) {
        SCOPED_TRACE(Bad);
        EXPECT_EQ(CodeOf([&] { Root->CreateStream(Bad); }), STG_E_INVALIDNAME) << Bad;
    }
    EXPECT_NO_THROW(Root->CreateStream(std::string(31, 'x')));
}

// Other writers store names that differ only in case side by side.
TEST(CompoundFile, NamesDifferingOnlyInCaseStayApart)
{
    auto File = TCompoundFile::CreateInMemory();
    WriteAll(*File->Root()->CreateStream("data"), {1});
    // CreateStream("DATA") would replace "data", so the pair cannot be made through the interface.
    // A neighbour of equal length is written instead and renamed inside the image.
    WriteAll(*File->Root()->CreateStream("datb"), {2});
    File->Commit();
    std::vector<std::uint8_t> Bytes = File->Bytes();
    const std::u16string From = u"datb", To = u"DATA";
    // Names are stored as UTF-16, so the search runs over the 8 bytes of the four units. The new
    // name has the same length, so overwriting it moves nothing else in the image.
    const auto At =
        std::search(Bytes.begin(), Bytes.end(), reinterpret_cast<const char*>(From.data()),
                    reinterpret_cast<const char*>(From.data() + From.size()));
    ASSERT_NE(At, Bytes.end());
    std::memcpy(&*At, To.data(), To.size() * 2);

    auto Both = TCompoundFile::OpenInMemory(Bytes);
    auto Root = Both->Root();
    EXPECT_EQ(Root->ElementCount(), 2u);
    // An exact spelling must win over a match without case, or one of the two streams could never
    // be reached.
    EXPECT_EQ(ReadAllOf(*Root->OpenStream("data")), std::vector<std::uint8_t>{1});
    EXPECT_EQ(ReadAllOf(*Root->OpenStream("DATA")), std::vector<std::uint8_t>{2});
    // "Data" equals neither name exactly, so the match without case has to serve. Which of the two
    // it opens is left open here.
    EXPECT_NO_THROW(Root->OpenStream("Data"));
    Both->Commit();
    // Root stays usable after a commit. The new handle starts at position 0, so the single byte 2
    // is replaced by 3 and "data" must keep its 1.
    WriteAll(*Root->OpenStream("DATA"), {3});
    Both->Commit();
    // The file object is a temporary that is freed at once; the root handle keeps the tree alive
    // for the reads below.
    auto Again = TCompoundFile::OpenInMemory(Both->Bytes())->Root();
    EXPECT_EQ(ReadAllOf(*Again->OpenStream("data")), std::vector<std::uint8_t>{1});
    EXPECT_EQ(ReadAllOf(*Again->OpenStream("DATA")), std::vector<std::uint8_t>{3});
}

TEST(CompoundFile, ElementOperationsReportTheirFailures)
{
    auto File = TCompoundFile::CreateInMemory();
    auto Root = File->Root();
    auto Dir = Root->CreateStorage("Dir");
    Dir->CreateStream("Old");
    Root->CreateStream("Other");

    EXPECT_EQ(CodeOf([&] { Root->OpenStream("Missing"); }), STG_E_FILENOTFOUND);
    // "Other" exists but is a stream, and asking for it as a storage counts as not found.
    EXPECT_EQ(CodeOf([&] { Root->OpenStorage("Other"); }), STG_E_FILENOTFOUND);
    EXPECT_EQ(CodeOf([&] { Root->DestroyElement("Missing"); }), STG_E_FILENOTFOUND);
    // "OTHER" collides with "Other" because a new name is compared without case too.
    EXPECT_EQ(CodeOf([&] { Root->RenameElement("Dir", "OTHER"); }), STG_E_FILEALREADYEXISTS);

    // Creating over an existing storage replaces it; the old handle is dead.
    auto Fresh = Root->CreateStorage("Dir");
    EXPECT_TRUE(Fresh->EnumElements().empty());
    // Dir refers to the replaced storage, not to the new one of the same name, so it must not
    // start showing the contents of Fresh.
    EXPECT_EQ(CodeOf([&] { Dir->EnumElements(); }), STG_E_REVERTED);

    auto Stream = Root->OpenStream("Other");
    Root->DestroyElement("other");
    EXPECT_EQ(CodeOf([&] { Stream->Size(); }), STG_E_REVERTED);

    Root->RenameElement("Dir", "dir2");
    EXPECT_EQ(Names(*Root), std::vector<std::string>{"dir2"});
    // Renaming keeps the element itself, so unlike replacement it leaves open handles valid.
    EXPECT_NO_THROW(Fresh->CreateStream("StillAlive"));
}

TEST(CompoundFile, StoragesNestOnlyAsDeepAsTheReaderOpens)
{
    auto File = TCompoundFile::CreateInMemory();
    std::unique_ptr<TStgStorage> Deepest = File->Root();
    // Each assignment frees the handle of the parent, which is allowed because a child handle
    // holds the tree by itself. After 256 rounds Deepest stands at the last permitted level, where
    // streams may still be made but storages may not.
    for (int Level = 0; Level < MaxStorageDepth; ++Level)
        Deepest = Deepest->CreateStorage("S");
    Deepest->CreateStream("Leaf");
    EXPECT_EQ(CodeOf([&] { Deepest->CreateStorage("TooDeep"); }), STG_E_INVALIDFUNCTION);
    File->Commit();

    // What was written opens again to its deepest stream.
    auto Again = TCompoundFile::OpenInMemory(File->Bytes());
    std::unique_ptr<TStgStorage> At = Again->Root();
    for (int Level = 0; Level < MaxStorageDepth; ++Level)
        At = At->OpenStorage("S");
    EXPECT_EQ(At->OpenStream("Leaf")->Size(), 0);
    // The depth is also counted on the way down through OpenStorage, so a reopened file has the
    // same limit as a newly built one.
    EXPECT_EQ(CodeOf([&] { At->CreateStorage("TooDeep"); }), STG_E_INVALIDFUNCTION);

    // The leaf made a storage is one level more than the reader opens.
    std::vector<std::uint8_t> Deeper = File->Bytes();
    // The name as it is stored, in UTF-16 with the low byte first. The stream is empty, so these
    // bytes are found in its directory entry and not in any contents.
    const std::array<std::uint8_t, 8> Leaf = {'L', 0, 'e', 0, 'a', 0, 'f', 0};
    const auto Entry = std::search(Deeper.begin(), Deeper.end(), Leaf.begin(), Leaf.end());
    ASSERT_NE(Entry, Deeper.end());
    // The name begins the directory entry and byte 66 holds the element type, where 1 means
    // storage. This makes a level 257, which opening must refuse.
    Entry[66] = 1;
    EXPECT_EQ(CodeOf([&] { TCompoundFile::OpenInMemory(Deeper); }), STG_E_DOCFILECORRUPT);
}

// A commit killed at any moment leaves the file as the last commit or the
// new one.
TEST(CompoundFile, ACommitKilledAtAnyMomentLeavesAWholeFile)
{
    TestFolder Dir;
    const std::string Name = Dir / "depot.stg";
    // The fixed seed gives the same series of delays in every run.
    std::mt19937 Random(75);
    for (int Round = 0; Round < 20; ++Round) {
        // Every round starts again from a file holding just "Old"; freeing the temporary file
        // object commits it and releases the name for the process below.
        TCompoundFile::Create(Name)->Root()->CreateStream("Old");
        RunAndKillAfter(
            [&] {
                auto File = TCompoundFile::Open(Name, false);
                auto Root = File->Root();
                Root->DestroyElement("Old");
                // Three mebibytes make the commit long enough for some of the kills to land inside
                // it.
                WriteAll(*Root->CreateStream("New"), Pattern(3 << 20, 1));
                File->Commit();
            },
            static_cast<int>(Random() % 100000));
        // The open must itself succeed, since a torn file would raise here and fail the test.
        auto File = TCompoundFile::Open(Name, true);
        const std::vector<std::string> Found = Names(*File->Root());
        // Only two states are allowed: "New" with all its bytes, or "Old" alone. A mixture, or
        // neither name, fails.
        if (Found == std::vector<std::string>{"New"})
            EXPECT_EQ(ReadAllOf(*File->Root()->OpenStream("New")), Pattern(3 << 20, 1));
        else
            EXPECT_EQ(Found, std::vector<std::string>{"Old"});
    }
}

TEST(CompoundFile, FileIsHeldAndCommittedAndReadOnlyRefusesChanges)
{
    test::TestFolder Dir;
    const std::string Name = Dir / "doc.map";
    {
        auto File = TCompoundFile::Create(Name);
        FillSample(*File->Root());
        // A writable file is held exclusively, so even a read-only open is refused while File
        // lives.
        EXPECT_EQ(CodeOf([&] { TCompoundFile::Open(Name, true); }), STG_E_SHAREVIOLATION);
        File->Commit();
    }
    auto ReadOnly = TCompoundFile::Open(Name, true);
    CheckSample(*ReadOnly->Root());
    EXPECT_EQ(CodeOf([&] { ReadOnly->Root()->CreateStream("x"); }), STG_E_ACCESSDENIED);
    // Refusal through a stream comes as EWriteError and not as EStgError, so CodeOf would not
    // catch it.
    EXPECT_THROW(ReadOnly->Root()->OpenStream("One")->Write("z", 1), EWriteError);
    // The read-only handle is still open and denies writing to others.
    EXPECT_EQ(CodeOf([&] { TCompoundFile::Open(Name, false); }), STG_E_SHAREVIOLATION);
    EXPECT_EQ(CodeOf([&] { TCompoundFile::Open(Dir / "none.map", false); }), STG_E_FILENOTFOUND);
}

TEST(CompoundFile, UncommittedChangesAreWrittenWhenTheFileIsFreed)
{
    test::TestFolder Dir;
    const std::string Name = Dir / "doc.map";
    // There is no Commit call. All three temporaries die at the end of the statement, and freeing
    // the file writes the change.
    TCompoundFile::Create(Name)->Root()->CreateStream("Kept");
    EXPECT_EQ(Names(*TCompoundFile::Open(Name, true)->Root()), std::vector<std::string>{"Kept"});
}

TEST(CompoundFile, SwitchToFileLeavesTheOldFileAsCommitted)
{
    test::TestFolder Dir;
    auto File = TCompoundFile::Create(Dir / "a.map");
    File->Root()->CreateStream("First");
    File->Commit();
    // "Second" is not yet committed when the switch happens, so it must appear in b.map and stay
    // out of a.map.
    File->Root()->CreateStream("Second");
    File->SwitchToFile(Dir / "b.map");
    File->Root()->CreateStream("Third");
    File->Commit();
    EXPECT_EQ(File->FileName(), Dir / "b.map");
    // Releases the exclusive hold on b.map, without which the open below would fail with a share
    // violation.
    File.reset();
    EXPECT_EQ(Names(*TCompoundFile::Open(Dir / "a.map", true)->Root()),
              std::vector<std::string>{"First"});
    // "First" and "Third" have five letters and "Second" has six, so "Second" is listed last
    // although it was made before "Third".
    EXPECT_EQ(Names(*TCompoundFile::Open(Dir / "b.map", true)->Root()),
              (std::vector<std::string>{"First", "Third", "Second"}));
}

// Large streams are read from the file as they are asked for: a stream
// handle must go on reading the same bytes across commits that move them,
// a switch to another file, and changes of other streams.
TEST(CompoundFile, StreamsReadFromTheFileSurviveCommitsAndSwitches)
{
    test::TestFolder Dir;
    const std::vector<std::uint8_t> Big = Pattern(100000, 9), Other = Pattern(5000, 4);
    {
        // Written and freed in its own block, so that the open below starts from the file and not
        // from bytes still in memory.
        auto File = TCompoundFile::Create(Dir / "a.map");
        WriteAll(*File->Root()->CreateStream("Big"), Big);
        WriteAll(*File->Root()->CreateStream("Other"), Other);
    }
    auto File = TCompoundFile::Open(Dir / "a.map", false);
    auto Root = File->Root();
    auto Handle = Root->OpenStream("Big");
    // 99990 + 10 is exactly the stream's size of 100000, so this reads its last bytes and nothing
    // before them.
    Handle->SetPosition(99990);
    std::uint8_t Tail[10];
    Handle->ReadBuffer(Tail, 10);
    EXPECT_TRUE(std::equal(Tail, Tail + 10, Big.end() - 10));

    Root->DestroyElement("Other"); // Big moves when the tree is written again
    Root->CreateStorage("New");
    File->Commit();
    EXPECT_EQ(ReadAllOf(*Handle), Big);
    File->SwitchToFile(Dir / "b.map");
    EXPECT_EQ(ReadAllOf(*Handle), Big);
    Handle->SetPosition(1);
    // The change is made after the switch, so it may reach b.map only; a.map must keep the
    // original second byte.
    Handle->WriteBuffer("x", 1);
    File->Commit();
    Handle.reset(); // every handle holds the file open
    Root.reset();
    File.reset();

    std::vector<std::uint8_t> Changed = Big;
    Changed[1] = 'x';
    EXPECT_EQ(ReadAllOf(*TCompoundFile::Open(Dir / "b.map", true)->Root()->OpenStream("Big")),
              Changed);
    // The root handle alone keeps a.map open after its file object is gone.
    auto Old = TCompoundFile::Open(Dir / "a.map", true)->Root();
    EXPECT_EQ(ReadAllOf(*Old->OpenStream("Big")), Big);
    // The removal of "Other" and the new storage were committed before the switch, so a.map shows
    // both.
    EXPECT_EQ(Names(*Old), (std::vector<std::string>{"Big", "New"}));
}

TEST(CompoundFile, LargeStreamNeedsAnExtendedAllocationList)
{
    // More than 109 allocation-table sectors: the list continues in sectors.
    auto File = TCompoundFile::CreateInMemory();
    // 8 MiB is 16384 sectors of 512 bytes. One table sector holds 128 entries, so 128 table
    // sectors are needed, 19 more than the header can list.
    const auto Big = Pattern(8 << 20, 5);
    WriteAll(*File->Root()->CreateStream("Big"), Big);
    File->Commit();
    EXPECT_EQ(ReadAllOf(*TCompoundFile::OpenInMemory(File->Bytes())->Root()->OpenStream("Big")),
              Big);
}

// A version-4 file (4096-byte sectors) made by hand: sector 0 the allocation
// table, 1 the directory, 2 and 3 one stream of 5000 bytes.
std::vector<std::uint8_t> Version4File()
{
    std::vector<std::uint8_t> B(4096 * 5, 0);
    auto P16 = [&](std::size_t At, std::uint16_t V) { std::memcpy(&B[At], &V, 2); };
    auto P32 = [&](std::size_t At, std::uint32_t V) { std::memcpy(&B[At], &V, 4); };
    const std::uint8_t Sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(B.data(), Sig, 8);
    // Sector sizes are stored as powers of two: 12 stands for 4096 bytes and 6 for mini sectors of
    // 64. Version 4 goes with 12.
    P16(24, 0x3E), P16(26, 4), P16(28, 0xFFFE), P16(30, 12), P16(32, 6);
    P32(40, 1), P32(44, 1), P32(48, 1), P32(56, 4096), P32(60, 0xFFFFFFFE), P32(68, 0xFFFFFFFE);
    // The header lists up to 109 table sectors from offset 76, ending at 76 + 436 = 512. The first
    // slot names sector 0 and the others are marked unused.
    for (int i = 0; i < 109; ++i)
        P32(76 + 4 * i, i == 0 ? 0 : 0xFFFFFFFF);
    const std::size_t Fat = 4096, DirAt = 8192;
    // One sector holds 1024 entries of four bytes. All are marked free before the four sectors in
    // use are filled in.
    for (int i = 0; i < 1024; ++i)
        P32(Fat + 4 * i, 0xFFFFFFFF);
    // Sector 0 is marked as part of the table and sector 1 is a chain of its own. Sector 2 leads
    // to 3, where the stream's chain ends.
    P32(Fat, 0xFFFFFFFD), P32(Fat + 4, 0xFFFFFFFE), P32(Fat + 8, 3), P32(Fat + 12, 0xFFFFFFFE);
    auto Entry = [&](int Index, const std::u16string& Name, std::uint8_t Type, std::uint32_t Child,
                     std::uint32_t Start, std::uint64_t Size) {
        const std::size_t E = DirAt + 128 * Index;
        for (std::size_t c = 0; c < Name.size(); ++c)
            P16(E + 2 * c, Name[c]);
        // The name length is in bytes and counts the closing zero, which the zeroed buffer
        // supplies: "Wide" gives 2 * 4 + 2 = 10.
        P16(E + 64, static_cast<std::uint16_t>(2 * Name.size() + 2));
        B[E + 66] = Type;
        // Neither entry has siblings, so a storage reaches its single element through the child
        // field.
        P32(E + 68, 0xFFFFFFFF), P32(E + 72, 0xFFFFFFFF), P32(E + 76, Child);
        P32(E + 116, Start);
        std::memcpy(&B[E + 120], &Size, 8);
    };
    Entry(0, u"Root Entry", 5, 1, 0xFFFFFFFE, 0);
    // At 5000 bytes the stream is above the 4096 cutoff, so its start, 2, is an ordinary sector
    // and no mini stream is needed.
    Entry(1, u"Wide", 2, 0xFFFFFFFF, 2, 5000);
    // Sectors 2 and 3 lie side by side, so one run fills them: 4096 bytes in the first and 904 in
    // the second.
    for (int i = 0; i < 5000; ++i)
        B[4096 * 3 + i] = static_cast<std::uint8_t>(i);
    return B;
}

TEST(CompoundFile, ReadsVersion4)
{
    auto File = TCompoundFile::OpenInMemory(Version4File());
    auto Bytes = ReadAllOf(*File->Root()->OpenStream("Wide"));
    ASSERT_EQ(Bytes.size(), 5000u);
    // The last byte lies in the second sector, so it is right only if the chain was followed. Its
    // value is 4999 modulo 256, or 135.
    EXPECT_EQ(Bytes[4999], static_cast<std::uint8_t>(4999));
}

TEST(CompoundFile, DamagedAndTruncatedDataRaiseClearErrors)
{
    EXPECT_EQ(CodeOf([] { TCompoundFile::OpenInMemory({}); }), STG_E_INVALIDHEADER);
    // Long enough to hold a header but without the signature, so this is not a compound file
    // rather than a damaged one.
    EXPECT_EQ(CodeOf([] { TCompoundFile::OpenInMemory(std::vector<std::uint8_t>(600, 'x')); }),
              STG_E_INVALIDHEADER);

    auto File = TCompoundFile::CreateInMemory();
    FillSample(*File->Root());
    File->Commit();
    const std::vector<std::uint8_t> Good = File->Bytes();
    const std::vector<std::uint8_t> Good4 = Version4File();
    // The first 1024 bytes keep the header and one sector. The signature still matches, so the
    // answer changes from a bad header to a damaged file.
    EXPECT_EQ(CodeOf([&] {
                  TCompoundFile::OpenInMemory({Good.begin(), Good.begin() + 1024});
              }),
              STG_E_DOCFILECORRUPT);

    // Whatever is cut off or overwritten, opening and reading either work or
    // raise EStgError.
    std::mt19937 Random(22);
    // Both sector sizes are put through the same damage.
    for (const auto* Source : {&Good, &Good4}) {
        for (int Round = 0; Round < 1500; ++Round) {
            std::vector<std::uint8_t> Bad = *Source;
            if (Round % 5 == 0)
                Bad.resize(Random() % Bad.size());
            // The cut comes first, so positions are drawn from what is left, and an empty buffer
            // is skipped because the remainder by its size would be undefined. Round 7 cuts
            // nothing and overwrites four bytes within the first 2048; round 10 cuts and then
            // overwrites three bytes anywhere. Odd rounds stay near the start, where the header
            // is.
            for (int n = 1 + Round % 4; n > 0 && !Bad.empty(); --n)
                Bad[Random() % std::min<std::size_t>(Bad.size(), Round % 2 ? 2048 : Bad.size())] =
                    static_cast<std::uint8_t>(Random());
            // Only EStgError is accepted; another exception type leaves the test and fails it.
            try {
                auto Opened = TCompoundFile::OpenInMemory(Bad);
                for (const auto& E : Opened->Root()->EnumElements())
                    if (E.Type == stgtyStream)
                        ReadAllOf(*Opened->Root()->OpenStream(E.Name));
            } catch (const EStgError&) {
                // Swallowed: the reader's own error is a sound answer to damaged bytes.
            }
        }
    }
}

// Streams whose chains share sectors would let a small file stand for any
// number of copies of one chain: they are refused as damaged, large streams
// and those of the mini stream alike, while the same file without the shared
// chain opens.
TEST(CompoundFile, ChainsThatShareSectorsAreRefused)
{
    auto File = TCompoundFile::CreateInMemory();
    std::vector<std::string> Large, Small;
    for (int i = 0; i < 40; ++i) {
        Large.push_back("L" + std::to_string(i));
        Small.push_back("S" + std::to_string(i));
        // 20000 bytes lie above the 4096 cutoff and 1000 below it, so each round adds one stream
        // with sectors of its own and one inside the mini stream.
        WriteAll(*File->Root()->CreateStream(Large.back()), Pattern(20000, std::uint8_t(i)));
        WriteAll(*File->Root()->CreateStream(Small.back()), Pattern(1000, std::uint8_t(i)));
    }
    File->Commit();
    const std::vector<std::uint8_t> Good = File->Bytes();
    // Shows that the unpatched image opens, so the refusals below come from the shared chains.
    ASSERT_EQ(ReadAllOf(*TCompoundFile::OpenInMemory(Good)->Root()->OpenStream("L7")),
              Pattern(20000, 7));

    // The first name of each kind is left out of the lists because its chain is the one the others
    // are made to share.
    const std::vector<std::pair<std::string, std::vector<std::string>>> Cases = {
        {"large streams", {Large.begin() + 1, Large.end()}},
        {"one large stream", {"L9"}},
        {"small streams", {Small.begin() + 1, Small.end()}},
        {"one small stream", {"S9"}},
    };
    for (const auto& [What, Names] : Cases) {
        SCOPED_TRACE(What);
        std::vector<std::uint8_t> Bad = Good;
        // The shared chain must be of the same kind as the streams pointed at it, so the first
        // letter of the names selects L0 or S0.
        ShareStreamChains(Bad, Names, Names.front()[0] == 'L' ? "L0" : "S0");
        EXPECT_EQ(CodeOf([&] { TCompoundFile::OpenInMemory(Bad); }), STG_E_DOCFILECORRUPT);
    }
}

// ---- other tools ----

std::string Q(const std::string& S)
{
    return "'" + S + "'";
}

TEST(CompoundFileInterop, OpensAFileTheOtherToolWrote)
{
    OVL_REQUIRE_TOOL("command -v gsf", "libgsf-bin");
    test::TestFolder Dir;
    std::filesystem::create_directories(Dir / "src/Sub");
    const auto Small = Pattern(300, 1), Big = Pattern(9000, 2);
    // The temporary output stream is closed at the end of the statement, so the bytes are on disk
    // before the tool runs.
    std::ofstream(Dir / "src/Small", std::ios::binary)
        .write(reinterpret_cast<const char*>(Small.data()), 300);
    std::ofstream(Dir / "src/Big", std::ios::binary)
        .write(reinterpret_cast<const char*>(Big.data()), 9000);
    std::ofstream(Dir / "src/Sub/Inner") << "inner";
    // Running inside src stores the names without a leading path, and the result goes one level
    // up, outside the folder being packed.
    ASSERT_TRUE(RunTool("cd " + Q(Dir / "src") + " && gsf createole ../made.ole Small Big Sub"));

    auto File = TCompoundFile::Open(Dir / "made.ole", true);
    auto Root = File->Root();
    EXPECT_EQ(Names(*Root), (std::vector<std::string>{"Big", "Sub", "Small"}));
    EXPECT_EQ(ReadAllOf(*Root->OpenStream("Small")), Small);
    EXPECT_EQ(ReadAllOf(*Root->OpenStream("Big")), Big);
    auto Inner = ReadAllOf(*Root->OpenStorage("Sub")->OpenStream("Inner"));
    EXPECT_EQ(std::string(Inner.begin(), Inner.end()), "inner");
}

TEST(CompoundFileInterop, TheOtherToolsReadOurFiles)
{
    OVL_REQUIRE_TOOL("command -v gsf", "libgsf-bin");
    OVL_REQUIRE_TOOL("/usr/bin/python3 -c 'import olefile'", "python3-olefile");
    test::TestFolder Dir;
    const std::string Name = Dir / "ours.map";
    {
        auto File = TCompoundFile::Create(Name);
        FillSample(*File->Root());
        File->Commit();
    }
    const auto Listing = RunTool("gsf list " + Q(Name));
    ASSERT_TRUE(Listing);
    // The leading space ties the match to the whole size: " 0 " cannot be satisfied by the end of
    // a larger number such as 10.
    for (const std::string& Line : std::vector<std::string>{
             " 10000 Large", " 4096 Cutoff", " 100 Папка/Inner", " 0 Папка/Deeper/Leaf"}) {
        SCOPED_TRACE(Line);
        EXPECT_NE(Listing->find(Line), std::string::npos) << Line << " in\n" << *Listing;
    }
    const auto Inner = RunTool("gsf cat " + Q(Name) + " Папка/Inner");
    ASSERT_TRUE(Inner);
    EXPECT_EQ(std::vector<std::uint8_t>(Inner->begin(), Inner->end()), Pattern(100, 3));

    // Every stream with its size and a checksum of its bytes.
    const auto Dump = RunTool("/usr/bin/python3 -c \"import olefile,sys\n"
                              "f=olefile.OleFileIO(sys.argv[1])\n"
                              "for p in sorted(f.listdir()):\n"
                              " d=f.openstream(p).read(); print('/'.join(p), len(d), sum(d))\" " +
                              Q(Name));
    ASSERT_TRUE(Dump);
    std::string Expected;
    // Adds the bytes as the script's sum does. The largest stream gives at most 10000 * 255, far
    // within a long.
    auto Sum = [](const std::vector<std::uint8_t>& B) {
        long S = 0;
        for (auto b : B)
            S += b;
        return std::to_string(S);
    };
    std::vector<std::string> Lines;
    for (const auto& [StreamName, Size] : kStreams)
        Lines.push_back(StreamName + " " + std::to_string(Size) + " " +
                        Sum(Pattern(Size, static_cast<std::uint8_t>(Size))));
    Lines.push_back("Папка/Deeper/Leaf 0 0");
    Lines.push_back("Папка/Inner 100 " + Sum(Pattern(100, 3)));
    // The script sorts paths by their parts and this sorts whole lines by bytes. For these names
    // both give the same order, with the ASCII names before the Cyrillic ones.
    std::sort(Lines.begin(), Lines.end());
    for (const auto& L : Lines)
        Expected += L + "\n";
    EXPECT_EQ(*Dump, Expected);
}

} // namespace
} // namespace ovl::test
