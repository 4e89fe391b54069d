/*
 * Keeps one shared handle per data file, or per block of data stored inside a document, and
 * handles its loading, locking, saving and release. Owners share a client through a usage count,
 * and the last Close unlocks it, frees the data and deletes the object. A stored size and time are
 * compared with the file before each locking, so a load or a save has to refresh them or its own
 * write would look like someone else's. Writing needs the client's own lock released first, so
 * saves unlock, write, record the new size and time, and lock again. Operations that change the
 * file may return a different client, which the caller must keep.
 */
#include "datafiles/DataClient.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "base/values/PathNames.h"
#include "datafiles/FileLock.h"
#include "datafiles/FileManager.h"
#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/DialogService.h"
#include "typelibs/documents/DataFileIntf.h"

namespace ovl {

namespace {

// Takes the registered name of the file type; data with IMultipleUseMessage put their own text in
// its place.
const char* const SMultipleUse = "%s используется более чем в одном слое.";
// Follows the multiple-use text after a line break. Yes means all owners move, No means only the
// current one.
const char* const SSaveAllUsers = "Сохранить под новым именем все экземпляры (иначе будет "
                                  "изменено имя только одного текущего)?";
const char* const SCopyNeedsOtherName =
    "При сохранении копии надо указать имя файла, отличное от исходного";
const char* const SSaveChanges = "Файл \"%s\" был изменен. Сохранить сделанные изменения на диск?";
// Takes the file name, the layer text, the time known to the client and the time found now. The
// layer text brings its own trailing space, so an empty one leaves no gap.
const char* const SChangedByOther = "Файл \"%s\" %sбыл изменен другим пользователем.\rВаш файл "
                                    "изменен: %s\rНовый файл изменен: %s.\rПерезагрузить его?";
const char* const SOneLayer = "(слой \"%s\") ";
const char* const SSeveralLayers = "(слои %s) ";
const char* const SAnd = " и ";

// The question asked before a shared client moves to another file or into
// the document; Yes: every owner moves, No: only the caller. Data that are
// used elsewhere than in layers say so themselves.
int AskAboutOtherOwners(const TFileManager* Manager, TFileType Type, TObject* Data)
{
    const TFileTypeRegistration* R = Manager ? Manager->Registration(Type) : nullptr;
    const IMultipleUseMessage* Own = DataInterface<IMultipleUseMessage>(Data);
    const std::string First = Own ? Own->GetMultipleUseMessage() : std::string(SMultipleUse);
    const std::string Text = Format(First, R ? R->FileName : std::string()) + "\r" + SSaveAllUsers;
    const int Answer = MessageDlg(Text, mtWarning, mbYes | mbNo | mbCancel);
    // Cancelling or closing the question aborts here, before the caller has changed or written
    // anything.
    if (Answer != mrYes && Answer != mrNo)
        throw EAbort();
    return Answer;
}

} // namespace

TDataClient::TDataClient(TFileManager* Manager, TDataClientCreatorClass ACreator)
    : FManager(Manager), FCreator(ACreator)
{
}

TDataClient::~TDataClient()
{
    // Releases a lock that Close could not, for instance when the save inside Unlock raised. An
    // empty handle is accepted.
    TFileLock::UnlockFile(FFileLock);
}

TDataClient* TDataClient::Copy()
{
    ++FUsageCount;
    return this;
}

void TDataClient::Close(bool Silent)
{
    // With three owners the first two calls only bring the count to 2 and 1; the third goes on to
    // free the client.
    if (--FUsageCount > 0)
        return;
    // The manager is told while the name, key and data are still in place.
    if (FManager)
        FManager->RemoveClient(this);
    try {
        Unlock(Silent);
    } catch (const Exception&) {
        // Swallowed: the client is freed whatever its last save did.
    }
    FreeData();
    // The client must live on the heap, and nothing may touch a member after this line.
    delete this;
}

void TDataClient::CloseClient(TDataClient*& Client, bool Silent)
{
    TDataClient* Held = Client;
    // The caller's pointer is cleared before closing, so it does not dangle even while Close shows
    // a question.
    Client = nullptr;
    if (Held)
        Held->Close(Silent);
}

void TDataClient::Lock()
{
    if (IsInternal() || FFileLock)
        return;
    // Comes before the lock, so a reload the user agrees to happens while the file is not yet
    // held.
    CheckFileChanged();
    // LockFile gives nullptr for a file that does not exist, so the client then stays unlocked
    // without an error.
    FFileLock = TFileLock::LockFile(FFileName);
}

void TDataClient::Unlock(bool Silent)
{
    if (IsInternal() || !FFileLock)
        return;
    if (!Silent && IsDataModified() &&
        MessageDlg(Format(SSaveChanges, FFileName), mtConfirmation, mbYes | mbNo) == mrYes)
        Save();
    // Still needed after Save, which takes the lock again once it has written.
    TFileLock::UnlockFile(FFileLock);
}

void TDataClient::UnlockForSave()
{
    try {
        Unlock(true);
    } catch (const Exception&) {
        // Swallowed: a silent unlock saves nothing; the lock is taken anew below.
    }
    // Not guarded: if another holder has taken the file in the meantime, the error leaves here and
    // stops the save.
    Lock();
    try {
        Unlock(true);
    } catch (const Exception&) {
        // Swallowed: the save that follows reports what keeps the file.
    }
}

bool TDataClient::Locked() const
{
    return IsInternal() || FFileLock != nullptr;
}

void TDataClient::SetLocked(bool Value)
{
    if (Value)
        Lock();
    else
        Unlock(false);
}

std::string TDataClient::LockFileName() const
{
    return GetLockInfoFileName(FFileName);
}

void TDataClient::CheckFileChanged()
{
    // A size and time of 0 mean nothing was recorded to compare with, so no change can be told.
    if (IsInternal() || FFileName.empty() || (FFileSize == 0 && FFileTime == 0))
        return;
    try {
        // Copied first because GetFileSizeAndTime zeroes the stored pair when the file cannot be
        // opened.
        const std::int64_t OldSize = FFileSize;
        const TDateTime OldTime = FFileTime;
        std::int64_t NewSize = 0;
        TDateTime NewTime = 0;
        GetFileSizeAndTime(NewSize, NewTime);
        // A file rewritten to nothing is a change too: only a file that
        // cannot be read at all (time 0) is passed over.
        if (NewTime == 0 || (NewSize == OldSize && NewTime == OldTime))
            return;
        // Stored before the question, so answering No does not bring the same question back at the
        // next check.
        FFileSize = NewSize;
        FFileTime = NewTime;
        const TFormatSettings& Fs = FormatSettingsRussian();
        if (MessageDlg(Format(SChangedByOther, FFileName, GetLayersText(),
                              DateTimeToStr(OldTime, Fs), DateTimeToStr(NewTime, Fs)),
                       mtWarning, mbYes | mbNo) == mrYes)
            Reload(true, "");
    } catch (const Exception&) {
        // Swallowed: a check that fails leaves the client as it was.
    }
}

void TDataClient::GetFileSizeAndTime(std::int64_t& Size, TDateTime& Time)
{
    Size = 0;
    Time = 0;
    if (!FFileName.empty()) {
        try {
            // Denies nothing to others, so measuring the file does not keep anyone from writing
            // it.
            TFileStream File(FFileName, fmOpenRead | fmShareDenyNone);
            Size = File.Size();
            Time = GetFileDate(File);
            return;
        } catch (const Exception&) {
            // Swallowed: a file that cannot be opened has no size or time; both stay 0.
        }
    }
    // Reached only without a name or after a failed opening. Zeroing the stored pair switches
    // CheckFileChanged off until a later load or save records new values.
    FFileSize = 0;
    FFileTime = 0;
}

std::string TDataClient::GetLayersText() const
{
    if (!DataInterface<ILayerData>(FData.get()) || !FManager)
        return {};
    const std::vector<std::string> Captions = FManager->LayerCaptions(FData.get());
    if (Captions.empty())
        return {};
    if (Captions.size() == 1)
        return Format(SOneLayer, Captions.front());
    std::string List;
    for (std::size_t I = 0; I < Captions.size(); ++I) {
        // The last caption is joined by the word for "and", the earlier ones by commas: three
        // layers A, B and C give "A", "B" и "C".
        if (I > 0)
            List += I + 1 == Captions.size() ? SAnd : ", ";
        List += "\"" + Captions[I] + "\"";
    }
    return Format(SSeveralLayers, List);
}

void TDataClient::Reload(bool NotifySystem, const std::string& OldFileName)
{
    if (!FCreator)
        throw EFileManagerError(SBadClientType);
    FErrorMessage.clear();
    std::unique_ptr<TObject> NewData;
    try {
        if (IsInternal()) {
            // The bytes may have been read or written before, so loading starts again from their
            // beginning.
            FInternal->SetPosition(0);
            NewData = FCreator->CreateFromStream(*FInternal, FRootPath);
        } else {
            if (!OldFileName.empty())
                SetFileName(OldFileName);
            NewData = FCreator->CreateFromFile(FFileName, FRootPath);
        }
    } catch (const Exception& E) {
        FErrorMessage = E.Message();
    }
    // Runs after a failure too: NewData is then empty, so the old data go and only the error
    // message remains. On success the old data live until the new ones are complete.
    Replace(std::move(NewData));
    // Makes the file just read the base for the next check for outside changes.
    ReadSizeAndTime();
    if (NotifySystem)
        if (IDataFile* File = DataInterface<IDataFile>(FData.get()))
            File->NotifyChanged();
}

void TDataClient::Replace(std::unique_ptr<TObject> NewData)
{
    FreeData();
    FData = std::move(NewData);
}

void TDataClient::Save()
{
    IDataFile& File = DataFile();
    const bool WasLocked = FFileLock != nullptr;
    // Set before writing and cleared only after it, so a save that raises leaves the data marked
    // as modified.
    File.SetModified(true);
    if (IsInternal()) {
        // Emptied first, so data shorter than the previous save leave no old bytes at the end.
        FInternal->SetSize(0);
        File.SaveToStream(*FInternal);
    } else {
        // Taking the lock first shows whether someone else holds the file. If so, the user is told
        // and picks another name instead.
        if (!WasLocked) {
            try {
                Lock();
            } catch (const Exception& E) {
                MessageDlg(Format(SLockedBySomeone, FFileName, E.Message()), mtError, mbOK);
                SaveAsDialog();
                return;
            }
        }
        // The client's own lock denies writing, so it has to go before the data open their file.
        Unlock(true);
        File.Save();
    }
    File.SetModified(false);
    // Must precede Lock, whose check would otherwise report this very save as a change by another
    // user.
    ReadSizeAndTime();
    try {
        Lock();
    } catch (const Exception&) {
        // Swallowed: the file is saved; one that cannot be locked stays open unlocked, as on
        // opening.
    }
}

TDataClient* TDataClient::SaveAsTarget(bool SaveOneClient)
{
    // A separate client is made only if other owners remain to keep this one.
    if (!(FUsageCount > 1 && SaveOneClient))
        return this;
    auto Target = std::make_unique<TDataClient>(FManager, FCreator);
    // The new client gets its own copy of the data but no file name, lock or internal bytes; its
    // usage count starts at 1 for the caller.
    Target->FData = FCreator->CreateCopy(FData.get(), FRootPath);
    Target->FRootPath = FRootPath;
    Target->FFileSize = FFileSize;
    Target->FFileTime = FFileTime;
    Target->FClientType = FClientType;
    return Target.release();
}

TDataClient* TDataClient::SaveAs(const std::string& ANewFileName, bool SaveOneClient)
{
    // Names are compared by key, so another spelling of the current file is a plain save and no
    // client is split off.
    if (!ANewFileName.empty() && FileNameKey(ANewFileName) == FFullFileName) {
        Save();
        DataFile().SetModified(false);
        return this;
    }
    TDataClient* Target = SaveAsTarget(SaveOneClient);
    try {
        // Must come before the internal bytes are created below, because Unlock does nothing for
        // an internal client.
        if (Target == this && FFileLock)
            UnlockForSave();
        if (!ANewFileName.empty()) {
            // Without the bytes the client counts as a file client again, so later saves and locks
            // go to the file.
            Target->FInternal.reset();
            Target->DataFile().SaveAsToFile(ANewFileName);
        } else {
            // Having the bytes makes the client internal, which sends the Save below into them
            // instead of a file.
            if (!Target->FInternal)
                Target->FInternal = std::make_unique<TBytesStream>();
            Target->Save();
        }
        Target->FileResaved();
        try {
            Target->Lock();
        } catch (const Exception&) {
            // Swallowed: the file is saved; one that cannot be locked stays open unlocked, as on
            // opening.
        }
    } catch (...) {
        // The separate client is not yet listed and the usage count is untouched, so deleting it
        // leaves this client with all its owners.
        if (Target != this)
            delete Target;
        throw;
    }
    if (Target != this) {
        // The caller's own client is one like any other: a later open of the
        // file must find it rather than load a second copy.
        --FUsageCount;
        if (FManager)
            FManager->AddClient(Target);
    }
    if (IDataFile* File = DataInterface<IDataFile>(FData.get()))
        File->SetModified(false);
    return Target;
}

TDataClient* TDataClient::SaveAsForOwners(const std::string& Name)
{
    // Saving to the same file or having a single owner affects nobody else, so no question is
    // asked.
    if (FileNameKey(Name) == FFullFileName || FUsageCount <= 1)
        return SaveAs(Name, false);
    // No splits the caller off: with three owners this client keeps two and the new one has one.
    return SaveAs(Name, AskAboutOtherOwners(FManager, FClientType, FData.get()) == mrNo);
}

TDataClient* TDataClient::SaveAsDialog()
{
    if (!FManager)
        throw EFileManagerError(SBadClientType);
    return SaveAsForOwners(FManager->SaveAsDialog(FFileName, FClientType));
}

TDataClient* TDataClient::SaveInternal()
{
    if (IsInternal()) {
        Save();
        return this;
    }
    if (FUsageCount >= 2)
        return SaveAs("", AskAboutOtherOwners(FManager, FClientType, FData.get()) == mrNo);
    return SaveAs("", false);
}

void TDataClient::SaveCopyTo(const std::string& AFileName)
{
    DataFile().SaveCopyTo(AFileName);
}

void TDataClient::SaveCopyDialog()
{
    if (!FManager)
        throw EFileManagerError(SBadClientType);
    std::string Answer = FFileName;
    for (;;) {
        Answer = FManager->SaveAsDialog(Answer, FClientType);
        // Compared by key, so a different spelling of the client's own file is refused too; the
        // refused name is offered again.
        if (FileNameKey(Answer) != FFullFileName)
            break;
        MessageDlg(SCopyNeedsOtherName, mtError, mbOK);
    }
    SaveCopyTo(Answer);
}

TDataClient* TDataClient::ChangeFileName(const std::string& ANewFileName)
{
    TDataClient* Other = FManager ? FManager->GetClient(ANewFileName) : nullptr;
    // Already on that file: nothing is reloaded and unsaved changes stay.
    if (Other == this)
        return this;
    FInternal.reset();
    FreeData();
    if (Other) {
        try {
            Close(true);
        } catch (const Exception&) {
            // Swallowed: closing silently saves nothing; the other client takes over.
        }
        // Counts the caller as one more owner of the client that already has the file open.
        return Other->Copy();
    }
    SetFileName(ANewFileName);
    Reload(true, "");
    return this;
}

TDataClient* TDataClient::ChangeFileNameDialog()
{
    if (!FManager)
        throw EFileManagerError(SBadClientType);
    return ChangeFileName(FManager->OpenDialog(FFileName, FClientType));
}

TDataClient* TDataClient::FindFileDialog()
{
    if (!FManager)
        throw EFileManagerError(SBadClientType);
    return ChangeFileName(FManager->ValidFileOpen(FFileName, {FClientType}));
}

void TDataClient::SaveTo(TPropertyStream& Stream, const std::string& RootPath)
{
    Stream.WriteBoolean("IsInternal", IsInternal(), false);
    if (IsInternal()) {
        const std::vector<std::uint8_t>& Bytes = FInternal->Bytes();
        Stream.WriteBinary("InternalData", Bytes.data(), static_cast<int>(Bytes.size()));
    } else {
        std::string Relative = MakeRelativePath(IncludeTrailingPathDelimiter(RootPath), FFileName);
        // Stored with backslashes whatever the platform: maps/roads.shp becomes maps\roads.shp.
        for (char& C : Relative)
            if (C == '/')
                C = '\\';
        Stream.WriteString("FileName", Relative, "");
    }
    if (auto* Variant = DataInterface<IDataClientVariant>(FData.get()))
        Variant->SaveClientVariantTo(Stream, RootPath);
}

void TDataClient::FileResaved()
{
    SetFileName(DataFile().GetFileName());
    ReadSizeAndTime();
}

bool TDataClient::IsDataModified() const
{
    IDataFile* File = DataInterface<IDataFile>(FData.get());
    return File && File->GetModified();
}

std::int32_t TDataClient::ImageIndex() const
{
    IDataFile* File = DataInterface<IDataFile>(FData.get());
    return File ? File->ImageIndex() : 24;
}

IDataFile& TDataClient::DataFile() const
{
    IDataFile* File = DataInterface<IDataFile>(FData.get());
    if (!File)
        throw EFileManagerError(SBadClientType);
    return *File;
}

void TDataClient::SetFileName(const std::string& Name)
{
    FFileName = Name;
    // The old key is kept so the manager can be told which entry moved. It is called after the new
    // key is set, and not at all when two spellings give the same key.
    std::string OldKey = std::move(FFullFileName);
    FFullFileName = Name.empty() ? std::string() : FileNameKey(Name);
    if (FManager && OldKey != FFullFileName)
        FManager->ClientKeyChanged(this, OldKey);
}

void TDataClient::ReadSizeAndTime()
{
    std::int64_t Size = 0;
    TDateTime Time = 0;
    GetFileSizeAndTime(Size, Time);
    FFileSize = Size;
    FFileTime = Time;
}

void TDataClient::FreeData()
{
    FData.reset();
}

} // namespace ovl
