#pragma once
// Dialogs the code under test runs, shown and driven by the test as a user
// would (FormPicture.h keeps their pictures).

#include "databases/gui/tests/FormPicture.h"
#include "platform/ui/DialogService.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ovl::test {

/// Shows each dialog run through the service and hands it to Drive; the
/// modal result is the dialog's once Drive closed it (a rejected dialog
/// gives mrCancel), else mrCancel.
class TDrivenDialogs : public TAnsweringDialogService {
public:
    std::function<void(QDialog&)> Drive;
    int Runs = 0;

    int ExecDialog(QDialog& Dialog) override
    {
        ++Runs;
        Dialog.show();
        WaitUntil([&] { return Dialog.windowHandle() && Dialog.windowHandle()->isExposed(); });
        Drain();
        if (Drive)
            Drive(Dialog);
        Drain();
        const int Result = Dialog.isVisible() ? mrCancel : Dialog.result();
        Dialog.hide();
        return Result == QDialog::Rejected ? mrCancel : Result;
    }
};

/// Puts a TDrivenDialogs in force for a test.
struct TDrivenDialogsScope {
    TDrivenDialogs* Dialogs = new TDrivenDialogs;
    TScopedDialogService Scope{std::unique_ptr<TDialogService>(Dialogs)};
};

} // namespace ovl::test
