/*
 * Implements documents as trees of directories, binary streams and property streams, kept in a
 * compound file on disk or in memory. TStorageDepot holds the file and its root TStorageDepotDir,
 * and each directory hands out its children. Compound-file failures pass through Stg, which turns
 * them into EStorageError with a readable text, or are caught on the spot and answered with an
 * empty result. SaveTo and LoadFrom copy the whole tree to and from a single property stream. The
 * functions at the end choose the depot class from the name and recognise depot data by its
 * signature.
 */
#include "base/storage/Depot.h"

#include "base/storage/DBDepot.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/PropertyStreamXML.h"
#include "base/streams/StreamPicture.h"
#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"
#include "platform/storage/CompoundFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

namespace ovl {

namespace {

constexpr const char* SStgPending = "Часть данных для асинхронного доступа пока недоступна";
constexpr const char* SStgInvalidFunction = "Неправильная комбинация параметров флага grfMode";
constexpr const char* SStgFileNotFound = "Каталога (потока) с указанным именем не существует";
constexpr const char* SStgTooManyOpenFiles =
    "Storage не был создан из-за слишком большого количества открытых файлов";
constexpr const char* SStgAccessDenied = "Недостаточно прав для создания (открытия) каталога";
constexpr const char* SStgInsufficientMemory = "Недостаточно памяти";
constexpr const char* SStgInvalidPointer = "Неверный указатель";
constexpr const char* SStgShareViolation = "Ошибка доступа к файлу. Файл (поток) уже занят";
constexpr const char* SStgFileAlreadyExists = "Каталог (поток) с указанным именем уже существует";
constexpr const char* SStgInvalidParameter = "Неверен один из параметров";
constexpr const char* SStgInvalidName = "Неправильное имя каталога (файла)";
constexpr const char* SStgInvalidFlag = "Неправильно установлен флаг grfMode";
constexpr const char* SStgReverted =
    "Storage был возвращен в исходное состояние командой возврата в режиме транзакции";
// The one text with a placeholder, so the one that StorageErrorMessage passes through Format.
constexpr const char* SStgUnknown = "Неизвестная ошибка с кодом %d";
// Codes of damaged data and of failed transfers, which deserve words too.
constexpr const char* SStgInvalidHeader = "Файл не является составным документом";
constexpr const char* SStgDocfileCorrupt = "Файл документа повреждён";
constexpr const char* SStgReadFault = "Ошибка чтения файла документа";
constexpr const char* SStgWriteFault = "Ошибка записи файла документа";

// These names are part of the saved tree image: SaveDirImage writes them and LoadDirImage looks
// them up, so changing one makes images already saved unreadable.
constexpr const char* SItemCount = "Depot-DirItemCount";
constexpr const char* SItemPrefix = "Depot-DirItem-";
constexpr const char* SItemName = "Depot-DirItemName";
constexpr const char* SItemType = "Depot-DirItemType";
constexpr const char* SItemBytes = "Depot-BinaryStream";

/// Runs a compound-file call, turning its failures into EStorageError.
template <class F> auto Stg(F&& Call) -> decltype(Call())
{
    try {
        return Call();
    } catch (const EStgError& E) {
        // Throws for a negative code. A code of zero or above comes back from the check, and the
        // rethrow below then passes on the original exception, so a failed call cannot look like a
        // success.
        CheckStorageResult(E.ErrorCode());
        throw;
    } catch (const std::bad_alloc&) {
        // Gives lack of memory the same exception type as the other failures, so callers that
        // catch EStorageException handle it too.
        throw EStorageError(E_OUTOFMEMORY, SDepotOutOfMemory);
    }
}

/// Finishes what a property stream wrote, so that failures are seen.
void FinishPropertyStream(TPropertyStream& Stream)
{
    // Directories still open are closed first; the XML form then needs an explicit Save. Doing
    // this by hand, not in a destructor, lets a write error reach the caller.
    Stream.CloseAll();
    if (auto* Xml = dynamic_cast<TPropertyStreamXML*>(&Stream))
        Xml->Save();
}

/// A property stream that passes every call on to Target but drops the two
/// items that describe a depot item in the tree image, at the top level: the
/// items of a stored property stream are copied through it without them.
class TImageItemFilter : public TPropertyStream {
public:
    // Target is held by reference and must outlive the filter.
    explicit TImageItemFilter(TPropertyStream& Target)
        : TPropertyStream(Target.StreamType()), FTarget(Target)
    {
    }

