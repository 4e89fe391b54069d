/*
 * Lets the user choose, for each input parameter of a lookup's query or stored procedure, the
 * field of the browsed dataset that feeds it. ShowLookupParamsDialog finds the lookup dataset,
 * splits the item's stored text into names, adds one row per input parameter, and after OK joins
 * the rows' texts into the text stored again. A name is tied to its parameter by position alone,
 * so splitting, adding rows and joining must all count places the same way.
 */
#include "databases/gui/items/BrDictParams.h"

#include "base/streams/PropertyIdCounter.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyTextRows.h"
#include "controls/inspector/PropertyTree.h"
#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItems.h"
#include "databases/browser/BrowserItemsOwner.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDataset.h"
#include "databases/linked/bde/LinkedBDEQuery.h"
#include "databases/linked/bde/LinkedBDEStoredProc.h"
#include "platform/dataset/Param.h"
#include "platform/dataset/Params.h"
#include "platform/gdi/FontMapping.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Format.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QPushButton>

namespace ovl {

namespace {

constexpr int CaptionColumnWidth = 207;
constexpr int ValueColumnWidth = 100;

// The id is taken once, on the first call, and then shared by every dialog; the rows of one dialog
// differ by the numbers that follow it.
std::int32_t DictParamsRowId()
{
    static const std::int32_t id = NewPropertyId();
    return id;
}

// The names of a ";"-separated list by position: ";B" is "" and "B".
std::vector<std::string> SplitByPosition(const std::string& Text)
{
    std::vector<std::string> names;
    // Without this check an empty text would yield one empty name, since the loop below pushes a
    // name before it looks for the end.
    if (Text.empty())
        return names;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = Text.find(';', start);
        // The last name has no ";" after it, so npos is passed as the length and substr takes the
        // rest. "A;;C" gives "A", "" and "C"; "A;" gives "A" and "".
        names.push_back(Text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            return names;
        start = end + 1;
    }
}

// The parameters a lookup of this kind is fed by; nullptr for other kinds.
TParams* ParamsOfLookup(TLinkedDataset* Lookup)
{
    // A null Lookup fails both casts as well, so a dataset that was not found ends here and is not
    // dereferenced below.
    if (dynamic_cast<TLinkedBDEStoredProc*>(Lookup) == nullptr &&
        dynamic_cast<TLinkedBDEQuery*>(Lookup) == nullptr)
        return nullptr;
    return Lookup->LookupParams();
}

} // namespace

TBrDictParams::TBrDictParams(QWidget* parent) : QDialog(parent)
{
    QFont Font(ToQString(SubstituteFaceName("Tahoma")));
    // Qt wants a positive pixel size, so the height is negated.
    Font.setPixelSize(-FontHeightFromPoints(8));
    setFont(Font);
    // The list is 207 + 100 + 24 = 331 wide and the form 339, which leaves a margin of 4 on both
    // sides; the buttons are placed from the same width, so they follow when a column width
    // changes.
    const int ListWidth = CaptionColumnWidth + ValueColumnWidth + 24;
    setFixedSize(ListWidth + 8, 280);
    FPropList = new TPropertyTree(this);
    FPropList->setGeometry(4, 4, ListWidth, 236);
    FPropList->SetSourceWidth(CaptionColumnWidth);
    FButtonOK = new QPushButton(QString::fromUtf8(SDictParamsOK), this);
    FButtonOK->setGeometry(ListWidth + 4 - 160, 248, 75, 25);
    FButtonOK->setDefault(true);
    FButtonCancel = new QPushButton(QString::fromUtf8(SDictParamsCancel), this);
    FButtonCancel->setGeometry(ListWidth + 4 - 79, 248, 75, 25);
    connect(FButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TBrDictParams::~TBrDictParams() = default;

void TBrDictParams::AddParameter(const std::string& Name, const std::string& Value,
                                 const std::vector<std::string>& FieldNames)
{
    // Taken before the row is stored, so the first parameter has Index 0 and the ids {id, 1} for
    // its heading and {id, 1, 1} for its field row; the second has {id, 2} and {id, 2, 1}.
    const auto Index = static_cast<std::int32_t>(FValueRows.size());
    TTreeProperties& Rows = FPropList->Properties();
    Rows.BeginUpdate();
    TPropertyLabel* Heading =
        Rows.AddMain(Format(SParameterHeading, Name), {DictParamsRowId(), Index + 1});
    TPropertyTextCombo* Row = Heading->GetSubProperties()->AddTextCombo(
        SValueFromField, Value, std::span<const std::string>(FieldNames),
        {DictParamsRowId(), Index + 1, 1});
    Heading->SetExpanded(true);
    Rows.EndUpdate();
    FValueRows.push_back(Row);
}

// Rows left empty give empty strings, so the result has one text per row and the index still names
// the parameter.
std::vector<std::string> TBrDictParams::Values() const
{
    std::vector<std::string> Texts;
    for (const TPropertyTextCombo* Row : FValueRows)
        Texts.push_back(Row->AsString());
    return Texts;
}

std::string JoinLookupParams(const std::vector<std::string>& Names)
{
    // The browser feeds the parameters by position: dropping an empty name
    // in the middle would move every later field onto the parameter before
    // it, so the empty place stays (";B"); only trailing ones go.
    std::size_t Count = Names.size();
    // {"A", "", "C", ""} is cut to three names and becomes "A;;C"; names that are all empty give
    // "". The dropped places read back as empty, because ShowLookupParamsDialog fills in names
    // missing at the end.
    while (Count > 0 && Names[Count - 1].empty())
        --Count;
    std::string Text;
    for (std::size_t I = 0; I < Count; ++I) {
        if (I > 0)
            Text += ';';
        Text += Names[I];
    }
    return Text;
}

bool ShowLookupParamsDialog(TBrowserItem& Item)
{
    TBrowserItemsOwner* Browser = Item.Owner() == nullptr ? nullptr : Item.Owner()->Browser();
    TLinkedDataset* Linked = Browser == nullptr ? nullptr : Browser->LinkedDataset();
    if (Linked == nullptr)
        return false;
    TParams* Params =
        ParamsOfLookup(Linked->LinkedDatabase().FindDataset(Item.LookupDatasetID(), nullptr));
    if (Params == nullptr)
        return false;
    std::vector<std::string> FieldNames;
    Linked->GetFieldNames(FieldNames);

    TBrDictParams Form(QApplication::activeWindow());
    Form.setWindowTitle(ToQString(Format(SDictParamsCaption, Linked->Name())));
    const std::vector<std::string> Kept = SplitByPosition(Item.LookupParams());
    // Counts the parameters shown, not those in Params: it stays put when an output or result is
    // skipped. With a result, X and Y in Params and "A;B" stored, X gets A and Y gets B.
    std::size_t Next = 0;
    for (int I = 0; I < Params->Count(); ++I) {
        const TParam& Param = Params->Items(I);
        if (Param.ParamType() == ptOutput || Param.ParamType() == ptResult)
            continue;
        // The stored text may hold fewer names than there are input parameters; the remaining rows
        // start empty.
        Form.AddParameter(Param.Name(), Next < Kept.size() ? Kept[Next] : std::string(),
                          FieldNames);
        ++Next;
    }
    if (DialogService().ExecDialog(Form) != mrOk)
        return false;
    // The item is written only here, after OK. Stored names beyond the last input parameter had no
    // row, so they are gone from the new text.
    Item.SetLookupParams(JoinLookupParams(Form.Values()));
    return true;
}

} // namespace ovl
