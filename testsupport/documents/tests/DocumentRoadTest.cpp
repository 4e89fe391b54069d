// A map document's whole road with the worked example's layer classes: a
// shape file that ogr2ogr wrote, a triangulated surface, a picture GDAL wrote
// and a table of the test's PostgreSQL, under a projected page; drawn
// offscreen, edited and undone through the document, saved, and opened again
// in a fresh process that must see the same document; then opened with a
// data file moved away and with a layer class it does not know.

#include "base/Log.h"
#include "base/streams/PropertyStreamFormats.h"
#include "datafiles/FindFileForm.h"
#include "documents/DocumentsRegistration.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/data/FilePicture.h"
#include "documents/layers/RootLayer.h"
#include "figures/UndoManager.h"
#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/PaintTransformators.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoQuery.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Picture.h"
#include "platform/io/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Startup.h"
#include "platform/ui/DialogService.h"
#include "projections/Projection.h"
#include "projections/ProjectionRegistry.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/files/ShapeFile.h"
#include "testsupport/ExternalTool.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/TestFolder.h"
#include "testsupport/documents/PictureLayer.h"
#include "testsupport/documents/RoadFixture.h"
#include "testsupport/documents/ShapeFileLayer.h"
#include "testsupport/documents/SurfaceLayer.h"
#include "testsupport/documents/TableLayer.h"
#include "testsupport/documents/WorkedLayers.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace ovl::test {

namespace {

namespace fs = std::filesystem;

// The document a fresh process opens, and where it writes what it saw.
constexpr const char* DocumentVariable = "OVL_ROAD_DOCUMENT";
// Both variables have to be set for the second process to do its half; without either one that
// test skips itself.
constexpr const char* SummaryVariable = "OVL_ROAD_SUMMARY";

/// A layer's count of what it shows: figures, triangles, pixels or rows.
std::string CountOf(TCompositionLayer& layer)
{
    // A layer without its shape file gives -1, which keeps it apart from a file that opened but
    // holds no figures, 0.
    if (auto* shapes = dynamic_cast<TShapeFileLayer*>(&layer))
        return std::to_string(shapes->ShapeFile() != nullptr ? shapes->ShapeFile()->Shapes().Count()
                                                             : -1);
    if (auto* surface = dynamic_cast<TSurfaceLayer*>(&layer))
        return surface->Surface() != nullptr
                   ? std::to_string(surface->Surface()->GetTriangles().Count())
                   : "-1";
    // The picture may be missing at two levels, the file's object or the image in it; both read as
    // "none".
    if (auto* picture = dynamic_cast<TPictureLayer*>(&layer)) {
        TPicture* image = picture->Picture() != nullptr ? picture->Picture()->GetImage() : nullptr;
        return image != nullptr ? Format("%dx%d", image->Width(), image->Height()) : "none";
    }
    // The error text follows the count directly. LastError gives a reference, so the text is read
    // when the strings are joined, after Points() has run the query: three good rows give "3", a
    // failed query gives "0" and the reason.
    if (auto* table = dynamic_cast<TTableLayer*>(&layer))
        return std::to_string(table->Points().size()) + table->LastError();
    return "-";
}

/// The document layer by layer, as text two processes can compare.
std::string Summary(TLayeredComposition& composition)
{
    std::string text;
    auto* root = composition.RootLayer();
    const TProjection* projection = root->GetValidProjection();
    text += Format("projection %s\n", projection != nullptr ? projection->ClassType()->ClassName()
                                                            : std::string("none"));
    // Asking for extents and counts makes the layers read their data, so this also proves that the
    // data can be read. The numbers are printed with fixed decimals, six for model and three for
    // flat coordinates, so that equal documents give equal text.
    composition.ActivePage()->ForEachLayer([&](TCompositionLayer& layer) {
        const TModelRect model = layer.GetFullModelExtent();
        const TFlatRect flat = layer.FullFlatExtent();
        text += Format("%s \"%s\" %s model %.6f %.6f %.6f %.6f flat %.3f %.3f %.3f %.3f\n",
                       layer.ClassName(), layer.Caption(), CountOf(layer), model.Xmin, model.Ymin,
                       model.Xmax, model.Ymax, flat.Xmin, flat.Ymin, flat.Xmax, flat.Ymax);
    });
    return text;
}

} // namespace