    int GetCount() override { return FTarget.GetCount(); }
    int GetItemSizeDirect(const std::string& N) override { return FTarget.GetItemSizeDirect(N); }
    bool ItemExistsDirect(const std::string& N) override { return FTarget.ItemExistsDirect(N); }
    void OpenRoot() override
    {
        // Back at the root of Target, which counts as the top level again.
        FTarget.OpenRoot();
        FDepth = 0;
    }
    void CreateDir(const std::string& N) override
    {
        FTarget.CreateDir(N);
        // Counted only after Target has made the directory, so an exception there leaves the depth
        // right.
        ++FDepth;
    }
    bool OpenDir(const std::string& N) override
    {
        const bool Opened = FTarget.OpenDir(N);
        // A directory that failed to open gets no matching Close, so it must not be counted.
        FDepth += Opened ? 1 : 0;
        return Opened;
    }
    bool Close() override
    {
        // Stops at 0, so a surplus Close cannot make the depth negative and switch the filtering
        // off.
        FDepth = FDepth > 0 ? FDepth - 1 : 0;
        return FTarget.Close();
    }
    void Clear() override { FTarget.Clear(); }
    void WriteInteger(const std::string& N, std::int32_t V, std::int32_t D) override
    {
        // Dropped only at depth 0: a user's item of the same name inside a subdirectory is kept.
        // Without this test the restored property stream would gain the type code as an extra
        // item.
        if (!(FDepth == 0 && N == SItemType))
            FTarget.WriteInteger(N, V, D);
    }
    std::int32_t ReadInteger(const std::string& N, std::int32_t D) override
    {
        return FTarget.ReadInteger(N, D);
    }
    void WriteInt64(const std::string& N, std::int64_t V, std::int64_t D) override
    {
        FTarget.WriteInt64(N, V, D);
    }
    std::int64_t ReadInt64(const std::string& N, std::int64_t D) override
    {
        return FTarget.ReadInt64(N, D);
    }
    void WriteBoolean(const std::string& N, bool V, bool D) override
    {
        FTarget.WriteBoolean(N, V, D);
    }
    bool ReadBoolean(const std::string& N, bool D) override { return FTarget.ReadBoolean(N, D); }
    void WriteString(const std::string& N, const std::string& V, const std::string& D) override
    {
        // The counterpart for the item's name, which the tree image keeps as a string beside the
        // user's own items.
        if (!(FDepth == 0 && N == SItemName))
            FTarget.WriteString(N, V, D);
    }
    std::string ReadString(const std::string& N, const std::string& D) override
    {
        return FTarget.ReadString(N, D);
    }
    void WriteDoubleDirect(const std::string& N, double V) override
    {
        FTarget.WriteDoubleDirect(N, V);
    }
    double ReadDouble(const std::string& N, double D) override { return FTarget.ReadDouble(N, D); }
    void WriteImage(const std::string& N, const TStreamPicture* P) override
    {
        FTarget.WriteImage(N, P);
    }
    bool ReadImage(const std::string& N, TStreamPicture* P) override
    {
        return FTarget.ReadImage(N, P);
    }
    void WriteBinaryDirect(const std::string& N, const void* Data, int Size) override
    {
        FTarget.WriteBinaryDirect(N, Data, Size);
    }
    bool ReadBinaryDirect(const std::string& N, void* Data, int Size) override
    {
        return FTarget.ReadBinaryDirect(N, Data, Size);
    }
    bool ReadDeflatedDirect(const std::string& N, std::vector<std::uint8_t>& Deflated) override
    {
        // Compressed data is handed on as it is, and the result tells the caller whether Target
        // could supply it.
        return FTarget.ReadDeflatedDirect(N, Deflated);
    }
    bool WriteDeflatedDirect(const std::string& N,
                             const std::vector<std::uint8_t>& Deflated) override
    {
        return FTarget.WriteDeflatedDirect(N, Deflated);
    }
    void WriteGUID(const std::string& N, const TGUID& V) override { FTarget.WriteGUID(N, V); }
    bool ReadGUID(const std::string& N, TGUID& V) override { return FTarget.ReadGUID(N, V); }
    void WriteXY(const std::string& N, double X, double Y) override { FTarget.WriteXY(N, X, Y); }
    bool ReadXY(const std::string& N, double& X, double& Y) override
    {
        return FTarget.ReadXY(N, X, Y);
    }
    void WriteXYZ(const std::string& N, double X, double Y, double Z) override
    {
        FTarget.WriteXYZ(N, X, Y, Z);
    }
    bool ReadXYZ(const std::string& N, double& X, double& Y, double& Z) override
    {
        return FTarget.ReadXYZ(N, X, Y, Z);
    }
    void WriteXYZM(const std::string& N, double X, double Y, double Z, double M) override
    {
        FTarget.WriteXYZM(N, X, Y, Z, M);
    }
    bool ReadXYZM(const std::string& N, double& X, double& Y, double& Z, double& M) override
    {
        return FTarget.ReadXYZM(N, X, Y, Z, M);
    }
    void WriteIdXY(const std::string& N, std::int32_t I, double X, double Y) override
    {
        FTarget.WriteIdXY(N, I, X, Y);
    }
    bool ReadIdXY(const std::string& N, std::int32_t& I, double& X, double& Y) override
    {
        return FTarget.ReadIdXY(N, I, X, Y);
    }
    void WriteIdXYZ(const std::string& N, std::int32_t I, double X, double Y, double Z) override
    {
        FTarget.WriteIdXYZ(N, I, X, Y, Z);
    }
    bool ReadIdXYZ(const std::string& N, std::int32_t& I, double& X, double& Y, double& Z) override
    {
        return FTarget.ReadIdXYZ(N, I, X, Y, Z);
    }
    void WriteIdXYZM(const std::string& N, std::int32_t I, double X, double Y, double Z,
                     double M) override
    {
        FTarget.WriteIdXYZM(N, I, X, Y, Z, M);
    }
    bool ReadIdXYZM(const std::string& N, std::int32_t& I, double& X, double& Y, double& Z,
                    double& M) override
    {
        return FTarget.ReadIdXYZM(N, I, X, Y, Z, M);
    }
    void WriteDate(const std::string& N, TDateTime V, TDateTime D) override
    {
        FTarget.WriteDate(N, V, D);
    }
    TDateTime ReadDate(const std::string& N, TDateTime D) override
    {
        return FTarget.ReadDate(N, D);
    }
    void WriteXYint(const std::string& N, std::int32_t X, std::int32_t Y) override
    {
        FTarget.WriteXYint(N, X, Y);
    }
    bool ReadXYint(const std::string& N, std::int32_t& X, std::int32_t& Y) override
    {
        return FTarget.ReadXYint(N, X, Y);
    }
    std::unique_ptr<TEnumerator> GetEnumerator() override { return FTarget.GetEnumerator(); }

private:
    TPropertyStream& FTarget;
    // Number of directories open below the level where the filter started; 0 means that the two
    // describing items may turn up.
    int FDepth = 0;
};

// Writes the item count and then one numbered directory per item, holding its name, its type and
// its content. A subdirectory is written by recursion into its own numbered directory, so the
// nesting of the image follows the nesting of the depot.
void SaveDirImage(TDepotDir& Dir, TPropertyStream& Stream)
{
    const int Count = Dir.GetItemCount();
    Stream.WriteInteger(SItemCount, Count, 0);
    for (int i = 0; i < Count; ++i) {
        std::string Name;
        TDepotItemType Type = ditError;
        Dir.GetItemInfo(i, Name, Type);
        // An item whose details cannot be read gets no numbered directory, although it is included
        // in the count.
        if (Type == ditError)
            continue;
        Stream.CreateDir(SItemPrefix + std::to_string(i));
        Stream.WriteString(SItemName, Name, "");
        Stream.WriteByte(SItemType, Type, 0);
        if (Type == ditDirectory) {
            std::unique_ptr<TDepotDir> Sub;
            // A subdirectory that does not open is still recorded by name and type, and
            // LoadDirImage recreates it empty.
            if (Dir.OpenDir(Name, Sub, false, false))
                SaveDirImage(*Sub, Stream);
        } else if (Type == ditStream) {
            std::unique_ptr<TStream> Bytes;
            // Asks for an exception on failure, unlike the other two branches, so Bytes is set
            // when WriteStream uses it and an unreadable stream ends the save.
            Dir.OpenStream(Name, Bytes, false, true);
            Stream.WriteStream(SItemBytes, Bytes.get());
        } else {
            std::unique_ptr<TPropertyStream> Items;
            // The items are copied straight into the numbered directory, next to the name and type
            // written above. That is why loading needs TImageItemFilter to separate them again.
            if (Dir.OpenPropertyStream(Name, Items, false, "", nullptr, false))
                Items->CopyTo(&Stream, true);
        }
        Stream.Close();
    }
}

// Rebuilds under Dir what SaveDirImage wrote. Items are created one by one in what Dir already
// holds; nothing is deleted beforehand. An entry with an unknown type code is passed over.
void LoadDirImage(TDepotDir& Dir, TPropertyStream& Stream)
{
    // Limits a damaged count by what the directory really contains: a stored count of 1000000
    // among 5 items gives 5 rounds, not a million failed lookups.
    const int Count = std::min(Stream.ReadInteger(SItemCount, 0), Stream.Count());
    for (int i = 0; i < Count; ++i) {
        // A number without a directory was skipped when saving; no Close follows, because nothing
        // was opened.
        if (!Stream.OpenDir(SItemPrefix + std::to_string(i)))
            continue;
        const std::string Name = Stream.ReadString(SItemName, "");
        const int Type = Stream.ReadByte(SItemType, 0);
        if (Type == ditDirectory) {
            // The new directory is a temporary that lives until the end of this statement, so it
            // stays valid through the whole recursion.
            LoadDirImage(*Dir.CreateDir(Name), Stream);
        } else if (Type == ditStream) {
            std::unique_ptr<TStream> Bytes = Dir.CreateStream(Name);
            Stream.ReadStream(SItemBytes, Bytes.get());
        } else if (Type == ditPropertyStream) {
            // No class is given, so the restored stream takes the default format of Formats,
            // whatever format it had when it was saved.
            std::unique_ptr<TPropertyStream> Items = Dir.CreatePropertyStream(Name, "", nullptr);
            TImageItemFilter Filter(*Items);
            // The current directory of Stream is copied with its subdirectories, while the filter
            // holds back the name and type at its top level.
            Stream.CopyTo(&Filter, true);
            FinishPropertyStream(*Items);
        }
        Stream.Close();
    }
}

std::vector<std::uint8_t> ReadWhole(TStream& Stream)
{
    // Sized from the whole stream and read from position 0, so the position the caller left does
    // not matter.
    std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Stream.Size()));
    Stream.SetPosition(0);
    Stream.ReadBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
    return Bytes;
}

