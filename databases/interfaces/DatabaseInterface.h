#pragma once
// A database interface: the small document that says which outside
// databases, and which datasets in them, the system may open. It is kept
// in a ".gdi" file of its own or inside a host document.

#include "figures/DataClientCreator.h"
#include "platform/automation/TwinSlot.h"
#include "platform/io/FileUtils.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/Object.h"
#include "typelibs/documents/DataFileIntf.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TDatabaseInterfaces;
class TFileManager;
class TLinkedDatabase;
class TLinkedDatabaseClass;
class TLinkedDatabaseRegistry;
class TPropertyStream;
class TPropertyStreamFormats;
class TStream;

/// Stream type of the interface record.
inline constexpr const char* DatabaseInterfaceStreamType = "Mirrowal-DbInt";
/// The most an old compressed ".gdi" may inflate to, in bytes.
inline constexpr std::int64_t MaxOldInterfaceBytes = 64 * 1024 * 1024;

/// Finds a file that is not where AFileName says: answers the name of the
/// file to read; raises EAbort when the user gives up.
using TInterfaceFileLocator = std::function<std::string(const std::string& AFileName)>;

/// An interface: its texts, its id and its databases (owned, in order).
/// As data of the file manager it answers IDataFile.
class TDatabaseInterface : public TObject, public IDataFile, public IMultipleUseMessage {
public:
    /// A new interface named "Интерфейс" with the registered organisation
    /// and the user as copyright and author, and a new id. Registry (not
    /// owned, must outlive it) gives the engine classes when reading.
    explicit TDatabaseInterface(const TLinkedDatabaseRegistry& Registry);
    /// A new interface that also keeps Formats (not owned, must outlive
    /// it) for the file manager's saves through IDataFile.
    TDatabaseInterface(const TLinkedDatabaseRegistry& Registry,
                       const TPropertyStreamFormats& Formats);
    ~TDatabaseInterface() override;
    TDatabaseInterface(const TDatabaseInterface&) = delete;
    TDatabaseInterface& operator=(const TDatabaseInterface&) = delete;

    /// The engine classes the interface reads with.
    const TLinkedDatabaseRegistry& Registry() const { return *FRegistry; }
    /// Number of databases.
    int DatabaseCount() const { return static_cast<int>(FDatabases.size()); }
    /// Database Index, 0 <= Index < DatabaseCount.
    TLinkedDatabase& Databases(int Index) const;
    /// A new database of Class appended to the list.
    TLinkedDatabase& CreateDatabase(const TLinkedDatabaseClass& Class);
    /// Frees Database; nothing when it is not one of this interface's.
    void DeleteDatabase(const TLinkedDatabase& Database);
    /// Frees every database, last first.
    void Clear();
    /// The first database other than ExcludeDatabase with that id, or nullptr.
    TLinkedDatabase* FindDatabase(std::int32_t ADatabaseId,
                                  const TLinkedDatabase* ExcludeDatabase) const;
    /// The first database other than ExcludeDatabase of exactly that name.
    TLinkedDatabase* FindDatabase(const std::string& ADatabaseName,
                                  const TLinkedDatabase* ExcludeDatabase) const;

