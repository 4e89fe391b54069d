/*
 * Builds the file dialogs of the file manager and turns their answers into usable names. The type
 * helpers derive a filter, a title and an extension from registered file types, and the dialog
 * methods put them into one request. A name to save under then passes through SaveRefusal, and the
 * dialog comes back until a name is accepted or the user gives up. Cancelling is reported by
 * throwing EAbort, not by an empty result.
 */
#include "base/values/PathNames.h"
#include "datafiles/FileLock.h"
#include "datafiles/FileManager.h"
#include "datafiles/FindRequiredFile.h"
#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/io/MountTable.h"
#include "platform/rtl/Format.h"
#include "platform/ui/DialogService.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace ovl {

namespace {

const char* const SAllExFonts = "Все ex-шрифты";
const char* const SMetafiles = "Метафайлы";
const char* const SAllFiles = "Все файлы";
const char* const SSelectFile = "Выбор файла";
const char* const SNotFoundSelect = "%s не найден, выберите его";
const char* const SFileNotFoundSelect = "Файл не найден, выберите его";
// The masks go in twice, once in the brackets for the user and once after the bar as the pattern:
// the name N with "*.a;*.b" gives "N (*.a;*.b)|*.a;*.b".
const char* const SDialogFilter = "%s (%s)|%s";
const char* const SNameInUse =
    "Файл \"%s\" в настоящее время используется. Выберите другое имя файла";
const char* const SWriteProtected =
    "Невозможно сохранить данные в файл\r%s, т.к. на указанный диск (возможно только в "
    "каталог)запись запрещена. Выберите для сохранения данных файл на другом диске (или в "
    "другом каталоге).";
const char* const SInvalidDrive =
    "Невозможно сохранить данные в файл %s, т.к. неверно задан диск файла. Выберите для "
    "сохранения данных файл с корректным диском.";
const char* const SPathNotFound =
    "Невозможно сохранить данные в файл %s, т.к. каталог файла задан неверно. Выберите для "
    "сохранения данных файл с корректным каталогом.";
const char* const SSystemError =
    "Невозможно сохранить данные в файл %s, из-за возникновения системной ошибки(%s). "
    "Выберите для сохранения данных другой файл.";
const char* const SDefaultFileName = "File";
/// The filter of the picture type, its name and the masks of every format a
/// picture is read from.
const char* const SPictureFilterName = "Изображения";
const char* const SPictureMasks = "*.rst;*.bmp;*.jpg;*.jpeg;*.tif;*.png;*.gif;*.emf;*.wmf";

bool SameTypes(const std::vector<TFileType>& A, std::initializer_list<TFileType> B)
{
    // Both ends are passed, so the lengths must agree too and a shorter list is not taken for a
    // match. Order counts: the same types in another order are not the same list.
    return std::equal(A.begin(), A.end(), B.begin(), B.end());
}

// The extension of AFileName made the type's; "" for "".
std::string ProposedName(const std::string& AFileName, const std::string& Ext)
{
    // An empty name stays empty instead of becoming a bare extension; SaveAsDialog tests for that
    // to build its own proposal.
    return AFileName.empty() ? std::string() : ChangeFileExt(AFileName, Ext);
}

// The one name of a dialog answered; EAbort when cancelled.
std::string RunFileDialog(const TFileDialogRequest& Request)
{
    std::vector<std::string> Names;
    // An accepted dialog without names counts as cancelled, which also keeps front() off an empty
    // vector.
    if (!ExecFileDialog(Request, Names) || Names.empty())
        throw EAbort();
    return Names.front();
}

// The answer of a richer dialog, which answers as typed, made whole: expanded,
// with the default extension when it has none; the next dialog starts in its
// folder.
std::string CompleteAnswer(std::string Name, const std::string& DefaultExt)
{
    Name = ExpandFileName(Name);
    // The default extension may come with or without its dot: "rst" and ".rst" both turn "map"
    // into "map.rst". An extension the user typed is kept, even when it is not the type's.
    if (ExtractFileExt(Name).empty() && !DefaultExt.empty())
        Name += DefaultExt.front() == '.' ? DefaultExt : "." + DefaultExt;
    // SaveAsDialog reads this folder back to place its next relative proposal.
    DialogService().SetLastFolder(ExtractFilePath(Name));
    return Name;
}

// Writes nothing: an existing file is opened without truncation, a new one
// is made empty (and stays, as a dialog's test file always did).
void ProbeWritable(const std::string& Name)
{
    // Each stream lives only within its own branch, so the file is closed again on return. A
    // failure to open leaves as EFileStreamError, which SaveRefusal turns into a message.
    if (FileExists(Name))
        TFileStream Existing(Name, fmOpenReadWrite | fmShareDenyWrite);
    else
        TFileStream Created(Name, fmCreate | fmShareDenyWrite);
}

std::string WriteRefusal(const std::string& Name, const EFileStreamError& E)
{
    // Three causes have advice of their own; any other code is shown with the system's text, so
    // the user still learns the reason.
    switch (WindowsErrorCode(E)) {
    case weWriteProtect:
        return Format(SWriteProtected, Name);
    case weInvalidDrive:
        return Format(SInvalidDrive, Name);
    case wePathNotFound:
        return Format(SPathNotFound, Name);
    default:
        return Format(SSystemError, Name, E.Message());
    }
}

} // namespace