// The order matters here: the table must exist before the layer asks for its rows, the edit is
// undone before saving, and the expected summary is taken while the document is still open. The
// second process then writes its own summary, and the two texts must be equal.
TEST_F(DocumentRoad, BuiltDrawnEditedSavedAndOpenedInAFreshProcess)
{
    std::string connection;
    OVL_REQUIRE_TEST_DATABASE(connection);
    const std::string database = OwnTestDatabase();
    {
        TADOConnection server(connection);
        TADOQuery exists(server);
        // PostgreSQL has no CREATE DATABASE IF NOT EXISTS, so the catalogue is asked first; a
        // database left by an earlier run is used again.
        exists.SetSQL("SELECT 1 AS found FROM pg_database WHERE datname = '" + database + "'");
        exists.Open();
        if (exists.IsEmpty())
            server.Execute("CREATE DATABASE " + database);
    }
    // From here on the string leads to the test's own database; the table layer is given the same
    // one below.
    connection = TestConnectionString(database);
    {
        TADOConnection server(connection);
        server.Open();
        // Dropped first because the database may outlive a run: without this a second run would
        // fail at CREATE TABLE.
        server.Execute("DROP TABLE IF EXISTS road_points");
        server.Execute("CREATE TABLE road_points (x double precision, y double precision)");
        // Three rows, which the summary must count. The last, (22, 30), is the one whose pixel is
        // looked at after drawing.
        server.Execute("INSERT INTO road_points VALUES (15, 35), (30, 35), (22, 30)");
    }

    auto composition = NewComposition();
    auto& root = Root(*composition);
    const auto projectionClass =
        ProjectionClasses().FindProjectionClass("TConformalCylinderProjection");
    // An assertion that ends the test, since the next line calls through the pointer.
    ASSERT_NE(projectionClass, nullptr);
    root.SetProjection(projectionClass->Create().get());
    root.SetProjected(true);

    auto* countries = static_cast<TShapeFileLayer*>(
        TShapeFileLayer::StaticClass()->AddFromFile(&composition->Pages(0), &root, Countries()));
    countries->SetCaption("Страны");
    auto* relief = static_cast<TSurfaceLayer*>(
        TSurfaceLayer::StaticClass()->AddFromFile(&composition->Pages(0), &root, Relief()));
    relief->SetCaption("Рельеф");
    auto* picture = static_cast<TPictureLayer*>(
        TPictureLayer::StaticClass()->AddFromFile(&composition->Pages(0), &root, Picture()));
    picture->SetCaption("Снимок");
    // The picture covers X 12 to 32 and Y 36 to 38, so the point (22, 37) probed below is its
    // middle.
    picture->SetArea({12, 38, 32, 36});
    // Made with Create, not AddFromFile: this class has no file, and its source is set afterwards.
    auto* points = static_cast<TTableLayer*>(
        TTableLayer::StaticClass()->Create(&composition->Pages(0), &root));
    points->SetCaption("Пункты");
    // The aliases are quoted because PostgreSQL folds unquoted names to lower case, while the
    // layer asks for the columns "X" and "Y".
    points->SetSource(connection, "SELECT x AS \"X\", y AS \"Y\" FROM road_points");

    // Drawn offscreen through the projection: each layer where it lies.
    const TFlatRect extent = composition->FullFlatExtent();
    auto drawn = Drawn(*composition, extent, 400);
    // X 15 and X 29 fall inside the two figures of the shape file. X 22 at the same height, probed
    // last, lies between them and must stay white, which shows that the fill does not simply cover
    // everything.
    EXPECT_EQ(PixelAt(*drawn, *composition, *countries, extent, {15, 45}), countries->Color());
    EXPECT_EQ(PixelAt(*drawn, *composition, *countries, extent, {29, 45}), countries->Color());
    EXPECT_EQ(PixelAt(*drawn, *composition, *picture, extent, {22, 37}), RGB(0, 200, 0));
    // The table layer's default colour, at the row (22, 30). The layer draws a square of several
    // pixels round the point, so the probe does not depend on hitting one exact pixel.
    EXPECT_EQ(PixelAt(*drawn, *composition, *points, extent, {22, 30}), RGB(200, 0, 0));
    EXPECT_EQ(PixelAt(*drawn, *composition, *countries, extent, {22, 45}), RGB(255, 255, 255));

    // A figure of the file edited and undone through the document.
    auto* square = dynamic_cast<TShapeMultipart*>(countries->ShapeFile()->Shapes().Shapes(0));
    ASSERT_NE(square, nullptr);
    const TModelPoint corner = square->GetPoint(0, 0);
    // One corner is moved by 5 in X. The edit is made on the figure itself, yet the composition's
    // undo manager must know of it, which the next assertion checks.
    square->SetPoint(0, 0, {corner.X - 5, corner.Y});
    ASSERT_TRUE(composition->UndoManager()->CanUndo());
    // Undone before the save, so that the summary describes the figures as they are in the shape
    // file.
    composition->UndoManager()->Undo(1);
    EXPECT_EQ(square->GetPoint(0, 0).X, corner.X);

    const std::string document = Folder / "road.map";
    composition->SaveAsToFile(document);
    const std::string expected = Summary(*composition);
    // Guards against two summaries that are equal because both are empty or broken. The blank
    // after the 3 of the table layer matters: an error text would stand right behind the count, so
    // "3 " also says that the query succeeded.
    for (const char* part : {"TShapeFileLayer \"Страны\" 2", "TSurfaceLayer \"Рельеф\" 4",
                             "TPictureLayer \"Снимок\" 40x20", "TTableLayer \"Пункты\" 3 ",
                             "projection TConformalCylinderProjection"}) {
        SCOPED_TRACE(part);
        EXPECT_NE(expected.find(part), std::string::npos) << part << "\n" << expected;
    }
    // The document is closed before the second process opens the same files.
    composition.reset();

    // A fresh process opens what this one saved.
    const std::string summary = Folder / "summary.txt";
    QProcess child;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(DocumentVariable, QString::fromStdString(document));
    environment.insert(SummaryVariable, QString::fromStdString(summary));
    child.setProcessEnvironment(environment);
    // The same executable is started again with a filter that picks the test below. It inherits
    // this process's environment plus the two variables, and those turn the test from a skipped
    // one into a working one.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=DocumentRoad.OpenedBy*", "--gtest_brief=1"});
    // The limit is in milliseconds, so two minutes; a child that hangs fails the test instead of
    // blocking the run.
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString()
                                   << child.readAllStandardError().toStdString();
    // The exit code alone would not do: a run whose test was skipped also ends with 0. The summary
    // proves that the document was really opened.
    EXPECT_EQ(ReadText(summary), expected);
}

