#include "datafiles/FileManager.h"
#include "datafiles/tests/FileManagerTestSupport.h"
#include "platform/rtl/Startup.h"

#include <gtest/gtest.h>

namespace ovl::test {

// The only test of this binary that touches the process's own registry: the
// manager's unit runs first, so its types take 0 to 17 and the units after
// it keep the indexes it gives them.
TEST(FileManagerStartup, OwnTypesComeFirstAndLaterUnitsFollow)
{
    ASSERT_EQ(FileTypeRegistry().Count(), 0);
    static const TTextCreator Creator;
    TFileType Later = -1;
    {
        TStartupList List;
        AddFileManagerUnit(List);
        List.AddUnit("TextData", [&Later] {
            Later = RegisterFileType(&Creator, "Текст", "Тексты", "Выбор текста", "Text", ".dat");
        });
        List.Initialize();
        for (int Kind = 0; Kind < bfBuiltInCount; ++Kind)
            EXPECT_EQ(FileManager().BuiltInFileType(static_cast<TBuiltInFileType>(Kind)), Kind);
        EXPECT_EQ(FileManager().FileTypeExtension(bfGrid), ".ggd");
        EXPECT_EQ(FileManager().FileTypeExtension(bfXml), ".xml");
        EXPECT_EQ(Later, 18);
        EXPECT_EQ(FileManager().FileTypeClientCreator(Later), &Creator);
        EXPECT_EQ(FileTypeExtension(Later), ".dat");
        List.Finalize();
    }
}

} // namespace ovl::test
