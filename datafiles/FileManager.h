#pragma once
// The one registry of data-file types and list of open data clients: owners
// get their data through it, so that one file opened by several owners is
// one shared client, locked while open and checked for outside changes.

#include "datafiles/DataClient.h"
#include "datafiles/SearchHistory.h"
#include "figures/DataClientCreator.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/ui/FileDialog.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ovl {

class TFileLock;
class TListedPicture;
class TMountTable;
class TPropertyStream;
class TStream;

/// A refused operation of the file manager (missing creator, data of the
/// wrong kind, a file in use, a damaged reference).
class EFileManagerError : public Exception {
public:
    using Exception::Exception;
};

/// A data file that could not be loaded; the message carries the load's own.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

/// The message of data of the wrong kind and of a client without a creator.
inline constexpr const char* SBadClientType = "Неверный тип клиента менеджера файлов";
/// The message of a file another user has locked against a save.
inline constexpr const char* SLockedBySomeone =
    "Невозможно сохранение данных в файл %s, т.к. этот файл заблокирован другим "
    "пользователем от изменений. Выберите для сохранения другой файл.\r(%s)";

/// The manager's own types, in their order of registration.
enum TBuiltInFileType {
    bfGrid,
    bfFrame,
    bfRenderer,
    bfExSymbol,
    bfExLine,
    bfExFill,
    bfMetafileEmf,
    bfMetafileWmf,
    bfExe,
    bfText,
    bfSql,
    bfClassifier,
    bfMapInfo,
    bfArcInfo,
    bfLayerSetup,
    bfThemeSetup,
    bfTrace,
    bfXml,
    bfBuiltInCount
};

/// The open dialog of a type, set where richer dialogs than the plain one
/// exist: true with the chosen name, false when cancelled.
using TOpenDialogRunner =
    std::function<bool(const TFileDialogRequest& Request, TFileType AFileType, std::string& Name)>;
/// The save dialog of the picture type, set where the raster save dialog
/// exists: true with the chosen name, false when cancelled.
using TPictureSaveDialogRunner =
    std::function<bool(const TFileDialogRequest& Request, std::string& Name)>;
/// The disks a search for a missing file walks (the process's mounts).
using TSearchMountsSource = std::function<TMountTable()>;

/// The captions of the layers that show Data (for questions about them).
using TLayerCaptionsHook = std::function<std::vector<std::string>(TObject* Data)>;

/// The key under which two spellings of one file meet: the expanded name
/// ("\" read as "/") with its existing folders and file in their letter case
/// on disk; names that differ only in case on disk stay apart.
std::string FileNameKey(const std::string& FileName);

/// The registered types and the open data clients of a process.
class TFileManager {
public:
    /// A manager over Types, where it registers its eighteen types at once.
    /// Types outlives the manager.
    explicit TFileManager(TFileTypeRegistry& Types);
    /// Open clients stay, listed nowhere; their owners still close them.
    ~TFileManager();
    TFileManager(const TFileManager&) = delete;
    TFileManager& operator=(const TFileManager&) = delete;

    /// Appends a registration and returns its index (the count before).
    TFileType RegisterFileType(TDataClientCreatorClass ClientCreator, const std::string& FileName,
                               const std::string& FileNames, const std::string& DialogTitle,
                               const std::string& FileSavePrefix, const std::string& FileExt);
    /// The registration AFileType; nullptr for an index out of range.
    const TFileTypeRegistration* Registration(TFileType AFileType) const;
    /// The creator of AFileType; nullptr for an index out of range.
    TDataClientCreatorClass FileTypeClientCreator(TFileType AFileType) const;
    /// The extension of AFileType with its dot; "" for an index out of range.
    std::string FileTypeExtension(TFileType AFileType) const;
    /// The index the manager's own type Kind was given.
    TFileType BuiltInFileType(TBuiltInFileType Kind) const { return FBuiltIn[Kind]; }

    /// The open client of AFileName's key, first in list order; nullptr for
    /// "" or none.
    TDataClient* GetClient(const std::string& AFileName) const;
    /// The open client of the key AKey (a FileNameKey); nullptr for none.
    TDataClient* GetClientByKey(const std::string& AKey) const;
    /// The open client whose data is Data; nullptr for nullptr or none.
    TDataClient* GetClientByData(const TObject* Data) const;
    /// FileResaved of Data's client, if any: data call it after writing
    /// their own file.
    void ClientFileResaved(const TObject* Data);
    /// Open clients, in list order.
    const std::vector<TDataClient*>& Clients() const { return FFiles; }

