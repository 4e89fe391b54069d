/*
 * Checks the application setup by what the user reads: the translated standard buttons of a
 * message box, then the caption of a box run through MessageDlg.
 */
#include "configurator/gui/AppSetup.h"

#include "base/Log.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace ovl::test {
namespace {

TEST(AppSetup, StandardButtonsSpeakRussianAndBoxesSayTheirKind)
{
    ASSERT_TRUE(SetUpConfiguratorApplication(*qApp)) << "qt6-translations-l10n is missing";
    // A display name would be appended to every window's caption.
    EXPECT_EQ(QApplication::applicationDisplayName(), QApplication::applicationName());
    EXPECT_EQ(ProcessLog().Precision(), lpMain);
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The '&' marks the button's shortcut letter and is no part of the word compared.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&').toStdString(), "Да");
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove('&').toStdString(), "Нет");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove('&').toStdString(), "Отмена");

    // A box of the program, as a failed action shows it.
    std::string title;
    // MessageDlg blocks in its own event loop, so the answer is scheduled before it: the zero
    // timer fires inside that loop, reads the caption and presses OK.
    QTimer::singleShot(0, [&] {
        if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = shown->windowTitle().toStdString();
            shown->button(QMessageBox::Ok)->click();
        }
    });
    EXPECT_EQ(MessageDlg("Не удалось.", mtError, mbOK), mrOk);
    EXPECT_EQ(title, "Ошибка");
}

} // namespace
} // namespace ovl::test
