#pragma once
// Depots: the containers documents are stored in. A depot is a tree of named
// directories and streams, some streams holding property streams. TDepot and
// TDepotDir are the abstract container and directory; TStorageDepot keeps
// the tree in a compound file (on disk or in memory); a name that begins
// with a colon stands for a database depot (DBDepot.h).
//
// A depot's tree can also be written into one property stream and read back
// (SaveTo / LoadFrom): the XML and binary exchange forms of a document.

#include "base/ProductFacts.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Guid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TStream;
class TBytesStream;
class TPropertyStream;
class TPropertyStreamClass;
class TPropertyStreamFormats;
class TPictureBytes;
class TStgStorage;
class TCompoundFile;

/// Kind of a depot item.
enum TDepotItemType : std::uint8_t {
    ditError = 0,          ///< neither a directory nor a stream, or unreadable
    ditDirectory = 1,      ///< a directory
    ditStream = 2,         ///< a plain stream
    ditPropertyStream = 3, ///< a stream that a registered property-stream format accepts
};

/// Fixed item names inside a depot.
inline constexpr const char* SDepotDocumentInfo = "DocumentInfo";
inline constexpr const char* SDepotDocumentPreview = "DocumentPreview";
inline constexpr const char* SDepotDepository = "Depository";

/// Messages of the depots.
inline constexpr const char* SDepotNotOpen = "Документ не открыт";
inline constexpr const char* SDepotFileNotFound = "Файл %s не найден";
inline constexpr const char* SDepotCannotReplace =
    "Невозможно сохранить данные в существующий файл %s";
inline constexpr const char* SDepotSaveAsFailed = "Ошибка сохранения в другой файл";
inline constexpr const char* SDepotOutOfMemory =
    "Недостаточно оперативной памяти для выполнения операции";
inline constexpr const char* SDepotNoDirName = "Имя вложенного хранилища не задано";
inline constexpr const char* SDepotNoStreamName = "Имя вложенного потока не задано";
inline constexpr const char* SDepotNoItemName = "Имя вложенного потока или хранилища не задано";
inline constexpr const char* SDepotNoNewItemName =
    "Новое имя вложенного потока или хранилища не задано";

/// Base of the storage failures.
class EStorageException : public Exception {
public:
    using Exception::Exception;
};

/// A storage operation failed with a result code.
class EStorageError : public EStorageException {
public:
    EStorageError(std::int32_t ErrorCode, std::string Message);
    /// The failing result code (FErrorCode).
    std::int32_t ErrorCode() const noexcept { return FErrorCode; }

private:
    std::int32_t FErrorCode;
};

/// The user's text for a failing storage result code.
std::string StorageErrorMessage(std::int32_t ErrorCode);
/// Nothing for a success code (>= 0); otherwise raises EStorageError with
/// the code and StorageErrorMessage.
void CheckStorageResult(std::int32_t ErrorCode);

/// A directory of a depot. Directories and streams it hands out belong to
/// the caller; a directory keeps its storage open while it lives.
class TDepotDir {
public:
    virtual ~TDepotDir();
    TDepotDir(const TDepotDir&) = delete;
    TDepotDir& operator=(const TDepotDir&) = delete;

    /// Creates a sub-directory, replacing an item of that name.
    virtual std::unique_ptr<TDepotDir> CreateDir(const std::string& DirName) = 0;
    /// Opens a sub-directory into Dir (nullptr when it did not open); with
    /// CanCreate a missing one is created; with ExceptionIfFailed a failure
    /// raises. Answers whether Dir was set.
    virtual bool OpenDir(const std::string& DirName, std::unique_ptr<TDepotDir>& Dir,
                         bool CanCreate, bool ExceptionIfFailed) = 0;
    /// Creates an empty stream, replacing an item of that name.
    virtual std::unique_ptr<TStream> CreateStream(const std::string& StreamName) = 0;
    /// Opens a stream into Stream, as OpenDir does for directories.
    virtual bool OpenStream(const std::string& StreamName, std::unique_ptr<TStream>& Stream,
                            bool CanCreate, bool ExceptionIfFailed) = 0;
    /// Number of items.
    virtual int GetItemCount() = 0;
    /// Name and type of item Index; empty and ditError when there is none.
    virtual void GetItemInfo(int Index, std::string& Name, TDepotItemType& ItemType) = 0;
    /// Removes an item; true on success.
    virtual bool DeleteItem(const std::string& Name) = 0;
    /// Renames an item; true on success.
    virtual bool RenameItem(const std::string& Name, const std::string& NewName) = 0;