    /// The file the interface lives in; "" when kept inside a document.
    const std::string& FileName() const { return FFileName; }
    /// True when kept inside a host document.
    bool Internal() const { return FFileName.empty(); }
    /// Where the interface lives, for display.
    std::string Location() const;
    /// The message shown when the interface is used in several places.
    std::string GetMultipleUseMessage() const override;
    /// The interface id.
    const TGUID& Id() const { return FId; }
    /// Sets the id (a paste that would repeat an id gives a new one).
    void SetId(const TGUID& Value);
    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value);
    /// The stored password (nothing checks it).
    const std::string& Password() const { return FPassword; }
    void SetPassword(const std::string& Value);
    const std::string& Copyright() const { return FCopyright; }
    void SetCopyright(const std::string& Value);
    const std::string& Author() const { return FAuthor; }
    void SetAuthor(const std::string& Value);
    const std::string& Notes() const { return FNotes; }
    void SetNotes(const std::string& Value);
    /// Whether the interface counts as password-protected (nominal only).
    bool Protected() const { return FProtected; }
    void SetProtected(bool Value);
    bool Modified() const { return FModified; }
    /// Stores the mark; OnChanged hears when it becomes true on an
    /// internal interface.
    void SetModified(bool Value) override;
    /// Called when an internal interface becomes modified (the host
    /// document marks itself).
    void SetOnChanged(std::function<void()> Handler) { FOnChanged = std::move(Handler); }
    /// The set the interface belongs to; nullptr for none.
    TDatabaseInterfaces* Interfaces() const { return FInterfaces; }
    /// Sets the owning set (not owned); the set does when it takes a client.
    void SetInterfaces(TDatabaseInterfaces* Value) { FInterfaces = Value; }

    // -- IDataFile: the file manager's view, in the formats given at
    //    construction; without them the saves raise. --
    HRESULT QueryInterface(const TGUID& iid, void** object) override;
    std::uint32_t AddRef() override { return 0xFFFFFFFFu; }
    std::uint32_t Release() override { return 0xFFFFFFFFu; }
    /// Save to FileName.
    void Save() override;
    /// SaveAsToFile in the kept formats.
    void SaveAsToFile(const std::string& AFileName) override;
    /// SaveCopyTo in the kept formats.
    void SaveCopyTo(const std::string& AFileName) override;
    /// SaveToStream in the kept formats.
    void SaveToStream(TStream& Stream) override;
    /// 41.
    std::int32_t ImageIndex() override { return 41; }
    /// FileName.
    std::string GetFileName() override { return FFileName; }
    /// Modified.
    bool GetModified() override { return FModified; }
    /// Nothing: links resolve the interface anew on each use.
    void NotifyChanged() override {}
    /// The automation twin's slot.
    TTwinSlot& ComSlot() { return FCom; }

    /// Writes the interface record into the current directory.
    void SaveTo(TPropertyStream& Stream) const;
    /// Reads an interface record: the texts and id, and the listed
    /// databases of registered classes added to those held; a database
    /// that fails to read is left out. Ends with Modified false.
    void LoadFrom(TPropertyStream& Stream);
    /// A property stream of the interface's type over Stream, written by
    /// SaveTo, in the default format of Formats.
    void SaveToStream(TStream& Stream, const TPropertyStreamFormats& Formats) const;
    /// Reads an interface from Stream's position: a property stream of the
    /// interface's type, else the old binary record (see LoadFromOldStream).
    void LoadFromStream(TStream& Stream, const TPropertyStreamFormats& Formats);
    /// Reads the old binary record (inflated) from Stream's position. The
    /// whole record is read before anything changes: data that are cut or
    /// damaged raise and leave the interface as it was.
    void LoadFromOldStream(TStream& Stream);
    /// Reads AFileName: a property stream, else an old zlib-compressed
    /// record inflating to at most MaxOldInterfaceBytes. A missing file is
    /// found by the file locator (without one the open fails); FileName
    /// becomes the name read.
    void LoadFromFile(const std::string& AFileName, const TPropertyStreamFormats& Formats);
    /// Sets what finds a missing file for LoadFromFile (empty: nothing).
    void SetFileLocator(TInterfaceFileLocator Locator) { FFileLocator = std::move(Locator); }
    /// The file manager (not owned, must outlive the interface; nullptr for
    /// none) whose ValidFileSave of FileType checks the names of saves, and
    /// which hears of a save as ClientFileResaved. Without one a name is
    /// written as given and nobody is told.
    void SetFileManager(TFileManager* Manager, TFileType FileType);
    /// Writes the interface to AFileName (checked by the file manager: an
    /// invalid or empty name is asked for, cancel raises EAbort) without
    /// changing FileName, by a safe replacement through "<name>.g~~" that
    /// keeps the old file as "<name>.gd~". A failure leaves the old file
    /// under its name; once the new file is written, any failure to put it
    /// in place raises "Ошибка сохранения интерфейса БД в файл "<name>"".
    /// OnStep hears each step of the replacement (tests end the process
    /// there).
    void SaveCopyTo(const std::string& AFileName, const TPropertyStreamFormats& Formats,
                    const std::function<void(TReplaceStep)>& OnStep = {}) const;
    /// SaveCopyTo of the checked name, then FileName := that name, Modified
    /// false (unannounced) and the file manager's ClientFileResaved, so that
    /// the data client takes the name, size and time of the file.
    void SaveAsToFile(const std::string& AFileName, const TPropertyStreamFormats& Formats);
    /// SaveAsToFile to FileName.
    void Save(const TPropertyStreamFormats& Formats);

    /// Puts the interface record on the clipboard as its one block.
    void CopyToClipboard(const TPropertyStreamFormats& Formats) const;
    /// True when the clipboard holds an interface.
    static bool CanPasteFromClipboard();
    /// Reads the clipboard's interface into this one: its texts and id,
    /// its databases added. Raises "Неверный формат буфера обмена" when
    /// there is none.
    void PasteFromClipboard(const TPropertyStreamFormats& Formats);
    /// The formats given at construction; raises when none were given.
    const TPropertyStreamFormats& StorageFormats() const;

private:
    /// AFileName as the file manager lets it be written (see SaveCopyTo).
    std::string ValidSaveName(const std::string& AFileName) const;
    /// Stores Value in Field and marks the interface when it differs.
    template <class T> void Store(T& Field, const T& Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        SetModified(true);
    }

    const TLinkedDatabaseRegistry* FRegistry;
    const TPropertyStreamFormats* FFormats = nullptr;
    TDatabaseInterfaces* FInterfaces = nullptr;
    std::vector<std::unique_ptr<TLinkedDatabase>> FDatabases;
    std::string FFileName;
    std::string FName;
    std::string FPassword;
    std::string FCopyright;
    std::string FAuthor;
    std::string FNotes;
    bool FProtected = false;
    bool FModified = false;
    TGUID FId;
    std::function<void()> FOnChanged;
    TInterfaceFileLocator FFileLocator;
    TFileManager* FFileManager = nullptr;
    TFileType FFileType = -1;
    TTwinSlot FCom;
};

} // namespace ovl