// The other half of the test above, in the process it starts.
TEST_F(DocumentRoad, OpenedByAFreshProcess)
{
    const char* document = std::getenv(DocumentVariable);
    const char* summary = std::getenv(SummaryVariable);
    if (document == nullptr || summary == nullptr)
        GTEST_SKIP() << "run by BuiltDrawnEditedSavedAndOpenedInAFreshProcess";
    auto composition = NewComposition();
    composition->LoadFromFile(document);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the process ends and the parent reads it.
    std::ofstream(summary) << Summary(*composition);
}

// One saved document is loaded twice after its shape file has moved: first the search gives no
// path, then it gives the new place. Neither pass saves, so both start from the same document.
TEST_F(DocumentRoad, AMovedFileIsFoundAgainOrItsLayerIsLeftOutAndNamed)
{
    const std::string shp = Countries();
    {
        auto composition = NewComposition();
        auto& root = Root(*composition);
        TShapeFileLayer::StaticClass()
            ->AddFromFile(&composition->Pages(0), &root, shp)
            ->SetCaption("Страны");
        TSurfaceLayer::StaticClass()
            ->AddFromFile(&composition->Pages(0), &root, Relief())
            ->SetCaption("Рельеф");
        composition->SaveAsToFile(Folder / "moved.map");
    }
    const fs::path elsewhere = Folder / "elsewhere";
    fs::create_directories(elsewhere);
    // The companion files move along with the shape file, so that it is whole at its new place.
    // Those that do not exist are passed over, as not every shape file has each of them.
    for (const char* ext : {".shp", ".shx", ".dbf", ".cpg", ".prj"})
        if (const fs::path from = Folder / (std::string("countries") + ext); fs::exists(from))
            fs::rename(from, elsewhere / from.filename());
    const std::string movedTo = elsewhere / "countries.shp";

    for (const bool find : {false, true}) {
        SCOPED_TRACE(find ? "found" : "not looked for");
        auto service = std::make_unique<TFindingService>(find ? movedTo : std::string());
        // The reference is taken before the service is moved into the scope. The scope owns the
        // service from then on, so the reference holds as long as the scope lives, to the end of
        // the pass.
        auto& dialogs = *service;
        const TScopedDialogService scope(std::move(service));
        const TLogCapture log;
        auto composition = NewComposition();
        composition->LoadFromFile(Folder / "moved.map");
        // The search form comes up once in both passes: the shape file alone is missing, the
        // surface is where it was.
        EXPECT_EQ(dialogs.FindFileForms, 1);
        auto& root = Root(*composition);
        if (find) {
            ASSERT_EQ(root.LayerCount(), 2);
            auto* countries = dynamic_cast<TShapeFileLayer*>(root.Layers(0));
            ASSERT_NE(countries, nullptr);
            ASSERT_NE(countries->ShapeFile(), nullptr);
            EXPECT_EQ(countries->ShapeFile()->Shapes().Count(), 2);
            // The client must carry the new path, not the one stored in the document.
            EXPECT_EQ(countries->Client()->FileName(), movedTo);
            // Once the file is found there is nothing left to report, so no message may appear.
            EXPECT_TRUE(dialogs.Asked().empty());
            continue;
        }
        // Kept in its place, not shown.
        ASSERT_EQ(root.LayerCount(), 2);
        // Something stands at index 0 under the old caption, but it is not a shape file layer.
        // Since it keeps the place, the surface is still at index 1.
        EXPECT_EQ(dynamic_cast<TShapeFileLayer*>(root.Layers(0)), nullptr);
        EXPECT_EQ(root.Layers(0)->Caption(), "Страны");
        EXPECT_EQ(root.Layers(1)->Caption(), "Рельеф");
        EXPECT_NE(log.Text.find("\"Страны\" типа TShapeFileLayer"), std::string::npos) << log.Text;
        EXPECT_NE(log.Text.find("countries.shp"), std::string::npos) << log.Text;
        ASSERT_EQ(dialogs.Asked().size(), 1u);
        EXPECT_NE(dialogs.Asked().front().Text.find("\"Страны\""), std::string::npos);
    }
}

