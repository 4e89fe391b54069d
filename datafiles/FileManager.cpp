/*
 * Keeps the list of open data clients and hands them out by file, so that two spellings of one
 * path reach the same client. FileNameKey turns a name into a key. OpenClient looks the key up and
 * either copies the client it finds or builds a new one, while CreateClient refuses a key that is
 * already open. LoadClientFrom and LoadClient read a stored reference and end in OpenClient for a
 * linked file or in LoadInternalClient for embedded bytes. FFiles holds each listed client in
 * order of opening and FByKey indexes those with a key, so adding, removing and renaming must
 * update both together. Neither container owns the clients.
 */
#include "datafiles/FileManager.h"

#include "base/Log.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "base/values/PathNames.h"
#include "datafiles/FileLock.h"
#include "platform/io/FileUtils.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/MountTable.h"
#include "platform/rtl/Format.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

#include <algorithm>

namespace ovl {

namespace {

const char* const SNoCreator = "Параметр ClientCreator не задан";
const char* const SFileInUse = "Файл \"%s\" в настоящее время используется";
const char* const SLoadFailed = "При загрузке файла произошла ошибка";
const char* const SClientObjectName = "клиент менеджера файлов";
// Takes two numbers in this order: the byte count the reference claims, then the bytes left in the
// stream.
const char* const SInternalPastEnd =
    "Ссылка на данные клиента менеджера файлов повреждена: %d байт данных при %d оставшихся";
const char* const SNewFileNotWritten = "Новый файл \"%s\" не записан: %s";

// Whether the user works in a document window of the main window: not under
// a dialog or another window of the program, nor with the program in the
// background. A main window with document windows in an area has one of them
// active.
bool DocumentWindowActive()
{
    const auto* main = qobject_cast<QMainWindow*>(QApplication::activeWindow());
    // The active window is null while another program is in front, and qobject_cast gives null
    // both for that and for a window that is not a QMainWindow, such as a dialog. One test covers
    // both cases.
    if (!main)
        return false;
    const auto* area = main->findChild<QMdiArea*>();
    // A main window without an area counts as a document window itself. With an area, some
    // subwindow must be active, so an area with no documents open answers false.
    return !area || area->activeSubWindow() != nullptr;
}

// The manager's own types: prefix, extension, one file, the files, the title.
struct TBuiltInType {
    // Not unique among the rows: both metafile types use the same prefix, so it cannot identify a
    // type.
    const char* Prefix;
    // Written with its dot, since FileTypeExtension returns it unchanged and CreateClient passes
    // it straight to ChangeFileExt.
    const char* Ext;
    const char* FileName;
    const char* FileNames;
    const char* DialogTitle;
};

constexpr std::array<TBuiltInType, bfBuiltInCount> BuiltInTypes{{
    {"Grid", ".ggd", "Файл описания рельефа", "Описания рельефа", "Выбор файла описания рельефа"},
    {"Frame", ".frame", "Файл рамки оформления", "Рамки оформления",
     "Выбор файла рамки оформления"},
    {"Renderer", ".renderer", "Файл визуализатора", "Визуализаторы", "Выбор файла визуализатора"},
    {"ExSymbol", ".xfs", "Файл ex-шрифта символов", "Ex-шрифты символов",
     "Выбор файла ex-шрифта символов"},
    {"ExLine", ".xfl", "Файл ex-шрифта линий", "Ex-шрифты линий", "Выбор файла ex-шрифта линий"},
    {"ExFill", ".xfp", "Файл ex-шрифта заливок", "Ex-шрифты заливок",
     "Выбор файла ex-шрифта заливок"},
    {"Metafile", ".emf", "Расширенный метафайл EMF", "Расширенные метафайлы EMF",
     "Выбор расширенного метафайла EMF"},
    {"Metafile", ".wmf", "Метафайл WMF", "Метафайлы WMF", "Выбор метафайла WMF"},
    {"Exe", ".exe", "Выполняемый файлы Windows", "Выполняемые файлы Windows",
     "Выбор выполняемого файла Windows"},
    {"Text", ".txt", "Текстовый файл", "Текстовые файлы", "Выбор текстового файла"},
    {"SQL", ".sql", "Файл запроса SQL", "Запросы SQL", "Выбор файла запроса SQL"},
    {"Classifr", ".csf", "Файл классификатора", "Классификаторы", "Выбор файла классификатора"},
    {"MapIfo", ".mif", "Файл MapInfo MIF", "Файлы MapInfo MIF", "Выбор файла MapInfo MIF"},
    {"ArcInfo", ".e00", "Файл покрытия ArcInfo E00", "Файлы покрытия ArcInfo E00",
     "Выбор файла покрытия ArcInfo E00"},
    {"LaySetup", ".lsf", "файл настройки слоев карты", "Файлы настройки слоев карты",
     "Выбор файла настройки слоев карты"},
    {"ThmSetup", ".tsf", "файл настройки элементов темы", "Файлы настройки элементов темы",
     "Выбор файла настройки элементов темы"},
    {"Trace", ".trc", "Файл результатов слежения", "Результаты слежения",
     "Выбор файла результатов слежения"},
    {"XML", ".xml", "XML-файл", "XML-файлы", "Выбор XML-файла"},
}};

constexpr const char* SFileManagerUnit = "FileManager";

} // namespace

std::string FileNameKey(const std::string& FileName)
{
    // An empty name must stay empty rather than be expanded to some folder: the lookups and
    // AddClient take an empty key to mean a client without a file.
    if (FileName.empty())
        return {};
    const std::string Expanded = ExpandFileName(NormalizeStoredPath(FileName));
    // The longest existing head takes its case from the disk; the rest, not
    // there yet, stays as written.
    std::string Head = Expanded;
    std::string Tail;
    // Each pass moves the last path component from Head to Tail until Head exists. If only /Data
    // exists, the name /data/new/a.ggd fails twice, leaving Head as /data and Tail as /new/a.ggd,
    // and the result is /Data/new/a.ggd. When nothing below the root exists, Head runs empty and
    // the expanded name is returned as written.
    while (!Head.empty() && Head != "/") {
        const std::string Resolved = ResolveFileNameCase(Head);
        if (!Resolved.empty())
            return Resolved + Tail;
        const std::size_t Slash = Head.find_last_of('/');
        if (Slash == std::string::npos)
            break;
        Tail = Head.substr(Slash) + Tail;
        Head = Head.substr(0, Slash);
    }
    return Expanded;
}

TFileManager::TFileManager(TFileTypeRegistry& Types) : FFileTypes(Types)
{
    for (int I = 0; I < bfBuiltInCount; ++I) {
        const TBuiltInType& T = BuiltInTypes[static_cast<std::size_t>(I)];
        FBuiltIn[static_cast<std::size_t>(I)] =
            RegisterFileType(nullptr, T.FileName, T.FileNames, T.DialogTitle, T.Prefix, T.Ext);
    }
}

TFileManager::~TFileManager()
{
    // Clients can outlive the manager, so their back pointers are cleared here; otherwise they
    // would point to a destroyed object.
    for (TDataClient* Client : FFiles)
        Client->FManager = nullptr;
}

TFileType TFileManager::RegisterFileType(TDataClientCreatorClass ClientCreator,
                                         const std::string& FileName, const std::string& FileNames,
                                         const std::string& DialogTitle,
                                         const std::string& FileSavePrefix,
                                         const std::string& FileExt)
{
    return FFileTypes.RegisterFileType(ClientCreator, FileName, FileNames, DialogTitle,
                                       FileSavePrefix, FileExt);
}

const TFileTypeRegistration* TFileManager::Registration(TFileType AFileType) const
{
    return FFileTypes.Registration(AFileType);
}

TDataClientCreatorClass TFileManager::FileTypeClientCreator(TFileType AFileType) const
{
    const TFileTypeRegistration* R = Registration(AFileType);
    return R ? R->ClientCreator : nullptr;
}

std::string TFileManager::FileTypeExtension(TFileType AFileType) const
{
    const TFileTypeRegistration* R = Registration(AFileType);
    return R ? R->FileExt : std::string();
}

TDataClient* TFileManager::GetClient(const std::string& AFileName) const
{
    return AFileName.empty() ? nullptr : GetClientByKey(FileNameKey(AFileName));
}

TDataClient* TFileManager::GetClientByKey(const std::string& AKey) const
{
    if (AKey.empty())
        return nullptr;
    const auto Found = FByKey.find(AKey);
    // front() relies on FByKey never holding an empty list, which Unindex ensures by erasing a key
    // together with its last client.
    return Found == FByKey.end() ? nullptr : Found->second.front();
}

TDataClient* TFileManager::GetClientByData(const TObject* Data) const
{
    // A client whose load failed has null data, so without this test a null argument would match
    // such a client.
    if (!Data)
        return nullptr;
    for (TDataClient* Client : FFiles)
        if (Client->Data() == Data)
            return Client;
    return nullptr;
}

void TFileManager::ClientFileResaved(const TObject* Data)
{
    if (TDataClient* Client = GetClientByData(Data))
        Client->FileResaved();
}

TDataClientCreatorClass TFileManager::ResolveCreator(TFileType AClientType,
                                                     TDataClientCreatorClass ClientCreator) const
{
    // The caller's creator takes precedence over the registered one. The methods that create, open
    // or load a client call this first, so a missing creator is reported before a stream is read
    // or a client is built.
    TDataClientCreatorClass Creator =
        ClientCreator ? ClientCreator : FileTypeClientCreator(AClientType);
    if (!Creator)
        throw EFileManagerError(SNoCreator);
    return Creator;
}

void TFileManager::AddClient(TDataClient* Client)
{
    FFiles.push_back(Client);
    // Clients living inside a document have no key and are found only through FFiles. Appending to
    // both containers keeps each key's list in the order of FFiles.
    if (!Client->FFullFileName.empty())
        FByKey[Client->FFullFileName].push_back(Client);
}

void TFileManager::RemoveClient(const TDataClient* Client)
{
    std::erase(FFiles, Client);
    // Looks under the client's current key, so every change of FFullFileName on a listed client
    // has to go through ClientKeyChanged first; otherwise a pointer to the removed client would
    // stay in the index.
    Unindex(Client, Client->FFullFileName);
}

void TFileManager::Unindex(const TDataClient* Client, const std::string& Key)
{
    const auto Found = FByKey.find(Key);
    if (Found == FByKey.end())
        return;
    std::erase(Found->second, Client);
    if (Found->second.empty())
        FByKey.erase(Found);
}

void TFileManager::ClientKeyChanged(TDataClient* Client, const std::string& OldKey)
{
    // A client still being built is not listed yet. AddClient will index it under its final key,
    // and indexing it here as well would enter it twice.
    if (std::find(FFiles.begin(), FFiles.end(), Client) == FFiles.end())
        return;
    Unindex(Client, OldKey);
    if (Client->FFullFileName.empty())
        return;
    // Keep the list in the order of FFiles: the first opened answers first.
    std::vector<TDataClient*>& Same = FByKey[Client->FFullFileName];
    Same.push_back(Client);
    // Appending alone can break the order. With FFiles A, B, C and B, C already sharing the key,
    // renaming A to it gives B, C, A; sorting by position in FFiles restores A, B, C, so A answers
    // lookups. The positions are searched linearly, which is acceptable because few clients share
    // a key.
    std::sort(Same.begin(), Same.end(), [this](const TDataClient* A, const TDataClient* B) {
        return std::find(FFiles.begin(), FFiles.end(), A) <
               std::find(FFiles.begin(), FFiles.end(), B);
    });
}

TDataClient* TFileManager::CreateClient(const std::string& AFileName, TFileType AClientType,
                                        TDataClientCreatorClass ClientCreator, void* AClientVariant,
                                        const std::string& RootPath)
{
    TDataClientCreatorClass Creator = ResolveCreator(AClientType, ClientCreator);
    std::string Name;
    if (!AFileName.empty()) {
        // The extension is replaced before the key is made, so the check for an open file concerns
        // the name really written: Relief.txt created as the grid type is checked and saved as
        // Relief.ggd.
        Name = FileNameKey(
            ChangeFileExt(NormalizeStoredPath(AFileName), FileTypeExtension(AClientType)));
        // Unlike OpenClient, which shares an open client, creation refuses: new data under the
        // same key would compete with the open client for one file.
        if (GetClientByKey(Name))
            throw EFileManagerError(Format(SFileInUse, Name));
    }
    auto Client = std::make_unique<TDataClient>(this, Creator);
    Client->FRootPath = RootPath;
    Client->FClientType = AClientType;
    if (Name.empty()) {
        // With no file name the data belong to the document, and this stream holds their bytes.
        // LoadInternalClient later replaces it with the stored ones.
        Client->FInternal = std::make_unique<TBytesStream>();
        Client->FData = Creator->CreateInMemory(AClientVariant);
    } else {
        Client->FData = Creator->CreateNewFile(Name, AClientVariant);
        Client->SetFileName(Name);
        // Save runs only when nothing exists under this name, so creating a client does not write
        // over an existing file at this point.
        if (!FileExists(Name)) {
            try {
                Client->Save();
            } catch (const EAbort&) {
                // Swallowed: the user was asked where to save and chose not to.
            } catch (const Exception& E) {
                // The client lives on in memory and the next save tries again, but until
                // then nothing is on disk: the user is told where and why.
                WriteToLog(Format(SNewFileNotWritten, Name, E.Message()), lpNone);
            }
        }
        try {
            Client->Lock();
        } catch (const Exception&) {
            // Swallowed: a file that cannot be locked stays open unlocked, as on opening.
        }
    }
    // Listing comes last, so an exception thrown earlier destroys the unfinished client through
    // its unique_ptr and lookups never find it half built. After release() the caller is
    // responsible for closing it.
    AddClient(Client.get());
    return Client.release();
}

TDataClient* TFileManager::OpenClient(const std::string& AClientFileName, TFileType AClientType,
                                      TDataClientCreatorClass ClientCreator,
                                      bool CreateEmptyIfFailed, const std::string& RootPath)
{
    TDataClientCreatorClass Creator = ResolveCreator(AClientType, ClientCreator);
    const std::string Key = FileNameKey(AClientFileName);
    // The shared client keeps the type, creator and root path of its first opening; those passed
    // now are not applied to it. This also holds for a client left without data by a failed load:
    // while it stays open, opening the file again returns a copy of it and does not retry the load
    // here.
    if (TDataClient* Shared = GetClientByKey(Key))
        return Shared->Copy();
    auto Client = std::make_unique<TDataClient>(this, Creator);
    Client->FFileName = AClientFileName;
    Client->FFullFileName = Key;
    Client->FRootPath = RootPath;
    Client->FClientType = AClientType;
    try {
        Client->FData = Creator->CreateFromFile(AClientFileName, RootPath);
        // The inner try separates locking from loading. Without it, a failure to read the size and
        // time or to lock would reach the outer handler and discard data that had loaded
        // correctly.
        try {
            Client->ReadSizeAndTime();
            // Only files on fixed or RAM mounts are locked on opening; a file on another kind of
            // mount, such as a network one, is opened without a lock.
            if (IsFileLocal(Key))
                Client->Lock();
        } catch (const Exception&) {
            // Swallowed: a file that cannot be locked stays open unlocked.
        }
    } catch (const Exception& E) {
        if (!CreateEmptyIfFailed)
            throw EInOutError(std::string(SLoadFailed) + ": " + E.Message());
        Client->FData.reset();
        // The load's own message rather than a fixed "файл не найден": a
        // damaged or unreadable file must not be reported as a missing one.
        Client->FErrorMessage = E.Message();
    }
    AddClient(Client.get());
    return Client.release();
}

TDataClient* TFileManager::LoadInternalClient(std::vector<std::uint8_t> Bytes,
                                              TFileType AClientType,
                                              TDataClientCreatorClass Creator, void* Variant,
                                              const std::string& RootPath)
{
    TDataClient* Client = CreateClient("", AClientType, Creator, Variant, RootPath);
    try {
        Client->FRootPath = RootPath;
        Client->FInternal = std::make_unique<TBytesStream>(std::move(Bytes));
        // With no stored bytes the reload is skipped and the client keeps the fresh data that
        // CreateInMemory made from the variant.
        if (Client->FInternal->Size() > 0)
            Client->Reload(false, "");
    } catch (...) {
        // CreateClient has already listed the client and given up its ownership, so a failed
        // reload must close it here; otherwise it would stay in the list with no owner to close
        // it.
        Client->Close(true);
        throw;
    }
    return Client;
}

TDataClient* TFileManager::LoadClientFrom(TPropertyStream& Stream, TFileType AClientType,
                                          TDataClientCreatorClass ClientCreator,
                                          const std::string& RootPath, bool CreateEmptyIfFailed)
{
    TDataClientCreatorClass Creator = ResolveCreator(AClientType, ClientCreator);
    const bool Internal = Stream.ReadBoolean("IsInternal", false);
    void* Variant = Creator->LoadClientVariantFrom(Stream, RootPath);
    if (!Internal) {
        // The stored name may be relative and use backslashes. It is normalized first and then
        // resolved against RootPath, so a document moved together with its files still finds them.
        const std::string Name =
            MakeAbsolutePath(RootPath, NormalizeStoredPath(Stream.ReadString("FileName", "")));
        return OpenClient(Name, AClientType, Creator, CreateEmptyIfFailed, RootPath);
    }
    std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Stream.GetItemSize("InternalData")));
    // A failed read leaves the bytes empty, which LoadInternalClient treats as new data rather
    // than as an error.
    if (!Stream.ReadBinary("InternalData", Bytes.data(), static_cast<int>(Bytes.size())))
        Bytes.clear();
    return LoadInternalClient(std::move(Bytes), AClientType, Creator, Variant, RootPath);
}

