#pragma once
// The one way modal message boxes, input boxes and dialogs are shown, so that
// tests (and batch runs) can answer them. The service in force is replaceable.

#include "platform/ui/FileDialog.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QDialog;

namespace ovl {

class TProgramUnits;

// Kinds of message boxes.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons, as a set of bits.
enum TMsgDlgBtn : unsigned {
    mbYes = 1,
    mbNo = 2,
    mbOK = 4,
    mbCancel = 8,
    mbAbort = 16,
    mbRetry = 32,
    mbIgnore = 64,
};
using TMsgDlgButtons = unsigned;

// Modal results.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrRetry = 4;
inline constexpr int mrIgnore = 5;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

/// What a message box asks.
struct TMessageRequest {
    /// Empty: the kind's caption ("Ошибка", "Предупреждение", "Информация",
    /// "Подтверждение"; the application's display name for mtCustom).
    std::string Caption;
    std::string Text;
    TMsgDlgType Type = mtInformation;
    TMsgDlgButtons Buttons = mbOK;
    /// The button Enter presses; none given (0): the first.
    TMsgDlgBtn Default = TMsgDlgBtn{};
};

/// Shows modal boxes and dialogs. Results are modal results (mr*).
class TDialogService {
public:
    virtual ~TDialogService();
    /// Shows a message box; answers the button pressed (mrCancel when closed).
    virtual int MessageBox(const TMessageRequest& request) = 0;
    /// Asks for a line of text; false (value unchanged) when cancelled.
    virtual bool InputQuery(const std::string& caption, const std::string& prompt,
                            std::string& value) = 0;
    /// Runs a dialog modally; answers its modal result.
    virtual int ExecDialog(QDialog& dialog) = 0;
    /// Shows an open or save dialog starting in `folder`; true with the
    /// names as chosen (they may be relative to `folder`). ExecFileDialog
    /// (FileDialog.h) makes them whole. The base runs a Qt file dialog
    /// through ExecDialog.
    virtual bool ChooseFiles(const TFileDialogRequest& request, const std::string& folder,
                             std::vector<std::string>& fileNames);

    /// The folder of the last name a file dialog gave ("" before the first):
    /// the "current folder" of the system, which the process's own never
    /// follows.
    const std::string& LastFolder() const { return FLastFolder; }
    /// Sets LastFolder.
    void SetLastFolder(std::string folder) { FLastFolder = std::move(folder); }

private:
    std::string FLastFolder;
};

/// The running program's service in force (the Qt one unless replaced).
/// Raises EUnitNotStarted when no program runs.
TDialogService& DialogService();
/// Replaces the running program's service; returns the one it replaces
/// (nullptr for the built-in).
std::unique_ptr<TDialogService> SetDialogService(std::unique_ptr<TDialogService> service);
/// Adds the dialog service unit: its start gives the program its service
/// slot (the built-in service and room for a replacement), freed with the
/// program.
void AddDialogServiceUnit(TProgramUnits& program);

/// Puts a service in force for a scope and brings the previous one back.
class TScopedDialogService {
public:
    explicit TScopedDialogService(std::unique_ptr<TDialogService> service);
    ~TScopedDialogService();
    TScopedDialogService(const TScopedDialogService&) = delete;
    TScopedDialogService& operator=(const TScopedDialogService&) = delete;

private:
    std::unique_ptr<TDialogService> FPrevious;
};

/// Message box through the service in force; `defaultButton` (one of
/// `buttons`) is the one Enter presses, none given: the first.
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
               TMsgDlgBtn defaultButton = TMsgDlgBtn{});
/// Runs a handler of a user action as the application's default handler
/// would: EAbort ends it silently, any other exception is shown as an error
/// box; nothing escapes into the event loop.
void RunGuarded(const std::function<void()>& handler);
/// Input box through the service in force.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);

/// A service that answers from a script: each box takes the next queued answer
/// (mrCancel when none is left) and is recorded. Dialogs get their result from
/// the same queue without being shown.
class TAnsweringDialogService : public TDialogService {
public:
    void QueueAnswer(int modalResult) { FAnswers.push_back(modalResult); }
    void QueueInput(std::string text) { FInputs.push_back(std::move(text)); }
    /// The names the next file dialog chooses, as a user would type them.
    void QueueFileNames(std::vector<std::string> names) { FFileNames.push_back(std::move(names)); }
    /// The file dialogs shown, in order.
    const std::vector<TFileDialogRequest>& FileDialogsAsked() const { return FFileDialogs; }
    const std::vector<TMessageRequest>& Asked() const { return FAsked; }
    int DialogsRun() const { return FDialogs; }

    int MessageBox(const TMessageRequest& request) override;
    bool InputQuery(const std::string& caption, const std::string& prompt,
                    std::string& value) override;
    int ExecDialog(QDialog& dialog) override;
    /// Takes the next queued names; false (cancel) when none are left.
    bool ChooseFiles(const TFileDialogRequest& request, const std::string& folder,
                     std::vector<std::string>& fileNames) override;

private:
    int NextAnswer();

    std::deque<int> FAnswers;
    std::deque<std::string> FInputs;
    std::deque<std::vector<std::string>> FFileNames;
    std::vector<TFileDialogRequest> FFileDialogs;
    std::vector<TMessageRequest> FAsked;
    int FDialogs = 0;
};

} // namespace ovl
