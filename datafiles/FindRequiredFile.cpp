/*
 * Resolves a required file to a full name, asking the user only when it must. An empty name goes
 * to an open dialog, a name that exists is returned without a dialog, and the others run the
 * search form. The history goes into the form as folders to search and, after an accepted answer,
 * takes in the folder of the chosen file.
 */
#include "datafiles/FindRequiredFile.h"

#include "datafiles/FileManager.h"
#include "datafiles/FindFileForm.h"
#include "datafiles/SearchHistory.h"
#include "platform/io/FileUtils.h"
#include "platform/io/MountTable.h"
#include "platform/rtl/Format.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FileDialog.h"

#include <QApplication>

namespace ovl {

namespace {

std::string AskForFile(const TRequiredFile& Required)
{
    TFileDialogRequest Request;
    Request.Kind = fdOpen;
    Request.Filter = Required.Filter;
    Request.DefaultExt = Required.DefaultExt;
    Request.Title = Required.OpenTitle;
    Request.HideReadOnly = true;
    Request.PathMustExist = true;
    Request.FileMustExist = true;
    std::vector<std::string> Names;
    // An accepted dialog with an empty list counts as a cancel, because front() on an empty vector
    // is undefined.
    if (!ExecFileDialog(Request, Names) || Names.empty())
        throw EFileFindException(SRequiredFileNotGiven);
    return ExpandFileName(Names.front());
}

} // namespace

std::string FindRequiredFile(const TRequiredFile& Required, TSearchHistory& History,
                             const TMountTable& Mounts)
{
    if (Required.FileName.empty())
        return AskForFile(Required);
    const std::string Expected = FileNameKey(Required.FileName);
    // A name holding * or ? skips the disk test and goes to the form, even if a file has literally
    // that name.
    if (Expected.find_first_of("*?") == std::string::npos && FileExists(Expected))
        return Expected;

    TFindFileForm Form(QApplication::activeWindow());
    Form.Setup(Expected, Required.DefaultExt, Required.Filter, Required.OpenTitle,
               Required.SearchTitle, History.Folders(), Mounts);
    // The dialog joins its search before it answers, so the history is
    // written by this thread alone.
    if (DialogService().ExecDialog(Form) != mrOk)
        throw EFileFindException(Format(SRequiredFileNotFound, Expected));
    // The form's name starts as the one looked for, so it is an answer only after mrOk.
    const std::string Found = ExpandFileName(Form.FoundFileName());
    History.Remember(ExtractFilePath(Found));
    return Found;
}

} // namespace ovl
