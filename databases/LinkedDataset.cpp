/*
 * Keeps the settings of a dataset item and moves them through two formats: the old binary stream,
 * read strictly by position and version, and the property stream, read and written by key. The
 * class reference decides through SupportSQL and SupportFilter which settings a dataset has, so
 * the two readers and the writer must all ask it the same questions. The status and its error text
 * belong to the running program, and neither format carries them.
 */
#include "databases/LinkedDataset.h"

#include "base/PropertyStream.h"
#include "base/StreamHelpers.h"
#include "databases/LinkedDatabase.h"
#include "databases/LinkedDatabaseTexts.h"
#include "platform/io/Stream.h"
#include "platform/rtl/Format.h"

namespace ovl {

namespace {

// The browser items' old record. Only an empty one is taken for now: an
// item list or calculated fields raise, so the dataset is dropped rather
// than read with its fields misaligned.
void ReadEmptyOldBrowserItems(TStream& Stream)
{
    // Overwritten by the second version read; neither value is looked at afterwards.
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 1, SOldBrowserItemsRecord);
    if (ReadStreamInteger(Stream) != 0)
        throw EReadError(SOldBrowserItemsUnsupported);
    ReadStreamVersion(Stream, Version, 1, SOldCalcFieldsRecord);
    if (ReadStreamInteger(Stream) != 0)
        throw EReadError(SOldBrowserItemsUnsupported);
}

} // namespace

TLinkedDataset::TLinkedDataset(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                               TLinkedDatabaseFolder* Parent)
    : TLinkedDatabaseItem(Class, Database, Parent)
{
}

TLinkedDataset::~TLinkedDataset() = default;

const TLinkedDatasetClass& TLinkedDataset::DatasetClassRef() const
{
    // The cast holds because the constructor accepts only a TLinkedDatasetClass.
    return static_cast<const TLinkedDatasetClass&>(ItemClass());
}

std::string TLinkedDataset::StatusString() const
{
    // ldsDatasetError leaves the switch for the final return, which also catches a value outside
    // the enum.
    switch (FStatus) {
    case ldsActive:
        return SDatasetActive;
    case ldsInactive:
        return SDatasetInactive;
    // The text is asked of the database at this moment; FError plays no part in this case.
    case ldsDatabaseError:
        return Format(SDatasetDatabaseError, LinkedDatabase().Error());
    case ldsDatasetError:
        break;
    }
    return Format(SDatasetError, FError);
}

void TLinkedDataset::SetSQL(const std::string& ASQL) { FSQL = ASQL; }

void TLinkedDataset::SetStatus(TLinkedDatasetStatus Value, std::string Error)
{
    FStatus = Value;
    FError = std::move(Error);
}

void TLinkedDataset::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 4, ItemClass().ClassName());
    // The base class's part follows this class's version number, so the version has to be read
    // first.
    TLinkedDatabaseItem::LoadFromOldStream(Stream);
    FDetailOnly = ReadStreamBoolean(Stream);
    // Stored directly, so an engine's SetSQL override does not run here, as it does in LoadFrom.
    if (SupportSQL())
        FSQL = ReadStreamString(Stream);
    ReadEmptyOldBrowserItems(Stream);
    // Versions below 3 hold one more integer, read only to keep the position.
    if (Version < 3)
        ReadStreamInteger(Stream);
    if (SupportFilter() != fsNone) {
        FFilter = ReadStreamString(Stream);
        FFiltered = ReadStreamBoolean(Stream);
        if (SupportFilter() == fsFull) {
            FFilterCaseInsens = ReadStreamBoolean(Stream);
            FFilterNoPartComp = ReadStreamBoolean(Stream);
        }
    }
    if (Version > 1)
        FIndexName = ReadStreamString(Stream);
    // A version 2 stream, for example, has the extra integer and the index name but ends before
    // these, which then keep their present values.
    if (Version > 3) {
        FRememberSize = ReadStreamBoolean(Stream);
        FBrowserSize.X = ReadStreamInteger(Stream);
        FBrowserSize.Y = ReadStreamInteger(Stream);
        FRememberStyle = ReadStreamBoolean(Stream);
        FBrowserStyle = ReadStreamInteger(Stream) == 1 ? bsList : bsGrid;
    }
}

void TLinkedDataset::SaveTo(TPropertyStream& Stream) const
{
    TLinkedDatabaseItem::SaveTo(Stream);
    // The last argument repeats the default LoadFrom passes for the same key; change the two
    // together.
    Stream.WriteBoolean("DetailOnly", FDetailOnly, false);
    if (SupportSQL())
        Stream.WriteString("SQL", FSQL, "");
    if (SupportFilter() != fsNone) {
        Stream.WriteString("Filter", FFilter, "");
        Stream.WriteBoolean("Filtered", FFiltered, false);
    }
    if (SupportFilter() == fsFull) {
        Stream.WriteBoolean("FilterCaseInsens", FFilterCaseInsens, false);
        Stream.WriteBoolean("FilterNoPartComp", FFilterNoPartComp, false);
    }
    Stream.WriteString("IndexName", FIndexName, "");
    Stream.WriteBoolean("RememberSize", FRememberSize, false);
    Stream.WritePoint("BrowserSize", FBrowserSize);
    Stream.WriteBoolean("RememberStyle", FRememberStyle, false);
    Stream.WriteInteger("BrowserStyle", FBrowserStyle, 0);
}

void TLinkedDataset::LoadFrom(TPropertyStream& Stream)
{
    TLinkedDatabaseItem::LoadFrom(Stream);
    FDetailOnly = Stream.ReadBoolean("DetailOnly", false);
    // Through the virtual setter, so an engine's override sees the text before the filter and
    // index name are loaded.
    if (SupportSQL())
        SetSQL(Stream.ReadString("SQL", ""));
    if (SupportFilter() != fsNone) {
        FFilter = Stream.ReadString("Filter", "");
        FFiltered = Stream.ReadBoolean("Filtered", false);
    }
    if (SupportFilter() == fsFull) {
        FFilterCaseInsens = Stream.ReadBoolean("FilterCaseInsens", false);
        FFilterNoPartComp = Stream.ReadBoolean("FilterNoPartComp", false);
    }
    FIndexName = Stream.ReadString("IndexName", "");
    FRememberSize = Stream.ReadBoolean("RememberSize", false);
    FBrowserSize = Stream.ReadPoint("BrowserSize");
    FRememberStyle = Stream.ReadBoolean("RememberStyle", false);
    // Any number but 1 gives the grid, so an unknown style never gets into the enum.
    FBrowserStyle = Stream.ReadInteger("BrowserStyle", 0) == 1 ? bsList : bsGrid;
}

} // namespace ovl
