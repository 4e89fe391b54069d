/*
 * Asks the user for an export target and turns the chosen file type into numbers for the writers.
 * DWG has a dialog of its own, made for each call; the other formats go through RunShared, which
 * sets up one dialog kept in FShared. That dialog's initial folder is the state shared by all
 * formats: it is read from the registry when the dialog is first made, updated by exports and
 * written back at the program's end.
 */
#include "mapview/drawings/DwgExportDialog.h"

#include "base/ProductFacts.h"
#include "mapview/drawings/ExportSaveDialog.h"
#include "mapview/drawings/SaveDxfDrawingDialog.h"
#include "platform/qt/QtString.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Startup.h"

#include <algorithm>
#include <filesystem>

namespace ovl {

namespace {

std::string ExportKeyName()
{
    return CurrentProduct::RegistryBranch() + DwgExportKey;
}

} // namespace

DwgExportDialog::DwgExportDialog(TMapViewUnit& unit) : FUnit(unit) {}

// Defined here because the header only declares TExportSaveDialog, and the unique_ptr needs the
// complete type to delete it.
DwgExportDialog::~DwgExportDialog() = default;

TExportSaveDialog& DwgExportDialog::Shared()
{
    if (!FShared) {
        // The dialog is stored before the registry is touched, so a failure there still leaves a
        // usable dialog without a folder.
        FShared = std::make_unique<TExportSaveDialog>();
        // The remembered folder is a convenience: an unreadable hive leaves none.
        try {
            TRegistry reg;
            if (reg.OpenKeyReadOnly(ExportKeyName()) && reg.ValueExists(DwgExportPathValue))
                FShared->SetInitialDir(reg.ReadString(DwgExportPathValue));
        } catch (const std::exception&) {
            // Swallowed: the remembered folder is a convenience: an unreadable hive leaves none.
        }
    }
    return *FShared;
}

std::string DwgExportDialog::ExportFolder() const
{
    return FShared ? FShared->InitialDir() : std::string();
}

void DwgExportDialog::WriteExportFolder()
{
    // If no dialog was made in this run, no folder was read either, and the value in the registry
    // stays untouched.
    if (!FShared)
        return;
    try {
        TRegistry reg;
        if (reg.OpenKey(ExportKeyName(), true))
            reg.WriteString(DwgExportPathValue, FShared->InitialDir());
    } catch (const std::exception&) {
        // Swallowed: not worth a message at the program's end.
    }
}

std::string DwgExportDialog::SuggestedName(std::string& InitialDir,
                                           const std::string& DocumentFileName,
                                           const std::string& FileNameTemplate,
                                           const std::string& Extension)
{
    std::filesystem::path base;
    if (!DocumentFileName.empty()) {
        if (InitialDir.empty())
            InitialDir = std::filesystem::path(DocumentFileName).parent_path().string();
        base = DocumentFileName;
    } else {
        base = FileNameTemplate;
    }
    // Only the last extension is removed: plan.v2.dat becomes plan.v2.
    const std::filesystem::path stem = std::filesystem::path(base).replace_extension();
    std::error_code ec;
    for (int n = 1;; ++n) {
        const std::filesystem::path candidate = stem.string() + std::to_string(n) + Extension;
        // With an error code passed, a failed check answers false, so an unreadable folder ends
        // the loop with the current candidate instead of throwing.
        if (!std::filesystem::exists(candidate, ec))
            return candidate.filename().string();
    }
}

bool DwgExportDialog::RunShared(const std::string& title, const std::string& filter,
                                const std::string& ext, const std::string& DocumentFileName,
                                const std::string& FileNameTemplate, std::string& fileName,
                                int& filterIndex)
{
    // Cleared first, so a cancelled dialog leaves the name empty; filterIndex is left as it was.
    fileName.clear();
    TExportSaveDialog& dialog = Shared();
    dialog.SetDefaultExtension(ext);
    dialog.SetFilter(filter);
    // The dialog is the same object for several formats, so the index picked for the previous one
    // has to be reset.
    dialog.SetFilterIndex(1);
    dialog.SetTitle(title);
    // SuggestedName works on this copy and fills it only when it is empty, so a folder already
    // known wins over the document's.
    std::string folder = dialog.InitialDir();
    dialog.SetFileName(SuggestedName(folder, DocumentFileName, FileNameTemplate, ext));
    dialog.SetInitialDir(folder);
    if (!dialog.Execute())
        return false;
    fileName = dialog.FileName();
    filterIndex = dialog.FilterIndex();
    return true;
}

bool DwgExportDialog::ToDwg(const std::string& DocumentFileName,
                            const std::string& FileNameTemplate, std::string& DwgFileName,
                            int& SaveAsType)
{
    DwgFileName.clear();
    TSaveDxfDrawingDialog dialog(FUnit);
    dialog.setWindowTitle(ToQString(SToDwgTitle));
    dialog.SetFilter(SDwgSaveFilter);
    dialog.SetFilterIndex(1);
    // The shared dialog is used here just for its folder and is not shown.
    std::string folder = Shared().InitialDir();
    const std::string name = SuggestedName(folder, DocumentFileName, FileNameTemplate, ".dwg");
    // With no folder known, the bare name is proposed.
    dialog.SetFileName(folder.empty() ? name : (std::filesystem::path(folder) / name).string());
    if (!dialog.Execute())
        return false;
    DwgFileName = dialog.FileName();
    // The export folder becomes the folder of the answer, as after the
    // shared dialog of the other formats (whose initial folder follows the
    // answer, as the system's dialogs keep the folder last used): the next
    // export of any format starts where the user last exported.
    Shared().SetInitialDir(std::filesystem::path(DwgFileName).parent_path().string());
    SaveAsType = dialog.GetAcSaveAsType();
    return true;
}

bool DwgExportDialog::ToDwf2D(const std::string& DocumentFileName,
                              const std::string& FileNameTemplate, std::string& DwfFileName,
                              int& DwfFormat, int& DwfVersion)
{
    int index = 1;
    if (!RunShared(SToDwf2DTitle, SDwf2DFilter, ".dwf", DocumentFileName, FileNameTemplate,
                   DwfFileName, index))
        return false;
    // The index is forced into the nine entries of the filter. An index of 0 would otherwise give
    // the format -1, because the remainder keeps the sign in C++.
    index = std::clamp(index, 1, 9);
    // The filter lists three versions with three formats each. Index 5 gives version 55 and format
    // (5 - 1) % 3 = 1, the uncompressed 5.5 entry. The order of SDwf2DFilter must therefore match
    // this arithmetic.
    DwfVersion = index <= 3 ? 600 : index <= 6 ? 55 : 42;
    DwfFormat = (index - 1) % 3;
    return true;
}

bool DwgExportDialog::ToDwf3D(const std::string& DocumentFileName,
                              const std::string& FileNameTemplate, std::string& DwfFileName)
{
    // The filter has a single entry, so the index that comes back is dropped.
    int index = 1;
    return RunShared(SToDwf3DTitle, SDwf3DFilter, ".dwf", DocumentFileName, FileNameTemplate,
                     DwfFileName, index);
}

bool DwgExportDialog::ToPdf(const std::string& DocumentFileName,
                            const std::string& FileNameTemplate, std::string& PdfFileName,
                            int& PdfVersion)
{
    int index = 1;
    if (!RunShared(SToPdfTitle, SPdfFilter, ".pdf", DocumentFileName, FileNameTemplate, PdfFileName,
                   index))
        return false;
    // The filter lists 1.5 first and 1.4 second, so index 2 means 14 and any other value falls
    // back to 15.
    PdfVersion = index == 2 ? 14 : 15;
    return true;
}

bool DwgExportDialog::ToSvg(const std::string& DocumentFileName,
                            const std::string& FileNameTemplate, std::string& SvgFileName)
{
    int index = 1;
    return RunShared(SToSvgTitle, SSvgFilter, ".svg", DocumentFileName, FileNameTemplate,
                     SvgFileName, index);
}

void AddDwgExportDialogUnit(TStartupList& List, DwgExportDialog& Dialog)
{
    // The unit has no start action. Its end action holds Dialog by reference, so the object must
    // still exist when the list runs its ends.
    List.AddUnit("DwgExportDialog", {}, [&Dialog] { Dialog.WriteExportFolder(); });
}

} // namespace ovl