    /// New data: bound to AFileName (its extension made the type's; written
    /// at once when no such file exists) or, for "", inside the document.
    /// EFileManagerError for a file already open.
    TDataClient* CreateClient(const std::string& AFileName, TFileType AClientType,
                              TDataClientCreatorClass ClientCreator, void* AClientVariant,
                              const std::string& RootPath);
    /// The shared client of AClientFileName, loaded and locked on first open.
    /// A load failure raises EInOutError, or with CreateEmptyIfFailed leaves
    /// a client without data that keeps the load's message.
    TDataClient* OpenClient(const std::string& AClientFileName, TFileType AClientType,
                            TDataClientCreatorClass ClientCreator, bool CreateEmptyIfFailed,
                            const std::string& RootPath);
    /// The client of a reference written by TDataClient::SaveTo.
    TDataClient* LoadClientFrom(TPropertyStream& Stream, TFileType AClientType,
                                TDataClientCreatorClass ClientCreator, const std::string& RootPath,
                                bool CreateEmptyIfFailed);
    /// The client of a reference in the compact form of older documents
    /// (versions 1 and 2); a byte count past the stream's end raises
    /// EFileManagerError.
    TDataClient* LoadClient(TStream& S, TFileType AClientType,
                            TDataClientCreatorClass ClientCreator, const std::string& RootPath,
                            bool CreateEmptyIfFailed);

    /// Runs OpenDialog's dialogs from now on (an empty one: the plain dialog).
    void SetOpenDialogRunner(TOpenDialogRunner Runner) { FOpenDialogRunner = std::move(Runner); }
    /// Runs SaveAsDialog's dialog of the picture type from now on (an empty
    /// one: the plain dialog).
    void SetPictureSaveDialogRunner(TPictureSaveDialogRunner Runner)
    {
        FPictureSaveDialogRunner = std::move(Runner);
    }
    /// Where ValidFileOpen searches (an empty source: the process's mounts).
    void SetSearchMountsSource(TSearchMountsSource Source) { FSearchMounts = std::move(Source); }
    /// Folders where missing files were found during this run.
    TSearchHistory& SearchHistory() { return FSearchHistory; }

    /// Most pictures kept loaded at once; 0 for no limit.
    int MaxOpenedPicture() const { return FMaxOpenedPicture; }
    /// Sets MaxOpenedPicture; a negative value is stored as 0.
    void SetMaxOpenedPicture(int Value) { FMaxOpenedPicture = Value < 0 ? 0 : Value; }
    /// The pictures holding an image, least recently used first (not owned).
    const std::vector<TListedPicture*>& Pictures() const { return FRasters; }
    /// Picture loaded its image: it joins the list as the most recent.
    void AddPicture(TListedPicture* Picture);
    /// Picture was used: a listed one becomes the most recent.
    void TouchPicture(TListedPicture* Picture);
    /// Picture leaves the list (nothing when not listed).
    void RemovePicture(TListedPicture* Picture);
    /// Before a picture loads: discards the images of the older pictures so
    /// that, with it, at most MaxOpenedPicture hold one; nothing for 0.
    void DiscardOldPictures();
    /// The type of picture files; -1 until registered.
    TFileType PictureFileType() const { return FPictureFileType; }
    /// Sets PictureFileType (the picture unit at start-up).
    void SetPictureFileType(TFileType Type) { FPictureFileType = Type; }

    /// AFileName lies on a fixed or RAM mount.
    bool IsFileLocal(const std::string& AFileName) const;
    /// An open client of AFileName exists and is Locked.
    bool IsFileLocked(const std::string& AFileName) const;
    /// CheckFileChanged of every open client, in list order; nothing while a
    /// previous call still runs (its questions run a modal loop), and nothing
    /// unless the active window is the main window (a QMainWindow) with, when
    /// it holds an area of document windows, one of them active.
    void CheckChangedFiles();
    /// TFileLock::LockFile.
    static std::unique_ptr<TFileLock> LockFile(const std::string& FileName);
    /// TFileLock::UnlockFile.
    static void UnlockFile(std::unique_ptr<TFileLock>& LockHandle);
    /// Sets what names the layers that show a client's data.
    void SetLayerCaptionsHook(TLayerCaptionsHook Hook) { FLayerCaptions = std::move(Hook); }
    /// The captions of the layers that show Data; none until the hook is set.
    std::vector<std::string> LayerCaptions(TObject* Data) const;