std::string TFileManager::FileTypeName(const std::vector<TFileType>& AFileTypes) const
{
    // A single type that is not registered falls through; being one element long it matches
    // neither group below and ends as "all files".
    if (AFileTypes.size() == 1)
        if (const TFileTypeRegistration* R = Registration(AFileTypes.front()))
            return R->FileNames;
    if (SameTypes(AFileTypes, {FBuiltIn[bfExSymbol], FBuiltIn[bfExLine], FBuiltIn[bfExFill]}))
        return SAllExFonts;
    if (SameTypes(AFileTypes, {FBuiltIn[bfMetafileEmf], FBuiltIn[bfMetafileWmf]}))
        return SMetafiles;
    return SAllFiles;
}

std::string TFileManager::FileTypeFilter(const std::vector<TFileType>& AFileTypes) const
{
    const bool PictureKnown = Registration(FPictureFileType) != nullptr;
    // Alone, the picture type yields a complete filter, description and masks joined by a bar. The
    // other results of this method are bare mask lists, which FileTypeDialogFilter still has to
    // wrap.
    if (PictureKnown && AFileTypes.size() == 1 && AFileTypes.front() == FPictureFileType)
        return std::string(SPictureFilterName) + "|" + SPictureMasks;
    std::string Masks;
    for (const TFileType Type : AFileTypes) {
        const TFileTypeRegistration* R = Registration(Type);
        // Types without a registration are skipped, so a list of nothing but such types gives an
        // empty string.
        if (!R)
            continue;
        if (!Masks.empty())
            Masks += ";";
        // Among other types the picture type gives its masks, not its
        // description: the list stays one of masks.
        if (PictureKnown && Type == FPictureFileType)
            Masks += SPictureMasks;
        else
            Masks += "*" + R->FileExt;
    }
    return Masks;
}

std::string TFileManager::FileTypeDialogFilter(const std::vector<TFileType>& AFileTypes) const
{
    // A list that holds the registered picture type is passed on just as FileTypeFilter built it.
    // Wrapping it would put a second description around the one the picture filter already has
    // when it stands alone.
    if (Registration(FPictureFileType) &&
        std::find(AFileTypes.begin(), AFileTypes.end(), FPictureFileType) != AFileTypes.end())
        return FileTypeFilter(AFileTypes);
    const std::string Masks = FileTypeFilter(AFileTypes);
    return Format(SDialogFilter, FileTypeName(AFileTypes), Masks, Masks);
}

std::string TFileManager::FileTypeSelectTitle(const std::vector<TFileType>& AFileTypes) const
{
    if (AFileTypes.size() == 1)
        if (const TFileTypeRegistration* R = Registration(AFileTypes.front()))
            return R->DialogTitle;
    return SSelectFile;
}

std::string TFileManager::FileTypeSearchTitle(const std::vector<TFileType>& AFileTypes) const
{
    // Only a single registered type can be named in the title; several types, or an unknown one,
    // get the general wording.
    if (AFileTypes.size() == 1)
        if (const TFileTypeRegistration* R = Registration(AFileTypes.front()))
            return Format(SNotFoundSelect, R->FileName);
    return SFileNotFoundSelect;
}

