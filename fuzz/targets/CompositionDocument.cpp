// Composition documents read from untrusted bytes: a depot or a bare property
// stream. A document that loads and is saved must read back as it was saved.

#include "base/storage/Depository.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamFormats.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/Composition.h"
#include "fuzz/support/FuzzTarget.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/Variant.h"

namespace ovl::fuzz {

namespace {

/// The registry of formats, registered once for the whole run.
struct TDocumentFormats {
    TDocumentFormats() : Unit(Formats)
    {
        AddPropertyStreamFormatUnits(Startup, Formats);
        Startup.Initialize();
    }
    TPropertyStreamFormats Formats;
    TStartupList Startup;
    TDocumentsUnit Unit;
};

TDocumentsUnit& Unit()
{
    static TDocumentFormats Shared;
    return Shared.Unit;
}

std::vector<std::uint8_t> Saved(TComposition& Composition)
{
    TBytesStream Stream;
    Composition.SaveToStream(Stream);
    return Stream.Bytes();
}

} // namespace

void FuzzCompositionDocument(TFuzzInput Data)
{
    TComposition Composition(Unit());
    TBytesStream Input(std::vector(Data.begin(), Data.end()));
    Composition.LoadFromStream(Input);
    // The first save may change texts the stored form cannot hold (the old
    // format keeps the ANSI code page); a saved document reads back as it was.
    TComposition Saved1(Unit());
    TBytesStream First(Saved(Composition));
    Saved1.LoadFromStream(First);
    TComposition Saved2(Unit());
    TBytesStream Second(Saved(Saved1));
    Saved2.LoadFromStream(Second);
    FuzzCheck(Saved2.Caption() == Saved1.Caption(), "caption survives a round trip");
    FuzzCheck(Saved2.StandardScaleCount() == Saved1.StandardScaleCount(),
              "standard scales survive a round trip");
    FuzzCheck(Saved2.Bookmarks().Count() == Saved1.Bookmarks().Count(),
              "bookmarks survive a round trip");
}

void SeedCompositionDocument(TFuzzSeeds& Seeds)
{
    TComposition Composition(Unit());
    Composition.SetCaption("План");
    Composition.SetSystemAxes(saXleft_Ydown);
    Composition.AddStandardScale(0.5, 2);
    Composition.Depository().SetValueByName("Key", Variant(7));
    Seeds.Add("document", Saved(Composition));
    TBytesStream Bare;
    {
        auto Content = Unit().Formats().DefaultPropertyStreamClass().Create(BorrowStream(Bare), "");
        Composition.SaveTo(*Content);
        Content->CloseAll();
    }
    Seeds.Add("bare-content", Bare.TakeBytes());
}

} // namespace ovl::fuzz
