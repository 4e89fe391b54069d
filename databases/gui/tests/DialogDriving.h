#pragma once
// Dialogs of the code under test shown on the offscreen platform and driven
// by the test with real keys and clicks, nested ones too; and the pictures
// of the forms kept in the build tree's "artifacts/databases".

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

/// The folder of the pictures.
inline QString FormArtifactFolder()
{
    const QString Path = QString::fromLocal8Bit(OVL_TEST_ARTIFACT_DIR) + "/databases";
    QDir().mkpath(Path);
    return Path;
}

/// The form as a person sees it, framed on a real screen.
inline void KeepFormPicture(QWidget& Form, const QString& Name)
{
    const bool RealScreen = QGuiApplication::platformName() == "xcb";
    if (RealScreen)
        WaitUntil([&] { return Form.frameGeometry() != Form.geometry(); }, 1000);
    Form.repaint();
    Drain();
    QPixmap Picture;
    if (RealScreen && Form.screen() != nullptr) {
        const QRect Frame = Form.frameGeometry();
        Picture = Form.screen()->grabWindow(0, Frame.x(), Frame.y(), Frame.width(), Frame.height());
    }
    if (Picture.isNull())
        Picture = Form.grab();
    EXPECT_TRUE(Picture.save(FormArtifactFolder() + "/" + Name + ".png")) << Name.toStdString();
}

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
