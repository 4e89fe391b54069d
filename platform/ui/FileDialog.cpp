/*
 * Asks the dialog service for file names in a loop until an answer is accepted or the user
 * cancels. Each typed name is made whole against the start folder and then tested by
 * FileDialogRefusal; a refusal or a declined overwrite leads back to the dialog with the same
 * proposal. The caller's list and the last folder are written here only after every test has
 * passed. Turning filter text into Qt's form is separate from this loop.
 */
#include "platform/ui/FileDialog.h"

#include "platform/io/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/ui/DialogService.h"

#include <unistd.h>

namespace ovl {

namespace {

constexpr const char* SFileNotFound =
    "%s\nФайл не найден.\nПроверьте правильность указанного имени файла.";
constexpr const char* SPathNotFound =
    "%s\nПуть не найден.\nПроверьте правильность указанного пути.";
constexpr const char* SFileReadOnly =
    "%s\nЭтот файл доступен только для чтения.\nИспользуйте другое имя файла.";
constexpr const char* SConfirmOverwrite = "%s уже существует.\nЗаменить его?";

std::string Trimmed(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // The first search found a non-blank, so the last one must exist too: " a b " gives first 1,
    // last 3 and a length of 3.
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Where the dialog starts: the folder of the proposed name, the one asked
// for, or the last one a dialog gave.
std::string StartFolder(const TFileDialogRequest& request, const std::string& lastFolder)
{
    const std::string proposed = ExtractFilePath(request.FileName);
    if (!proposed.empty())
        return ExpandFileName(proposed);
    if (!request.InitialDir.empty())
        return ExpandFileName(request.InitialDir);
    return lastFolder;
}

// A name as typed, made whole: against the start folder, with the default
// extension when it has none.
std::string WholeName(const std::string& typed, const std::string& folder,
                      const std::string& defaultExt)
{
    std::string name = typed;
    // An absolute name ignores the start folder.
    if (!name.empty() && name.front() != '/' && !folder.empty())
        name = IncludeTrailingPathDelimiter(folder) + name;
    name = ExpandFileName(name);
    // Tested after expansion, on the full name: "map" becomes "map.bmp" whether the default is
    // "bmp" or ".bmp", while "map.txt" keeps its own.
    if (!defaultExt.empty() && ExtractFileExt(name).empty())
        name += defaultExt.front() == '.' ? defaultExt : "." + defaultExt;
    return name;
}

} // namespace

std::vector<std::string> FileDialogNameFilters(const std::string& filter)
{
    std::vector<std::string> result;
    if (filter.empty())
        return result;
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        // Without a further bar npos serves as the count too, so the last part takes the rest of
        // the text.
        const size_t bar = filter.find('|', start);
        parts.push_back(
            Trimmed(filter.substr(start, bar == std::string::npos ? bar : bar - start)));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    // Parts go in pairs; an odd last description has no masks, so "A" alone ends as "A (*)".
    for (size_t i = 0; i < parts.size(); i += 2) {
        std::string masks = i + 1 < parts.size() ? parts[i + 1] : std::string();
        // A description that shows its masks already ("Bitmaps (*.bmp)")
        // would show them twice.
        std::string description = parts[i];
        // Compared while the masks still hold their semicolons, so this must come before they are
        // replaced below. "Bitmaps (*.bmp)" with "*.bmp" is cut to "Bitmaps".
        const std::string shown = "(" + masks + ")";
        if (!masks.empty() && description.size() > shown.size() && description.ends_with(shown))
            description = Trimmed(description.substr(0, description.size() - shown.size()));
        for (char& c : masks)
            if (c == ';')
                c = ' ';
        if (masks.empty())
            masks = "*";
        // Qt reads the masks from the last parentheses.
        result.push_back((description.empty() ? masks : description) + " (" + masks + ")");
    }
    return result;
}

std::string FileDialogRefusal(const TFileDialogRequest& request, const std::string& fileName)
{
    const bool exists = FileExists(fileName);
    const bool fileMustExist = request.Kind == fdOpen && request.FileMustExist;
    // The folder is checked before the file, so a name in a missing folder is reported as a bad
    // path. FileMustExist brings this check with it even when PathMustExist is off.
    if ((request.PathMustExist || fileMustExist) && !DirectoryExists(ExtractFilePath(fileName)))
        return Format(SPathNotFound, fileName);
    if (fileMustExist && !exists)
        return Format(SFileNotFound, fileName);
    // Only an existing file can be refused as read-only; a new name passes whatever the rights of
    // its folder.
    if (request.NoReadOnlyReturn && exists && ::access(fileName.c_str(), W_OK) != 0)
        return Format(SFileReadOnly, fileName);
    return {};
}

bool ExecFileDialog(const TFileDialogRequest& request, std::vector<std::string>& fileNames)
{
    TDialogService& service = DialogService();
    // Fixed once before the loop, so every retry starts in the same folder and relative names
    // resolve against it.
    const std::string folder = StartFolder(request, service.LastFolder());
    TFileDialogRequest shown = request;
    shown.FileName = ExtractFileName(request.FileName);
    for (;;) {
        std::vector<std::string> typed;
        if (!service.ChooseFiles(shown, folder, typed))
            return false;
        // Names after the first are dropped unless several were allowed, which a save never does.
        if (typed.size() > 1 && !(request.Kind == fdOpen && request.MultiSelect))
            typed.resize(1);
        std::vector<std::string> names;
        std::string refusal;
        for (const std::string& name : typed) {
            names.push_back(WholeName(name, folder, request.DefaultExt));
            // Only the first refusal is kept, so one box appears however many names are bad, and
            // one bad name rejects the whole selection.
            if (refusal.empty())
                refusal = FileDialogRefusal(request, names.back());
        }
        if (!refusal.empty()) {
            service.MessageBox({shown.Title, refusal, mtWarning, mbOK, mbOK});
            continue;
        }
        // No is the default button, and any result but mrYes, closing the box included, asks for a
        // name again.
        if (request.Kind == fdSave && request.OverwritePrompt && FileExists(names.front()) &&
            service.MessageBox({shown.Title, Format(SConfirmOverwrite, names.front()),
                                mtConfirmation, mbYes | mbNo, mbNo}) != mrYes)
            continue;
        // Must read the first name before the list is moved out on the next line.
        service.SetLastFolder(ExtractFilePath(names.front()));
        fileNames = std::move(names);
        return true;
    }
}

} // namespace ovl
