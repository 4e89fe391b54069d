/*
 * Shows message boxes, input prompts and file dialogs through one replaceable service. MessageDlg
 * and InputQuery call DialogService(), which returns the replacement in the program's slot or,
 * when there is none, the built-in Qt service. TScopedDialogService swaps a replacement in for its
 * lifetime, and TAnsweringDialogService is one that shows nothing, records what was asked and
 * replies from queues filled beforehand. The slot is found through the running program, so its
 * unit has to be added with AddDialogServiceUnit before any of this is used.
 */
#include "platform/ui/DialogService.h"

#include "platform/gdi/QtBridge.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ProgramUnits.h"

#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace ovl {

namespace {

// Ties a request's button bit to the Qt button that shows it and the result a press returns.
// MessageBox reads the table both ways: bits to buttons before the box runs, the pressed button to
// a result after it. A button missing here could be neither shown nor reported.
struct TButtonMap {
    TMsgDlgBtn Button;
    QMessageBox::StandardButton Qt;
    int Result;
};
constexpr TButtonMap kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},
    {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
};

// A box without a caption of its own is captioned by its kind.
QString CaptionOf(TMsgDlgType t)
{
    switch (t) {
    case mtWarning:
        return QStringLiteral("Предупреждение");
    case mtError:
        return QStringLiteral("Ошибка");
    case mtInformation:
        return QStringLiteral("Информация");
    case mtConfirmation:
        return QStringLiteral("Подтверждение");
    default:
        // Kinds without a caption here, mtCustom among them, show the application's name.
        return QGuiApplication::applicationDisplayName();
    }
}

QMessageBox::Icon IconOf(TMsgDlgType t)
{
    switch (t) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

class TQtDialogService : public TDialogService {
public:
    int MessageBox(const TMessageRequest& r) override
    {
        const QString caption = r.Caption.empty() ? CaptionOf(r.Type) : ToQString(r.Caption);
        QMessageBox box(IconOf(r.Type), caption, ToQString(r.Text));
        // The default is looked at just for buttons being added, so a default outside the
        // requested set has no effect.
        for (const TButtonMap& b : kButtons)
            if (r.Buttons & b.Button) {
                QPushButton* button = box.addButton(b.Qt);
                if (b.Button == r.Default)
                    box.setDefaultButton(button);
            }
        // A request with no known button bit still gets OK, and pressing it yields mrOk through
        // the same table.
        if (box.buttons().isEmpty())
            box.addButton(QMessageBox::Ok);
        box.exec();
        QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
        for (const TButtonMap& b : kButtons)
            if (b.Qt == pressed)
                return b.Result;
        // Reached when the box closed without a button from the table, which counts as cancelling.
        return mrCancel;
    }

    bool InputQuery(const std::string& caption, const std::string& prompt,
                    std::string& value) override
    {
        bool ok = false;
        QString text = QInputDialog::getText(nullptr, ToQString(caption), ToQString(prompt),
                                             QLineEdit::Normal, ToQString(value), &ok);
        // The caller's value changes on OK alone; a cancelled prompt leaves it as it was.
        if (ok)
            value = FromQString(text);
        return ok;
    }

    int ExecDialog(QDialog& dialog) override { return dialog.exec(); }
};

constexpr const char* SDialogServiceUnit = "DialogService";

// The program's service: the built-in one unless a replacement stands in.
struct TServiceSlot {
    // Lives in the slot itself, so taking a replacement out needs no new service to be made.
    TQtDialogService BuiltIn;
    std::unique_ptr<TDialogService> Replacement;
};

// Boxes are asked for anywhere, long after start-up, by code that cannot be
// handed the service: it is found through the running program.
TServiceSlot& Slot()
{
    return TProgramUnits::Running<TServiceSlot>(SDialogServiceUnit);
}

} // namespace

TDialogService::~TDialogService() = default;

// Builds the dialog from the request and runs it through the virtual ExecDialog, so a derived
// service can drive or answer it without replacing this setup. On cancel, or when nothing was
// chosen, fileNames is left untouched.
bool TDialogService::ChooseFiles(const TFileDialogRequest& request, const std::string& folder,
                                 std::vector<std::string>& fileNames)
{
    QFileDialog dialog;
    // The same dialog everywhere, and one a test can drive.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Overwrites are confirmed through the service, after the dialog.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setAcceptMode(request.Kind == fdSave ? QFileDialog::AcceptSave
                                                : QFileDialog::AcceptOpen);
    if (!request.Title.empty())
        dialog.setWindowTitle(ToQString(request.Title));
    // MultiSelect is tested first and brings ExistingFiles, so a multiple choice requires existing
    // files even when FileMustExist is off. Saving always takes AnyFile, as the target may not
    // exist yet.
    if (request.Kind == fdOpen && request.MultiSelect)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else if (request.Kind == fdOpen && request.FileMustExist)
        dialog.setFileMode(QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const std::string& f : FileDialogNameFilters(request.Filter))
        filters << ToQString(f);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FilterIndex counts from 1: index 2 selects filters[1]. A value outside 1 to the filter
        // count, 0 included, leaves the dialog's own selection.
        if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
            dialog.selectNameFilter(filters[request.FilterIndex - 1]);
    }
    if (!folder.empty())
        dialog.setDirectory(ToQString(folder));
    if (!request.FileName.empty())
        dialog.selectFile(ToQString(request.FileName));
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    std::vector<std::string> chosen;
    for (const QString& name : dialog.selectedFiles())
        chosen.push_back(FromQString(name));
    if (chosen.empty())
        return false;
    fileNames = std::move(chosen);
    return true;
}