// What a layer's data file tells of its load (a table gone, bytes after the
// last record, a code page no converter knows) reaches the log and the
// load's message, as a missing file does; the layer is shown all the same.
TEST_F(DocumentRoad, WhatADataFileToldOfItsLoadIsLoggedAndListed)
{
    // Four kinds of damage are each loaded in three modes, twelve loads of one saved document. The
    // log must hold the notes in all of them; the message to the user belongs to the interactive
    // mode alone.
    const fs::path shp = Countries();
    {
        auto composition = NewComposition();
        TShapeFileLayer::StaticClass()
            ->AddFromFile(&composition->Pages(0), &Root(*composition), shp)
            ->SetCaption("Страны");
        composition->SaveAsToFile(Folder / "noted.map");
    }
    // Untouched copies, named c.shp and so on, from which the data files are put back before each
    // load.
    const fs::path pristine = Folder / "pristine";
    fs::create_directories(pristine);
    for (const char* ext : {".shp", ".shx", ".dbf", ".cpg"})
        fs::copy_file(fs::path(shp).replace_extension(ext), pristine / (std::string("c") + ext));
    // Copying over the old files undoes both kinds of change: a removed table returns, and
    // appended or replaced bytes vanish.
    auto restore = [&] {
        for (const char* ext : {".shp", ".shx", ".dbf", ".cpg"})
            fs::copy_file(pristine / (std::string("c") + ext), fs::path(shp).replace_extension(ext),
                          fs::copy_options::overwrite_existing);
    };
    auto tableGone = [&] { fs::remove(fs::path(shp).replace_extension(".dbf")); };
    // The text written is itself seven characters long, the number that the expected note is
    // formatted with. Binary append keeps it at exactly seven bytes after the last record.
    auto bytesAfter = [&] { std::ofstream(shp, std::ios::app | std::ios::binary) << "7 bytes"; };
    struct Case {
        const char* Name;
        std::function<void()> Damage;
        std::vector<std::string> Notes;
    };
    const Case cases[] = {
        {"the table gone", tableGone, {SShapeFileNoTable}},
        {"bytes after the last record", bytesAfter, {Format(SShapeFileBytesAfterRecords, 7)}},
        {"a code page no converter knows",
         [&] { std::ofstream(fs::path(shp).replace_extension(".cpg")) << "NO-SUCH-CP"; },
         {Format(SDbfCodePageUnknown, "NO-SUCH-CP")}},
        {"two at once",
         [&] {
             tableGone();
             bytesAfter();
         },
         {SShapeFileNoTable, Format(SShapeFileBytesAfterRecords, 7)}},
    };
    // An unscoped enum, so that a mode converts to a number for the trace text.
    enum TMode { Interactive, WithoutUser, Preview };
    for (const Case& c : cases)
        for (const TMode mode : {Interactive, WithoutUser, Preview}) {
            SCOPED_TRACE(std::string(c.Name) + ", mode " + std::to_string(mode));
            restore();
            c.Damage();
            auto answers = std::make_unique<TAnsweringDialogService>();
            auto& dialogs = *answers;
            const TScopedDialogService scope(std::move(answers));
            const TLogCapture log;
            auto composition = NewComposition();
            // The preview pass keeps the interactive error mode on purpose: its silence then comes
            // from the preview setting and not from cemIgnoreLayer.
            composition->SetLoadErrorMode(mode == WithoutUser ? cemIgnoreLayer : cemInteractive);
            composition->SetPreviewLoadMode(mode == Preview);
            composition->LoadFromFile(Folder / "noted.map");
            // Shown with its figures.
            auto* countries = dynamic_cast<TShapeFileLayer*>(Root(*composition).Layers(0));
            ASSERT_NE(countries, nullptr);
            ASSERT_NE(countries->ShapeFile(), nullptr);
            EXPECT_EQ(countries->ShapeFile()->Shapes().Count(), 2);
            // Every note is logged with the layer and the file; the user is
            // told once, of all of them, when the load may speak.
            for (const std::string& note : c.Notes) {
                // Built with the same format as the program's message, from caption, file and
                // note, so the whole line is compared and not just the note.
                const std::string line = Format(SLayerDataNote, "Страны", shp.string(), note);
                EXPECT_NE(log.Text.find(line), std::string::npos) << log.Text;
            }
            // The two silent modes end here: the notes are in the log, and nobody was asked or
            // told anything.
            if (mode != Interactive) {
                EXPECT_TRUE(dialogs.Asked().empty());
                continue;
            }
            ASSERT_EQ(dialogs.Asked().size(), 1u);
            const std::string& text = dialogs.Asked().front().Text;
            EXPECT_EQ(dialogs.Asked().front().Type, mtWarning);
            // rfind with position 0 tests whether the text begins with the heading; a match
            // further on does not count.
            EXPECT_EQ(text.rfind(SLayerDataNotes, 0), 0u) << text;
            // Each note starts a line of its own after a carriage return. For the case of two
            // notes both must be in this one message.
            for (const std::string& note : c.Notes)
                EXPECT_NE(text.find("\r" + Format(SLayerDataNote, "Страны", shp.string(), note)),
                          std::string::npos)
                    << text;
        }
}

