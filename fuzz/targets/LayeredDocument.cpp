// Layered documents read from untrusted bytes: pages, trees of layers and
// assemblies. What a document costs to read is bounded by its bytes: stored
// counts beyond a directory's entries and folders nested beyond the limit
// are not followed. A document that loads and is saved reads back with the
// same tree.

#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamFormats.h"
#include "documents/DocumentsRegistration.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/layers/FolderLayer.h"
#include "documents/layers/RootLayer.h"
#include "fuzz/support/FuzzTarget.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Startup.h"

#include <string>

namespace ovl::fuzz {

namespace {

/// The formats and the documents' own layer classes, once for the run.
struct TLayeredDocumentUnit {
    TLayeredDocumentUnit() : Unit(Formats)
    {
        AddPropertyStreamFormatUnits(Startup, Formats);
        Startup.Initialize();
        RegisterDocumentLayers(Unit.LayerClasses());
    }
    TPropertyStreamFormats Formats;
    TStartupList Startup;
    TDocumentsUnit Unit;
};

TDocumentsUnit& LayeredUnit()
{
    static TLayeredDocumentUnit Shared;
    return Shared.Unit;
}

/// A document that asks nobody: the preview mode shows no message and
/// looks for no file.
std::unique_ptr<TLayeredComposition> QuietDocument()
{
    auto Composition = std::make_unique<TLayeredComposition>(LayeredUnit());
    Composition->SetPreviewLoadMode(true);
    return Composition;
}

std::vector<std::uint8_t> SavedLayered(TLayeredComposition& Composition)
{
    TBytesStream Stream;
    Composition.SaveToStream(Stream);
    return Stream.Bytes();
}

int LayersOf(TLayeredComposition& Composition)
{
    int Count = 0;
    Composition.ActivePage()->ForEachLayer([&Count](TCompositionLayer&) { ++Count; });
    return Count;
}

/// A bare content stream whose root folder holds what Write puts there.
std::vector<std::uint8_t> LayeredContent(const std::function<void(TPropertyStream&)>& Write)
{
    TBytesStream Bytes;
    {
        auto Stream =
            LayeredUnit().Formats().DefaultPropertyStreamClass().Create(BorrowStream(Bytes), "");
        Stream->CreateDir("Layers");
        Write(*Stream);
        Stream->CloseAll();
    }
    return Bytes.TakeBytes();
}

} // namespace

void FuzzLayeredDocument(TFuzzInput Data)
{
    auto Composition = QuietDocument();
    TBytesStream Input(std::vector(Data.begin(), Data.end()));
    Composition->LoadFromStream(Input);
    auto Again = QuietDocument();
    TBytesStream Saved(SavedLayered(*Composition));
    Again->LoadFromStream(Saved);
    FuzzCheck(LayersOf(*Again) == LayersOf(*Composition), "the layer tree survives a round trip");
}

void SeedLayeredDocument(TFuzzSeeds& Seeds)
{
    {
        auto Composition = QuietDocument();
        auto& Root = Composition->ActivePage()->Layers();
        auto* Folder = TFolderLayer::StaticClass()->Create(Composition->ActivePage(), &Root);
        Folder->SetCaption("Реки");
        TFolderLayer::StaticClass()->Create(Composition->ActivePage(),
                                            static_cast<TFolderLayer*>(Folder));
        Seeds.Add("folders", SavedLayered(*Composition));
    }
    // A count no directory could hold.
    Seeds.Add("huge-count", LayeredContent([](TPropertyStream& Stream) {
                  Stream.WriteInteger("LayerCount", 0x7FFFFFFF, 0);
                  Stream.CreateDir("Layer_0");
                  Stream.WriteString("LayerClassName", "TFolderLayer", "");
                  Stream.Close();
              }));
    // Folders nested beyond the limit.
    Seeds.Add("deep", LayeredContent([](TPropertyStream& Stream) {
                  for (int Level = 0; Level < TFolderLayer::MaxFolderDepth + 8; ++Level) {
                      Stream.WriteInteger("LayerCount", 1, 0);
                      Stream.CreateDir("Layer_0");
                      Stream.WriteString("LayerClassName", "TFolderLayer", "");
                  }
              }));
    // Many folders side by side, none with a caption of its own.
    Seeds.Add("wide", LayeredContent([](TPropertyStream& Stream) {
                  Stream.WriteInteger("LayerCount", 500, 0);
                  for (int I = 0; I < 500; ++I) {
                      Stream.CreateDir("Layer_" + std::to_string(I));
                      Stream.WriteString("LayerClassName", "TFolderLayer", "");
                      Stream.Close();
                  }
              }));
}

} // namespace ovl::fuzz