TDataClient* TFileManager::LoadClient(TStream& S, TFileType AClientType,
                                      TDataClientCreatorClass ClientCreator,
                                      const std::string& RootPath, bool CreateEmptyIfFailed)
{
    TDataClientCreatorClass Creator = ResolveCreator(AClientType, ClientCreator);
    std::int32_t Version = 0;
    ReadStreamVersion(S, Version, 2, SClientObjectName);
    // Version 1 has four extra bytes ahead of the flag. They must be skipped, or every later read
    // would start at the wrong place.
    if (Version == 1)
        SkipStreamBytes(S, 4);
    const bool Internal = ReadStreamBoolean(S);
    // The variant lies between the flag and the file name, so it has to be read even for a linked
    // file, where it is not passed on. The calls here must keep the order of the stream.
    void* Variant = Creator->LoadClientVariantFromStream(S, RootPath);
    if (!Internal) {
        const std::string Name =
            MakeAbsolutePath(RootPath, NormalizeStoredPath(ReadStreamString(S)));
        return OpenClient(Name, AClientType, Creator, CreateEmptyIfFailed, RootPath);
    }
    const std::int32_t Count = ReadStreamInteger(S);
    const std::int64_t Left = S.Size() - S.Position();
    // Checked before the buffer is allocated: a count of 500 with 120 bytes left throws here
    // instead of reading past the end, and a damaged huge or negative count cannot become a giant
    // allocation.
    if (Count < 0 || Count > Left)
        throw EFileManagerError(Format(SInternalPastEnd, Count, Left));
    std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Count));
    S.ReadBuffer(Bytes.data(), Count);
    return LoadInternalClient(std::move(Bytes), AClientType, Creator, Variant, RootPath);
}