// The load's message of two notes, as the user sees it, kept as a picture in
// the build's artifacts for a person to judge: the whole text shows.
TEST_F(DocumentRoad, PictureOfTheLoadsMessageOfDataNotes)
{
    const fs::path shp = Countries();
    {
        auto composition = NewComposition();
        TShapeFileLayer::StaticClass()
            ->AddFromFile(&composition->Pages(0), &Root(*composition), shp)
            ->SetCaption("Страны");
        composition->SaveAsToFile(Folder / "noted.map");
    }
    // The table is removed and seven bytes are appended, so the message has two notes to show.
    fs::remove(fs::path(shp).replace_extension(".dbf"));
    std::ofstream(shp, std::ios::app | std::ios::binary) << "7 bytes";
    bool seen = false;
    // Set before the load because LoadFromFile does not return while the message is open. The
    // timer fires when the box runs its own event loop, which is the moment at which the box can
    // be found and grabbed. No replacement dialog service is installed in this test, so a real box
    // appears.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Without a box the flag stays false and the last expectation fails; an assertion on the
        // box here would not be needed.
        if (box == nullptr)
            return;
        seen = true;
        const QString folder = QString::fromLocal8Bit(OVL_TEST_ARTIFACT_DIR) + "/documents";
        // The folder may not exist yet, and saving a picture does not create it.
        QDir().mkpath(folder);
        EXPECT_TRUE(box->grab().save(folder + "/box-layer-data-notes.png"));
        EXPECT_TRUE(box->text().contains(QString::fromStdString(SShapeFileNoTable)));
        // Closes the box so that the load can go on; without this the test would wait for a
        // person.
        box->done(0);
    });
    auto composition = NewComposition();
    composition->LoadFromFile(Folder / "noted.map");
    EXPECT_TRUE(seen);
}

