#pragma once
// The dialog shown when a document names a data file that is not where it
// was: it searches for the file on its own thread, lists every file of that
// name it finds and lets the user pick one or browse for it.

#include "datafiles/FileSearch.h"

#include <QDialog>

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace ovl {

class TSearchAnimation;
class TSearchThread;
class TStorage;

inline constexpr const char* SFindFileCaption = "Отсутствует файл";
inline constexpr const char* SFindFileMessage =
    "Программе требуется файл \"%s\".\rЧтобы найти его самостоятельно, нажмите кнопку "
    "\"Обзор...\".\rДля прекращения поиска нажмите кнопку \"Отмена\".";
inline constexpr const char* SSearchPaused = "Поиск приостановлен";
inline constexpr const char* SSearchIn = "Поиск в %s...";
inline constexpr const char* SStopSearch = "Остановить";
inline constexpr const char* SContinueSearch = "Продолжить";
inline constexpr const char* STooManyFound = "Обнаружено более %d файлов. Поиск прекращен";

/// The list stops at this many files.
inline constexpr int MaxFoundFiles = 1000;

/// The status text of n files found, with the Russian plural.
std::string FoundFilesText(int Count);
/// The size column: rounded kilobytes + "Кб"; "" for an empty file.
std::string FoundFileSizeText(double SizeKb);
/// The time column, "dd.mm.yyyy hh:nn" in local time.
std::string FoundFileTimeText(std::int64_t Modified);
/// The type column: the file's MIME description, else "EXT File" ("File"
/// without an extension).
std::string FoundFileTypeText(const std::string& FileName);

/// The find-file dialog ("Отсутствует файл").
class TFindFileForm : public QDialog {
public:
    explicit TFindFileForm(QWidget* Parent = nullptr);
    /// Stops and joins the search first.
    ~TFindFileForm() override;

    /// Prepares the search for FullName (an absolute file name), the
    /// browse dialog's settings and the places to search; the search starts
    /// when the dialog is shown.
    void Setup(const std::string& FullName, const std::string& DefaultExt,
               const std::string& Filter, const std::string& OpenTitle,
               const std::string& SearchTitle, const std::vector<std::string>& History,
               TMountTable Mounts);

    /// The name looked for until a file is chosen, then the chosen file.
    const std::string& FoundFileName() const { return FFoundFileName; }
    /// The folder where the file was expected, with a trailing "/".
    const std::string& StartFilePath() const { return FStartFilePath; }
    /// The search; nullptr before Setup.
    TSearchThread* SearchThread() const { return FSearchThread.get(); }

    /// A file the search found: a new row (GUI thread).
    void AddFoundFile(const TFoundFile& File);
    /// The folder being searched, in the status bar (GUI thread).
    void ShowFolder(const std::string& Folder);
    /// The search ended: the number of files found (GUI thread).
    void ShowCount();

    /// "Выбрать": the selected row becomes the answer.
    void ChooseBtnClick();
    /// "Обзор...": the user picks the file in an open dialog.
    void MyselfBtnClick();
    /// "Остановить" / "Продолжить".
    void StopBtnClick();

    /// Stops and joins the search before the dialog ends.
    void done(int Result) override;

    // The form's parts, owned by it (Qt children).
    QLabel* LabelMessage = nullptr;
    TSearchAnimation* AnimateSearch = nullptr;
    QTreeWidget* SearchedFilesLView = nullptr;
    QPushButton* ChooseBtn = nullptr;
    QPushButton* MyselfBtn = nullptr;
    QPushButton* StopBtn = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    TStorage* Storage = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void UpdateChooseBtn();
    void SaveColumns();
    void RestoreColumns();
    void StopSearch();
    /// Widens the automatic columns that Row's texts do not fit.
    void FitAutoColumns(const QTreeWidgetItem& Row);

    std::string FFoundFileName;
    std::string FStartFilePath;
    std::string FDefaultExt;
    std::string FFilter;
    std::string FTitleSearch;
    std::string FTitleOpen;
    std::unique_ptr<TSearchThread> FSearchThread;
    bool FActivated = false;
    /// Columns whose width is automatic (nothing stored).
    std::bitset<5> FAutoColumns;
};

} // namespace ovl
