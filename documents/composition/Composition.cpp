/*
 * Holds the state side of the map document: its texts, colours, units, axes, scales, extenders and
 * preview, and the reporting of their changes. A setter that can be undone hands the old value to
 * the undo manager, stores the new one and reports a change through AddChanges. ProcessChanges
 * turns reported changes into the modified flag, the paint generation and a refresh of the views.
 * Undo comes back through the same public setters, so work they do beyond storing the field is
 * repeated then. The unit lists the document from construction to destruction, and extenders wait
 * for their first use.
 */
#include "documents/composition/Composition.h"

#include "base/UserInfo.h"
#include "base/packs/IdentifierDictionary.h"
#include "base/storage/Depository.h"
#include "base/values/PathNames.h"
#include "controls/edits/ScaleText.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/CompositionExtender.h"
#include "figures/UndoManager.h"
#include "mapview/core/MapView.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Format.h"

#include <stdexcept>
#include <type_traits>

namespace ovl {

namespace {

constexpr const char* SUndoCaption = "Изменение названия документа";
constexpr const char* SUndoAuthor = "Изменение автора документа";
constexpr const char* SUndoCompany = "Изменение названия компании автора документа";
constexpr const char* SUndoDescription = "Изменение описания документа";
constexpr const char* SUndoBackColor = "Изменение цвета фона";
constexpr const char* SUndoSourceUnit = "Изменение единиц задания координат";
constexpr const char* SUndoDistanceUnit = "Изменение единиц измерения расстояний";
constexpr const char* SUndoSquareUnit = "Изменение единиц измерения площадей";
constexpr const char* SUndoSystemAxes = "Изменения ориентации осей координат";
constexpr const char* SUndoAxesRotation = "Изменения поворота осей координат";
constexpr int TitlePathLength = 50;

} // namespace

TComposition::TComposition(TDocumentsUnit& unit, ICompositionComponentEvents* ownerEvents)
    : TCompositionComponent(ownerEvents), FUnit(unit)
{
    // The fields are written directly, so a new document has no undo steps and reports no changes.
    // Virtual dispatch inside a constructor stops at this class, so the caption starts empty here.
    FCaption = GetDefaultCaption();
    FAuthor = GetWindowsUserName();
    FCompany = GetRegisteredOrganization();
    FStandardScales.push_back(std::make_unique<TStandardScale>(1.0, 1));
    FBookmarks = std::make_unique<TContainerBookmarks>(this);
    FUnit.AddComposition(this);
}

TComposition::~TComposition()
{
    BeforeDestruction();
    // Leaves the unit's list before the parts are freed, so the unit no longer lists a document
    // that is half taken down. Extenders go next, while the bookmarks and the other members still
    // exist.
    FUnit.RemoveComposition(this);
    FExtenders.clear();
    FBookmarks.reset();
}

HRESULT TComposition::QueryInterface(const TGUID& iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    // The cast selects the IDataFile base among several bases; storing plain this in a void
    // pointer would give callers the wrong address. An unknown interface yields null, and no
    // reference is counted because the owner frees the document.
    if (iid == IUnknown::IID || iid == IDataFile::IID) {
        *object = static_cast<IDataFile*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// -- Properties ----------------------------------------------------------------

void TComposition::SetModified(bool value)
{
    if (FModified == value)
        return;
    // Must be stored before AddChanges: ProcessChanges answers ccPage with SetModified(true), and
    // the comparison above ends that nested call.
    FModified = value;
    ModifiedChanged();
    if (!value)
        return;
    AddChanges({ccPage});
    if (OnModified)
        OnModified(*this);
}

void TComposition::SetOwnUndoManager(bool value)
{
    if (OwnUndoManager() == value)
        return;
    // Dropping the own manager discards the steps it holds; GetUndoManager then falls back to the
    // inherited one.
    FUndoManager.reset();
    if (value)
        FUndoManager = std::make_unique<TUndoManager>();
}

TUndoManager* TComposition::GetUndoManager()
{
    if (FUndoManager)
        return FUndoManager.get();
    return TCompositionComponent::GetUndoManager();
}

// Remembers the old text before overwriting it. The undo step calls the public setter, so
// restoring compares, records and reports like an ordinary edit. An equal text leaves no step and
// no change.
void TComposition::SetTextRecorded(std::string& field, const std::string& value,
                                   const char* undoCaption,
                                   void (TComposition::*setter)(const std::string&))
{
    if (field == value)
        return;
    if (auto* undo = GetUndoManager())
        undo->RememberString(
            field, [this, setter](const std::string& old) { (this->*setter)(old); }, undoCaption);
    field = value;
    AddChanges({ccDocument});
}

// Does for plain values what SetTextRecorded does for texts, choosing the undo record by type.
// Enumerations travel as one byte and are cast back to T, so their values must fit 0 to 255.
// Turning the axes from 0 to 1.5 remembers the double 0, and undo calls SetSystemAxesRotation(0).
template <class T>
void TComposition::SetRecorded(T& field, const T& value, const char* undoCaption,
                               TCompositionChange change, void (TComposition::*setter)(T))
{
    if (field == value)
        return;
    if (auto* undo = GetUndoManager()) {
        auto restore = [this, setter](const auto& old) { (this->*setter)(T(old)); };
        if constexpr (std::is_same_v<T, double>)
            undo->RememberDouble(field, restore, undoCaption);
        else if constexpr (std::is_same_v<T, TColor>)
            undo->RememberColor(field, restore, undoCaption);
        else
            undo->RememberByte(std::uint8_t(field), restore, undoCaption);
    }
    field = value;
    AddChanges({change});
}

void TComposition::SetCaption(const std::string& value)
{
    SetTextRecorded(FCaption, value, SUndoCaption, &TComposition::SetCaption);
}

void TComposition::SetAuthor(const std::string& value)
{
    SetTextRecorded(FAuthor, value, SUndoAuthor, &TComposition::SetAuthor);
}

void TComposition::SetCompany(const std::string& value)
{
    SetTextRecorded(FCompany, value, SUndoCompany, &TComposition::SetCompany);
}

void TComposition::SetDescription(const std::string& value)
{
    SetTextRecorded(FDescription, value, SUndoDescription, &TComposition::SetDescription);
}

void TComposition::SetBackColor(TColor value)
{
    SetRecorded(FBackColor, value, SUndoBackColor, ccObject, &TComposition::SetBackColor);
    // Views hold their own copy of the colour. Because undo also arrives through this setter, they
    // get the old colour back with the document.
    for (int i = 0; i < ContainerCount(); ++i)
        Containers(i)->SetColor(FBackColor);
}

// Reports the change but records no undo step.
void TComposition::SetShowScrollBars(bool value)
{
    if (FShowScrollBars == value)
        return;
    FShowScrollBars = value;
    AddChanges({ccObject});
}

void TComposition::SetSourceUnit(TModelUnit value)
{
    SetRecorded(FSourceUnit, value, SUndoSourceUnit, ccObject, &TComposition::SetSourceUnit);
}

void TComposition::SetDistanceUnit(TModelUnit value)
{
    SetRecorded(FDistanceUnit, value, SUndoDistanceUnit, ccObject, &TComposition::SetDistanceUnit);
}

void TComposition::SetSquareUnit(TModelUnit value)
{
    SetRecorded(FSquareUnit, value, SUndoSquareUnit, ccObject, &TComposition::SetSquareUnit);
}

void TComposition::SetSystemAxes(TSystemAxes value)
{
    SetRecorded(FSystemAxes, value, SUndoSystemAxes, ccObject, &TComposition::SetSystemAxes);
    // The step keeps values derived from both axes fields, so either setter must set it up again,
    // also when called by undo.
    FSystemAxesTransformationStep.Setup(FSystemAxes, FSystemAxesRotation);
}

void TComposition::SetSystemAxesRotation(double value)
{
    SetRecorded(FSystemAxesRotation, value, SUndoAxesRotation, ccObject,
                &TComposition::SetSystemAxesRotation);
    FSystemAxesTransformationStep.Setup(FSystemAxes, FSystemAxesRotation);
}

void TComposition::SetScaleRange(double minScale, double maxScale)
{
    // Written as a negated condition so that NaN is refused too, since comparisons with it are
    // false. (2, 2) passes, while (0, 5) and (5, 2) throw before either field changes.
    if (!(minScale > 0 && minScale <= maxScale))
        throw ECompositionError(Format(SDocumentBadValue, "MinScale"));
    FMinScale = minScale;
    FMaxScale = maxScale;
}

std::string TComposition::DisplayCaption() const
{
    if (!FCaption.empty())
        return FCaption;
    if (!FFileName.empty())
        return FileNameToCaption(FFileName, true);
    return SUntitledComposition;
}

std::string TComposition::Title() const
{
    // A modified document captioned Plan reads "Plan *", followed by the path in brackets once it
    // has a file. The length limit applies to the path alone.
    std::string result = DisplayCaption();
    if (FModified)
        result += " *";
    if (!FFileName.empty())
        result += " (" + ShortenPathText(FFileName, TitlePathLength) + ")";
    return result;
}

TStandardScale& TComposition::AddStandardScale(double scale, int keyIndex)
{
    FStandardScales.push_back(std::make_unique<TStandardScale>(scale, keyIndex));
    AddChanges({ccObject});
    // The reference survives later growth of the list, because the vector moves the owning
    // pointers and not the scales. Deleting or clearing the scale ends it.
    return *FStandardScales.back();
}

std::vector<std::string> TComposition::StandardScalesStrings(bool withDescriptions) const
{
    std::vector<std::string> result;
    for (const auto& scale : FStandardScales)
        result.push_back(withDescriptions ? scale->Description() : ScaleToText(scale->Scale()));
    return result;
}

void TComposition::AttachExtenders()
{
    if (FExtendersAttached)
        return;
    // Set before the loop so that an extender asking for the extenders while it is being created
    // does not start a second round; it sees those attached so far. Classes registered after this
    // point are not picked up by this document.
    FExtendersAttached = true;
    for (const auto& extenderClass : FUnit.ExtenderRegistry()) {
        if (!extenderClass.AppliesTo(*this))
            continue;
        if (auto extender = extenderClass.CreateExtenderInstance(*this))
            FExtenders.push_back(std::move(extender));
    }
}

int TComposition::ExtenderCount()
{
    AttachExtenders();
    return int(FExtenders.size());
}

TCompositionExtender& TComposition::Extenders(int index)
{
    AttachExtenders();
    // A negative index becomes a huge size_t, so at() throws std::out_of_range for it as well.
    return *FExtenders.at(size_t(index));
}

TCompositionExtender* TComposition::ExtenderByName(const std::string& extenderName)
{
    AttachExtenders();
    for (const auto& extender : FExtenders)
        if (extender->ExtenderName() == extenderName)
            return extender.get();
    return nullptr;
}

void TComposition::AddTransformationSteps(const void* /*layer*/, TTransformationSteps& list)
{
    // The list receives a pointer to a member of the document, so it must not be used after the
    // document is gone.
    if (FSystemAxes != saXright_Yup || FSystemAxesRotation != 0)
        list.push_back(&FSystemAxesTransformationStep);
}

void TComposition::DeleteStandardScale(int index)
{
    // The sign is tested before the cast to size_t. With three scales, 0 to 2 are accepted, and
    // scales behind the removed one move down by one index.
    if (index < 0 || size_t(index) >= FStandardScales.size())
        throw std::out_of_range("standard scale index");
    FStandardScales.erase(FStandardScales.begin() + index);
    AddChanges({ccObject});
}

void TComposition::ClearStandardScales()
{
    // Clearing an empty list reports nothing, so it does not mark the document modified.
    if (FStandardScales.empty())
        return;
    FStandardScales.clear();
    AddChanges({ccObject});
}

TDepository& TComposition::Depository()
{
    if (!FDepository)
        FDepository = std::make_unique<TDepository>();
    return *FDepository;
}

void TComposition::SetPreview(const TBitmap* value)
{
    // The copy is complete before the old preview is freed, so passing the document's own
    // Preview() works. No change is reported.
    FPreview = value != nullptr ? std::make_unique<TBitmap>(*value) : nullptr;
}

void TComposition::ProcessChanges(TCompositionChanges& changes)
{
    // Switching a layer's visibility redraws the views without marking the document modified.
    // ccDocument alone asks for no refresh here, but the first change of an unmodified document
    // adds ccPage through SetModified, which does.
    if (changes.Intersects({ccObject, ccLayer, ccPage, ccDocument}))
        SetModified(true);
    // The axes, units or a page's settings may move every layer.
    if (changes.Intersects({ccPage, ccDocument}))
        ++FPaintGeneration;
    // What the views show changed: they draw it again.
    if (changes.Intersects({ccObject, ccLayerVisible, ccLayer, ccPage}))
        RefreshContainers();
}

} // namespace ovl