std::int32_t BigEndian32(const std::uint8_t* P)
{
    // The first byte is widened to unsigned before the shift, because as an int a byte of 0x80 or
    // more would be shifted into the sign bit. Example: 00 00 01 2C gives 1 * 256 + 44 = 300.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(P[0]) << 24 | P[1] << 16 |
                                     P[2] << 8 | P[3]);
}

std::int32_t LittleEndian32(const std::uint8_t* P)
{
    std::int32_t V;
    // Copied instead of read through a pointer cast, because the bitmap fields at offsets 18 and
    // 22 are not aligned to 4. The bytes are taken in the order of the host: on a little-endian
    // one, 2C 01 00 00 gives 300.
    std::memcpy(&V, P, 4);
    return V;
}

} // namespace

// ---- errors ----

EStorageError::EStorageError(std::int32_t ErrorCode, std::string Message)
    : EStorageException(std::move(Message)), FErrorCode(ErrorCode)
{
}

std::string StorageErrorMessage(std::int32_t ErrorCode)
{
    switch (ErrorCode) {
    case E_PENDING:
        return SStgPending;
    case STG_E_INVALIDFUNCTION:
        return SStgInvalidFunction;
    case STG_E_FILENOTFOUND:
        return SStgFileNotFound;
    case STG_E_TOOMANYOPENFILES:
        return SStgTooManyOpenFiles;
    case STG_E_ACCESSDENIED:
        return SStgAccessDenied;
    case STG_E_INSUFFICIENTMEMORY:
        return SStgInsufficientMemory;
    case STG_E_INVALIDPOINTER:
        return SStgInvalidPointer;
    case STG_E_SHAREVIOLATION:
        return SStgShareViolation;
    case STG_E_FILEALREADYEXISTS:
        return SStgFileAlreadyExists;
    case STG_E_INVALIDPARAMETER:
        return SStgInvalidParameter;
    case STG_E_INVALIDNAME:
        return SStgInvalidName;
    case STG_E_INVALIDFLAG:
        return SStgInvalidFlag;
    case STG_E_REVERTED:
        return SStgReverted;
    case STG_E_INVALIDHEADER:
        return SStgInvalidHeader;
    case STG_E_DOCFILECORRUPT:
        return SStgDocfileCorrupt;
    case STG_E_READFAULT:
        return SStgReadFault;
    case STG_E_WRITEFAULT:
        return SStgWriteFault;
    default:
        // The code is printed as a signed decimal, so a failure code, which has its top bit set,
        // appears as a negative number.
        return Format(SStgUnknown, ErrorCode);
    }
}

void CheckStorageResult(std::int32_t ErrorCode)
{
    // Result codes carry failure in the sign bit: 0 and positive codes are forms of success and
    // return quietly; only negative ones raise.
    if (ErrorCode >= 0)
        return;
    throw EStorageError(ErrorCode, StorageErrorMessage(ErrorCode));
}

