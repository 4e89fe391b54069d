#pragma once
// Dialogs the code under test runs, shown and driven by the test as a user
// would, and their pictures kept in the build tree.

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

/// Keeps a picture of Form as a person sees it (with the window manager's
/// frame on a real screen) in the artifacts' "databases" folder.
inline void KeepDialogPicture(QWidget& Form, const QString& Name)
{
    const QString Folder = QString::fromLocal8Bit(OVL_TEST_ARTIFACT_DIR) + "/databases";
    QDir().mkpath(Folder);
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
    EXPECT_TRUE(Picture.save(Folder + "/" + Name + ".png")) << Name.toStdString();
}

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