    /// Creates the stream and writes the bytes of Stream into it.
    void WriteStream(const std::string& StreamName, const TBytesStream& Stream);
    /// Index of the first item whose name equals Name when only the letters
    /// a to z are compared without case; -1 when none. Its type goes to
    /// ItemType when given.
    int FindItem(const std::string& Name, TDepotItemType* ItemType = nullptr);
    /// NamePrefix when free, else the first free NamePrefix + "0", "1", ...
    std::string MakeUniqueItemName(const std::string& NamePrefix);
    /// The first free NamePrefix + Index, trying Index, Index + 1, ...;
    /// Index ends one past the number used.
    std::string MakeUniqueItemName(const std::string& NamePrefix, int& Index);

    /// Creates the stream and a new property stream of Class (the default
    /// format when nullptr) on it; the property stream owns the stream.
    std::unique_ptr<TPropertyStream> CreatePropertyStream(const std::string& StreamName,
                                                          const std::string& StreamType,
                                                          const TPropertyStreamClass* Class);
    /// Opens the stream (OpenStream with CanCreate and ExceptionIfFailed) and
    /// a property stream on it: with CanCreate on the stored stream, else on
    /// a copy in memory; the format is Class or the detected one. A stream
    /// whose data no format takes raises with ExceptionIfFailed, else gives
    /// false.
    bool OpenPropertyStream(const std::string& StreamName,
                            std::unique_ptr<TPropertyStream>& PropertyStream, bool CanCreate,
                            const std::string& StreamType, const TPropertyStreamClass* Class,
                            bool ExceptionIfFailed);

    /// Creates "DocumentInfo" with the document information items; returns
    /// it open.
    std::unique_ptr<TPropertyStream>
    SaveInfo(const std::string& Application, const std::string& DocumentType,
             const std::string& Caption, const std::string& Description, const std::string& Author,
             const std::string& Company);
    /// The items of "DocumentInfo" (all empty first); nullptr when absent,
    /// else the open property stream.
    std::unique_ptr<TPropertyStream> LoadInfo(std::string& Application, std::string& DocumentType,
                                              std::string& Caption, std::string& Description,
                                              std::string& Author, std::string& Company);
    /// The version items of "DocumentInfo"; empty and zero when absent.
    void LoadVersionInfo(std::string& AppVersion, std::int32_t& AppVersionHigh,
                         std::int32_t& AppVersionMiddle, std::int32_t& AppVersionLow,
                         std::int32_t& AppVersionBuild, TDateTime& AppVersionDate,
                         TProductBuild& AppBuildType);
    /// Writes PNG bytes to a new "DocumentPreview"; nothing for none.
    void SavePreview(const std::vector<std::uint8_t>& Png);
    /// The picture of "DocumentPreview" (or, when absent and
    /// ObsoleteStreamName is not empty, of that stream): a "TPngImage" or,
    /// failing that, a "TBitmap" with its size; nullptr when neither stream
    /// exists or the bytes are neither.
    std::unique_ptr<TPictureBytes> LoadPreview(const std::string& ObsoleteStreamName = {});

    /// The directory itself.
    TDepotDir* it() { return this; }
    /// The formats that property streams are opened and detected with.
    const TPropertyStreamFormats& Formats() const { return *FFormats; }

protected:
    explicit TDepotDir(const TPropertyStreamFormats& Formats) : FFormats(&Formats) {}
    /// Name of item Index ("" when none), without finding out its type,
    /// which may mean reading the item; GetItemInfo's name here.
    virtual std::string GetItemName(int Index);

private:
    const TPropertyStreamFormats* FFormats;
};

