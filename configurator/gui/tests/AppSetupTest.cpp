#include "configurator/gui/AppSetup.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace ovl {
namespace {

TEST(AppSetup, StandardButtonsSpeakRussianAndBoxesCarryTheTitle)
{
    ASSERT_TRUE(SetUpConfiguratorApplication(*qApp)) << "qt6-translations-l10n is missing";
    EXPECT_EQ(QApplication::applicationDisplayName().toStdString(),
              "Конфигуратор модели данных Ostravelin");
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&').toStdString(), "Да");
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove('&').toStdString(), "Нет");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove('&').toStdString(), "Отмена");
}

} // namespace
} // namespace ovl
