#pragma once
// A dialog service for the configurator's widget tests: message boxes are
// answered from a queue and recorded; modal dialogs are played by steps that
// take the user's part on the real form.

#include "platform/ui/DialogService.h"

#include <QDialog>

#include <deque>
#include <functional>

namespace ovl::test {

class TScriptedDialogs : public TAnsweringDialogService {
public:
    /// Plays the next modal dialogs, one step each, in the order they open.
    std::deque<std::function<int(QDialog&)>> Steps;
    /// Plays every dialog once the steps are used up (unset: the queued answers).
    std::function<int(QDialog&)> Dialog;

    int ExecDialog(QDialog& dialog) override
    {
        if (!Steps.empty()) {
            auto step = std::move(Steps.front());
            Steps.pop_front();
            return step(dialog);
        }
        if (Dialog)
            return Dialog(dialog);
        return TAnsweringDialogService::ExecDialog(dialog);
    }
};

/// The modal result a played dialog ended with, as the dialog service reports it.
inline int ResultOf(const QDialog& dialog)
{
    return dialog.result() == QDialog::Accepted ? mrOk
           : dialog.result()                    ? dialog.result()
                                                : mrCancel;
}

} // namespace ovl::test