// The reference is good while that service stays alive. A replacement may be swapped out and
// destroyed at any time, so ask again for each dialog instead of keeping it.
TDialogService& DialogService()
{
    TServiceSlot& s = Slot();
    return s.Replacement ? *s.Replacement : static_cast<TDialogService&>(s.BuiltIn);
}

std::unique_ptr<TDialogService> SetDialogService(std::unique_ptr<TDialogService> service)
{
    // The former replacement goes back to the caller, who now owns it. Null means the built-in
    // service was in use, and passing null brings it back.
    return std::exchange(Slot().Replacement, std::move(service));
}

void AddDialogServiceUnit(TProgramUnits& program)
{
    // The lambda holds program by reference, so program must still exist when the unit starts. The
    // name is the one Slot() looks up.
    program.List().AddUnit(SDialogServiceUnit, [&program] { program.Object<TServiceSlot>(); });
}

TScopedDialogService::TScopedDialogService(std::unique_ptr<TDialogService> service)
    : FPrevious(SetDialogService(std::move(service)))
{
}

TScopedDialogService::~TScopedDialogService()
{
    // Puts back what the constructor found, null included. Nested scopes must therefore end in
    // reverse order, or an older service would return too early.
    SetDialogService(std::move(FPrevious));
}

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
               TMsgDlgBtn defaultButton)
{
    // The empty caption lets the built-in service choose one by type, so mtError is titled
    // "Ошибка".
    return DialogService().MessageBox({std::string(), text, type, buttons, defaultButton});
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value)
{
    return DialogService().InputQuery(caption, prompt, value);
}

// Message boxes and executed dialogs draw on this one queue, so answers must be queued in the
// order the two kinds will appear. An empty queue answers mrCancel.
int TAnsweringDialogService::NextAnswer()
{
    if (FAnswers.empty())
        return mrCancel;
    int a = FAnswers.front();
    FAnswers.pop_front();
    return a;
}

int TAnsweringDialogService::MessageBox(const TMessageRequest& request)
{
    FAsked.push_back(request);
    return NextAnswer();
}

bool TAnsweringDialogService::InputQuery(const std::string& caption, const std::string& prompt,
                                         std::string& value)
{
    // Recorded among the message boxes, with the prompt as text and OK and Cancel as buttons, so
    // one list keeps the order of both. The reply comes from FInputs, not from the answers; with
    // none left the prompt counts as cancelled.
    FAsked.push_back({caption, prompt, mtCustom, mbOK | mbCancel, TMsgDlgBtn{}});
    if (FInputs.empty())
        return false;
    value = FInputs.front();
    FInputs.pop_front();
    return true;
}

// Runs a handler so that its errors end in a message box instead of reaching the caller. It
// returns normally after success, cancel and error alike, so the caller cannot tell them apart.
// Exceptions not derived from std::exception pass through.
void RunGuarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const EAbort&) {
        // Swallowed: the user cancelled: nothing to tell.
    } catch (const std::exception& e) {
        // Goes through the current service, so with an answering service in place the error is
        // recorded and uses up one queued answer.
        MessageDlg(e.what(), mtError, mbOK);
    }
}

bool TAnsweringDialogService::ChooseFiles(const TFileDialogRequest& request,
                                          const std::string& folder,
                                          std::vector<std::string>& fileNames)
{
    FFileDialogs.push_back(request);
    if (FFileNames.empty())
        return false;
    // Each queued list answers one dialog. An empty list stands for a cancelled dialog, as does an
    // empty queue.
    fileNames = std::move(FFileNames.front());
    FFileNames.pop_front();
    return !fileNames.empty();
}

int TAnsweringDialogService::ExecDialog(QDialog& dialog)
{
    ++FDialogs;
    int result = NextAnswer();
    // The dialog is never run; storing the result lets code that reads dialog.result() later see
    // the same answer as the return value.
    dialog.setResult(result);
    return result;
}

} // namespace ovl