// ---- TDepotDir ----

TDepotDir::~TDepotDir() = default;

void TDepotDir::WriteStream(const std::string& StreamName, const TBytesStream& Stream)
{
    std::unique_ptr<TStream> Target = CreateStream(StreamName);
    Target->WriteBuffer(Stream.Bytes().data(), static_cast<std::int64_t>(Stream.Bytes().size()));
}

// Returns the position of the first item whose name matches without regard to case, or -1. Without
// a match ItemType is left untouched, so callers must look at the result first.
int TDepotDir::FindItem(const std::string& Name, TDepotItemType* ItemType)
{
    const int Count = GetItemCount();
    for (int i = 0; i < Count; ++i) {
        if (!SameText(GetItemName(i), Name))
            continue;
        if (ItemType) {
            std::string ItemName;
            // Asked only for the item that matched, because in a storage directory GetItemInfo
            // lists all elements and may open the stream, which is far dearer than fetching a
            // name.
            GetItemInfo(i, ItemName, *ItemType);
        }
        return i;
    }
    return -1;
}

// Falls back on GetItemInfo for directories without a quicker way; an index that it rejects is
// expected to leave the name empty. TStorageDepotDir overrides this with a direct lookup.
std::string TDepotDir::GetItemName(int Index)
{
    std::string Name;
    TDepotItemType Type = ditError;
    GetItemInfo(Index, Name, Type);
    return Name;
}

std::string TDepotDir::MakeUniqueItemName(const std::string& NamePrefix)
{
    if (FindItem(NamePrefix) < 0)
        return NamePrefix;
    // The bare prefix is taken, so numbering starts at 0: with "Layer" and "Layer0" present the
    // result is "Layer1".
    int Index = 0;
    return MakeUniqueItemName(NamePrefix, Index);
}

// Tries numbers from Index upwards and leaves Index one past the number used, so a caller making
// many names does not test the same ones again. With Index 3 and "Layer3" taken, it returns
// "Layer4" and sets Index to 5. The name is not reserved; it stays free until the caller creates
// the item.
std::string TDepotDir::MakeUniqueItemName(const std::string& NamePrefix, int& Index)
{
    for (;; ++Index) {
        std::string Name = NamePrefix + std::to_string(Index);
        if (FindItem(Name) < 0) {
            ++Index;
            return Name;
        }
    }
}

std::unique_ptr<TPropertyStream> TDepotDir::CreatePropertyStream(const std::string& StreamName,
                                                                 const std::string& StreamType,
                                                                 const TPropertyStreamClass* Class)
{
    // The raw stream is created first and then handed over, so the property stream owns it and the
    // caller keeps just one object.
    std::unique_ptr<TStream> Stream = CreateStream(StreamName);
    return (Class ? *Class : Formats().DefaultPropertyStreamClass())
        .Create(std::move(Stream), StreamType);
}

// Opens the raw stream and then lets Formats find a property stream class for it. Either step can
// fail, and ExceptionIfFailed decides whether that raises or returns false.
bool TDepotDir::OpenPropertyStream(const std::string& StreamName,
                                   std::unique_ptr<TPropertyStream>& PropertyStream, bool CanCreate,
                                   const std::string& StreamType, const TPropertyStreamClass* Class,
                                   bool ExceptionIfFailed)
{
    // Cleared before anything can fail, so after a false result the caller does not hold a stream
    // from an earlier call.
    PropertyStream.reset();
    std::unique_ptr<TStream> Stream;
    if (!OpenStream(StreamName, Stream, CanCreate, ExceptionIfFailed))
        return false;
    try {
        PropertyStream =
            Formats().OpenPropertyStream(std::move(Stream), StreamType, !CanCreate, Class);
    } catch (const Exception&) {
        if (ExceptionIfFailed)
            throw;
        return false;
    }
    // A null result without an exception counts as failure too, and gives false even when
    // ExceptionIfFailed is set.
    return PropertyStream != nullptr;
}

std::unique_ptr<TPropertyStream>
TDepotDir::SaveInfo(const std::string& Application, const std::string& DocumentType,
                    const std::string& Caption, const std::string& Description,
                    const std::string& Author, const std::string& Company)
{
    std::unique_ptr<TPropertyStream> Info = CreatePropertyStream(SDepotDocumentInfo, "", nullptr);
    Info->SaveInfo(Application, DocumentType, Caption, Description, Author, Company);
    // Handed back still open, so the caller can add items of its own before releasing it.
    return Info;
}

std::unique_ptr<TPropertyStream> TDepotDir::LoadInfo(std::string& Application,
                                                     std::string& DocumentType,
                                                     std::string& Caption, std::string& Description,
                                                     std::string& Author, std::string& Company)
{
    // The outputs are emptied first, so a document without the information stream gives empty
    // texts, not what the variables held before.
    Application.clear(), DocumentType.clear(), Caption.clear();
    Description.clear(), Author.clear(), Company.clear();
    std::unique_ptr<TPropertyStream> Info;
    if (!OpenPropertyStream(SDepotDocumentInfo, Info, false, "", nullptr, false))
        return nullptr;
    Info->LoadInfo(Application, DocumentType, Caption, Description, Author, Company);
    return Info;
}

void TDepotDir::LoadVersionInfo(std::string& AppVersion, std::int32_t& AppVersionHigh,
                                std::int32_t& AppVersionMiddle, std::int32_t& AppVersionLow,
                                std::int32_t& AppVersionBuild, TDateTime& AppVersionDate,
                                TProductBuild& AppBuildType)
{
    // All outputs get neutral values first, because there is no result to report a missing
    // information stream: the caller then sees an empty version with zero numbers.
    AppVersion.clear();
    AppVersionHigh = AppVersionMiddle = AppVersionLow = AppVersionBuild = 0;
    AppVersionDate = 0;
    AppBuildType = TProductBuild{};
    std::unique_ptr<TPropertyStream> Info;
    if (OpenPropertyStream(SDepotDocumentInfo, Info, false, "", nullptr, false))
        Info->LoadVersionInfo(AppVersion, AppVersionHigh, AppVersionMiddle, AppVersionLow,
                              AppVersionBuild, AppVersionDate, AppBuildType);
}

