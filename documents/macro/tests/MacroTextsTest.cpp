// The texts users see and the names written into files, held beside the
// constants that carry them: a changed letter, space or line break fails here.

#include "documents/macro/VbaManager.h"
#include "documents/macro/VbaProject.h"

#include <gtest/gtest.h>

namespace ovl {

namespace {

struct TTextCase {
    const char* Name;
    const char* Actual;
    const char* Expected;
};

} // namespace

TEST(MacroTextsTest, TextsAreAsWritten)
{
    const TTextCase Cases[] = {
        // documents/macro/VbaManager.h
        {"SVbaNotStarted", SVbaNotStarted, "Подсистема VBA не запущена"},
        {"SVbaStartFailed", SVbaStartFailed,
         "Невозможно запустить подсистему программирования: %s"},
        // documents/macro/VbaProject.h
        {"SVbaProjectNotAvailable", SVbaProjectNotAvailable, "Проект VBA не доступен"},
        {"SVbaModuleMissing", SVbaModuleMissing, "Модуль \"%s\" проекта не существует"},
    };
    for (const TTextCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_STREQ(C.Actual, C.Expected);
    }
}

} // namespace ovl
