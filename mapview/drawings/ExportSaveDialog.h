#pragma once
// The save dialog of exports: a file dialog that keeps its folder between
// runs and tells which file type was chosen.

#include <QFileDialog>

#include <string>

namespace ovl {

class TExportSaveDialog : public QFileDialog {
public:
    /// A save dialog that asks before overwriting, without a read-only box,
    /// resizable.
    explicit TExportSaveDialog(QWidget* parent = nullptr);

    /// Runs the dialog through the dialog service; true when confirmed,
    /// FileName (whole) and FilterIndex then the answer and InitialDir the
    /// answer's folder.
    bool Execute();

    /// The folder the dialog opens in; "" for the system's default.
    const std::string& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const std::string& value) { FInitialDir = value; }
    /// The name proposed, and after Execute the name chosen.
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& value) { FFileName = value; }
    /// "description|mask" pairs joined by "|".
    void SetFilter(const std::string& value) { FFilter = value; }
    /// The pair shown first, and after Execute the pair chosen (from 1).
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int value) { FFilterIndex = value; }
    /// The extension (with its dot) a name typed without one gets.
    void SetDefaultExtension(const std::string& value) { FDefaultExt = value; }
    void SetTitle(const std::string& value);

private:
    std::string FInitialDir;
    std::string FFileName;
    std::string FFilter;
    int FFilterIndex = 1;
    std::string FDefaultExt;
};

} // namespace ovl