void TDepotDir::SavePreview(const std::vector<std::uint8_t>& Png)
{
    // An empty picture writes nothing, so a preview already stored stays in place.
    if (Png.empty())
        return;
    std::unique_ptr<TStream> Stream = CreateStream(SDepotDocumentPreview);
    Stream->WriteBuffer(Png.data(), static_cast<std::int64_t>(Png.size()));
}

// Looks for the preview under its present name and then, when one is given, under the older name.
// Only the header is examined, to tell PNG from bitmap and to find the size; the pixels are not
// decoded. A missing, unreadable or unrecognised preview gives nullptr, so a bad preview does not
// stop a document from opening.
std::unique_ptr<TPictureBytes> TDepotDir::LoadPreview(const std::string& ObsoleteStreamName)
{
    std::unique_ptr<TStream> Stream;
    // The empty older name is tested before the call, because TStorageDepotDir::OpenStream raises
    // for an empty name even when asked not to raise.
    if (!OpenStream(SDepotDocumentPreview, Stream, false, false) &&
        (ObsoleteStreamName.empty() || !OpenStream(ObsoleteStreamName, Stream, false, false)))
        return nullptr;
    std::vector<std::uint8_t> Bytes;
    try {
        Bytes = ReadWhole(*Stream);
    } catch (const Exception&) {
        return nullptr;
    }
    static constexpr std::uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::unique_ptr<TPictureBytes> Picture;
    // 24 bytes are needed because the height occupies bytes 20 to 23. In a PNG the IHDR chunk
    // comes first, with its name at offset 12, the width at 16 and the height at 20, most
    // significant byte first.
    if (Bytes.size() >= 24 && std::memcmp(Bytes.data(), PngSignature, 8) == 0 &&
        std::memcmp(Bytes.data() + 12, "IHDR", 4) == 0)
        Picture = std::make_unique<TPictureBytes>("TPngImage", BigEndian32(&Bytes[16]),
                                                  BigEndian32(&Bytes[20]));
    else if (Bytes.size() >= 26 && Bytes[0] == 'B' && Bytes[1] == 'M')
        // Bottom-up bitmaps store a positive height, top-down ones a negative.
        Picture = std::make_unique<TPictureBytes>("TBitmap", LittleEndian32(&Bytes[18]),
                                                  std::abs(LittleEndian32(&Bytes[22])));
    else
        return nullptr;
    // Bytes is moved only now, after the size fields have been read from it.
    Picture->SetBytes(std::move(Bytes));
    return Picture;
}

// ---- TDepot ----

TDepot::~TDepot() = default;

// Nothing to do for a depot that keeps no pending changes; TStorageDepot overrides it.
void TDepot::Commit() {}

// Guards the methods that go on to use GetRoot, which returns null for a closed storage depot.
void TDepot::CheckOpen()
{
    if (!IsDepotOpen())
        throw EStorageError(StgEFail, SDepotNotOpen);
}

void TDepot::SaveTo(TPropertyStream& Stream)
{
    CheckOpen();
    // Pending changes are committed before the tree is walked, so the depot itself and the image
    // agree.
    Commit();
    SaveDirImage(*GetRoot(), Stream);
}

// Adds the items of the image to what the depot already holds. Commit is reached only when the
// whole image has been read without an exception.
void TDepot::LoadFrom(TPropertyStream& Stream)
{
    CheckOpen();
    LoadDirImage(*GetRoot(), Stream);
    Commit();
}

void TDepot::SaveToPropertyFile(const std::string& FileName, const std::string& StreamType,
                                const TPropertyStreamClass* Class, bool CreateBackupFile)
{
    CheckOpen();
    // This local name hides the text function Format for the rest of the method.
    const TPropertyStreamClass& Format = Class ? *Class : Formats().DefaultPropertyStreamClass();
    SafeReplaceFile(
        FileName,
        [&](TStream& Out) {
            // Out belongs to SafeReplaceFile, so it is borrowed and not owned. The property stream
            // is created, filled and finished inside the callback, because Out is only valid
            // there.
            std::unique_ptr<TPropertyStream> Stream = Format.Create(BorrowStream(Out), StreamType);
            SaveTo(*Stream);
            // Must come before the callback returns: an error while finishing then leaves through
            // SafeReplaceFile, not after the replacement is done.
            FinishPropertyStream(*Stream);
        },
        CreateBackupFile);
}

void TDepot::LoadFromPropertyFile(const std::string& FileName, const std::string& StreamType,
                                  const TPropertyStreamClass* Class)
{
    // Checked first, so a closed depot is reported before the file is touched.
    CheckOpen();
    std::unique_ptr<TPropertyStream> Stream = Formats().OpenPropertyStreamFile(
        FileName, fmOpenRead | fmShareDenyWrite, StreamType, Class);
    LoadFrom(*Stream);
}

void TDepot::SaveToXmlFile(const std::string& FileName, const std::string& StreamType,
                           bool CreateBackupFile)
{
    // Naming the class fixes the format as XML, whatever the default of Formats is;
    // FinishPropertyStream then makes the Save call that this class needs.
    SaveToPropertyFile(FileName, StreamType, &TPropertyStreamXML::Class(), CreateBackupFile);
}

void TDepot::LoadFromXmlFile(const std::string& FileName, const std::string& StreamType)
{
    LoadFromPropertyFile(FileName, StreamType, &TPropertyStreamXML::Class());
}

// ---- TStorageDepotDir ----

TStorageDepotDir::TStorageDepotDir(const TPropertyStreamFormats& Formats,
                                   std::unique_ptr<TStgStorage> Storage)
    : TDepotDir(Formats), FStorage(std::move(Storage))
{
}

TStorageDepotDir::~TStorageDepotDir() = default;

