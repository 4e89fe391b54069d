#pragma once
// Pictures of the forms as a person sees them, kept in the build tree's
// "artifacts/databases" for a look after the run.

#include "testsupport/gui/WidgetDriver.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace ovl::test {

/// Keeps a picture of Form as Name + ".png": with the window manager's frame
/// on a real screen, else the form alone.
inline void KeepFormPicture(QWidget& Form, const QString& Name)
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

} // namespace ovl::test