/// A depot: a root directory in some container. Freed depots are closed.
class TDepot {
public:
    virtual ~TDepot();
    TDepot(const TDepot&) = delete;
    TDepot& operator=(const TDepot&) = delete;

    /// The root directory (owned by the depot), nullptr when closed.
    virtual TDepotDir* GetRoot() = 0;
    virtual TGUID GetClassId() = 0;
    virtual void SetClassId(const TGUID& Value) = 0;
    /// Creates a new empty depot under FileName and opens it.
    virtual void CreateDepot(const std::string& FileName, bool CreateBackupFile) = 0;
    /// Opens an existing depot (CreatedNew, when given, says whether a new
    /// one was created because CanCreate allowed it).
    virtual void OpenDepot(const std::string& FileName, bool OpenAsReadOnly, bool CanCreate,
                           bool* CreatedNew) = 0;
    /// Writes the depot under a new name and works on that from then on.
    virtual void SaveAs(const std::string& NewFileName) = 0;
    /// Closes the depot; nothing when closed.
    virtual void CloseDepot() = 0;
    /// Writes pending changes; nothing here.
    virtual void Commit();

    /// The name the depot was created or opened with (FFileName).
    const std::string& FileName() const { return FFileName; }
    /// Opened read-only; true when closed (FReadOnly).
    bool ReadOnly() const { return FReadOnly; }
    bool IsDepotOpen() { return GetRoot() != nullptr; }
    /// Raises EStorageError "Документ не открыт" when closed.
    void CheckOpen();
    TDepot* it() { return this; }
    const TPropertyStreamFormats& Formats() const { return *FFormats; }

    /// Commits and writes the root's tree image into Stream's current
    /// directory.
    void SaveTo(TPropertyStream& Stream);
    /// Rebuilds the tree from the image in Stream's current directory into
    /// the root, then commits.
    void LoadFrom(TPropertyStream& Stream);
    /// Writes the tree image into a new property-stream file of Class (the
    /// default format when nullptr). The file is written under a temporary
    /// name and then takes the place of an existing one, which becomes the
    /// backup with CreateBackupFile; on failure the old file stays.
    void SaveToPropertyFile(const std::string& FileName, const std::string& StreamType,
                            const TPropertyStreamClass* Class, bool CreateBackupFile);
    /// Opens the file read-only (others may not write) and LoadFrom.
    void LoadFromPropertyFile(const std::string& FileName, const std::string& StreamType,
                              const TPropertyStreamClass* Class);
    void SaveToXmlFile(const std::string& FileName, const std::string& StreamType,
                       bool CreateBackupFile);
    void LoadFromXmlFile(const std::string& FileName, const std::string& StreamType);

protected:
    explicit TDepot(const TPropertyStreamFormats& Formats) : FFormats(&Formats) {}

    std::string FFileName;
    bool FReadOnly = true;

private:
    const TPropertyStreamFormats* FFormats;
};

class TStorageDepot;

/// A directory of a compound file.
class TStorageDepotDir : public TDepotDir {
public:
    /// A directory over Storage.
    TStorageDepotDir(const TPropertyStreamFormats& Formats, std::unique_ptr<TStgStorage> Storage);
    ~TStorageDepotDir() override;

    std::unique_ptr<TDepotDir> CreateDir(const std::string& DirName) override;
    bool OpenDir(const std::string& DirName, std::unique_ptr<TDepotDir>& Dir, bool CanCreate,
                 bool ExceptionIfFailed) override;
    std::unique_ptr<TStream> CreateStream(const std::string& StreamName) override;
    bool OpenStream(const std::string& StreamName, std::unique_ptr<TStream>& Stream, bool CanCreate,
                    bool ExceptionIfFailed) override;
    int GetItemCount() override;
    void GetItemInfo(int Index, std::string& Name, TDepotItemType& ItemType) override;
    bool DeleteItem(const std::string& Name) override;
    bool RenameItem(const std::string& Name, const std::string& NewName) override;

