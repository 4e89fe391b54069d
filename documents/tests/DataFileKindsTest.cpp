// The file manager with the real data kinds that register with it at start-up:
// triangulations and shape files are opened, shared, locked and saved through
// it as through any kind.

#include "datafiles/FileManager.h"
#include "platform/io/FileUtils.h"
#include "platform/rtl/ProgramUnits.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/files/ShapeFile.h"
#include "shapes/files/ShapeFileCreator.h"
#include "testsupport/TestFolder.h"
#include "triangulation/files/TrnCreator.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnStartup.h"

#include <gtest/gtest.h>

#include <functional>

namespace ovl::test {

namespace {

/// How one kind is made, changed and seen in a test.
struct Kind {
    const char* Name;
    std::function<TFileType()> Type;
    const TDataClientCreator* Creator;
    const char* Extension;
    void* Variant;
    /// Adds one element to the data.
    std::function<void(TObject&)> Add;
    /// The elements the data hold.
    std::function<int(TObject&)> Count;
};

void AddSource(TObject& data)
{
    auto& trn = dynamic_cast<TTriangulation&>(data);
    trn.SetUseProgress(false);
    TModelPoint position{12.5, -3};
    trn.AddSource(position, 7.25, 1, false);
}

int Sources(TObject& data)
{
    return dynamic_cast<TTriangulation&>(data).GetSources().Count();
}

void AddPoint(TObject& data)
{
    auto& file = dynamic_cast<TShapeFile&>(data);
    dynamic_cast<TShapePoint&>(*file.Shapes().Add()).SetPosition({12.5, -3});
}

int Points(TObject& data)
{
    return dynamic_cast<TShapeFile&>(data).Shapes().Count();
}

} // namespace

// A program of its own: the manager's unit runs first, the data kinds' units
// after it.
TEST(DataFileKinds, RealKindsOpenShareLockAndSaveThroughTheManager)
{
    TProgramUnits program;
    AddFileTypesUnit(program);
    AddFileManagerUnit(program);
    AddTriangulationUnit(program);
    AddShapeFileTypesUnit(program);
    program.Initialize();
    TFileManager& manager = FileManager();
    // The kinds follow the manager's eighteen types in their units' order.
    EXPECT_EQ(TriangulationFileType(), bfBuiltInCount);
    EXPECT_EQ(ShapeFileType(), bfBuiltInCount + 1);
    EXPECT_EQ(ShapeFileXmlType(), bfBuiltInCount + 2);

    const Kind kinds[] = {
        {"trn", TriangulationFileType, &TriangulationCreator(), ".trn", nullptr, AddSource,
         Sources},
        {"shp", ShapeFileType, &ShapeFileCreator(), ".shp", ShapeFileClientVariant(stPoint),
         AddPoint, Points},
    };
    TestFolder folder;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.Name);
        const TFileType type = kind.Type();
        EXPECT_EQ(manager.FileTypeClientCreator(type), kind.Creator);
        EXPECT_EQ(manager.FileTypeExtension(type), kind.Extension);

        // A new file, written at once under the type's extension and locked.
        const std::string name = folder / (std::string("relief") + kind.Extension);
        TDataClient* created =
            manager.CreateClient(folder / "relief.dat", type, nullptr, kind.Variant, folder.Path());
        ASSERT_NE(created->Data(), nullptr);
        EXPECT_EQ(created->FileName(), name);
        EXPECT_TRUE(FileExists(name));
        EXPECT_TRUE(created->Locked());
        EXPECT_TRUE(FileExists(created->LockFileName()));
        EXPECT_TRUE(manager.IsFileLocked(name));

        // Opened by another owner: the same client and data, counted twice.
        TDataClient* shared = manager.OpenClient(name, type, nullptr, false, folder.Path());
        EXPECT_EQ(shared, created);
        EXPECT_EQ(shared->UsageCount(), 2);

        // Changed and saved through the client: the file holds the change.
        kind.Add(*created->Data());
        created->Save();
        EXPECT_FALSE(created->IsDataModified());
        EXPECT_TRUE(created->Locked());
        TDataClient::CloseClient(created, true);
        EXPECT_EQ(shared->UsageCount(), 1);
        TDataClient::CloseClient(shared, true);
        EXPECT_EQ(manager.GetClient(name), nullptr);
        EXPECT_FALSE(manager.IsFileLocked(name));

        // Opened anew, the file is read through the kind's creator.
        TDataClient* reopened = manager.OpenClient(name, type, nullptr, false, folder.Path());
        ASSERT_NE(reopened->Data(), nullptr);
        EXPECT_EQ(kind.Count(*reopened->Data()), 1);
        EXPECT_TRUE(reopened->Locked());
        TDataClient::CloseClient(reopened, true);
    }
    EXPECT_TRUE(manager.Clients().empty());
    program.Finalize();
}

} // namespace ovl::test