// The new directory owns the storage it wraps. An empty name raises a plain Exception before the
// storage is asked, while a failure of the storage arrives as EStorageError.
std::unique_ptr<TDepotDir> TStorageDepotDir::CreateDir(const std::string& DirName)
{
    if (DirName.empty())
        throw Exception(SDepotNoDirName);
    return std::make_unique<TStorageDepotDir>(
        Formats(), Stg([&] { return FStorage->CreateStorage(DirName); }));
}

// Opens a subdirectory, or creates it when opening fails and CanCreate is set. Dir is reset first,
// so it is null whenever the result is false.
bool TStorageDepotDir::OpenDir(const std::string& DirName, std::unique_ptr<TDepotDir>& Dir,
                               bool CanCreate, bool ExceptionIfFailed)
{
    Dir.reset();
    if (DirName.empty()) {
        if (ExceptionIfFailed)
            throw Exception(SDepotNoDirName);
        // An empty name can be a quiet failure here; OpenStream raises for it in either case.
        return false;
    }
    try {
        Dir = std::make_unique<TStorageDepotDir>(Formats(),
                                                 Stg([&]() -> std::unique_ptr<TStgStorage> {
                                                     try {
                                                         return FStorage->OpenStorage(DirName);
                                                     } catch (const EStgError&) {
                                                         // With CanCreate the exception ends here and control
                                                         // drops to CreateStorage below. Without it the error
                                                         // goes on to Stg, which converts it for the outer
                                                         // handler.
                                                         if (!CanCreate)
                                                             throw;
                                                     }
                                                     return FStorage->CreateStorage(DirName);
                                                 }));
    } catch (const EStorageException&) {
        // Stg has already turned storage failures into EStorageError, so this handler catches them
        // by their base type; Dir stays null and the result is false.
        if (ExceptionIfFailed)
            throw;
    }
    return Dir != nullptr;
}

std::unique_ptr<TStream> TStorageDepotDir::CreateStream(const std::string& StreamName)
{
    if (StreamName.empty())
        throw Exception(SDepotNoStreamName);
    return Stg([&] { return FStorage->CreateStream(StreamName); });
}

// Follows the same steps as OpenDir: open, create if allowed, and otherwise raise or return false.
bool TStorageDepotDir::OpenStream(const std::string& StreamName, std::unique_ptr<TStream>& Stream,
                                  bool CanCreate, bool ExceptionIfFailed)
{
    Stream.reset();
    if (StreamName.empty())
        throw Exception(SDepotNoStreamName);
    try {
        // The return type is spelled out because the storage returns its own stream type, which
        // has to convert to the TStream pointer expected here.
        Stream = Stg([&]() -> std::unique_ptr<TStream> {
            try {
                return FStorage->OpenStream(StreamName);
            } catch (const EStgError&) {
                if (!CanCreate)
                    throw;
            }
            return FStorage->CreateStream(StreamName);
        });
    } catch (const EStorageException&) {
        if (ExceptionIfFailed)
            throw;
    }
    return Stream != nullptr;
}

int TStorageDepotDir::GetItemCount()
{
    try {
        return static_cast<int>(FStorage->ElementCount());
    } catch (const EStgError&) {
        // A storage that cannot be listed counts as empty, so loops over its items simply do not
        // run.
        return 0;
    }
}

std::string TStorageDepotDir::GetItemName(int Index)
{
    try {
        // Negative indexes are answered before the cast, which would turn -1 into a huge unsigned
        // position.
        return Index < 0 ? std::string() : FStorage->ElementName(static_cast<std::size_t>(Index));
    } catch (const EStgError&) {
        return {};
    }
}

// Fills in name and type of one item. An invalid index or a storage that cannot be listed leaves
// an empty name and ditError, which SaveDirImage takes as a sign to skip the item. Each call lists
// all elements anew, so a loop over a large directory costs the square of its size.
void TStorageDepotDir::GetItemInfo(int Index, std::string& Name, TDepotItemType& ItemType)
{
    Name.clear();
    ItemType = ditError;
    std::vector<TStatStg> Items;
    try {
        Items = FStorage->EnumElements();
    } catch (const EStgError&) {
        return;
    }
    if (Index < 0 || Index >= static_cast<int>(Items.size()))
        return;
    const TStatStg& Item = Items[static_cast<std::size_t>(Index)];
    Name = Item.Name;
    // The storage knows only directories and streams; whether a stream is a property stream has to
    // be found out from its content below.
    ItemType = Item.Type == stgtyStorage ? ditDirectory : ditStream;
    if (ItemType != ditStream)
        return;
    try {
        std::unique_ptr<TStgStream> Stream = FStorage->OpenStream(Name);
        // The stream is opened just for this test and released with the block. When no class
        // recognises the content, the item remains a plain stream.
        if (Formats().FindPropertyStreamClass(*Stream, SIgnoreStreamType))
            ItemType = ditPropertyStream;
    } catch (const Exception&) {
        // Swallowed: not a property stream, then.
    }
}

// A refusal by the storage, such as a name that does not exist, gives false; an empty name is a
// mistake of the caller and raises.
bool TStorageDepotDir::DeleteItem(const std::string& Name)
{
    if (Name.empty())
        throw Exception(SDepotNoItemName);
    try {
        FStorage->DestroyElement(Name);
        return true;
    } catch (const EStgError&) {
        return false;
    }
}

// Like DeleteItem it returns false when the storage refuses, and it raises if either name is
// empty.
bool TStorageDepotDir::RenameItem(const std::string& Name, const std::string& NewName)
{
    if (Name.empty())
        throw Exception(SDepotNoItemName);
    if (NewName.empty())
        throw Exception(SDepotNoNewItemName);
    try {
        FStorage->RenameElement(Name, NewName);
        return true;
    } catch (const EStgError&) {
        return false;
    }
}

// ---- TStorageDepot ----

TStorageDepot::TStorageDepot(const TPropertyStreamFormats& Formats) : TDepot(Formats) {}