TEST_F(DocumentRoad, ALayerOfAClassNotRegisteredIsLoggedByName)
{
    const std::string shp = Countries();
    {
        auto composition = NewComposition();
        TShapeFileLayer::StaticClass()
            ->AddFromFile(&composition->Pages(0), &Root(*composition), shp)
            ->SetCaption("Страны");
        composition->SaveAsToFile(Folder / "classes.map");
    }
    // A program that registered the documents' own classes only.
    TDocumentsUnit bare(Formats);
    // This unit has its own registry, apart from the fixture's, so the worked layers are unknown
    // to it. It is declared before the composition made from it and is therefore destroyed after
    // it.
    RegisterDocumentLayers(bare.LayerClasses());
    const TLogCapture log;
    const TScopedDialogService scope(std::make_unique<TAnsweringDialogService>());
    TLayeredComposition composition(bare);
    composition.LoadFromFile(Folder / "classes.map");
    // The unknown layer is not dropped: it still counts as one layer and answers with the class
    // name from the document, although no such class is registered here.
    ASSERT_EQ(composition.ActivePage()->Layers().LayerCount(), 1);
    EXPECT_EQ(composition.ActivePage()->Layers().Layers(0)->ClassName(), "TShapeFileLayer");
    EXPECT_NE(log.Text.find("\"Страны\" типа TShapeFileLayer"), std::string::npos) << log.Text;
    EXPECT_NE(log.Text.find("Тип слоя TShapeFileLayer не зарегистрирован в системе"),
              std::string::npos)
        << log.Text;
}

// A surface is read when first drawn, but a file that is gone or is no
// surface is caught when the document opens, as a shape file is.
TEST_F(DocumentRoad, ASurfaceWhoseFileIsGoneOrDamagedIsCaughtAtOpen)
{
    // Two kinds of damage meet three roads: the user finds the file, gives up, or is not there to
    // ask. Of the six loads, just one may show the surface: the file moved away and then found.
    const std::string shp = Countries();
    const std::string trn = Relief();
    const std::string intact = ReadText(trn);
    {
        auto composition = NewComposition();
        auto& root = Root(*composition);
        TShapeFileLayer::StaticClass()
            ->AddFromFile(&composition->Pages(0), &root, shp)
            ->SetCaption("Страны");
        TSurfaceLayer::StaticClass()
            ->AddFromFile(&composition->Pages(0), &root, trn)
            ->SetCaption("Рельеф");
        composition->SaveAsToFile(Folder / "surface.map");
    }
    const fs::path elsewhere = Folder / "elsewhere";
    fs::create_directories(elsewhere);
    const std::string found = elsewhere / "relief.trn";
    // A good copy under another path, ready before the loads. It is offered in the damaged case as
    // well, where nobody may ask for it.
    WriteText(found, intact);

    // A file that is there but damaged is not looked for: it is left out
    // and named, as one that is not found.
    const struct {
        const char* Name;
        bool Missing;
        std::function<void()> Apply;
    } damages[] = {
        {"moved away", true, [&] { fs::remove(trn); }},
        {"damaged", false, [&] { WriteText(trn, "no surface at all"); }},
    };
    enum TRoad { rdFound, rdCancelled, rdNoUser };
    for (const auto& damage : damages)
        for (const TRoad road : {rdFound, rdCancelled, rdNoUser}) {
            SCOPED_TRACE(std::string(damage.Name) + ", road " + std::to_string(int(road)));
            // The surface is written anew before each load, since the pass before has removed or
            // overwritten it.
            WriteText(trn, intact);
            damage.Apply();
            auto service = std::make_unique<TFindingService>(road == rdFound ? found : "");
            auto& dialogs = *service;
            const TScopedDialogService scope(std::move(service));
            const TLogCapture log;
            auto composition = NewComposition();
            if (road == rdNoUser)
                composition->SetLoadErrorMode(cemIgnoreLayer);
            composition->LoadFromFile(Folder / "surface.map");
            // True for a missing file with a user present, two of the six loads. A damaged file
            // brings up no search even on the road where a good copy could be given.
            const bool looked = damage.Missing && road != rdNoUser;
            EXPECT_EQ(dialogs.FindFileForms, looked ? 1 : 0);
            auto& root = Root(*composition);
            ASSERT_EQ(root.LayerCount(), 2);
            auto* surface = dynamic_cast<TSurfaceLayer*>(root.Layers(1));
            if (looked && road == rdFound) {
                ASSERT_NE(surface, nullptr);
                EXPECT_EQ(surface->Surface()->GetTriangles().Count(), 4);
                EXPECT_EQ(surface->Client()->FileName(), found);
                EXPECT_TRUE(dialogs.Asked().empty());
            } else {
                EXPECT_EQ(surface, nullptr);
                // The class name survives although the cast above fails: what stands at index 1 is
                // no surface layer but still says which class it was.
                EXPECT_EQ(root.Layers(1)->ClassName(), "TSurfaceLayer");
                EXPECT_NE(log.Text.find("\"Рельеф\" типа TSurfaceLayer"), std::string::npos)
                    << log.Text;
                EXPECT_NE(log.Text.find("relief.trn"), std::string::npos) << log.Text;
                // Without a user nothing may be shown, and the log is the one place that tells of
                // the layer.
                EXPECT_EQ(dialogs.Asked().size(), road == rdNoUser ? 0u : 1u)
                    << "one message names the layers left out";
            }
            TFlatRect extent{};
            // A layer that was left out must not break the extent of the whole document, nor make
            // it empty.
            EXPECT_NO_THROW(extent = composition->FullFlatExtent());
            EXPECT_FALSE(IsEmptyModelRect(extent)) << "the countries still have theirs";
        }
}

