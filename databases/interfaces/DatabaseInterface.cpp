/*
 * Keeps an interface's texts, id and owned databases, and carries them between memory, property
 * streams, old binary records, files and the clipboard. The forms of today all pass through SaveTo
 * and LoadFrom, while old files are inflated and read by LoadFromOldStream. Edits go through
 * setters that mark the interface as modified, and a finished load or a save under its own name
 * clears the mark. FFileName decides whether the interface is internal, and with it whether a
 * change is announced to the host. The overloads without formats use those given at construction.
 */
#include "databases/interfaces/DatabaseInterface.h"

#include "base/Log.h"
#include "base/PasswordScrambler.h"
#include "base/UserInfo.h"
#include "base/streams/PropertyDirScope.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/PropertyStreamXML.h"
#include "base/streams/StreamHelpers.h"
#include "base/streams/ZStreams.h"
#include "base/values/PathNames.h"
#include "databases/interfaces/DatabaseClipboard.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDatabaseClass.h"
#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/linked/LinkedDatabaseTexts.h"
#include "databases/linked/LinkedDataset.h"
#include "databases/storage/OldEntryList.h"
#include "datafiles/FileManager.h"
#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/Stream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/ui/ClipboardFormat.h"

#include <algorithm>
#include <array>

namespace ovl {

namespace {

const char* const SDamagedDatabaseLeftOut = "База данных \"%s\" класса %s не загружена: %s";

// A damaged database is left out and the others still load; the next save
// loses it, so the log names it and says why.
void LogDatabaseLeftOut(const TLinkedDatabase& Database, const std::string& ClassName,
                        const Exception& Failure)
{
    // The name is whatever the partly read object holds at the moment of failure.
    WriteToLog(Format(SDamagedDatabaseLeftOut, Database.Name(), ClassName, Failure.Message()),
               lpNone);
}

// Passes over the tool-bar block that old files of version 2 keep after
// their databases; nothing of it is used any more.
void SkipOldToolBar(TStream& Stream)
{
    // The block is read field by field, since its layout depends on its own version T, which is
    // separate from the version of the interface record. One wrong condition here shifts every
    // later read.
    std::int32_t T = 0;
    ReadStreamVersion(Stream, T, 10, SOldToolBarRecord);
    const std::int32_t Count = ReadCheckedCount(Stream, 4);
    for (std::int32_t I = 0; I < Count; ++I) {
        const std::int32_t Kind = ReadStreamInteger(Stream);
        if (Kind == 0) {
            ReadStreamString(Stream);
            // Up to version 4 a plain entry carries its own flag and 8 bytes; from 5 on they stand
            // in the tail shared by both kinds. For example, T = 4 reads string, boolean, 8 bytes,
            // integer, boolean, while T = 5 reads the string and then the tail.
            if (T <= 4) {
                ReadStreamBoolean(Stream);
                SkipStreamBytes(Stream, 8);
            }
            if (T == 3 || T == 4)
                ReadStreamInteger(Stream);
            if (T == 4)
                ReadStreamBoolean(Stream);
        } else {
            ReadStreamInteger(Stream);
            if (T >= 10)
                ReadStreamString(Stream);
            if (T >= 6)
                ReadStreamString(Stream);
            if (T >= 7)
                ReadStreamByte(Stream);
            const std::int32_t M = ReadCheckedCount(Stream, 1);
            for (std::int32_t J = 0; J < M; ++J) {
                ReadStreamByte(Stream);
                ReadStreamString(Stream);
                // The strings of a sub-entry overlap at version 7: T = 6 has three, T = 7 has four
                // because both conditions hold, and T = 8 has three again.
                if (T >= 7)
                    ReadStreamString(Stream);
                ReadStreamString(Stream);
                if (T <= 7)
                    ReadStreamString(Stream);
                ReadStreamInteger(Stream);
                if (T >= 9) {
                    ReadStreamBoolean(Stream);
                    ReadStreamBoolean(Stream);
                }
            }
        }
        if (T >= 5) {
            ReadStreamBoolean(Stream);
            SkipStreamBytes(Stream, 8);
            ReadStreamInteger(Stream);
            ReadStreamBoolean(Stream);
        }
    }
    if (T >= 2)
        ReadStreamInteger(Stream);
}

// Inflates the zlib stream of an old file, refusing more than the cap.
std::vector<std::uint8_t> InflateOldFile(TStream& Source)
{
    // The cap is tested after each chunk, so the buffer passes it by at most 65536 bytes. The cap
    // is 64 * 1024 * 1024, exactly 1024 chunks: data of just that size end with a read of 0 bytes
    // and are accepted, and one byte more raises.
    constexpr std::int64_t Chunk = 65536;
    TZDecompressionStream Inflater(Source);
    std::vector<std::uint8_t> Bytes;
    for (;;) {
        const std::size_t Old = Bytes.size();
        Bytes.resize(Old + Chunk);
        const std::int64_t Got = Inflater.Read(Bytes.data() + Old, Chunk);
        // Cuts the buffer back to the bytes really read, so that no zero padding reaches the
        // record reader.
        Bytes.resize(Old + static_cast<std::size_t>(Got));
        if (static_cast<std::int64_t>(Bytes.size()) > MaxOldInterfaceBytes)
            throw EReadError(Format(SOldInterfaceTooLarge, MaxOldInterfaceBytes));
        // A short read is taken as the end of the data; this relies on Read filling the whole
        // chunk until then.
        if (Got < Chunk)
            return Bytes;
    }
}

// The value under this key is the output of ScrambleString, which LoadFrom turns back into the
// password, and not a one-way hash. The text is part of the stored format.
constexpr const char* PasswordHashKey = "PasswordHash";

// The scramble of a password may hold control characters: XML refuses
// most of them as text and gives line ends back changed. There the same
// bytes go as a block under the same key; the other formats keep the text
// exactly and store it as they always did.
void WritePasswordHash(TPropertyStream& Stream, const std::string& Hash)
{
    // The cast matters where char is signed: a byte such as 0xE0 would be negative there and count
    // as a control character.
    const bool Control = std::any_of(Hash.begin(), Hash.end(),
                                     [](char C) { return static_cast<unsigned char>(C) < 0x20; });
    if (Control && dynamic_cast<const TPropertyStreamXML*>(&Stream) != nullptr)
        Stream.WriteBinary(PasswordHashKey, Hash.data(), static_cast<int>(Hash.size()));
    else
        Stream.WriteString(PasswordHashKey, Hash, "");
}

// Reads either form WritePasswordHash leaves.
std::string ReadPasswordHash(TPropertyStream& Stream)
{
    std::string Hash = Stream.ReadString(PasswordHashKey, "");
    if (!Hash.empty())
        return Hash;
    // An empty text means either an empty password or the binary form, and the item size tells
    // them apart. With no block, or one that cannot be read, the result is an empty string.
    const int Size = Stream.GetItemSize(PasswordHashKey);
    if (Size <= 0)
        return Hash;
    Hash.resize(static_cast<std::size_t>(Size));
    if (!Stream.ReadBinary(PasswordHashKey, Hash.data(), Size))
        return {};
    return Hash;
}

} // namespace

// The members are set directly and not through the setters, so a new interface starts unmodified.
TDatabaseInterface::TDatabaseInterface(const TLinkedDatabaseRegistry& Registry)
    : FRegistry(&Registry), FName(SNewInterfaceName), FCopyright(GetRegisteredOrganization()),
      FAuthor(GetWindowsUserName()), FId(CreateGUID())
{
}

TDatabaseInterface::TDatabaseInterface(const TLinkedDatabaseRegistry& Registry,
                                       const TPropertyStreamFormats& Formats)
    : TDatabaseInterface(Registry)
{
    // Assigned in the body because a delegating constructor may have no other member initialisers.
    FFormats = &Formats;
}

TDatabaseInterface::~TDatabaseInterface()
{
    // The databases were created with a reference to this interface, so they are freed while its
    // members still exist.
    Clear();
}

TLinkedDatabase& TDatabaseInterface::Databases(int Index) const
{
    // A negative Index becomes a huge unsigned value in the cast, so at() refuses it just like one
    // that is too large.
    return *FDatabases.at(static_cast<std::size_t>(Index));
}

TLinkedDatabase& TDatabaseInterface::CreateDatabase(const TLinkedDatabaseClass& Class)
{
    // The list holds pointers, so the returned reference stays valid when the vector grows; it
    // ends when the database is deleted or the list is cleared.
    FDatabases.push_back(Class.New(*this));
    return *FDatabases.back();
}

void TDatabaseInterface::DeleteDatabase(const TLinkedDatabase& Database)
{
    // Compares addresses, not ids or names, so a database with equal values in another interface
    // does not match. After the erase the caller's reference is dangling.
    const auto It = std::find_if(FDatabases.begin(), FDatabases.end(),
                                 [&Database](const auto& P) { return P.get() == &Database; });
    if (It != FDatabases.end())
        FDatabases.erase(It);
}

void TDatabaseInterface::Clear()
{
    // Popped one at a time because the vector's own clear() promises no order of destruction.
    while (!FDatabases.empty())
        FDatabases.pop_back();
}

TLinkedDatabase* TDatabaseInterface::FindDatabase(std::int32_t ADatabaseId,
                                                  const TLinkedDatabase* ExcludeDatabase) const
{
    // ExcludeDatabase lets a database look for another one with its own id without finding itself;
    // nullptr excludes none. With duplicates the earliest in the list wins.
    for (const auto& D : FDatabases)
        if (D.get() != ExcludeDatabase && D->Id() == ADatabaseId)
            return D.get();
    return nullptr;
}

TLinkedDatabase* TDatabaseInterface::FindDatabase(const std::string& ADatabaseName,
                                                  const TLinkedDatabase* ExcludeDatabase) const
{
    for (const auto& D : FDatabases)
        if (D.get() != ExcludeDatabase && D->Name() == ADatabaseName)
            return D.get();
    return nullptr;
}

std::string TDatabaseInterface::Location() const
{
    if (Internal())
        return SUnknownLocation;
    return Format(SInFileLocation, ShortenPathText(FFileName, 50));
}

std::string TDatabaseInterface::GetMultipleUseMessage() const
{
    return SMultipleUse;
}

void TDatabaseInterface::SetId(const TGUID& Value)
{
    Store(FId, Value);
}

void TDatabaseInterface::SetName(const std::string& Value)
{
    Store(FName, Value);
}

void TDatabaseInterface::SetPassword(const std::string& Value)
{
    Store(FPassword, Value);
}

void TDatabaseInterface::SetCopyright(const std::string& Value)
{
    Store(FCopyright, Value);
}

void TDatabaseInterface::SetAuthor(const std::string& Value)
{
    Store(FAuthor, Value);
}

void TDatabaseInterface::SetNotes(const std::string& Value)
{
    Store(FNotes, Value);
}

void TDatabaseInterface::SetProtected(bool Value)
{
    Store(FProtected, Value);
}

void TDatabaseInterface::SetModified(bool Value)
{
    // Only a real change of the mark goes on: after the first edit, further edits are silent until
    // the mark is cleared. The mark is stored before the handler runs, so a handler that sets it
    // again returns here and does not recurse.
    if (Value == FModified)
        return;
    FModified = Value;
    if (Value && Internal() && FOnChanged)
        FOnChanged();
}

void TDatabaseInterface::SaveTo(TPropertyStream& Stream) const
{
    // The keys and defaults must match those in LoadFrom, so that a value equal to its default
    // reads back the same whether or not the stream stores it.
    Stream.WriteString("Name", FName, "");
    Stream.WriteString("Copyright", FCopyright, "");
    Stream.WriteString("Author", FAuthor, "");
    Stream.WriteString("Notes", FNotes, "");
    Stream.WriteBoolean("PasswordProtected", FProtected, false);
    WritePasswordHash(Stream, ScrambleString(FPassword));
    Stream.WriteGUID("Id", FId);
    Stream.WriteInteger("DatabaseCount", DatabaseCount(), 0);
    for (int I = 0; I < DatabaseCount(); ++I) {
        // Each database has a directory numbered from 0: two databases give DatabaseCount 2,
        // Database_0 and Database_1. ClassName shares the directory with the database's own
        // record, because LoadFrom needs it to choose the class before it can create the object.
        Stream.CreateDir("Database_%d", I);
        Stream.WriteString(
            "ClassName", FDatabases[static_cast<std::size_t>(I)]->DatabaseClass().ClassName(), "");
        FDatabases[static_cast<std::size_t>(I)]->SaveTo(Stream);
        Stream.Close();
    }
}

void TDatabaseInterface::LoadFrom(TPropertyStream& Stream)
{
    // The setters may mark the interface and, when it is internal, call the change handler during
    // the read; the mark is cleared at the end.
    SetName(Stream.ReadString("Name", ""));
    SetCopyright(Stream.ReadString("Copyright", ""));
    SetAuthor(Stream.ReadString("Author", ""));
    SetNotes(Stream.ReadString("Notes", ""));
    SetProtected(Stream.ReadBoolean("PasswordProtected", false));
    SetPassword(UnscrambleString(ReadPasswordHash(Stream)));
    TGUID Id;
    // A record without an id leaves the present one in place.
    if (Stream.ReadGUID("Id", Id))
        FId = Id;
    const std::int32_t Count = Stream.ReadInteger("DatabaseCount", 0);
    for (std::int32_t I = 0; I < Count; ++I) {
        // The scope object has to leave the directory again, as the continue statements below skip
        // the rest of the pass. A missing directory is passed over: with a count of 3 and no
        // Database_1, databases 0 and 2 are added next to each other.
        const TPropertyDirScope Dir(Stream, Format("Database_%d", I));
        if (!Dir.Opened())
            continue;
        const TLinkedDatabaseClass* Class =
            FRegistry->FindLinkedDatabaseClass(Stream.ReadString("ClassName", ""));
        if (Class == nullptr)
            continue;
        // The database stays outside the list until it is read in full, so a failed one is freed
        // on leaving the pass and is not seen by FindDatabase or SaveTo.
        std::unique_ptr<TLinkedDatabase> Database = Class->New(*this);
        try {
            Database->LoadFrom(Stream);
        } catch (const Exception& E) {
            LogDatabaseLeftOut(*Database, Class->ClassName(), E);
            continue;
        }
        FDatabases.push_back(std::move(Database));
    }
    SetModified(false);
}

void TDatabaseInterface::SaveToStream(TStream& Stream, const TPropertyStreamFormats& Formats) const
{
    std::unique_ptr<TPropertyStream> P = Formats.DefaultPropertyStreamClass().Create(
        BorrowStream(Stream), DatabaseInterfaceStreamType);
    SaveTo(*P);
    P->CloseAll();
}

void TDatabaseInterface::LoadFromStream(TStream& Stream, const TPropertyStreamFormats& Formats)
{
    // Nothing rewinds the stream after this search, so both branches rely on it leaving the
    // position where it was.
    const TPropertyStreamClass* Class =
        Formats.FindPropertyStreamClass(Stream, DatabaseInterfaceStreamType);
    if (Class != nullptr) {
        std::unique_ptr<TPropertyStream> P =
            Class->Create(BorrowStream(Stream), DatabaseInterfaceStreamType);
        P->OpenRoot();
        LoadFrom(*P);
        return;
    }
    LoadFromOldStream(Stream);
}

void TDatabaseInterface::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 2, SOldInterfaceRecord);
    // Everything is read into locals in the order of the old record; the fields are untouched
    // until the last read has succeeded.
    const std::string Name = ReadStreamString(Stream);
    const std::string Copyright = ReadStreamString(Stream);
    const std::string Author = ReadStreamString(Stream);
    const std::string Notes = ReadStreamString(Stream);
    const bool Protected = ReadStreamBoolean(Stream);
    const std::string Password = UnscrambleString(ReadStreamString(Stream));
    std::array<std::uint8_t, 16> IdBytes{};
    Stream.ReadBuffer(IdBytes.data(), 16);
    std::vector<std::unique_ptr<TLinkedDatabase>> Read;
    // Making the databases marks the interface; a failed read must not.
    const bool WasModified = FModified;
    try {
        ReadOldEntryList(Stream, [this, &Read](const std::string& ClassName, TStream& Record) {
            const TLinkedDatabaseClass* Class = FRegistry->FindLinkedDatabaseClass(ClassName);
            // Returning early leaves the rest of the record unread, so this relies on
            // ReadOldEntryList to find the next entry by itself.
            if (Class == nullptr)
                return;
            std::unique_ptr<TLinkedDatabase> Database = Class->New(*this);
            try {
                Database->LoadFromOldStream(Record);
            } catch (const Exception& E) {
                LogDatabaseLeftOut(*Database, ClassName, E);
                return;
            }
            Read.push_back(std::move(Database));
        });
        // The result is not used, but a cut tool-bar block still fails here, before the interface
        // changes.
        if (Version >= 2)
            SkipOldToolBar(Stream);
    } catch (...) {
        // Restored directly and not through SetModified, so that putting the mark back announces
        // nothing.
        FModified = WasModified;
        throw;
    }
    // Everything is read: only now does the interface change.
    SetName(Name);
    SetCopyright(Copyright);
    SetAuthor(Author);
    SetNotes(Notes);
    SetProtected(Protected);
    SetPassword(Password);
    FId = TGUID::FromBytes(IdBytes);
    // The databases read replace those held, unlike LoadFrom, which adds to them.
    Clear();
    FDatabases = std::move(Read);
    for (const auto& Database : FDatabases)
        Database->ReplaceSourceIds(OldOwnInterfaceID, FId, OldOwnDatabaseID, OldOwnDatabaseID);
    SetModified(false);
}

