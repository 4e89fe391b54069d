/*
 * Checks that Alt with a letter finds the right caption under both the Russian and the US keyboard
 * layout. Press sends the key to FPlain, which has the focus but no hot key, and the tests then
 * read the click counters or the focus. FAccels is never given the window, so its existence alone
 * has to be enough for keys sent through QApplication. A Cyrillic hot key also answers to the
 * Latin letter on the same physical key, but not the other way round.
 */
#include "base/gui/LayoutAccelerators.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace ovl::test {
namespace {

/// A window with buttons "&Открыть" and "&Join", a button without hot key
/// and a label "&Фильтр" for an edit; counts the clicks.
class LayoutAcceleratorsTest : public ::testing::Test {
protected:
    LayoutAcceleratorsTest()
    {
        QObject::connect(FOpen, &QPushButton::clicked, [this] { ++FOpened; });
        QObject::connect(FJoin, &QPushButton::clicked, [this] { ++FJoined; });
        QObject::connect(FPlain, &QPushButton::clicked, [this] { ++FPlained; });
        FLabel->setBuddy(FEdit);
        FOpen->move(0, 0);
        FJoin->move(0, 30);
        FPlain->move(0, 60);
        FLabel->move(0, 90);
        FEdit->move(60, 90);
        FWindow.show();
        QApplication::setActiveWindow(&FWindow);
        // Starting with the focus here makes a later move of the focus to FEdit visible.
        FPlain->setFocus();
        QApplication::processEvents();
    }

    /// Alt + the key as the layout delivers it.
    bool Press(Qt::Key key, const QString& text)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::AltModifier, text);
        QApplication::sendEvent(FPlain, &e);
        return e.isAccepted();
    }

    // Declared before the window, so it is still there while the window and its widgets are
    // destroyed.
    TLayoutAccelerators FAccels;
    QWidget FWindow;
    // The widgets are children of FWindow, which deletes them, so FWindow has to be declared
    // before them.
    QPushButton* FOpen = new QPushButton(QString::fromUtf8("&Открыть"), &FWindow);
    QPushButton* FJoin = new QPushButton("&Join", &FWindow);
    QPushButton* FPlain = new QPushButton("Plain", &FWindow);
    QLabel* FLabel = new QLabel(QString::fromUtf8("&Фильтр"), &FWindow);
    QLineEdit* FEdit = new QLineEdit(&FWindow);
    int FOpened = 0, FJoined = 0, FPlained = 0;
};

TEST_F(LayoutAcceleratorsTest, CyrillicHotKeyAnswersBothLayouts)
{
    // О and J are on the same key. Under the US layout both "&Открыть" and "&Join" could answer J;
    // the earlier one wins, so FOpened reaches 2 and FJoined stays 0.
    Press(static_cast<Qt::Key>(0x041E), QString::fromUtf8("о")); // Russian layout
    EXPECT_EQ(FOpened, 1);
    Press(Qt::Key_J, "j"); // US layout: the same key; "&Join" comes later
    EXPECT_EQ(FOpened, 2);
    EXPECT_EQ(FJoined, 0);
}

TEST_F(LayoutAcceleratorsTest, LatinHotKeyDoesNotAnswerACyrillicLetter)
{
    // Once "&Открыть" is hidden, J gets through to "&Join".
    FOpen->hide();
    Press(Qt::Key_J, "j");
    EXPECT_EQ(FJoined, 1);
    Press(static_cast<Qt::Key>(0x041E), QString::fromUtf8("о"));
    EXPECT_EQ(FJoined, 1);
}

TEST_F(LayoutAcceleratorsTest, CaptionWithoutHotKeyAndHiddenOrDisabledButtonsDoNothing)
{
    Press(Qt::Key_P, "p");
    EXPECT_EQ(FPlained, 0);
    // Both captions that could answer J are now out of play, one disabled and one hidden.
    FOpen->setEnabled(false);
    FJoin->hide();
    Press(Qt::Key_J, "j");
    EXPECT_EQ(FOpened + FJoined, 0);
}

TEST_F(LayoutAcceleratorsTest, LabelGivesTheFocusToItsBuddyInEitherLayout)
{
    Press(Qt::Key_A, ""); // US layout, key code only
    EXPECT_TRUE(FEdit->hasFocus());
    // The focus is taken back first; otherwise the second check would pass even if the press did
    // nothing.
    FPlain->setFocus();
    Press(static_cast<Qt::Key>(0x0424), QString::fromUtf8("ф"));
    EXPECT_TRUE(FEdit->hasFocus());
}

TEST_F(LayoutAcceleratorsTest, KeysWithoutAltOrWithCtrlAreLeftAlone)
{
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_J, Qt::NoModifier, "j");
    QApplication::sendEvent(FPlain, &plain);
    // Alt is held here as well, so it is the added Ctrl that rules this press out.
    QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_J, Qt::AltModifier | Qt::ControlModifier, "j");
    QApplication::sendEvent(FPlain, &ctrl);
    EXPECT_EQ(FOpened, 0);
}

} // namespace
} // namespace ovl::test
