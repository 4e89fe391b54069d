// The ".gdi" file type: its registration at start-up and the factory the
// file manager makes interfaces with.

#include "databases/DatabaseInterfaceCreator.h"

#include "base/PropertyStreamBinary.h"
#include "base/PropertyStreamFormats.h"
#include "databases/DatabaseInterface.h"
#include "databases/DatabasePropertyIds.h"
#include "databases/LinkedDatabase.h"
#include "databases/tests/TestEngine.h"
#include "documents/files/FileManager.h"
#include "model/DataClientCreator.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Startup.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

namespace ovl::test {

TEST(DatabaseInterfaceCreator, TheStartUpRegistersTheFileTypeWithItsNames)
{
    FakeEngine Engine;
    TPropertyStreamFormats Formats{TPropertyStreamBinary::Class()};
    TDatabaseInterfaceCreator Creator(Engine.Registry, Formats);
    TFileTypeRegistry Types;
    TFileManager Manager(Types);
    TStartupList List;
    TFileType FileType = -1;
    TDatabasePropertyIds Ids;
    AddDatabaseInterfaceUnit(List, Manager, Creator, FileType, Ids);
    List.Initialize();
    ASSERT_TRUE(Ids.Filled());
    for (int I = 1; I < TDatabasePropertyIds::Count; ++I)
        EXPECT_EQ(Ids.Id(I), Ids.Id(0) + I) << "one block of consecutive ids";
    ASSERT_GE(FileType, 0);
    const TFileTypeRegistration* R = Manager.Registration(FileType);
    ASSERT_NE(R, nullptr);
    EXPECT_EQ(R->ClientCreator, &Creator);
    EXPECT_EQ(R->FileName, "Файл интерфейса с БД");
    EXPECT_EQ(R->FileNames, "Интерфейсы с БД");
    EXPECT_EQ(R->DialogTitle, "Выбор файла интерфейса с БД");
    EXPECT_EQ(R->FileSavePrefix, "DbInt");
    EXPECT_EQ(R->FileExt, ".gdi");
    List.Finalize();
}

TEST(DatabaseInterfaceCreator, MakesInterfacesFromFilesStreamsAndCopies)
{
    FakeEngine Engine;
    TPropertyStreamFormats Formats{TPropertyStreamBinary::Class()};
    TDatabaseInterfaceCreator Creator(Engine.Registry, Formats);
    TestFolder Folder;

    auto Made = Creator.CreateNewFile(Folder / "new.gdi", nullptr);
    auto& New = dynamic_cast<TDatabaseInterface&>(*Made);
    EXPECT_EQ(New.FileName(), Folder / "new.gdi");
    New.SetName("named");
    New.CreateDatabase(Engine.Database);
    New.Save(Formats);

    auto Read = Creator.CreateFromFile(Folder / "new.gdi", "");
    EXPECT_EQ(dynamic_cast<TDatabaseInterface&>(*Read).Name(), "named");

    auto Copy = Creator.CreateCopy(&New, "");
    auto& Copied = dynamic_cast<TDatabaseInterface&>(*Copy);
    EXPECT_EQ(Copied.Id(), New.Id());
    EXPECT_EQ(Copied.DatabaseCount(), 1);
    EXPECT_TRUE(Copied.Internal());

    TBytesStream S;
    New.SaveToStream(S, Formats);
    S.SetPosition(0);
    auto Streamed = Creator.CreateFromStream(S, "");
    EXPECT_EQ(dynamic_cast<TDatabaseInterface&>(*Streamed).DatabaseCount(), 1);

    TObject NotAnInterface;
    EXPECT_EQ(ErrorOf([&] { Creator.CreateCopy(&NotAnInterface, ""); }),
              "Копируемые данные не являются интерфейсом с БД");
    EXPECT_TRUE(dynamic_cast<TDatabaseInterface&>(*Creator.CreateInMemory(nullptr)).Internal());
}

} // namespace ovl::test