std::string TFileManager::OpenDialog(const std::string& AFileName, TFileType AFileType,
                                     const std::string& DialogTitle) const
{
    TFileDialogRequest Request;
    Request.Kind = fdOpen;
    Request.DefaultExt = FileTypeExtension(AFileType);
    // The proposal takes the extension of the requested type, so "a.bmp" opened as a type with
    // ".rst" is proposed as "a.rst".
    Request.FileName = ProposedName(AFileName, Request.DefaultExt);
    Request.Filter = FileTypeDialogFilter({AFileType});
    Request.Title = DialogTitle.empty() ? FileTypeSelectTitle({AFileType}) : DialogTitle;
    Request.HideReadOnly = true;
    Request.PathMustExist = true;
    Request.FileMustExist = true;
    // The plain dialog's answer is returned as it is. Only an installed runner's answer needs
    // CompleteAnswer, since it comes back as typed.
    if (!FOpenDialogRunner)
        return RunFileDialog(Request);
    std::string Name;
    // A runner can refuse in two ways, by false or by leaving the name empty; both count as
    // cancelling.
    if (!FOpenDialogRunner(Request, AFileType, Name) || Name.empty())
        throw EAbort();
    return CompleteAnswer(Name, Request.DefaultExt);
}

std::string TFileManager::RunSaveDialog(const TFileDialogRequest& Request,
                                        TFileType AFileType) const
{
    // The richer dialog serves the picture type only, and only when a runner is installed.
    if (AFileType != FPictureFileType || !FPictureSaveDialogRunner)
        return RunFileDialog(Request);
    std::string Name;
    if (!FPictureSaveDialogRunner(Request, Name) || Name.empty())
        throw EAbort();
    return CompleteAnswer(Name, Request.DefaultExt);
}

// Returns the text to show the user, or "" when the name can be used. The checks run from the
// manager's own clients to the disk, and the first failure decides the message.
std::string TFileManager::SaveRefusal(const std::string& Name) const
{
    if (GetClient(Name))
        return Format(SNameInUse, Name);
    try {
        // The lock is taken and given back at once, as only the possibility of taking it is
        // tested.
        std::unique_ptr<TFileLock> Lock = LockFile(Name);
        UnlockFile(Lock);
    } catch (const EFileLockError& E) {
        return Format(SLockedBySomeone, Name, E.Message());
    }
    // This check comes last because it may create the file: a name refused above leaves nothing
    // new on the disk.
    try {
        ProbeWritable(Name);
    } catch (const EFileStreamError& E) {
        return WriteRefusal(Name, E);
    }
    return {};
}

std::string TFileManager::SaveAsDialog(const std::string& AFileName, TFileType AFileType,
                                       const std::string& DialogTitle) const
{
    // The extension and the name prefix come from the registration, so an unregistered type is an
    // error before any dialog opens.
    const TFileTypeRegistration* R = Registration(AFileType);
    if (!R)
        throw EFileManagerError(SBadClientType);
    TFileDialogRequest Request;
    Request.Kind = fdSave;
    Request.DefaultExt = R->FileExt;
    std::string Proposal = ProposedName(AFileName, R->FileExt);
    // With no name given, the prefix and extension make one: "Map" and ".rst" propose "Map.rst".
    // When both are empty the fixed default name is used.
    if (Proposal.empty())
        Proposal = R->FileSavePrefix.empty() && R->FileExt.empty() ? SDefaultFileName
                                                                   : R->FileSavePrefix + R->FileExt;
    // Relative proposals start where the last file dialog ended.
    const std::string& Folder = DialogService().LastFolder();
    // The proposal is made absolute before the test for existing files, so the test looks in the
    // folder the dialog will open in.
    Request.FileName = MakeUniqueFileName(Folder.empty() ? ExpandFileName(Proposal)
                                                         : MakeAbsolutePath(Folder, Proposal));
    Request.Filter = FileTypeDialogFilter({AFileType});
    Request.Title = DialogTitle.empty() ? FileTypeSelectTitle({AFileType}) : DialogTitle;
    Request.OverwritePrompt = true;
    Request.HideReadOnly = true;
    Request.PathMustExist = true;
    Request.NoReadOnlyReturn = true;
    // Names are compared by key rather than by spelling. The key stays empty for a document
    // without a name, and then no answer is taken for its own file.
    const std::string OwnKey = AFileName.empty() ? std::string() : FileNameKey(AFileName);
    for (;;) {
        const std::string Name = RunSaveDialog(Request, AFileType);
        // The document's own name skips SaveRefusal, which would refuse it as in use when the
        // manager has a client for it.
        if (!OwnKey.empty() && FileNameKey(Name) == OwnKey)
            return Name;
        const std::string Refusal = SaveRefusal(Name);
        if (Refusal.empty())
            return Name;
        MessageDlg(Refusal, mtError, mbOK);
        // The dialog reopens on the refused name so that it can be edited. The loop ends only by
        // an accepted name or by an exception such as EAbort.
        Request.FileName = Name;
    }
}

