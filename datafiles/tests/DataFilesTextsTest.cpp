// The texts users see and the names written into files, held beside the
// constants that carry them: a changed letter, space or line break fails here.

#include "datafiles/FileManager.h"
#include "datafiles/FindFileForm.h"
#include "datafiles/FindRequiredFile.h"

#include <gtest/gtest.h>

namespace ovl {

namespace {

// Name only labels a failure; the check compares Actual with Expected.
struct TTextCase {
    const char* Name;
    const char* Actual;
    const char* Expected;
};

} // namespace

// Each text exists twice, so an intended change of wording has to be made both in the header and
// in this table.
TEST(DataFilesTextsTest, TextsAreAsWritten)
{
    // Expected must be typed out as a literal, since naming the constant there would make the row
    // pass whatever it holds. Placeholders such as %s are compared unformatted, so losing one also
    // fails. A new constant is covered only once it has a row.
    const TTextCase Cases[] = {
        // datafiles/FileManager.h
        {"SBadClientType", SBadClientType, "Неверный тип клиента менеджера файлов"},
        {"SLockedBySomeone", SLockedBySomeone,
         "Невозможно сохранение данных в файл %s, т.к. этот файл заблокирован другим пользователем "
         "от изменений. Выберите для сохранения другой файл.\r(%s)"},
        // datafiles/FindFileForm.h
        {"SFindFileCaption", SFindFileCaption, "Отсутствует файл"},
        {"SFindFileMessage", SFindFileMessage,
         "Программе требуется файл \"%s\".\rЧтобы найти его самостоятельно, нажмите кнопку "
         "\"Обзор...\".\rДля прекращения поиска нажмите кнопку \"Отмена\"."},
        {"SSearchPaused", SSearchPaused, "Поиск приостановлен"},
        {"SSearchIn", SSearchIn, "Поиск в %s..."},
        {"SStopSearch", SStopSearch, "Остановить"},
        {"SContinueSearch", SContinueSearch, "Продолжить"},
        {"STooManyFound", STooManyFound, "Обнаружено более %d файлов. Поиск прекращен"},
        // datafiles/FindRequiredFile.h
        {"SRequiredFileNotFound", SRequiredFileNotFound, "Требуемый файл \"%s\" не найден"},
        {"SRequiredFileNotGiven", SRequiredFileNotGiven, "Требуемое имя файла не задано"},
    };
    for (const TTextCase& C : Cases) {
        // All rows share one expectation line, so the trace tells which constant failed.
        SCOPED_TRACE(C.Name);
        // Compares characters, where EXPECT_EQ would compare pointers. A mismatch is not fatal, so
        // the remaining rows still run.
        EXPECT_STREQ(C.Actual, C.Expected);
    }
}

} // namespace ovl
