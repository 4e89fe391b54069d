// A sample of the forms' texts as users know them, beside the named
// constants that hold them: a slip in a constant (a Latin letter for a
// Cyrillic one, a lost accelerator or line break) shows here.

#include "databases/gui/browser/BrowserTexts.h"
#include "databases/gui/calculator/CalculatorTexts.h"
#include "databases/gui/dialogs/DatabaseDialogTexts.h"
#include "databases/gui/items/ItemFormTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace ovl::test {

TEST(GuiTextsTest, SampleTextsAreAsUsersKnowThem)
{
    struct TCase {
        const char* Name;
        const char* Constant;
        const char* Expected;
    };
    const TCase Cases[] = {
        {"SItemFormCaption", SItemFormCaption, "Свойства элемента просмотра"},
        {"SCheckVisible", SCheckVisible, "В&идимый"},
        {"SLabelValueChecked", SLabelValueChecked, "Значения \"&истина\":"},
        {"SHintItemProperties", SHintItemProperties, "Свойства\r\nполя"},
        {"SItemSheetCaptions[13]", SItemSheetCaptions[13], "Дата/время"},
        // "Cвяз&и": the first letter is a Latin C, as the form always had it.
        {"SButtonMultiLinks", SButtonMultiLinks,
         "C\xd0\xb2\xd1\x8f\xd0\xb7&\xd0\xb8 по условиям..."},
        // "ОК" in Cyrillic letters here, "OK" in Latin ones in the connection dialog.
        {"SDictParamsOK", SDictParamsOK, "\xd0\x9e\xd0\x9a"},
        {"SConnectionOK", SConnectionOK, "OK"},
        {"SUnbindCaption", SUnbindCaption, "Разрыв связи с \"%s\""},
        {"SPickerStyleHorizontalGrid", SPickerStyleHorizontalGrid, "Горизонтальная сетка"},
        {"SFunctionPi", SFunctionPi, "Число Пи"},
        {"SLoginCaption", SLoginCaption, "Подключение к базе данных"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(std::string(C.Constant), C.Expected);
    }
}

} // namespace ovl::test