void TDatabaseInterface::LoadFromFile(const std::string& AFileName,
                                      const TPropertyStreamFormats& Formats)
{
    // The locator is asked only when one is set and the file is missing. The name it gives is not
    // tested again; opening the file does that.
    const std::string Name =
        FFileLocator && !FileExists(AFileName) ? FFileLocator(AFileName) : AFileName;
    TFileStream File(Name, fmOpenRead | fmShareDenyWrite);
    // Old files are compressed and show no known stream format, so the search decides between the
    // two readers. Both start from the position it leaves.
    if (Formats.FindPropertyStreamClass(File, DatabaseInterfaceStreamType) != nullptr) {
        LoadFromStream(File, Formats);
    } else {
        TBytesStream Inflated(InflateOldFile(File));
        LoadFromOldStream(Inflated);
    }
    // Set last, so a load that raises keeps the former name.
    FFileName = Name;
}

void TDatabaseInterface::SetFileManager(TFileManager* Manager, TFileType FileType)
{
    FFileManager = Manager;
    FFileType = FileType;
}

std::string TDatabaseInterface::ValidSaveName(const std::string& AFileName) const
{
    return FFileManager ? FFileManager->ValidFileSave(AFileName, FFileType) : AFileName;
}

void TDatabaseInterface::SaveCopyTo(const std::string& AFileName,
                                    const TPropertyStreamFormats& Formats,
                                    const std::function<void(TReplaceStep)>& OnStep) const
{
    const std::string F = ValidSaveName(AFileName);
    // For "shop.gdi" the new data go to "shop.g~~" and the old file is kept as "shop.gd~".
    TReplaceNames Names(ChangeFileExt(F, ".g~~"), ChangeFileExt(F, ".gd~"), true);
    // Once the new file is written only putting it in place is left to fail.
    bool Placing = false;
    Names.OnStep = [&Placing, &OnStep](TReplaceStep Step) {
        // Once set, Placing stays true for all later steps. It is set before OnStep is called, so
        // an Exception raised by OnStep at that very step already counts as a failure of placing.
        Placing = Placing || Step == rsTemporaryWritten;
        if (OnStep)
            OnStep(Step);
    };
    try {
        SafeReplaceFile(
            F, [this, &Formats](TStream& S) { SaveToStream(S, Formats); }, Names);
    } catch (const Exception&) {
        if (Placing)
            throw Exception(Format(SInterfaceSaveError, F));
        // Before that point the cause lies in producing the data, so the first exception goes on
        // with its own type and text.
        throw;
    }
}