std::string TFileManager::ValidFileSave(const std::string& AFileName, TFileType AFileType,
                                        const std::string& DialogTitle) const
{
    // A well-formed name is taken without a dialog; neither existence nor write access is tested
    // here.
    if (IsValidFileName(AFileName))
        return ExpandFileName(AFileName);
    // Every Exception becomes EAbort, the bad type error of SaveAsDialog included, so callers see
    // a single kind of failure.
    try {
        return SaveAsDialog(AFileName, AFileType, DialogTitle);
    } catch (const Exception&) {
        throw EAbort();
    }
}

std::string TFileManager::ValidFileOpen(const std::string& AFileName,
                                        const std::vector<TFileType>& AFileTypes,
                                        const std::string& DialogTitle) const
{
    TRequiredFile Required;
    Required.FileName = AFileName;
    // The first type alone supplies the default extension, while the filter and the titles are
    // derived from the whole list.
    Required.DefaultExt =
        AFileTypes.empty() ? std::string() : FileTypeExtension(AFileTypes.front());
    Required.Filter = FileTypeDialogFilter(AFileTypes);
    Required.OpenTitle = DialogTitle.empty() ? FileTypeSelectTitle(AFileTypes) : DialogTitle;
    Required.SearchTitle = FileTypeSearchTitle(AFileTypes);
    try {
        // FSearchMounts, when set, replaces the system's current mount table as the set of disks
        // to search.
        return FindRequiredFile(Required, FSearchHistory,
                                FSearchMounts ? FSearchMounts() : TMountTable::Current());
    } catch (const Exception&) {
        throw EAbort();
    }
}

bool IsValidFileName(const std::string& FileName)
{
    if (FileName.empty())
        return false;
    // Only characters are judged. A slash passes, so a full path can be tested as a whole.
    for (const char C : FileName)
        if (C == '\0' || C == '*' || C == '?' || C == '"' || C == '<' || C == '>' || C == '|')
            return false;
    return true;
}

// Returns the name itself when it is free, otherwise counts up from the number at its end until a
// name is free. With "Map9.rst" taken it tries "Map10.rst", and with "Map.rst" taken it tries
// "Map1.rst". Leading zeros are lost: "Map007.rst" leads to "Map8.rst".
std::string MakeUniqueFileName(const std::string& FileName)
{
    if (!FileExists(FileName))
        return FileName;
    const std::string Ext = ExtractFileExt(FileName);
    std::string Base = FileName.substr(0, FileName.size() - Ext.size());
    // Without a slash find_last_of gives npos, and adding 1 wraps it to 0, the start of the
    // string. The bound keeps digits of a folder name from being counted.
    const std::size_t NameStart = Base.find_last_of('/') + 1;
    std::size_t DigitsStart = Base.size();
    // At most 18 digits are read, which fits 64 bits with room to count on. Digits further left
    // stay in Base as plain text.
    while (DigitsStart > NameStart && Base.size() - DigitsStart < 18 &&
           std::isdigit(static_cast<unsigned char>(Base[DigitsStart - 1])))
        --DigitsStart;
    std::uint64_t N = 0;
    for (std::size_t I = DigitsStart; I < Base.size(); ++I)
        N = N * 10 + static_cast<std::uint64_t>(Base[I] - '0');
    Base.resize(DigitsStart);
    for (;;) {
        const std::string Candidate = Base + std::to_string(++N) + Ext;
        if (!FileExists(Candidate))
            return Candidate;
    }
}

} // namespace ovl