// A surface whose file starts right but is cut short fails when it is
// first read: its extent and its drawing are skipped and logged, the rest
// of the document is whole.
TEST_F(DocumentRoad, ALayerFailingInItsExtentIsSkippedAndLogged)
{
    const std::string shp = Countries();
    const std::string trn = Relief();
    const std::string intact = ReadText(trn);
    TFlatRect countries{};
    {
        auto composition = NewComposition();
        auto& root = Root(*composition);
        TShapeFileLayer::StaticClass()
            ->AddFromFile(&composition->Pages(0), &root, shp)
            ->SetCaption("Страны");
        // Taken while the shape file is the sole layer, as the measure for the document's extent
        // once the surface fails.
        countries = root.Layers(0)->FullFlatExtent();
        TSurfaceLayer::StaticClass()
            ->AddFromFile(&composition->Pages(0), &root, trn)
            ->SetCaption("Рельеф");
        composition->SaveAsToFile(Folder / "cut.map");
    }
    // The first 12 bytes are enough to pass the check at opening, but not to read the surface. The
    // failure therefore comes later, when the extent first needs the nodes.
    WriteText(trn, intact.substr(0, 12));
    const TScopedDialogService scope(std::make_unique<TAnsweringDialogService>());
    const TLogCapture log;
    auto composition = NewComposition();
    composition->LoadFromFile(Folder / "cut.map");
    ASSERT_NE(dynamic_cast<TSurfaceLayer*>(Root(*composition).Layers(1)), nullptr)
        << "its header is right: it opens";
    TFlatRect extent{};
    EXPECT_NO_THROW(extent = composition->FullFlatExtent());
    // The extent must equal that of the countries in these edges: the failed surface adds nothing
    // and takes nothing away.
    EXPECT_EQ(extent.Xmin, countries.Xmin);
    EXPECT_EQ(extent.Ymax, countries.Ymax);
    // Asked a second time so that the last check means something: the failure must be logged once,
    // not at each request.
    EXPECT_NO_THROW(composition->FullFlatExtent());
    const std::string skipped = "Охват слоя \"Рельеф\" не получен, слой пропущен";
    const auto first = log.Text.find(skipped);
    EXPECT_NE(first, std::string::npos) << log.Text;
    // Searches again from just behind the first match, so any second message would be found.
    EXPECT_EQ(log.Text.find(skipped, first + 1), std::string::npos) << "said once";
}