void TDatabaseInterface::SaveAsToFile(const std::string& AFileName,
                                      const TPropertyStreamFormats& Formats)
{
    // Checked here as well as in SaveCopyTo, because FFileName must receive the name actually
    // written. This relies on the second check returning an accepted name unchanged.
    const std::string Name = ValidSaveName(AFileName);
    SaveCopyTo(Name, Formats);
    // Reached only when the file is in place; a failed or cancelled save keeps the old name and
    // the mark. The file manager is told last, so it finds the new name and a cleared mark.
    FFileName = Name;
    FModified = false;
    if (FFileManager)
        FFileManager->ClientFileResaved(this);
}

void TDatabaseInterface::Save(const TPropertyStreamFormats& Formats)
{
    // An internal interface passes an empty name here, which is left to the file manager's check.
    SaveAsToFile(FFileName, Formats);
}

const TPropertyStreamFormats& TDatabaseInterface::StorageFormats() const
{
    // The formats are missing when the interface was made with the registry alone; each save
    // through IDataFile comes by here and then raises.
    if (FFormats == nullptr)
        throw Exception(SNoStorageFormats);
    return *FFormats;
}

HRESULT TDatabaseInterface::QueryInterface(const TGUID& iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    // The casts are needed because each base interface has its own address inside the object, and
    // a void pointer cannot be adjusted later. IUnknown is answered with the IDataFile address, so
    // repeated queries give the same identity. No reference is counted: the pointer does not keep
    // the interface alive.
    if (iid == IUnknown::IID || iid == IDataFile::IID) {
        *object = static_cast<IDataFile*>(this);
        return S_OK;
    }
    if (iid == IMultipleUseMessage::IID) {
        *object = static_cast<IMultipleUseMessage*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

void TDatabaseInterface::Save()
{
    Save(StorageFormats());
}

void TDatabaseInterface::SaveAsToFile(const std::string& AFileName)
{
    SaveAsToFile(AFileName, StorageFormats());
}

void TDatabaseInterface::SaveCopyTo(const std::string& AFileName)
{
    SaveCopyTo(AFileName, StorageFormats());
}

void TDatabaseInterface::SaveToStream(TStream& Stream)
{
    SaveToStream(Stream, StorageFormats());
}

void TDatabaseInterface::CopyToClipboard(const TPropertyStreamFormats& Formats) const
{
    CopyPropertyStreamToClipboard(DatabaseInterfaceClipboardFormat(), Formats,
                                  DatabaseInterfaceStreamType,
                                  [this](TPropertyStream& P) { SaveTo(P); });
}

bool TDatabaseInterface::CanPasteFromClipboard()
{
    return ClipboardHasFormat(DatabaseInterfaceClipboardFormat());
}

void TDatabaseInterface::PasteFromClipboard(const TPropertyStreamFormats& Formats)
{
    // Declared before P so that it is destroyed after it, as P reads from its bytes throughout
    // LoadFrom.
    TBytesStream Holder;
    std::unique_ptr<TPropertyStream> P = PastePropertyStreamFromClipboard(
        DatabaseInterfaceClipboardFormat(), Formats, DatabaseInterfaceStreamType, Holder);
    LoadFrom(*P);
}

} // namespace ovl
