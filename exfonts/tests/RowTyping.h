#pragma once
// Editing an inspector row as a user does: select it, open its editor with
// Enter, replace the text with the keys and confirm.

#include "controls/inspector/PropertyTree.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QString>
#include <gtest/gtest.h>

namespace ovl::test {

/// Types Text into the editor of Row (a row of Tree) and presses Enter.
inline void TypeIntoRow(TPropertyTree& Tree, TProperty* Row, const QString& Text)
{
    ASSERT_NE(Row, nullptr);
    Tree.setFocus();
    Tree.SetCurrent(Row);
    Key(&Tree, Qt::Key_Return);
    Drain();
    QWidget* Editor = QApplication::focusWidget();
    ASSERT_NE(Editor, nullptr);
    ASSERT_NE(Editor, &Tree) << "no editor opened";
    Key(Editor, Qt::Key_A, Qt::ControlModifier);
    Type(Editor, Text);
    Key(Editor, Qt::Key_Return);
}

} // namespace ovl::test
