// The texts users see and the names written into files, held beside the
// constants that carry them: a changed letter, space or line break fails here.

#include "documents/editing/ContainerModeEditPoints.h"
#include "documents/editing/PasteFromClipbrdForm.h"
#include "documents/editing/VectorContainer.h"
#include "documents/editing/VectorContainerModeHandler.h"

#include <gtest/gtest.h>

namespace ovl {

namespace {

struct TTextCase {
    const char* Name;
    const char* Actual;
    const char* Expected;
};

} // namespace

TEST(ViewTextsTest, TextsAreAsWritten)
{
    const TTextCase Cases[] = {
        // documents/view/ContainerModeEditPoints.h
        {"SDeletePoints", SDeletePoints, "Удалить"},
        // documents/view/PasteFromClipbrdForm.h
        {"SPasteSpecialCaption", SPasteSpecialCaption, "Специальная вставка"},
        {"SPasteSpecialHelpTopic", SPasteSpecialHelpTopic, "Chapter7-3.htm#pic-7-4"},
        // documents/view/VectorContainer.h
        {"SDeleteFigurePoints", SDeleteFigurePoints, "Удаление точек фигуры"},
        {"SDeleteFigure", SDeleteFigure, "Удаление фигуры"},
        {"SDeleteFigures", SDeleteFigures, "Удаление фигур"},
        {"SPasteFromClipboard", SPasteFromClipboard, "Вставка из буфера обмена"},
        {"SFormatByExampleHint", SFormatByExampleHint,
         "Укажите объекты, которые надо сформатировать также, как выделенный объект. $i1Shift$iw - "
         "многократное форматирование"},
        // documents/view/VectorContainerModeHandler.h
        {"SVectorModeContainer", SVectorModeContainer,
         "Режим %s может быть применен только для TVectorContainer и его потомков"},
    };
    for (const TTextCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_STREQ(C.Actual, C.Expected);
    }
}

} // namespace ovl
