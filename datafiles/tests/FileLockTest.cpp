/*
 * Checks file locking on real files in a temporary folder: how the name and bytes of the lock info
 * file are formed, how taking and releasing a lock changes the folder, and what the caller is told
 * when somebody else holds the file. The rival is a forked child that opens the file with writing
 * denied to others and sleeps until its owner object is destroyed. The same rival is then put
 * against the file manager, which has to open the file unlocked and refuse to save over it.
 */
#include "datafiles/FileLock.h"

#include "datafiles/FileManager.h"
#include "datafiles/tests/FileManagerTestSupport.h"
#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/rtl/Cp1251.h"
#include "platform/ui/DialogService.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace ovl::test {

namespace {

// Another instance of the program: a child process that holds FileName open
// for writing, with others denied writing, until it is stopped.
class OtherHolder {
public:
    // Returns once the child has the file open: the child writes one byte to the pipe after its
    // open, and the parent's read() blocks until then. Without this handshake the test could try
    // its lock first. If pipe() fails, FChild stays -1 and there is no child to stop.
    explicit OtherHolder(const std::string& fileName)
    {
        int Ready[2];
        if (pipe(Ready) != 0)
            return;
        FChild = fork();
        if (FChild == 0) {
            close(Ready[0]);
            TFileStream Held(fileName, fmOpenReadWrite | fmShareDenyWrite);
            const char Byte = 1;
            (void)!write(Ready[1], &Byte, 1);
            // Keeps Held in scope, and so the file open, until the destructor's SIGKILL ends the
            // child.
            pause();
            _exit(0);
        }
        // With the parent's copy of the write end closed, read() meets end of file if the child
        // dies before writing; otherwise it would block forever.
        close(Ready[1]);
        char Byte = 0;
        (void)!read(Ready[0], &Byte, 1);
        close(Ready[0]);
    }
    ~OtherHolder()
    {
        // The guard matters because kill() with -1 would signal every process it may reach, and
        // with 0 the whole process group. waitpid() then reaps the child, so none is left as a
        // zombie.
        if (FChild > 0) {
            kill(FChild, SIGKILL);
            waitpid(FChild, nullptr, 0);
        }
    }
    // A copy would kill and wait for the same process id a second time.
    OtherHolder(const OtherHolder&) = delete;
    OtherHolder& operator=(const OtherHolder&) = delete;

private:
    pid_t FChild = -1;
};

// Low byte first: U+043A becomes 3A 04.
std::vector<std::uint8_t> Utf16Bytes(const std::u16string& Text)
{
    std::vector<std::uint8_t> Bytes;
    for (const char16_t C : Text) {
        Bytes.push_back(static_cast<std::uint8_t>(C & 0xFF));
        Bytes.push_back(static_cast<std::uint8_t>(C >> 8));
    }
    return Bytes;
}

void WriteBytes(const std::string& FileName, const std::vector<std::uint8_t>& Bytes)
{
    TFileStream File(FileName, fmCreate);
    File.WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
}

} // namespace

TEST(FileLock, LockInfoFileNames)
{
    struct Case {
        const char* Given;
        const char* Info;
    };
    // The '$' goes right after the dot of the extension, and a name without an extension gets
    // ".$". The dot in the folder name a.b is left alone.
    for (const Case C : {Case{"d/map.shp", "d/map.$shp"}, Case{"d/data", "d/data.$"},
                         Case{"d/data.", "d/data.$"}, Case{"d/a.b/c.trn", "d/a.b/c.$trn"}}) {
        SCOPED_TRACE(testing::Message() << C.Given << " " << C.Info);
        EXPECT_EQ(GetLockInfoFileName(C.Given), C.Info) << C.Given;
    }
}

TEST(FileLock, LockInfoBytesWithAndWithoutOrganisation)
{
    EXPECT_EQ(LockInfoBytes("ivan", "Org", "host"), Utf16Bytes(u"ivan (Org) на компьютере host\r"));
    const std::vector<std::uint8_t> Plain = LockInfoBytes("ivan", "", "pc");
    // Spelled out byte by byte, so this check doesn't rest on Utf16Bytes() as the one above does.
    // An empty organisation drops its parentheses as well.
    const std::vector<std::uint8_t> Golden = {
        'i',  0,    'v',  0,    'a',  0,    'n',  0,    ' ',  0,    0x3D, 0x04, 0x30, 0x04, ' ',
        0,    0x3A, 0x04, 0x3E, 0x04, 0x3C, 0x04, 0x3F, 0x04, 0x4C, 0x04, 0x4E, 0x04, 0x42, 0x04,
        0x35, 0x04, 0x40, 0x04, 0x35, 0x04, ' ',  0,    'p',  0,    'c',  0,    '\r', 0};
    EXPECT_EQ(Plain, Golden);
}

TEST(FileLock, LockWritesTheInfoFileAndUnlockRemovesIt)
{
    TestFolder Folder;
    WriteText(Folder / "data", "x");
    std::unique_ptr<TFileLock> Lock = TFileLock::LockFile(Folder / "data");
    ASSERT_NE(Lock, nullptr);
    EXPECT_TRUE(FileExists(Folder / "data.$"));
    EXPECT_NE(Lock->LastWriteTime(), 0);
    EXPECT_TRUE(FileWriteDenied(Folder / "data"));
    // A second lock is refused within the same process too, not only against another program.
    EXPECT_THROW(TFileLock::LockFile(Folder / "data"), EFileLockError);
    TFileLock::UnlockFile(Lock);
    EXPECT_EQ(Lock, nullptr);
    EXPECT_FALSE(FileExists(Folder / "data.$"));
    EXPECT_FALSE(FileWriteDenied(Folder / "data"));
    // A file that isn't there gives a null lock and no exception, so callers have to test the
    // result.
    EXPECT_EQ(TFileLock::LockFile(Folder / "absent"), nullptr);
}

