#pragma once
// Dialogs of the code under test shown on the offscreen platform and driven
// by the test with real keys and clicks, nested ones too (FormPicture.h
// keeps their pictures).

#include "databases/gui/tests/FormPicture.h"
#include "platform/ui/DialogService.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace ovl::test::dialog_driving {

/// Each dialog run takes the next driver; the modal result is the form's
/// once its driver closed it, else cancel. Without a driver left the dialog
/// is cancelled unseen.
class ScriptedFormService : public TAnsweringDialogService {
public:
    std::deque<std::function<void(QDialog&)>> Drivers;
    /// The window titles of the dialogs run, in order.
    std::vector<std::string> Titles;

    int ExecDialog(QDialog& Dialog) override
    {
        Titles.push_back(Dialog.windowTitle().toStdString());
        if (Drivers.empty())
            return mrCancel;
        const std::function<void(QDialog&)> Drive = std::move(Drivers.front());
        Drivers.pop_front();
        Dialog.show();
        WaitUntil([&] { return Dialog.windowHandle() && Dialog.windowHandle()->isExposed(); });
        Drain();
        Dialog.activateWindow();
        Drive(Dialog);
        Drain();
        const int Result = Dialog.isVisible() ? QDialog::Rejected : Dialog.result();
        Dialog.hide();
        return Result == QDialog::Accepted ? mrOk : mrCancel;
    }
};

/// Clicks W where a user would: a check box or radio button on its box
/// (only the box and its text take clicks), anything else in its middle.
inline void ClickMiddle(QWidget* W)
{
    if (qobject_cast<QCheckBox*>(W) != nullptr || qobject_cast<QRadioButton*>(W) != nullptr)
        Click(W, QPoint(7, W->height() / 2));
    else
        Click(W, W->rect().center());
}

} // namespace ovl::test::dialog_driving
