#pragma once
// One data file (or data kept inside a document) shared by every owner that
// opened it: a usage-counted handle made and listed by the file manager.

#include "figures/DataClientCreator.h"
#include "platform/rtl/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ovl {

class TBytesStream;
class IDataFile;
class TFileLock;
class TFileManager;
class TPropertyStream;

/// A usage-counted handle of the data of one file or of a document's own
/// data. Made by TFileManager; freed by the Close that drops the last use.
/// Operations that return a client may return another one than this: the
/// owner keeps the result in place of its old pointer.
class TDataClient {
public:
    /// A client of Manager (nullptr: none) whose data ACreator makes.
    TDataClient(TFileManager* Manager, TDataClientCreatorClass ACreator);
    /// Releases the lock and the data; owners call Close instead.
    ~TDataClient();
    TDataClient(const TDataClient&) = delete;
    TDataClient& operator=(const TDataClient&) = delete;

    /// One more owner: increases the usage count and returns this.
    TDataClient* Copy();
    /// Releases one use; the last frees the client, its lock and its data
    /// (their errors dropped). Silent: unsaved changes are not asked about.
    void Close(bool Silent);
    /// Sets Client to nullptr, then closes what it held; nothing for nullptr.
    static void CloseClient(TDataClient*& Client, bool Silent);

    /// Locks the file (after a check for outside changes); nothing for
    /// internal or locked clients. Raises EFileLockError.
    void Lock();
    /// Releases the lock; unless Silent, unsaved changes are offered to be
    /// saved first.
    void Unlock(bool Silent);
    /// Unlocks, relocks (checking for outside changes) and unlocks again, so
    /// that the data may write their file.
    void UnlockForSave();
    /// Internal, or holding a lock.
    bool Locked() const;
    /// True locks (Lock), false unlocks (Unlock(false)).
    void SetLocked(bool Value);
    /// The lock-information file of the client's file.
    std::string LockFileName() const;
    /// Asks to reload the file when someone else rewrote it since this
    /// client last read or wrote it; reports each change once. Never raises.
    void CheckFileChanged();
    /// Size and last-write time of the file now; both 0 (and the stored ones
    /// too) when there is no file or it cannot be opened.
    void GetFileSizeAndTime(std::int64_t& Size, TDateTime& Time);
    /// The layers that show the data, for questions about them: "(слой
    /// \"A\") ", "(слои \"A\" и \"B\") "; "" for data layers do not show.
    std::string GetLayersText() const;

    /// Loads the data again (from OldFileName when not empty, which becomes
    /// the client's file); a failure leaves no data and its ErrorMessage.
    /// NotifySystem: the data tell the views that they changed.
    void Reload(bool NotifySystem, const std::string& OldFileName);
    /// Frees the current data (errors dropped) and takes NewData.
    void Replace(std::unique_ptr<TObject> NewData);
    /// Writes the data to its file (or into the document's bytes).
    void Save();
    /// Writes the data to ANewFileName ("" : into the document). With
    /// SaveOneClient and several owners the caller alone gets a new client.
    TDataClient* SaveAs(const std::string& ANewFileName, bool SaveOneClient);
    /// SaveAs with a name the user chooses; asks about the other owners.
    TDataClient* SaveAsDialog();
    /// Moves the data into the document; asks about the other owners.
    TDataClient* SaveInternal();
    /// Writes a copy to AFileName; the client stays on its file.
    void SaveCopyTo(const std::string& AFileName);
    /// SaveCopyTo with a name the user chooses, other than the client's own.
    void SaveCopyDialog();
    /// Binds the owner to the file ANewFileName: the open client of that file
    /// when there is one (this one closed), else this one reloaded from it.
    TDataClient* ChangeFileName(const std::string& ANewFileName);
    /// ChangeFileName with a name the open dialog gives.
    TDataClient* ChangeFileNameDialog();
    /// ChangeFileName with a name the find-file dialog gives.
    TDataClient* FindFileDialog();
    /// Writes the client reference: "IsInternal", then "InternalData" or
    /// "FileName" (relative to RootPath, "\" separators), then the data's
    /// creation parameter.
    void SaveTo(TPropertyStream& Stream, const std::string& RootPath);
    /// Takes the data's file name and its size and time after the data wrote
    /// their own file, so that the write is not taken for an outside change.
    void FileResaved();
    /// The data report unsaved changes.
    bool IsDataModified() const;
    /// The data live inside the owning document.
    bool IsInternal() const { return FInternal != nullptr; }
    /// The data kind's image; 24 for data without IDataFile.
    std::int32_t ImageIndex() const;

    /// The file as opened or saved; "" for internal data.
    const std::string& FileName() const { return FFileName; }
    /// The comparison key of the file (see FileNameKey).
    const std::string& FullFileName() const { return FFullFileName; }
    /// The lock held; nullptr when unlocked.
    TFileLock* FileLock() const { return FFileLock.get(); }
    /// Size in bytes when this client last read or wrote the file.
    std::int64_t FileSize() const { return FFileSize; }
    /// Last-write time then (two-second steps).
    TDateTime FileTime() const { return FFileTime; }
    /// Owners holding the client.
    int UsageCount() const { return FUsageCount; }
    /// The data; nullptr when loading failed. Owned by the client.
    TObject* Data() const { return FData.get(); }
    /// The registered type.
    TFileType ClientType() const { return FClientType; }
    /// The creator of the data.
    TDataClientCreatorClass Creator() const { return FCreator; }
    /// Folder of the owning document.
    const std::string& RootPath() const { return FRootPath; }
    /// The document's bytes of internal data; nullptr for file data.
    TBytesStream* Internal() const { return FInternal.get(); }
    /// The last load error; "" after a successful load.
    const std::string& ErrorMessage() const { return FErrorMessage; }

private:
    friend class TFileManager;

    /// The data's IDataFile; EFileManagerError when they have none.
    IDataFile& DataFile() const;
    void SetFileName(const std::string& Name);
    void ReadSizeAndTime();
    void FreeData();
    /// SaveAs of a name the user chose, asking about the other owners.
    TDataClient* SaveAsForOwners(const std::string& Name);
    /// The client that writes for SaveAs: this, or a separate one.
    TDataClient* SaveAsTarget(bool SaveOneClient);

    TFileManager* FManager = nullptr;
    TDataClientCreatorClass FCreator = nullptr;
    std::string FFullFileName;
    std::string FFileName;
    std::unique_ptr<TFileLock> FFileLock;
    std::int64_t FFileSize = 0;
    TDateTime FFileTime = 0;
    int FUsageCount = 1;
    std::unique_ptr<TObject> FData;
    TFileType FClientType = -1;
    std::string FRootPath;
    std::unique_ptr<TBytesStream> FInternal;
    std::string FErrorMessage;
};

} // namespace ovl