    /// The storage of this directory (FStorage).
    TStgStorage& Storage() const { return *FStorage; }

protected:
    std::string GetItemName(int Index) override;

private:
    std::unique_ptr<TStgStorage> FStorage;
};

/// A depot in a compound file on disk or in memory.
class TStorageDepot : public TDepot {
public:
    /// A closed depot.
    explicit TStorageDepot(const TPropertyStreamFormats& Formats);
    /// A depot whose root is Storage (no file name; SaveAs is refused).
    TStorageDepot(const TPropertyStreamFormats& Formats, std::unique_ptr<TStgStorage> Storage);
    ~TStorageDepot() override;

    TDepotDir* GetRoot() override;
    /// The root's class id; the null GUID when it cannot be read.
    TGUID GetClassId() override;
    void SetClassId(const TGUID& Value) override;
    /// With CreateBackupFile an existing file first becomes the backup
    /// (BackupFileName), replacing an older one; missing folders are made.
    void CreateDepot(const std::string& FileName, bool CreateBackupFile) override;
    /// An existing file that cannot be opened is reported, never replaced;
    /// a missing one is created only with CanCreate, else "Файл %s не
    /// найден".
    void OpenDepot(const std::string& FileName, bool OpenAsReadOnly, bool CanCreate,
                   bool* CreatedNew) override;
    /// The new file is written under a temporary name first; an existing
    /// file of that name is replaced only once the new one is complete.
    void SaveAs(const std::string& NewFileName) override;
    /// Commits pending changes of a writable depot, then closes; the depot
    /// is closed even when that commit raises.
    void CloseDepot() override;
    void Commit() override;

    /// A new empty depot in memory.
    void CreateDepotInMemory();
    /// A memory depot over SizeInStream bytes of Stream from its position
    /// (everything to the end when SizeInStream <= 0).
    void OpenDepotFromBinaryStream(TStream& Stream, std::int64_t SizeInStream);
    /// Commits and writes the whole compound file to Stream.
    void SaveToBinaryStream(TStream& Stream);

private:
    void Close(bool Report);

    std::unique_ptr<TCompoundFile> FFile;
    std::unique_ptr<TStorageDepotDir> FRootDir;
};

/// True when Name begins with a colon (a database depot).
bool IsDBDepotName(const std::string& Name);
/// For a colon name the text after the first colon up to the next one (or
/// the end); other names unchanged.
std::string ExtractDBDepotName(const std::string& Name);
/// The key that two names of one depot share: the upper-cased database name
/// of a colon name, else the upper-cased absolute file name.
std::string GetDepotKey(const std::string& Name);

/// A database depot for a colon name, else a TStorageDepot, created under
/// Name (see CreateDepot); nothing is left when that fails.
std::unique_ptr<TDepot> CreateDepotByName(const TPropertyStreamFormats& Formats,
                                          const std::string& Name, bool CreateBackupFile);
/// The same choice, opened (see OpenDepot).
std::unique_ptr<TDepot> OpenDepotByName(const TPropertyStreamFormats& Formats,
                                        const std::string& Name, bool OpenAsReadOnly,
                                        bool CanCreate, bool* CreatedNew);
/// A new empty memory depot.
std::unique_ptr<TStorageDepot> CreateMemoryDepot(const TPropertyStreamFormats& Formats);
/// False only when Stream's bytes from its position on, which it keeps, are
/// readable and do not begin as a structured storage does: a depot that is
/// damaged still counts as one, so that its own error is reported.
bool HoldsStorageDepot(TStream& Stream);
/// The same for the file FileName; a file that cannot be opened or read
/// counts as a depot, so that opening it as one tells why it failed.
bool IsStorageDepotFile(const std::string& FileName);
/// A memory depot over the rest of Stream.
std::unique_ptr<TStorageDepot> OpenDepotFromStream(const TPropertyStreamFormats& Formats,
                                                   TStream& Stream);

} // namespace ovl