    /// The name of AFileTypes in dialogs: one type's plural name, group
    /// names of the extended fonts and metafiles, else "Все файлы".
    std::string FileTypeName(const std::vector<TFileType>& AFileTypes) const;
    /// "*.ext" of each valid type, joined by ";" (the picture type gives the
    /// masks of its filter); for the picture type alone its whole filter,
    /// "Изображения|*.rst;...".
    std::string FileTypeFilter(const std::vector<TFileType>& AFileTypes) const;
    /// "name (masks)|masks", the filter of a file dialog; FileTypeFilter as
    /// it stands when the picture type is among AFileTypes.
    std::string FileTypeDialogFilter(const std::vector<TFileType>& AFileTypes) const;
    /// One valid type's dialog title, else "Выбор файла".
    std::string FileTypeSelectTitle(const std::vector<TFileType>& AFileTypes) const;
    /// "<name> не найден, выберите его" for one valid type.
    std::string FileTypeSearchTitle(const std::vector<TFileType>& AFileTypes) const;
    /// An existing file the user picks; EAbort when cancelled.
    std::string OpenDialog(const std::string& AFileName, TFileType AFileType,
                           const std::string& DialogTitle = "") const;
    /// A name the user picks to write, checked (not in use, lockable,
    /// writable without truncating an existing file); a refused name is
    /// explained and asked again. The picture type asks through the picture
    /// save dialog when one is set. EAbort when cancelled.
    std::string SaveAsDialog(const std::string& AFileName, TFileType AFileType,
                             const std::string& DialogTitle = "") const;
    /// AFileName expanded when IsValidFileName, else SaveAsDialog; any
    /// failure becomes EAbort.
    std::string ValidFileSave(const std::string& AFileName, TFileType AFileType,
                              const std::string& DialogTitle = "") const;
    /// AFileName in its letter case on disk when that file exists (a name
    /// without wildcards); else a missing file the user finds in the
    /// find-file dialog (an open dialog for ""). Any failure or cancel
    /// becomes EAbort.
    std::string ValidFileOpen(const std::string& AFileName,
                              const std::vector<TFileType>& AFileTypes,
                              const std::string& DialogTitle = "") const;

private:
    friend class TDataClient;
    TDataClientCreatorClass ResolveCreator(TFileType AClientType,
                                           TDataClientCreatorClass ClientCreator) const;
    void AddClient(TDataClient* Client);
    void RemoveClient(const TDataClient* Client);
    /// Files Client under its new key; OldKey is the one it was listed by.
    void ClientKeyChanged(TDataClient* Client, const std::string& OldKey);
    void Unindex(const TDataClient* Client, const std::string& Key);
    /// The answer of SaveAsDialog's dialog for AFileType; EAbort when
    /// cancelled.
    std::string RunSaveDialog(const TFileDialogRequest& Request, TFileType AFileType) const;
    /// The message why Name may not be written; "" when it may.
    std::string SaveRefusal(const std::string& Name) const;
    TDataClient* LoadInternalClient(std::vector<std::uint8_t> Bytes, TFileType AClientType,
                                    TDataClientCreatorClass Creator, void* Variant,
                                    const std::string& RootPath);

    TFileTypeRegistry& FFileTypes;
    std::vector<TDataClient*> FFiles;
    // The open clients by key, each list in the order of FFiles, so that a
    // lookup among thousands of clients costs one hash.
    std::unordered_map<std::string, std::vector<TDataClient*>> FByKey;
    int FMaxOpenedPicture = 0;
    std::vector<TListedPicture*> FRasters;
    TFileType FPictureFileType = -1;
    std::array<TFileType, bfBuiltInCount> FBuiltIn{};
    TLayerCaptionsHook FLayerCaptions;
    TOpenDialogRunner FOpenDialogRunner;
    TPictureSaveDialogRunner FPictureSaveDialogRunner;
    TSearchMountsSource FSearchMounts;
    // Written by the open dialogs, which the manager offers as const.
    mutable TSearchHistory FSearchHistory;
    bool FCheckingFiles = false;
};

/// The manager of the running program (its "FileManager" unit's, over the
/// program's file type registry); raises EUnitNotStarted when no program
/// runs.
TFileManager& FileManager();
/// Adds the manager's unit to Program; it must come before the units that
/// register data kinds, so that its types take indexes 0 to 17. The manager
/// is the program's, freed with its other objects.
void AddFileManagerUnit(TProgramUnits& Program);

/// Not empty and free of * ? " < > | and NUL ("/" separates folders).
bool IsValidFileName(const std::string& FileName);
/// FileName when no such file exists, else the first free name with the
/// number at the end of the base name counted on: Grid.ggd gives Grid1.ggd,
/// Map12.shp gives Map13.shp.
std::string MakeUniqueFileName(const std::string& FileName);

} // namespace ovl
