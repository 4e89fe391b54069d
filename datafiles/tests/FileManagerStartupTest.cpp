#include "datafiles/FileManager.h"
#include "datafiles/tests/FileManagerTestSupport.h"
#include "platform/rtl/ProgramUnits.h"

#include <gtest/gtest.h>

namespace ovl::test {

// A program of its own: the manager's unit runs first, so its types take 0 to
// 17 and the units after it keep the indexes it gives them.
TEST(FileManagerStartup, OwnTypesComeFirstAndLaterUnitsFollow)
{
    static const TTextCreator Creator;
    TFileType Later = -1;
    {
        TProgramUnits Program;
        AddFileTypesUnit(Program);
        AddFileManagerUnit(Program);
        Program.List().AddUnit("TextData", [&Later] {
            Later = RegisterFileType(&Creator, "Текст", "Тексты", "Выбор текста", "Text", ".dat");
        });
        Program.Initialize();
        for (int Kind = 0; Kind < bfBuiltInCount; ++Kind)
            EXPECT_EQ(FileManager().BuiltInFileType(static_cast<TBuiltInFileType>(Kind)), Kind);
        EXPECT_EQ(FileManager().FileTypeExtension(bfGrid), ".ggd");
        EXPECT_EQ(FileManager().FileTypeExtension(bfXml), ".xml");
        EXPECT_EQ(Later, 18);
        EXPECT_EQ(FileManager().FileTypeClientCreator(Later), &Creator);
        EXPECT_EQ(FileTypeExtension(Later), ".dat");
    }
}

// Each start of a program gives it a fresh manager over a fresh registry:
// nothing the one before registered or opened is left in it.
TEST(FileManagerStartup, EachProgramStartsWithFreshObjects)
{
    static const TTextCreator Creator;
    for (int Start = 0; Start < 2; ++Start) {
        SCOPED_TRACE(Start);
        TProgramUnits Program;
        AddFileTypesUnit(Program);
        AddFileManagerUnit(Program);
        Program.Initialize();
        EXPECT_EQ(FileTypeRegistry().Count(), bfBuiltInCount);
        EXPECT_EQ(RegisterFileType(&Creator, "Текст", "Тексты", "Выбор текста", "Text", ".dat"),
                  bfBuiltInCount);
        EXPECT_EQ(FileManager().FileTypeClientCreator(bfBuiltInCount), &Creator);
    }
}

} // namespace ovl::test