TStorageDepot::TStorageDepot(const TPropertyStreamFormats& Formats,
                             std::unique_ptr<TStgStorage> Storage)
    : TDepot(Formats)
{
    // Read before the next line moves Storage away. FFile stays null in a depot made this way, so
    // Commit and Close write no file, and SaveAs and SaveToBinaryStream raise.
    FReadOnly = Storage->ReadOnly();
    FRootDir = std::make_unique<TStorageDepotDir>(Formats, std::move(Storage));
}

TStorageDepot::~TStorageDepot()
{
    // Still commits pending changes but swallows a failure, since an exception leaving a
    // destructor would end the program. Callers that need to know about write errors call
    // CloseDepot first.
    Close(false);
}

// The depot keeps ownership: the pointer is null while closed and becomes invalid when the depot
// closes or opens another document.
TDepotDir* TStorageDepot::GetRoot()
{
    return FRootDir.get();
}

TGUID TStorageDepot::GetClassId()
{
    CheckOpen();
    try {
        return FRootDir->Storage().ClassId();
    } catch (const EStgError&) {
        // A class id that cannot be read gives the zero GUID, while a closed depot has already
        // raised in CheckOpen.
        return TGUID{};
    }
}

void TStorageDepot::SetClassId(const TGUID& Value)
{
    CheckOpen();
    Stg([&] { FRootDir->Storage().SetClassId(Value); });
}

// Makes a new compound file, optionally keeping an existing one as a backup, and creates missing
// folders on the way. The name and the read-only flag are set last, after the file and its root
// exist.
void TStorageDepot::CreateDepot(const std::string& FileName, bool CreateBackupFile)
{
    // The current document is committed and released first. If it is the very file about to be
    // replaced, the backup then contains its latest changes.
    CloseDepot();
    if (CreateBackupFile && FileExists(FileName)) {
        // A file another depot holds stays where it is.
        std::error_code Error;
        if (!FileWriteDenied(FileName))
            std::filesystem::rename(FileName, BackupFileName(FileName), Error);
        // Covers both ways to fail: rename reported an error, or it was not tried because writing
        // is denied and the file is still there. Going on would overwrite a document that has no
        // backup.
        if (Error || FileExists(FileName))
            throw EStorageError(STG_E_ACCESSDENIED,
                                Format(SDepotCannotReplace, ExpandFileName(FileName)));
    }
    const std::string Folder = ExtractFilePath(FileName);
    // A bare file name has no folder part, so there is nothing to create.
    if (!Folder.empty() && !ForceDirectories(Folder))
        CheckStorageResult(STG_E_ACCESSDENIED);
    FFile = Stg([&] { return TCompoundFile::Create(FileName); });
    FRootDir = std::make_unique<TStorageDepotDir>(Formats(), FFile->Root());
    FFileName = FileName;
    FReadOnly = false;
}

void TStorageDepot::OpenDepot(const std::string& FileName, bool OpenAsReadOnly, bool CanCreate,
                              bool* CreatedNew)
{
    CloseDepot();
    if (CreatedNew)
        *CreatedNew = false;
    if (!FileExists(FileName)) {
        if (!CanCreate)
            throw EStorageError(STG_E_FILENOTFOUND, Format(SDepotFileNotFound, FileName));
        // The file was just found missing, so the backup flag matters only if one appears in the
        // meantime: it is then kept as a backup, not overwritten.
        CreateDepot(FileName, true);
        if (CreatedNew)
            *CreatedNew = true;
        // CreateDepot has already set the root, the name and the writable state.
        return;
    }
    // A file that is there but does not open is reported, never replaced by
    // an empty document.
    FFile = Stg([&] { return TCompoundFile::Open(FileName, OpenAsReadOnly); });
    FRootDir = std::make_unique<TStorageDepotDir>(Formats(), FFile->Root());
    FFileName = FileName;
    FReadOnly = OpenAsReadOnly;
}

void TStorageDepot::SaveAs(const std::string& NewFileName)
{
    CheckOpen();
    // Depots in memory have a file object but no name, and depots around a given storage have no
    // file object; neither can be switched to another file.
    if (!FFile || !FFileName.size())
        throw EStorageException(SDepotSaveAsFailed);
    Stg([&] { FFile->SwitchToFile(NewFileName); });
    // Reached only if the switch succeeded, so after a failure the depot keeps its old name. The
    // depot counts as writable from here on, even if the earlier file was opened read-only.
    FFileName = NewFileName;
    FReadOnly = false;
}

// Releases the document and writes pending changes to its file. Report decides whether a failed
// write raises: CloseDepot asks for it, while the destructor and the clean-up after a failed open
// do not.
void TStorageDepot::Close(bool Report)
{
    // The file is taken out of the member and the state is reset before the commit, which may
    // throw. The depot is then closed in either case, and a second Close finds no file and
    // returns.
    std::unique_ptr<TCompoundFile> File = std::move(FFile);
    // The root goes before the file whose storage it wraps.
    FRootDir.reset();
    FFileName.clear();
    FReadOnly = true;
    if (!File || File->ReadOnly())
        return;
    // Storage changes persist without a commit of their own; the tree lives
    // in memory here, so closing is when they reach the file.
    try {
        Stg([&] { File->Commit(); });
    } catch (...) {
        if (Report)
            throw;
    }
}

void TStorageDepot::CloseDepot()
{
    Close(true);
}

void TStorageDepot::Commit()
{
    CheckOpen();
    // Nothing is written for a read-only file, nor for a depot around a given storage, whose owner
    // is responsible for committing.
    if (FFile && !FFile->ReadOnly())
        Stg([&] { FFile->Commit(); });
}

void TStorageDepot::CreateDepotInMemory()
{
    // Closing raises if the previous document cannot be written, so the new one is not started
    // over unsaved work.
    CloseDepot();
    try {
        FFile = Stg([] { return TCompoundFile::CreateInMemory(); });
        FRootDir = std::make_unique<TStorageDepotDir>(Formats(), FFile->Root());
    } catch (...) {
        // If the root cannot be made, the file object alone would leave the depot half open, so
        // both are dropped before the error goes on.
        CloseDepot();
        throw;
    }
    FReadOnly = false;
}