// Layers left out (a class the program lacks, a file away) are kept as read
// and written back, so that the document opened where both are is whole.
TEST_F(DocumentRoad, LayersLeftOutAreKeptAndComeBackWhereTheyCanBeRead)
{
    const std::string shp = Countries();
    const std::string trn = Relief();
    std::string expected;
    {
        auto composition = NewComposition();
        auto& root = Root(*composition);
        auto* countries = static_cast<TShapeFileLayer*>(
            TShapeFileLayer::StaticClass()->AddFromFile(&composition->Pages(0), &root, shp));
        countries->SetCaption("Страны");
        // The summary does not print this setting, so it is checked by itself at the end. It shows
        // that a layer's own items survive in a program that does not know its class.
        countries->SetScaleCheck(true);
        TSurfaceLayer::StaticClass()
            ->AddFromFile(&composition->Pages(0), &root, trn)
            ->SetCaption("Рельеф");
        auto* picture = static_cast<TPictureLayer*>(
            TPictureLayer::StaticClass()->AddFromFile(&composition->Pages(0), &root, Picture()));
        picture->SetCaption("Снимок");
        picture->SetArea({12, 38, 32, 36});
        composition->SaveAsToFile(Folder / "kept.map");
        expected = Summary(*composition);
    }
    const std::string away = Folder / "relief.away";
    // Renamed, not deleted: the same file comes back before the last load.
    fs::rename(trn, away);
    {
        // A program without the shape file layers, the surface away, no user.
        TDocumentsUnit bare(Formats);
        RegisterDocumentLayers(bare.LayerClasses());
        // The surface class is registered and the shape file class is not, so the two layers are
        // left out for different reasons: one for its class, the other for its file.
        bare.LayerClasses().RegisterLayerClass(TSurfaceLayer::StaticClass(), "", "", 0);
        bare.LayerClasses().RegisterLayerClass(TPictureLayer::StaticClass(), "", "", 0);
        const TLogCapture log;
        TLayeredComposition composition(bare);
        composition.SetLoadErrorMode(cemIgnoreLayer);
        composition.LoadFromFile(Folder / "kept.map");
        auto& root = composition.ActivePage()->Layers();
        // Three layers in the old order, with two of them kept in place of the real ones; the
        // picture, which can be read, is shown as usual.
        ASSERT_EQ(root.LayerCount(), 3);
        EXPECT_EQ(root.Layers(0)->ClassName(), "TShapeFileLayer");
        EXPECT_EQ(root.Layers(1)->ClassName(), "TSurfaceLayer");
        EXPECT_EQ(dynamic_cast<TSurfaceLayer*>(root.Layers(1)), nullptr);
        EXPECT_NE(dynamic_cast<TPictureLayer*>(root.Layers(2)), nullptr);
        for (const char* caption : {"\"Страны\"", "\"Рельеф\""}) {
            const std::string said = std::string("Слой ") + caption;
            const auto at = log.Text.find(said);
            ASSERT_NE(at, std::string::npos) << log.Text;
            // The search starts at the layer's own name, so the phrase has to come after that name
            // in the log.
            EXPECT_NE(log.Text.find("не показан, но сохранён в документе без изменений", at),
                      std::string::npos)
                << log.Text;
        }
        // Saved for another change.
        root.Layers(2)->SetCaption("Снимок 2");
        // Writes over the document that was loaded, with two layers this program could not show.
        // This is the step that would lose them if they were not kept.
        composition.Save();
    }
    fs::rename(away, trn);
    const TScopedDialogService scope(std::make_unique<TAnsweringDialogService>());
    auto composition = NewComposition();
    composition->LoadFromFile(Folder / "kept.map");
    auto* picture = Root(*composition).Layers(2);
    // The changed caption proves that the document read here is the one saved by the lesser
    // program. It is then set back, since the expected summary was taken with the old caption.
    EXPECT_EQ(picture->Caption(), "Снимок 2");
    picture->SetCaption("Снимок");
    // Classes, captions, counts and extents must all be as before, which means that both left-out
    // layers are real ones again.
    EXPECT_EQ(Summary(*composition), expected);
    auto* countries = dynamic_cast<TShapeFileLayer*>(Root(*composition).Layers(0));
    ASSERT_NE(countries, nullptr);
    EXPECT_TRUE(countries->ScaleCheck()) << "its own items came back too";
}

} // namespace ovl::test