bool TFileManager::IsFileLocal(const std::string& AFileName) const
{
    if (AFileName.empty())
        return false;
    const TMountKind Kind = TMountTable::Current().KindOf(ExpandFileName(AFileName));
    return Kind == mkFixed || Kind == mkRam;
}

bool TFileManager::IsFileLocked(const std::string& AFileName) const
{
    const TDataClient* Client = GetClient(AFileName);
    // Tells only of locks held by this manager's own clients; a file locked by another program but
    // not open here gives false.
    return Client && Client->Locked();
}

void TFileManager::CheckChangedFiles()
{
    // Questions about outside changes come while the user works on the
    // documents, never over a dialog or into another program.
    if (FCheckingFiles || !DocumentWindowActive())
        return;
    FCheckingFiles = true;
    try {
        // A reload may close or open clients: walk a copy, skipping the gone.
        const std::vector<TDataClient*> Clients = FFiles;
        // Only the pointer is compared before the client is used, because a client from the copy
        // may already be destroyed. Clients opened during the walk are not in the copy and wait
        // for the next call.
        for (TDataClient* Client : Clients)
            if (std::find(FFiles.begin(), FFiles.end(), Client) != FFiles.end())
                Client->CheckFileChanged();
    } catch (...) {
        // The next check must still run.
        FCheckingFiles = false;
        throw;
    }
    FCheckingFiles = false;
}

std::unique_ptr<TFileLock> TFileManager::LockFile(const std::string& FileName)
{
    return TFileLock::LockFile(FileName);
}

void TFileManager::UnlockFile(std::unique_ptr<TFileLock>& LockHandle)
{
    TFileLock::UnlockFile(LockHandle);
}

std::vector<std::string> TFileManager::LayerCaptions(TObject* Data) const
{
    return FLayerCaptions ? FLayerCaptions(Data) : std::vector<std::string>();
}

TFileManager& FileManager()
{
    return TProgramUnits::Running<TFileManager>(SFileManagerUnit);
}

void AddFileManagerUnit(TProgramUnits& Program)
{
    // The manager keeps a reference to the registry, so both are taken from the same Program. The
    // lambda holds Program by reference and must not run after Program is gone.
    Program.List().AddUnit(SFileManagerUnit, [&Program] {
        Program.Object<TFileManager>(Program.Object<TFileTypeRegistry>());
    });
}

} // namespace ovl
