/*
 * Runs Qt's file dialog for saving, with its settings kept in fields that Execute applies before
 * the run and overwrites with the answer after it. A cancelled run leaves the fields as they were.
 */
#include "mapview/drawings/ExportSaveDialog.h"

#include "platform/qt/QtString.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FileDialog.h"

#include <filesystem>

namespace ovl {

TExportSaveDialog::TExportSaveDialog(QWidget* parent) : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setSizeGripEnabled(true);
}

void TExportSaveDialog::SetTitle(const std::string& value)
{
    setWindowTitle(ToQString(value));
}

bool TExportSaveDialog::Execute()
{
    QStringList filters;
    for (const std::string& f : FileDialogNameFilters(FFilter))
        filters << ToQString(f);
    setNameFilters(filters);
    // Counted from 1: index 2 selects filters[1], and an index out of range selects nothing here.
    if (FFilterIndex >= 1 && FFilterIndex <= filters.size())
        selectNameFilter(filters[FFilterIndex - 1]);
    setDefaultSuffix(ToQString(FDefaultExt.starts_with('.') ? FDefaultExt.substr(1) : FDefaultExt));
    if (!FInitialDir.empty())
        setDirectory(ToQString(FInitialDir));
    // Only the bare name is passed, so the folder of an earlier answer cannot override
    // FInitialDir.
    selectFile(ToQString(std::filesystem::path(FFileName).filename().string()));
    if (DialogService().ExecDialog(*this) != QDialog::Accepted)
        return false;
    const QStringList chosen = selectedFiles();
    if (chosen.isEmpty())
        return false;
    FFileName = FromQString(chosen.front());
    // A filter not found gives -1 + 1 = 0.
    FFilterIndex = int(filters.indexOf(selectedNameFilter())) + 1;
    FInitialDir = std::filesystem::path(FFileName).parent_path().string();
    return true;
}

} // namespace ovl
