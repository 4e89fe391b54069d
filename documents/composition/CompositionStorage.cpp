// The document's files and streams: the depot with its three items, the XML
// form and the content property stream.

#include "base/Log.h"
#include "base/storage/Depository.h"
#include "base/storage/Depot.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/PropertyStreamOld.h"
#include "base/streams/StreamPicture.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/Composition.h"
#include "documents/composition/CompositionExtender.h"
#include "documents/composition/DocumentInfo.h"
#include "figures/UndoManager.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Picture.h"
#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"

#include <cmath>

namespace ovl {

namespace {

// These names are part of the stored form; documents saved under other names would no longer be
// found by the readers below.
constexpr const char* SContent = "Content";
constexpr const char* SDocumentType = "Document";
constexpr const char* SExtenders = "Extenders";
// More standard scales than any document keeps: a stored count above it is
// damage, and reading it would take a long time for nothing.
constexpr int MaxStandardScales = 1 << 16;

[[noreturn]] void BadValue(const char* item)
{
    throw ECompositionError(Format(SDocumentBadValue, item));
}

// Accepts the bytes from 0 to last and refuses others before the cast. An absent item reads as 0,
// the first value, so the enum must have no gaps in that range.
template <class T> T ReadEnum(TPropertyStream& stream, const char* item, T last)
{
    const auto value = stream.ReadByte(item, 0);
    if (value > std::uint8_t(last))
        BadValue(item);
    return T(value);
}

// Refuses infinity and NaN, which could otherwise reach the scales and the axes rotation from a
// damaged document.
double ReadFinite(TPropertyStream& stream, const char* item, double defaultValue)
{
    const double value = stream.ReadDouble(item, defaultValue);
    if (!std::isfinite(value))
        BadValue(item);
    return value;
}

// The preview item: the bitmap's own stream form.
void WritePreviewItem(TPropertyStream& stream, const TBitmap& preview)
{
    TBytesStream bytes;
    preview.SaveToStream(bytes);
    TPictureBytes picture("TBitmap", preview.Width(), preview.Height());
    // Saving leaves the position at the end; without going back, the picture would find nothing to
    // read.
    bytes.SetPosition(0);
    picture.LoadFromStream(bytes);
    stream.WriteImage("Preview", &picture);
}

std::vector<std::uint8_t> PngBytes(const TBitmap& bitmap)
{
    TPngImage png;
    png.Assign(bitmap);
    TBytesStream bytes;
    png.SaveToStream(bytes);
    return bytes.Bytes();
}

} // namespace

// -- Content -------------------------------------------------------------------

void TComposition::SaveTo(TPropertyStream& stream)
{
    // Comes first because WriteContent stores whatever FPreview holds. SaveToDepotDir makes its
    // own preview and calls WriteContent directly, so the picture is not drawn twice.
    MakePreview();
    WriteContent(stream);
}

void TComposition::WriteContent(TPropertyStream& stream)
{
    SaveProperties(stream);
    SaveExtenders(stream);
    // The handler writes inside its own directory, so its item names cannot clash with those of
    // the document. LoadFrom opens the same directory for OnLoad.
    if (OnSave) {
        stream.CreateDir("CustomData");
        OnSave(*this, stream);
        stream.Close();
    }
}

// The last argument of each write is the default of the item and has to agree with the one
// LoadProperties reads with; if only one side changes, a stored default comes back as another
// value. LoadGuarded also uses this method to take its snapshot, so a property missing here is not
// restored after a failed load.
void TComposition::SaveProperties(TPropertyStream& stream)
{
    stream.WriteString("Caption", FCaption, "");
    stream.WriteString("Author", FAuthor, "");
    stream.WriteString("Company", FCompany, "");
    stream.WriteString("Description", FDescription, "");
    stream.WriteInteger("BackColor", FBackColor, DefaultBackColor);
    stream.WriteBoolean("ShowScrollBars", FShowScrollBars, true);
    if (FPreview)
        WritePreviewItem(stream, *FPreview);
    stream.WriteByte("SourceUnit", FSourceUnit, 0);
    stream.WriteByte("DistanceUnit", FDistanceUnit, 0);
    stream.WriteByte("SquareUnit", FSquareUnit, 0);
    stream.WriteDouble("MinScale", FMinScale, DefaultMinScale);
    stream.WriteDouble("MaxScale", FMaxScale, DefaultMaxScale);
    FBookmarks->SaveTo(stream);
    stream.WriteByte("SystemAxes", FSystemAxes, 0);
    stream.WriteDouble("SystemAxesRotation", FSystemAxesRotation, 0);
    SaveStandardScales(stream);
    if (FDepository) {
        stream.CreateDir(SDepotDepository);
        FDepository->SaveTo(stream);
        stream.Close();
    }
}

void TComposition::SaveStandardScales(TPropertyStream& stream) const
{
    // No directory is written for an empty list, and LoadStandardScales turns a missing directory
    // back into an empty list.
    if (FStandardScales.empty())
        return;
    stream.CreateDir("StandardScales");
    stream.WriteInteger("Count", int(FStandardScales.size()), 0);
    for (size_t i = 0; i < FStandardScales.size(); ++i) {
        stream.WriteDouble("Scale_" + std::to_string(i), FStandardScales[i]->Scale(), 1.0);
        stream.WriteInteger("KeyIndex_" + std::to_string(i), FStandardScales[i]->KeyIndex(), 0);
    }
    stream.Close();
}

// Reads the parts in the order WriteContent stores them. CustomData is opened only if a handler is
// set, so OnLoad must be assigned before loading.
void TComposition::LoadFrom(TPropertyStream& stream)
{
    LoadProperties(stream);
    LoadExtenders(stream);
    if (OnLoad && stream.OpenDir("CustomData")) {
        OnLoad(*this, stream);
        stream.Close();
    }
}

void TComposition::LoadProperties(TPropertyStream& stream)
{
    // Everything is read and checked before anything changes.
    TDocumentInfo info;
    ReadDocumentInfo(stream, info);
    const bool showScrollBars = stream.ReadBoolean("ShowScrollBars", true);
    const auto sourceUnit = ReadEnum(stream, "SourceUnit", muNautMiles);
    const auto distanceUnit = ReadEnum(stream, "DistanceUnit", muNautMiles);
    const auto squareUnit = ReadEnum(stream, "SquareUnit", muNautMiles);
    const double minScale = ReadFinite(stream, "MinScale", DefaultMinScale);
    const double maxScale = ReadFinite(stream, "MaxScale", DefaultMaxScale);
    // Written as a negated test so that only a value proven positive passes. Equal limits are
    // accepted below: 0.5 and 0.5 pass, while a minimum of 2 with a maximum of 1 is refused.
    if (!(minScale > 0))
        BadValue("MinScale");
    if (!(maxScale >= minScale))
        BadValue("MaxScale");
    const auto axes = ReadEnum(stream, "SystemAxes", saXdown_Yleft);
    const double rotation = ReadFinite(stream, "SystemAxesRotation", 0);

    // From here on the document changes. Bookmarks, standard scales and the depository are read
    // only further down, so a failure there comes after these setters have run; LoadGuarded then
    // puts the earlier properties back.
    SetCaption(info.Caption);
    SetAuthor(info.Author);
    SetCompany(info.Company);
    SetDescription(info.Description);
    SetBackColor(info.BackColor);
    FPreview = std::move(info.Preview);
    SetShowScrollBars(showScrollBars);
    SetSourceUnit(sourceUnit);
    SetDistanceUnit(distanceUnit);
    SetSquareUnit(squareUnit);
    FMinScale = minScale;
    FMaxScale = maxScale;
    FBookmarks->LoadFrom(stream);
    SetSystemAxes(axes);
    SetSystemAxesRotation(rotation);
    LoadStandardScales(stream);
    if (stream.OpenDir(SDepotDepository)) {
        Depository().LoadFrom(stream);
        stream.Close();
    }
}

// Collects the scales in a local list and swaps it in at the end, so a bad entry leaves the
// present list in place.
void TComposition::LoadStandardScales(TPropertyStream& stream)
{
    std::vector<std::unique_ptr<TStandardScale>> scales;
    if (stream.OpenDir("StandardScales")) {
        const int count = stream.ReadInteger("Count", 0);
        // Checked before the loop, which trusts the count: 65536 is the largest accepted value.
        if (count < 0 || count > MaxStandardScales)
            BadValue("StandardScales/Count");
        for (int i = 0; i < count; ++i) {
            const auto index = std::to_string(i);
            const double scale = ReadFinite(stream, ("Scale_" + index).c_str(), 1.0);
            if (!(scale > 0))
                BadValue("StandardScales/Scale");
            scales.push_back(std::make_unique<TStandardScale>(
                scale, stream.ReadInteger("KeyIndex_" + index, 0)));
        }
        stream.Close();
    }
    FStandardScales = std::move(scales);
    AddChanges({ccObject});
}

// Extenders are attached first, so one not used so far still gets its directory. Each writes in a
// directory named by ExtenderName, by which LoadExtenders finds it again; the names therefore have
// to differ and stay the same between versions.
void TComposition::SaveExtenders(TPropertyStream& stream)
{
    AttachExtenders();
    if (FExtenders.empty())
        return;
    stream.CreateDir(SExtenders);
    for (const auto& extender : FExtenders) {
        stream.CreateDir(extender->ExtenderName());
        extender->SaveTo(stream);
        stream.Close();
    }
    stream.Close();
}

void TComposition::LoadExtenders(TPropertyStream& stream)
{
    AttachExtenders();
    // Every extender is told before the Extenders directory is opened, also when the document
    // holds nothing for it, so it can drop old state. LoadFrom below runs only for those with
    // stored data.
    for (const auto& extender : FExtenders)
        extender->BeforeLoad(stream);
    if (!stream.OpenDir(SExtenders))
        return;
    for (const auto& extender : FExtenders)
        if (stream.OpenDir(extender->ExtenderName())) {
            extender->LoadFrom(stream);
            stream.Close();
        }
    // Has to run while the Extenders directory is still open, because the enumerator walks the
    // current directory.
    LogUnknownExtenders(stream);
    stream.Close();
}

void TComposition::LogUnknownExtenders(TPropertyStream& stream)
{
    // Data of an extender this program does not attach stay unread; the
    // log tells why a document lost them on its next save.
    auto items = stream.GetEnumerator();
    while (items->MoveNext())
        if (items->CurrentType() == pitDirectory && ExtenderByName(items->Current()) == nullptr)
            WriteToLog(Format(SUnknownExtender, items->Current(), DisplayCaption()), lpMain);
}

// -- Depots ----------------------------------------------------------------------

void TComposition::SaveToDepotDir(TDepotDir& dir)
{
    dir.SaveInfo(SCompositionStreamType, SDocumentType, FCaption, FDescription, FAuthor, FCompany);
    // Made before both uses below: the picture is stored as a PNG item of the depot and again
    // inside the content. Without a preview the PNG item is simply left out.
    MakePreview();
    if (FPreview)
        dir.SavePreview(PngBytes(*FPreview));
    // Built in memory and written in one piece: a compound-file stream that
    // grows item by item is copied over and over.
    TBytesStream bytes;
    {
        auto content = FUnit.Formats().DefaultPropertyStreamClass().Create(BorrowStream(bytes), "");
        // The old format keeps texts in Windows-1251: a text beyond it would
        // come back with '?' in place of its letters, so the save is refused
        // before any file is touched, naming the item.
        if (auto* old = dynamic_cast<TPropertyStreamOld*>(content.get()))
            old->SetRefuseLossyStrings(true);
        WriteContent(*content);
        // The content is closed, and its stream destroyed at the end of this block, before the
        // bytes are copied to the depot; written earlier, they could be incomplete.
        content->CloseAll();
    }
    dir.WriteStream(SContent, bytes);
}

// A depot without a content item, or whose content does not open, leaves the document unchanged
// and raises no error here.
void TComposition::LoadFromDepotDir(TDepotDir& dir)
{
    if (dir.FindItem(SContent) < 0)
        return;
    std::unique_ptr<TPropertyStream> content;
    if (dir.OpenPropertyStream(SContent, content, false, "", nullptr, true))
        LoadFrom(*content);
}

// -- Construction from files -----------------------------------------------------

std::unique_ptr<TComposition> TComposition::CreateNewFile(TDocumentsUnit& unit,
                                                          const std::string& fileName,
                                                          const TSetupCompositionEvent& setup)
{
    auto composition = std::make_unique<TComposition>(unit);
    // Runs before the first save, so handlers and properties it sets already take part in the new
    // file. With an empty file name nothing is saved.
    if (setup)
        setup(*composition);
    if (!fileName.empty())
        composition->SaveAsToFile(fileName);
    return composition;
}

std::unique_ptr<TComposition> TComposition::CreateFromFile(TDocumentsUnit& unit,
                                                           const std::string& fileName,
                                                           const TSetupCompositionEvent& setup)
{
    auto composition = std::make_unique<TComposition>(unit);
    // Must come before the load, which calls OnLoad and the extenders only if they are in place by
    // then. If the load fails, the half-made document is freed and the exception reaches the
    // caller.
    if (setup)
        setup(*composition);
    composition->LoadFromFile(fileName);
    return composition;
}

std::unique_ptr<TComposition> TComposition::CreateFromStream(TDocumentsUnit& unit, TStream& stream,
                                                             const TSetupCompositionEvent& setup)
{
    auto composition = std::make_unique<TComposition>(unit);
    if (setup)
        setup(*composition);
    composition->LoadFromStream(stream);
    return composition;
}

// Copies by saving into a memory stream and loading that into a new document, so the copy holds
// what the stored form holds. SaveTo also renews the preview of the source. The copy takes no file
// name from the source.
std::unique_ptr<TComposition> TComposition::CreateCopy(TComposition& source,
                                                       const TSetupCompositionEvent& setup)
{
    auto content = source.FUnit.Formats().CreateMemoryPropertyStream("", nullptr);
    source.SaveTo(*content);
    // Writing has moved the stream on; reading has to start again at the root.
    content->OpenRoot();
    auto composition = std::make_unique<TComposition>(source.FUnit);
    if (setup)
        setup(*composition);
    composition->LoadGuarded(source.DisplayCaption(),
                             [&composition, &content] { composition->LoadFrom(*content); });
    return composition;
}

// -- Files and streams -----------------------------------------------------------

void TComposition::Save()
{
    SaveAsToFile(FFileName);
}

void TComposition::SaveAsToFile(const std::string& fileName)
{
    BeforeSave(true);
    // If writing throws, the lines below are skipped: the document keeps its former file name and
    // stays marked as modified.
    WriteToFile(fileName);
    if (fileName != FFileName) {
        FFileName = fileName;
        AddChanges({ccFileName});
    }
    SetModified(false);
}

// Leaves file name and modified state alone, since the document still belongs to its own file.
void TComposition::SaveCopyToFile(const std::string& fileName)
{
    BeforeSave(false);
    WriteToFile(fileName);
}

void TComposition::WriteToFile(const std::string& fileName)
{
    // The root path is set only while the file is written. The destructor clears it on every exit,
    // also after an exception, so no later operation works with the path of an earlier save.
    struct TRootPathScope {
        std::string& RootPath;
        ~TRootPathScope() { RootPath.clear(); }
    } scope{FRootPath};
    FRootPath = ExtractFilePath(fileName);
    // The whole document is built in memory first, so that a failure while
    // writing it leaves the old file untouched.
    if (IsDBDepotName(fileName)) {
        // A colon name is a depot in a database, which writes itself; no
        // file of that name may appear.
        auto depot = CreateDepotByName(FUnit.Formats(), fileName, true);
        SaveToDepotDir(*depot->GetRoot());
        depot->CloseDepot();
        return;
    }
    auto depot = CreateMemoryDepot(FUnit.Formats());
    SaveToDepotDir(*depot->GetRoot());
    // The extension alone picks the form, and case does not matter. The binary form goes through
    // SafeReplaceFile, which gets a writer to call instead of finished data.
    if (UpperCase(ExtractFileExt(fileName)) == UpperCase(FExtensionXML))
        depot->SaveToXmlFile(fileName, SCompositionStreamType, true);
    else
        SafeReplaceFile(
            fileName, [&depot](TStream& stream) { depot->SaveToBinaryStream(stream); }, false);
}

void TComposition::SaveToStream(TStream& stream)
{
    BeforeSave(false);
    // A stream has no folder, so no root path may be left from elsewhere.
    FRootPath.clear();
    auto depot = CreateMemoryDepot(FUnit.Formats());
    SaveToDepotDir(*depot->GetRoot());
    depot->SaveToBinaryStream(stream);
}

// Runs a load so that it either succeeds or leaves the earlier properties, preview, file name and
// modified state in place. The snapshot holds what SaveProperties writes, without extenders and
// CustomData. It is taken before the undo manager is locked and the update begins, so a failure up
// to that point leaves nothing to release.
void TComposition::LoadGuarded(const std::string& name, const std::function<void()>& load)
{
    auto snapshot = FUnit.Formats().CreateMemoryPropertyStream("", nullptr);
    auto preview = FPreview ? std::make_unique<TBitmap>(*FPreview) : nullptr;
    SaveProperties(*snapshot);
    const auto fileName = FFileName;
    const bool modified = FModified;
    auto* undo = GetUndoManager();
    // Locked during the load so that reading a document is not recorded as steps to undo. Both
    // ways out unlock it again.
    if (undo != nullptr)
        undo->Lock();
    // Holds the changes together until EndUpdate, so views do not react to a document that is half
    // read.
    BeginUpdate({});
    try {
        load();
    } catch (const std::exception& error) {
        snapshot->OpenRoot();
        // Goes through the normal reader, so the same setters run and views learn of the values
        // put back.
        LoadProperties(*snapshot);
        // Comes after LoadProperties, which replaces FPreview with what it finds in the snapshot.
        FPreview = std::move(preview);
        FFileName = fileName;
        FRootPath.clear();
        EndUpdate();
        // Set after EndUpdate, because the changes made while restoring could mark the document as
        // modified again.
        SetModified(modified);
        if (undo != nullptr)
            undo->Unlock();
        // The caller gets one exception type for each failed load, with the name of the source and
        // the text of the first error.
        throw ECompositionError(Format(SCompositionReadError, name, error.what()));
    }
    // The root path served only the load, for handlers that need the folder of the file.
    FRootPath.clear();
    EndUpdate();
    // A document just opened has nothing unsaved.
    SetModified(false);
    if (undo != nullptr)
        undo->Unlock();
}

void TComposition::LoadFromFile(const std::string& fileName)
{
    LoadGuarded(fileName, [this, &fileName] {
        // The database test comes first, so a depot name that happens to end like an XML file is
        // still opened as a depot.
        if (!IsDBDepotName(fileName) &&
            UpperCase(ExtractFileExt(fileName)) == UpperCase(FExtensionXML))
            LoadFromXmlFile(fileName);
        else
            LoadFromDepotFile(fileName);
    });
}

void TComposition::LoadFromDepotFile(const std::string& fileName)
{
    // Only a file that is no structured storage is read as a property file:
    // a damaged or locked depot reports its own error, not the older
    // reader's. A database depot is no file at all.
    if (!IsDBDepotName(fileName) && !IsStorageDepotFile(fileName)) {
        LoadFromPropertyFile(fileName);
        return;
    }
    const auto depot = OpenDepotByName(FUnit.Formats(), fileName, true, false, nullptr);
    // Path and name are set before the content is read, so that code running during the load sees
    // the new file. If the load fails, LoadGuarded puts the old name back and clears the path.
    FRootPath = ExtractFilePath(fileName);
    FFileName = fileName;
    LoadFromDepotDir(*depot->GetRoot());
    AddChanges({ccFileName});
}

void TComposition::LoadFromPropertyFile(const std::string& fileName)
{
    // Other programs may still read the file while it is open here, but not write to it. The name
    // is taken over only after the file has opened.
    auto stream = FUnit.Formats().OpenPropertyStreamFile(fileName, fmOpenRead | fmShareDenyWrite,
                                                         SCompositionStreamType, nullptr);
    FRootPath = ExtractFilePath(fileName);
    FFileName = fileName;
    LoadFrom(*stream);
}

void TComposition::LoadFromXmlFile(const std::string& fileName)
{
    // The XML form holds the depot's tree; files of older writers hold the
    // content items at the root instead.
    auto depot = CreateMemoryDepot(FUnit.Formats());
    depot->LoadFromXmlFile(fileName, SCompositionStreamType);
    // The content item tells the two XML forms apart. Without it the file is read a second time,
    // now as a property stream, and LoadFromPropertyFile sets path and name itself.
    if (depot->GetRoot()->FindItem(SContent) >= 0) {
        FRootPath = ExtractFilePath(fileName);
        FFileName = fileName;
        LoadFromDepotDir(*depot->GetRoot());
    } else {
        LoadFromPropertyFile(fileName);
    }
    AddChanges({ccFileName});
}

void TComposition::LoadFromStream(TStream& stream)
{
    LoadGuarded(SCompositionStreamName, [this, &stream] {
        // Decides by what the stream holds, not by a name, since a stream has none to go by.
        if (!HoldsStorageDepot(stream)) {
            // Older writers put a bare property stream here.
            auto content = FUnit.Formats().OpenPropertyStreamOnStream(stream, "", true, nullptr);
            FFileName.clear();
            LoadFrom(*content);
            AddChanges({ccFileName});
            return;
        }
        const auto depot = OpenDepotFromStream(FUnit.Formats(), stream);
        FFileName.clear();
        // The file name is cleared before this in both branches, because the document now comes
        // from a stream and no longer belongs to the file it was opened from. After a failure
        // LoadGuarded brings the name back.
        LoadFromDepotDir(*depot->GetRoot());
        AddChanges({ccFileName});
    });
}

} // namespace ovl