// Reads a depot embedded in Stream into memory, starting at the current position. SizeInStream
// gives its length; 0 or less means the rest of the stream. The bytes are copied, so the depot
// does not need Stream afterwards.
void TStorageDepot::OpenDepotFromBinaryStream(TStream& Stream, std::int64_t SizeInStream)
{
    CloseDepot();
    try {
        const std::int64_t Available = Stream.Size() - Stream.Position();
        const std::int64_t Size = SizeInStream > 0 ? SizeInStream : Available;
        // With 100 bytes in the stream and position 20, 80 are available: a size of 50 reads 50, 0
        // reads all 80, and 90 raises. Checking before the buffer is allocated keeps a damaged
        // size from claiming a huge block.
        if (Size > Available)
            throw EStorageError(STG_E_READFAULT, StorageErrorMessage(STG_E_READFAULT));
        std::vector<std::uint8_t> Bytes;
        try {
            // A position beyond the end makes the available size negative; it becomes an empty
            // buffer here, since the cast to an unsigned size would turn it into an enormous one.
            Bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(Size, 0)));
        } catch (const std::bad_alloc&) {
            throw EStorageError(E_OUTOFMEMORY, SDepotOutOfMemory);
        }
        Stream.ReadBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
        FFile = Stg([&] { return TCompoundFile::OpenInMemory(std::move(Bytes)); });
        FRootDir = std::make_unique<TStorageDepotDir>(Formats(), FFile->Root());
    } catch (...) {
        // The quiet form of closing, so a failure during clean-up cannot replace the exception
        // that is on its way.
        Close(false);
        throw;
    }
    FReadOnly = false;
}

void TStorageDepot::SaveToBinaryStream(TStream& Stream)
{
    CheckOpen();
    if (!FFile)
        throw EStorageException(SDepotSaveAsFailed);
    // Brings pending changes into the compound file before its bytes are taken.
    Commit();
    const std::vector<std::uint8_t> Bytes = Stg([&] { return FFile->Bytes(); });
    // Only the document itself is written, without a length in front. A caller that puts more data
    // after it must record the size and pass it to OpenDepotFromBinaryStream.
    Stream.WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
}

// ---- names ----

bool IsDBDepotName(const std::string& Name)
{
    return !Name.empty() && Name[0] == ':';
}

std::string ExtractDBDepotName(const std::string& Name)
{
    if (!IsDBDepotName(Name))
        return Name;
    // The search starts after the leading colon, and the name ends at the next colon or at the
    // end. For ":Roads:7" the second colon is at 6, so 5 characters from position 1 give "Roads";
    // ":Roads" gives the same.
    const std::size_t End = Name.find(':', 1);
    return Name.substr(1, End == std::string::npos ? std::string::npos : End - 1);
}

// Builds a key for telling whether two names mean the same depot. File names are expanded first,
// so a relative and a full path agree, and upper case removes differences of letter case.
std::string GetDepotKey(const std::string& Name)
{
    return AnsiUpperCase(IsDBDepotName(Name) ? ExtractDBDepotName(Name) : ExpandFileName(Name));
}

// Chooses the class by the leading colon. A database name ends in the exception of the TDBDepot
// constructor, so CreateDepot is reached only for files.
std::unique_ptr<TDepot> CreateDepotByName(const TPropertyStreamFormats& Formats,
                                          const std::string& Name, bool CreateBackupFile)
{
    std::unique_ptr<TDepot> Depot;
    if (IsDBDepotName(Name))
        Depot = std::make_unique<TDBDepot>(Formats);
    else
        Depot = std::make_unique<TStorageDepot>(Formats);
    Depot->CreateDepot(Name, CreateBackupFile);
    return Depot;
}

std::unique_ptr<TDepot> OpenDepotByName(const TPropertyStreamFormats& Formats,
                                        const std::string& Name, bool OpenAsReadOnly,
                                        bool CanCreate, bool* CreatedNew)
{
    std::unique_ptr<TDepot> Depot;
    if (IsDBDepotName(Name))
        Depot = std::make_unique<TDBDepot>(Formats);
    else
        Depot = std::make_unique<TStorageDepot>(Formats);
    // If this raises, the unique pointer frees the depot, and the caller gets the exception and no
    // half-open object.
    Depot->OpenDepot(Name, OpenAsReadOnly, CanCreate, CreatedNew);
    return Depot;
}

std::unique_ptr<TStorageDepot> CreateMemoryDepot(const TPropertyStreamFormats& Formats)
{
    auto Depot = std::make_unique<TStorageDepot>(Formats);
    // The depot has no file name, so SaveAs raises for it; its content is taken out with
    // SaveToBinaryStream or SaveTo.
    Depot->CreateDepotInMemory();
    return Depot;
}

bool HoldsStorageDepot(TStream& Stream)
{
    // The position is remembered and put back after the look at the first 8 bytes, so the caller
    // can open the depot from the same place.
    const std::int64_t Start = Stream.Position();
    std::uint8_t Head[8] = {};
    const std::int64_t Got = Stream.Read(Head, sizeof Head);
    Stream.SetPosition(Start);
    // The number of bytes really read is passed on, so a shorter stream is not judged by the zeros
    // that fill up Head; a negative result counts as 0.
    return TCompoundFile::HasSignature(Head,
                                       static_cast<std::size_t>(std::max<std::int64_t>(Got, 0)));
}

bool IsStorageDepotFile(const std::string& FileName)
{
    std::unique_ptr<TFileStream> File;
    try {
        // Opened without denying others anything, so this short look does not get in the way of a
        // program that is using the file.
        File = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyNone);
    } catch (const std::exception&) {
        // Locked, missing or unreadable: the depot's own open says which.
        return true;
    }
    return HoldsStorageDepot(*File);
}

std::unique_ptr<TStorageDepot> OpenDepotFromStream(const TPropertyStreamFormats& Formats,
                                                   TStream& Stream)
{
    auto Depot = std::make_unique<TStorageDepot>(Formats);
    // The size 0 takes everything from the current position to the end, so the depot has to be the
    // last thing in the stream.
    Depot->OpenDepotFromBinaryStream(Stream, 0);
    return Depot;
}

} // namespace ovl