TEST(FileLock, AFileAnotherProcessHoldsNamesItsHolder)
{
    TestFolder Folder;
    const std::string Name = Folder / "roads.shp";
    WriteText(Name, "x");
    // Started after the text is written, because the child opens an existing file, and declared
    // after Folder, so the child is gone before the folder is destroyed.
    OtherHolder Other(Name);
    const std::string Prefix =
        "Файл \"" + Name + "\" заблокировать невозможно, т.к. он занят другим приложением";
    try {
        TFileLock::LockFile(Name);
        FAIL() << "locked";
    } catch (const EFileLockError& E) {
        EXPECT_EQ(E.Message(), Prefix);
    }
    // The child opens the file as a plain stream and leaves no info file, hence the bare message
    // above. Once one is placed by hand its text is appended in parentheses, without the '\r' that
    // ends the stored bytes.
    WriteBytes(Folder / "roads.$shp", LockInfoBytes("petr", "Geo", "station7"));
    try {
        TFileLock::LockFile(Name);
        FAIL() << "locked";
    } catch (const EFileLockError& E) {
        EXPECT_EQ(E.Message(), Prefix + "\r(пользователем petr (Geo) на компьютере station7)");
    }
}

TEST(FileLock, AFileAnotherProcessHoldsIsNeitherLockedNorSavedOver)
{
    TestFolder Folder;
    const std::string Name = Folder / "roads.shp";
    WriteText(Name, "theirs");
    OtherHolder Other(Name);
    auto Service = std::make_unique<TAnsweringDialogService>();
    // Taken before the pointer is moved from; the object itself stays where it is, so the
    // reference remains usable while Scoped lives.
    TAnsweringDialogService& Dialogs = *Service;
    TScopedDialogService Scoped(std::move(Service));
    TFileTypeRegistry Types;
    TFileManager Manager(Types);
    TTextCreator Creator;
    const TFileType Type = Manager.RegisterFileType(&Creator, "Шейп-файл", "Шейп-файлы",
                                                    "Выбор шейп-файла", "Shape", ".shp");
    TDataClient* Client = Manager.OpenClient(Name, Type, nullptr, false, "");
    EXPECT_FALSE(Client->Locked());
    EXPECT_FALSE(Manager.IsFileLocked(Name));
    const std::string Refusal =
        "Невозможно сохранение данных в файл " + Name +
        ", т.к. этот файл заблокирован другим пользователем от изменений. Выберите для "
        "сохранения другой файл.\r(Файл \"" +
        Name + "\" заблокировать невозможно, т.к. он занят другим приложением)";
    // Its save says why and asks for another name (cancelled here).
    EXPECT_THROW(Client->Save(), EAbort);
    // No file name was queued, so the request for another name counts as cancelled and Save() ends
    // in EAbort after this one message.
    ASSERT_EQ(Dialogs.Asked().size(), 1u);
    EXPECT_EQ(Dialogs.Asked()[0].Text, Refusal);
    EXPECT_EQ(ReadText(Name), "theirs");
    TDataClient::CloseClient(Client, true);
    // A save-as dialog refuses it as an answer, and a folder too.
    std::filesystem::create_directory(Folder / "sub.shp");
    // Taken in order: the held file is refused, the folder is refused, and the free name ends the
    // loop.
    Dialogs.QueueFileNames({Name});
    Dialogs.QueueFileNames({Folder / "sub.shp"});
    Dialogs.QueueFileNames({Folder / "free.shp"});
    for (const int A : {mrYes, mrOk})
        Dialogs.QueueAnswer(A);
    EXPECT_EQ(Manager.SaveAsDialog("", Type), Folder / "free.shp");
    std::vector<std::string> Errors;
    for (const TMessageRequest& R : Dialogs.Asked())
        if (R.Type == mtError)
            Errors.push_back(R.Text);
    // Asked() still contains the message from the earlier Save(), so the dialog's own refusal is
    // the second error.
    ASSERT_GE(Errors.size(), 2u);
    EXPECT_EQ(Errors[1], Refusal);
    // rfind() from position 0 is a prefix test; the system's error text after the parenthesis is
    // not compared.
    EXPECT_EQ(Errors.back().rfind("Невозможно сохранить данные в файл " + (Folder / "sub.shp") +
                                      ", из-за возникновения системной ошибки(",
                                  0),
              0u)
        << Errors.back();
}

TEST(FileLock, AForeignInfoFileIsReadUpToItsLimit)
{
    TestFolder Folder;
    // 1500 characters make 3000 bytes, of which the first 1024 characters (2048 bytes) come back.
    std::u16string Long(1500, u'ж');
    const std::vector<std::uint8_t> Bytes = Utf16Bytes(Long);
    ASSERT_EQ(Bytes.size(), 3000u);
    WriteBytes(Folder / "x.$", Bytes);
    const std::string Read = ReadLockInfo(Folder / "x.$");
    EXPECT_EQ(Read, Utf16ToUtf8(std::u16string(1024, u'ж')));
    // The explicit length of 10 keeps the embedded null and the text after it. Reading stops at
    // the null and drops the leading blanks.
    WriteBytes(Folder / "y.$", Utf16Bytes(std::u16string(u"  who\0rest", 10)));
    EXPECT_EQ(ReadLockInfo(Folder / "y.$"), "who");
    EXPECT_EQ(ReadLockInfo(Folder / "none.$"), "");
}

} // namespace ovl::test
