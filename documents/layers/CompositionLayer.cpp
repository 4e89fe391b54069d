/*
 * Implements the common base of the layers in a composition's tree: place, settings, visibility,
 * projection, drawing, data file and storage. Visibility, projection and clipping are worked out
 * by walking from the layer up through its folders, so what a folder sets also governs the layers
 * under it. Changes raise a paint count, from which PaintGeneration and PaintAreasSince tell
 * whether a kept picture is stale and where. The data client changes hands through SetClient or
 * SwitchedClient, which give back the old data before following the new. SaveTo and LoadFrom work
 * on the same keys, and Duplicate copies a layer by running one into the other.
 */
#include "documents/layers/CompositionLayer.h"

#include "base/Log.h"
#include "base/streams/PropertyDirScope.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamFormats.h"
#include "datafiles/DataClient.h"
#include "datafiles/FileManager.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayerDrawJob.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/composition/LayeredView.h"
#include "documents/data/DataClientFinders.h"
#include "documents/layers/CompositionLayerAffine.h"
#include "documents/layers/CompositionLayerGui.h"
#include "documents/layers/FolderLayer.h"
#include "documents/layers/LayerAffineTransformationStep.h"
#include "documents/layers/LayerClipRegion.h"
#include "documents/layers/LayerDataEvents.h"
#include "documents/layers/LayerProjectionTransformationStep.h"
#include "figures/UndoManager.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/core/MapView.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"
#include "projections/Projection.h"
#include "projections/ProjectionRegistry.h"
#include "typelibs/documents/DataFileIntf.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace ovl {

namespace {

// The four characters are compared directly, so the locale has no say and the bytes of a multibyte
// UTF-8 letter are never taken for blanks.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Trimmed(const std::string& text)
{
    // A text of blanks alone ends as an empty string: begin runs up to end and the second loop
    // stops at once.
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool EndsWith(const std::string& text, const std::string& ending)
{
    // The size is compared first, since the unsigned subtraction would wrap round for a text
    // shorter than the ending.
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// The caption a duplicate gets: "(копия)" appended, or its number raised.
std::string CopyCaption(const std::string& caption)
{
    const std::string plain = SLayerCopySuffix;
    // A caption that already ends with the plain suffix is a copy itself, so the suffix is swapped
    // for the numbered one with 1 instead of being added twice.
    if (EndsWith(caption, plain))
        return caption.substr(0, caption.size() - plain.size()) + Format(SLayerCopyNumbered, 1);
    // A caption ending with number 7 gets 8, and one ending with 99 gets 100. Higher numbers are
    // not looked for: such a caption falls through to the plain suffix below.
    for (int n = 1; n <= 99; ++n) {
        const auto numbered = Format(SLayerCopyNumbered, n);
        if (EndsWith(caption, numbered))
            return caption.substr(0, caption.size() - numbered.size()) +
                   Format(SLayerCopyNumbered, n + 1);
    }
    return caption + " " + plain;
}

} // namespace

// -- Construction ------------------------------------------------------------------

TCompositionLayer::TCompositionLayer(TCompositionPage* APage, TFolderLayer* AParent)
    : FPage(APage), FComposition(APage != nullptr ? APage->Composition() : nullptr),
      FParent(nullptr), FLayerID(CreateGUID())
{
    // The helpers hold a reference to this layer and are owned by it. They are all made before the
    // folder gets the layer, so InsertAt meets a layer whose own members are complete.
    FClipRegion = std::make_unique<TLayerClipRegion>(*this);
    FProjectionStep = std::make_unique<TLayerProjectionTransformationStep>(*this);
    FAffine = std::make_unique<TCompositionLayerAffine>(*this);
    FAffineStep = std::make_unique<TLayerAffineTransformationStep>(*this);
    FDataEvents = std::make_unique<TLayerDataEvents>(*this);
    // The layer goes to the end of its folder. The constructors of derived classes have not run
    // yet, so InsertAt must not count on anything they set up or override.
    if (AParent != nullptr) {
        FParent = AParent;
        AParent->InsertAt(AParent->LayerCount(), this);
    }
}

TCompositionLayer::~TCompositionLayer()
{
    BeforeDestruction();
    // The composition is told while the layer still stands in its folder and still holds its
    // client. A composition that is being destroyed itself is not told.
    if (FComposition != nullptr && !FComposition->IsDestroying())
        FComposition->LayerRemoving(*this);
    if (FParent != nullptr)
        FParent->Extract(this);
    // Has to run in the destructor's body: DropClient works through FDataEvents, which goes with
    // the other members afterwards.
    DropClient();
    FGui.reset();
}

TCompositionLayerClass TCompositionLayer::StaticClass()
{
    // Made at the first call and kept, so each call gives the same pointer.
    static const TCompositionLayerClassInfo info("TCompositionLayer", GUID_NULL, nullptr, nullptr,
                                                 nullptr);
    return &info;
}

// The composition hears of a new layer here and not from the constructor, where the derived part
// would still be missing. While a document loads, LayerAdded is not called.
void TCompositionLayer::AfterConstruction()
{
    if (FComposition != nullptr && !FComposition->Loading())
        FComposition->LayerAdded(*this);
}

TCompositionLayerGui& TCompositionLayer::Gui()
{
    // Made at the first request and kept until the layer goes, so a layer nobody asks for its Gui
    // never has one. Without a composition there is no unit to ask, and the class is looked up in
    // a registry made on the spot.
    if (!FGui) {
        auto guiClass = FComposition != nullptr
                            ? FComposition->Unit().LayerClasses().FindLayerGuiClass(ClassType())
                            : TLayerClassRegistry().FindLayerGuiClass(ClassType());
        FGui = guiClass(*this);
    }
    return *FGui;
}

// -- Place ----------------------------------------------------------------------------

void TCompositionLayer::SetParent(TFolderLayer* AParent, int destPos)
{
    // The layer leaves its old folder before the position is clamped, so a move within one folder
    // counts places among the remaining layers: the first of three layers sent to position 5 lands
    // at 2, the end.
    if (FParent != nullptr)
        FParent->Extract(this);
    FParent = AParent;
    if (AParent != nullptr)
        AParent->InsertAt(std::clamp(destPos, 0, AParent->LayerCount()), this);
}

void TCompositionLayer::SetParent(TFolderLayer* AParent)
{
    // Null and the present folder are both ignored, so this overload neither detaches a layer nor
    // moves it to the end of its own folder. The overload with a position does both.
    if (AParent != nullptr && AParent != FParent)
        SetParent(AParent, AParent->LayerCount());
}

int TCompositionLayer::GetIndex() const
{
    // The position is searched for at each call and not stored. -1 stands for a layer without a
    // folder and also for one its folder does not list, as in the constructor between setting
    // FParent and InsertAt.
    if (FParent == nullptr)
        return -1;
    for (int i = 0; i < FParent->LayerCount(); ++i)
        if (FParent->Layers(i) == this)
            return i;
    return -1;
}

void TCompositionLayer::SetPage(TCompositionPage* APage)
{
    // FComposition is a shortcut to the page's composition, so the two must change together. The
    // folder is left as it is.
    FPage = APage;
    FComposition = APage != nullptr ? APage->Composition() : nullptr;
}

// -- Identity ---------------------------------------------------------------------------

int TCompositionLayer::GetSeqID()
{
    // Zero means no number was given yet. The first request takes one from the composition and
    // marks the document modified, because the number has to be saved to stay the same. Without a
    // composition the answer is 0 and a later call tries again.
    if (FSeqID == 0 && FComposition != nullptr) {
        FSeqID = FComposition->NextSeqID();
        FComposition->SetModified(true);
    }
    return FSeqID;
}

// -- Recorded setters ---------------------------------------------------------------------

void TCompositionLayer::SetBooleanRecorded(bool& field, bool value, const char* undoCaption,
                                           TCompositionChanges changes,
                                           void (TCompositionLayer::*setter)(bool))
{
    if (field == value)
        return;
    // The old value is recorded before the field changes. Undo goes back through the setter and
    // not straight to the field, so the change notices, and EditableChanged for the editable flag,
    // follow an undo too.
    if (auto* undo = GetUndoManager())
        undo->RememberBoolean(
            field, [this, setter](const bool& old) { (this->*setter)(old); }, undoCaption);
    field = value;
    AddChanges(changes);
}

void TCompositionLayer::SetCaption(const std::string& Value)
{
    // Besides saving work, this test keeps an unchanged caption from leaving an undo step;
    // MakeUniqueCaption relies on that.
    if (FCaption == Value)
        return;
    if (auto* undo = GetUndoManager())
        undo->RememberString(
            FCaption, [this](const std::string& old) { SetCaption(old); }, SUndoLayerCaption);
    FCaption = Value;
    AddChanges({ccLayer});
}

void TCompositionLayer::SetEditable(bool Value)
{
    // SetBooleanRecorded makes the same test but does not tell its outcome. Without this one,
    // EditableChanged would run for a value that stayed the same.
    if (FEditable == Value)
        return;
    SetBooleanRecorded(FEditable, Value, SUndoLayerEditable, {ccLayer},
                       &TCompositionLayer::SetEditable);
    EditableChanged();
}

void TCompositionLayer::SetVisible(bool Value)
{
    SetBooleanRecorded(FVisible, Value, SUndoLayerVisible, {ccObject, ccLayerVisible, ccLayer},
                       &TCompositionLayer::SetVisible);
}

void TCompositionLayer::SetPrintable(bool Value)
{
    SetBooleanRecorded(FPrintable, Value, SUndoLayerPrintable, {ccObject, ccLayer},
                       &TCompositionLayer::SetPrintable);
}

void TCompositionLayer::SetModified(bool Value)
{
    if (FModified == Value)
        return;
    FModified = Value;
    // Only a rise to true goes up to the composition: one layer becoming unmodified says nothing
    // of the others. The change notice below is sent both ways.
    if (Value && FComposition != nullptr)
        FComposition->SetModified(true);
    AddChanges({ccLayer});
}

void TCompositionLayer::SetDrawScaleRange(double minScale, double maxScale)
{
    // The bounds are kept as given and count only while FScaleCheck is on. The caller has to pass
    // them in order: with the minimum above the maximum no scale fits.
    FMinDrawScale = minScale;
    FMaxDrawScale = maxScale;
}

void TCompositionLayer::SetIndividualGridSize(double sizeX, double sizeY)
{
    FIndividualGridSizeX = sizeX;
    FIndividualGridSizeY = sizeY;
}

// -- Captions --------------------------------------------------------------------------

void TCompositionLayer::SetUniqueCaption(const std::string& ACaption)
{
    // The caption is set first because MakeUniqueCaption starts from FCaption. A caption that then
    // needs a number is therefore recorded as two changes.
    SetCaption(ACaption);
    MakeUniqueCaption();
}

void TCompositionLayer::MakeUniqueCaption()
{
    // A caption that is free already comes back unchanged, and SetCaption stops at its equality
    // test.
    SetCaption(UniqueCaptionFor(FCaption));
}

// Writes FCaption directly, so naming a new layer leaves no undo step and sends no change notice.
void TCompositionLayer::SetInitialUniqueCaption(const std::string& stem)
{
    // A layer made while its document loads takes the stored caption next:
    // searching the page for a unique one would be work thrown away.
    FCaption = FComposition != nullptr && FComposition->Loading() ? stem : UniqueCaptionFor(stem);
}

std::string TCompositionLayer::UniqueCaptionFor(const std::string& caption) const
{
    // Without a page there is nothing to clash with. A free caption is returned exactly as given,
    // outer blanks included.
    if (FPage == nullptr || FPage->LayerByName(caption, this) == nullptr)
        return caption;
    // The old number is dropped, not counted on from: "Roads 7" becomes the stem "Roads ", and
    // with 1 and 2 taken the result is "Roads 3", the lowest free number.
    auto stem = Trimmed(caption);
    while (!stem.empty() && stem.back() >= '0' && stem.back() <= '9')
        stem.pop_back();
    stem = Trimmed(stem) + " ";
    // One walk gathers the numbers taken: trying each number against the
    // whole page again would make a page of n layers cost n^2 per layer.
    const std::vector<bool> taken = FPage->NumbersTakenAfter(stem, this);
    std::size_t n = 1;
    // The loop has no bound of its own: it relies on NumbersTakenAfter giving a vector with a
    // false entry at index 1 or later.
    while (taken[n])
        ++n;
    return stem + std::to_string(n);
}

// -- Projection --------------------------------------------------------------------------

namespace {

// Why the layer's own projection is not the one its points go through
// (GetValidProjection); empty when it is.
std::string IdleProjectionReason(const TCompositionLayer& layer)
{
    // The tests run from the layer's own causes to those of its folders, and the first that
    // applies is the one reported.
    if (!layer.SupportProjection())
        return Format(SLayerProjectionUnsupported, layer.ClassName());
    if (!layer.Projected())
        return SLayerProjectionOff;
    // One folder that is not projected, at whatever height, switches off all below it. The nearest
    // such folder is named.
    for (const TCompositionLayer* folder = layer.Parent(); folder != nullptr;
         folder = folder->Parent())
        if (!folder->Projected())
            return Format(SLayerProjectionFolderOff, folder->Caption());
    // All switches are on here, yet a layer inside a folder uses the folder's projection unless it
    // is marked as individual.
    if (layer.Parent() != nullptr && !layer.IndividualProjection())
        return Format(SLayerProjectionOfFolder, layer.Parent()->Caption());
    return {};
}

// The layers from layer down, in the tree's order, whose own projection
// takes no part in drawing, with why.
using TIdleProjections = std::vector<std::pair<const TCompositionLayer*, std::string>>;

void CollectIdleProjections(const TCompositionLayer& layer, TIdleProjections& idle)
{
    // A layer without a projection has nothing to lie idle. The walk still goes on into a folder
    // of that kind, since the layers inside may have projections of their own.
    if (layer.Projection() != nullptr)
        if (auto reason = IdleProjectionReason(layer); !reason.empty())
            idle.emplace_back(&layer, std::move(reason));
    if (layer.IsFolder() == 0)
        return;
    // The IsFolder test above is what makes this unchecked cast valid.
    const auto& folder = static_cast<const TFolderLayer&>(layer);
    for (int i = 0; i < folder.LayerCount(); ++i)
        CollectIdleProjections(*folder.Layers(i), idle);
}

TIdleProjections IdleProjectionsFrom(const TCompositionLayer& layer)
{
    TIdleProjections idle;
    CollectIdleProjections(layer, idle);
    return idle;
}

// Logs the projections idle now that were not, or were for another reason.
void LogNewlyIdle(const TIdleProjections& before, const TIdleProjections& now)
{
    // An entry is the layer together with its reason, and both must match to count as known.
    // Projections that have come into use are not mentioned.
    for (const auto& idle : now)
        if (std::find(before.begin(), before.end(), idle) == before.end())
            WriteToLog(Format(SLayerProjectionIdle, idle.first->Caption(), idle.second), lpNone);
}

} // namespace

void TCompositionLayer::SetProjected(bool value)
{
    if (value == FProjected)
        return;
    // Must be gathered before the assignment. The whole subtree is compared because switching a
    // folder also changes which projections work for the layers inside it.
    const auto before = IdleProjectionsFrom(*this);
    FProjected = value;
    LogNewlyIdle(before, IdleProjectionsFrom(*this));
}

void TCompositionLayer::SetIndividualProjection(bool value)
{
    if (value == FIndividualProjection)
        return;
    // Taken before the assignment, as in SetProjected, so that only what this switch makes idle is
    // logged.
    const auto before = IdleProjectionsFrom(*this);
    FIndividualProjection = value;
    LogNewlyIdle(before, IdleProjectionsFrom(*this));
}

void TCompositionLayer::LogIdleProjections() const
{
    // With an empty earlier list everything idle counts as new, so the full state from this layer
    // down is reported.
    LogNewlyIdle({}, IdleProjectionsFrom(*this));
}

void TCompositionLayer::SetProjection(const TProjection* Value)
{
    // Compares pointers, not contents: handing back the layer's own projection does nothing, while
    // an equal one from elsewhere is copied again.
    if (Value == FProjection.get())
        return;
    // The layer owns the copy; the object passed in stays with the caller. Null removes the
    // projection.
    FProjection = Value != nullptr ? Value->Copy() : nullptr;
    // Kept as given, as the document stores it; but a projection that draws
    // nothing must not pass unnoticed.
    if (FProjection == nullptr)
        return;
    const std::string reason = IdleProjectionReason(*this);
    if (!reason.empty())
        WriteToLog(Format(SLayerProjectionIdle, FCaption, reason), lpNone);
}

bool TCompositionLayer::CanProjected() const
{
    // Says whether projecting is possible at all: the layer's kind must support it and its folder
    // must be projected in turn. The layer's own switch is not asked.
    return SupportProjection() && (FParent == nullptr || FParent->GetValidProjected());
}

bool TCompositionLayer::GetValidProjected() const
{
    // Adds the layer's own switch to CanProjected. Through the folder's answer the condition
    // climbs to the top, so each level on the way must be projected.
    return FProjected && CanProjected() && (FParent == nullptr || FParent->GetValidProjected());
}

TProjection* TCompositionLayer::GetValidProjection() const
{
    if (!CanProjected() || !GetValidProjected())
        return nullptr;
    // The result can still be null with every switch on, when no projection was ever set.
    if (FParent == nullptr || FIndividualProjection)
        return FProjection.get();
    // Climbs to the nearest folder marked as individual, or to the topmost one, and takes the
    // projection found there.
    return FParent->GetValidProjection();
}

// -- Clip region ----------------------------------------------------------------------------

std::unique_ptr<TCompositionLayer::TClipRestoreList>
TCompositionLayer::IntersectClipRegion(TDeviceContext& DC, TCoordinateTransformator& Transformator)
{
    // Only this layer's flag is asked, not those of its folders, and it turns off their regions
    // for this layer too. The null list tells RestoreClipRegion that there is nothing to put back.
    if (FClipRegionDisabled)
        return nullptr;
    auto list = std::make_unique<TClipRestoreList>();
    // Each region narrows what the previous ones left, from the layer up to its topmost folder.
    // The list keeps what every step returned for undoing it.
    for (TCompositionLayer* layer = this; layer != nullptr; layer = layer->FParent)
        list->emplace_back(layer->FClipRegion.get(),
                           layer->FClipRegion->IntersectClipRgn(DC, Transformator));
    return list;
}

void TCompositionLayer::RestoreClipRegion(TDeviceContext& DC,
                                          std::unique_ptr<TClipRestoreList> OldRegion)
{
    if (!OldRegion)
        return;
    // Undone from last to first, so the final step brings back the clipping that stood before the
    // first intersection. Going forwards would leave a partly narrowed region.
    for (auto it = OldRegion->rbegin(); it != OldRegion->rend(); ++it)
        TClipRegion::RestoreClipRgn(DC, it->second);
}

// -- Visibility --------------------------------------------------------------------------

TLayerVisibleState TCompositionLayer::GetVisibleState()
{
    return FVisible ? lvsChecked : lvsUnchecked;
}

TLayerVisibleState TCompositionLayer::GetValidVisibleState()
{
    // A folder hides its layers only when it is unchecked itself or by a folder above. In its
    // other states, grayed and disabled included, the layer's own state counts.
    if (FParent == nullptr || FParent->GetValidVisibleState() != lvsUnchecked)
        return GetVisibleState();
    return lvsUnchecked;
}

bool TCompositionLayer::CanShow(TCoordinateTransformator* Transformator, bool CheckLayerOnly,
                                bool* ScaleRestricted)
{
    // Cleared at once, so the caller reads a definite answer on every way out.
    if (ScaleRestricted != nullptr)
        *ScaleRestricted = false;
    // Checked and grayed states pass, unchecked and disabled do not. CheckLayerOnly skips this
    // test alone: the walk below still looks at FVisible of the layer and of its folders.
    if (!CheckLayerOnly) {
        const auto state = GetVisibleState();
        if (state != lvsChecked && state != lvsGrayed)
            return false;
    }
    // Without a transformator or a known unit there is no scale to compare, so scale ranges hide
    // nothing.
    const bool scaleKnown = Transformator != nullptr && Transformator->FlatUnit() != muUnknown;
    for (TCompositionLayer* layer = this; layer != nullptr; layer = layer->FParent) {
        // A transparency of 255 leaves nothing to see and counts as hidden. On a folder it hides
        // everything under it.
        const bool shown = layer->FVisible && layer->FTransparency < 255;
        bool inScale = true;
        if (scaleKnown && layer->FScaleCheck) {
            // The bounds are multiplied by the size factor before comparing, and both ends belong
            // to the range: bounds 100 and 500 with factor 2 let view scales from 200 to 1000
            // through.
            const double factor = Transformator->SizeFactor();
            const double scale = Transformator->ViewScale();
            inScale =
                scale >= layer->FMinDrawScale * factor && scale <= layer->FMaxDrawScale * factor;
        }
        if (!shown || !inScale) {
            // Set whenever the scale fails at this level, even if the layer is switched off as
            // well. The walk ends at the first level that fails, so a range broken further up goes
            // unreported.
            if (!inScale && ScaleRestricted != nullptr)
                *ScaleRestricted = true;
            return false;
        }
    }
    return true;
}

bool TCompositionLayer::ScaleAllows(TCoordinateTransformator* transformator) const
{
    // The same scale test as in CanShow, but for this layer alone: neither folders nor visibility
    // are looked at.
    if (transformator == nullptr || transformator->FlatUnit() == muUnknown || !FScaleCheck)
        return true;
    const double factor = transformator->SizeFactor();
    const double scale = transformator->ViewScale();
    return scale >= FMinDrawScale * factor && scale <= FMaxDrawScale * factor;
}

std::uint8_t TCompositionLayer::UsedTransparency() const
{
    // 255 means fully transparent, so a hidden layer or folder gives the same answer as one with
    // nothing left to see.
    if (!FVisible)
        return 255;
    // Opacities are multiplied, not transparencies added. A layer with transparency 55 has opacity
    // 200; a folder with 128 lets 127/255 of it through, about 99.6, which gives 155. At zero
    // opacity the loop can stop, as no folder brings any back.
    double opacity = 255.0 - FTransparency;
    for (const TCompositionLayer* folder = FParent; folder != nullptr && opacity > 0;
         folder = folder->FParent) {
        if (!folder->FVisible)
            return 255;
        opacity *= (255.0 - folder->FTransparency) / 255.0;
    }
    // The default rounding mode takes a half to the even neighbour.
    return std::uint8_t(std::clamp(std::nearbyint(255.0 - opacity), 0.0, 255.0));
}

TImageIndex TCompositionLayer::GetLayerStateIndex()
{
    // The state with the folders counted in is used, so a checked layer under an unchecked folder
    // gets the unchecked image. Grayed shares that image.
    switch (GetValidVisibleState()) {
    case lvsChecked:
        return StateCheckedImage;
    case lvsDisabled:
        return StateDisabledImage;
    case lvsUnchecked:
    case lvsGrayed:
        break;
    }
    return StateUncheckedImage;
}

TImageIndex TCompositionLayer::GetLayerImageIndex(bool /*Expanded*/)
{
    if (FComposition == nullptr)
        return -1;
    const auto* registration = FComposition->Unit().LayerClasses().FindLayerClassRegistration(
        GetLayerClassID(), ClassName());
    if (registration == nullptr)
        return -1;
    // The image index is the number before the first percent sign: "12%" followed by anything
    // gives 12. A text without the sign gives -1, one that starts with it gives 0.
    const auto percent = registration->ImageText.find('%');
    if (percent == std::string::npos)
        return -1;
    const auto digits = registration->ImageText.substr(0, percent);
    if (digits.empty())
        return 0;
    // std::stoi throws for a text that does not start with a number and for one too large for int.
    // Both end as -1, like a class without an image.
    try {
        return std::stoi(digits);
    } catch (const std::exception&) {
        return -1;
    }
}

// -- Extents ---------------------------------------------------------------------------------

TModelRect TCompositionLayer::ExtentOrEmpty()
{
    try {
        auto extent = GetFullModelExtent();
        // A success forgets the last failure, so the same error is logged again if it comes back
        // later.
        FExtentFailure.clear();
        return extent;
    } catch (const std::exception& error) {
        // Extents can be asked for again and again, so a failure is logged only when its message
        // differs from the last one. Callers get an empty extent instead of the exception.
        if (FExtentFailure != error.what()) {
            FExtentFailure = error.what();
            WriteToLog(Format(SLayerExtentFailed, FCaption, FExtentFailure), lpNone);
        }
        return EmptyModelRect;
    }
}

TFlatRect TCompositionLayer::FullFlatExtent()
{
    const auto extent = ExtentOrEmpty();
    // An empty extent stops here and is never transformed, which could turn it into one that looks
    // real. Without a composition there is no model-to-flat transformation to ask for.
    if (IsEmptyModelRect(extent) || FComposition == nullptr)
        return EmptyFlatRect;
    return FComposition->ModelFlat(this).SimpleRectModelToFlat(extent);
}

// -- Drawing -----------------------------------------------------------------------------------

void TCompositionLayer::UpdateContent(TCanvas& Canvas, TCompositionCache* Cache,
                                      TCoordinateTransformator& Transformator, TDrawPhase DrawPhase,
                                      TTickCount TimeOverTick, bool SelectedOnly,
                                      bool PaintDeselected, std::unique_ptr<TObject>& Data,
                                      bool& UpdateFinished)
{
    // Set ahead of the switch, so the starting and finishing phases report themselves done. Of the
    // three phases, only drawing can change it, through UpdateContentFigures.
    UpdateFinished = true;
    switch (DrawPhase) {
    case dpStarting:
        // Data carries the place reached from one call to the next: made here, moved on by each
        // drawing call and freed in the finishing phase.
        Data = std::make_unique<TCompositionLayerUpdateContentData>();
        break;
    case dpDrawing: {
        auto* place = dynamic_cast<TCompositionLayerUpdateContentData*>(Data.get());
        // Without a place of the expected type nothing is drawn, and UpdateFinished stays true so
        // the caller does not wait for more.
        if (place == nullptr)
            break;
        // The three positions go by reference into the kept data, so a call that runs out of time
        // can go on from there at the next one.
        UpdateContentFigures(Canvas, Cache, Transformator, TimeOverTick, SelectedOnly,
                             PaintDeselected, place->UpdateItem, place->UpdateDefId,
                             place->UpdateRenderer, UpdateFinished);
        break;
    }
    case dpFinishing:
        Data.reset();
        break;
    }
}

void TCompositionLayer::UpdateContentFigures(TCanvas& /*Canvas*/, TCompositionCache* /*Cache*/,
                                             TCoordinateTransformator& /*Transformator*/,
                                             TTickCount /*TimeOverTick*/, bool /*SelectedOnly*/,
                                             bool /*PaintDeselected*/, int& /*CurrentUpdateFigure*/,
                                             int& /*CurrentDefId*/, int& /*CurrentRenderer*/,
                                             bool& UpdateFinished)
{
    // The base layer has no figures: it is done at once and leaves the positions untouched.
    UpdateFinished = true;
}

void TCompositionLayer::DrawContent(TCanvas& Canvas, TCompositionCache* Cache,
                                    TCoordinateTransformator& Transformator, bool SelectedOnly,
                                    bool PaintDeselected)
{
    // Drawn by the job a page draws it with, straight on the target:
    // Transformator already leads to this layer, so no chain goes before
    // it, and the caller runs the layer hooks.
    TLayerDrawContext context{nullptr, &Transformator, Cache};
    // The flags have to be in place before the job is made, as its constructor already receives
    // the context.
    context.SelectedOnly = SelectedOnly;
    context.PaintDeselected = PaintDeselected;
    TLayerDrawJob(*this, context, Transformator.DeviceRect()).RunToEnd(context, Canvas);
}

// -- Changes of the drawing ---------------------------------------------------------------

namespace {

// The changes with an area a layer keeps: a picture older than these many
// changes is drawn again whole.
constexpr size_t MaxPaintAreas = 64;

} // namespace

void TCompositionLayer::AddChanges(TCompositionChanges changes)
{
    // Counted before the notice goes out, so a listener that asks for PaintGeneration in reply
    // sees the new value. An empty set is passed on without making kept pictures stale.
    if (!changes.Empty())
        CountPaintChange();
    TCompositionUpdatableObject::AddChanges(changes);
}

void TCompositionLayer::CountPaintChange()
{
    // The mark says that pictures older than this count must be redrawn whole. The areas gathered
    // before it are then of no more use and are dropped.
    FPaintWholeChange = ++FPaintChangeCount;
    FPaintAreas.clear();
}

std::uint64_t TCompositionLayer::PaintGeneration() const
{
    // Every count only grows, so the sum changes whenever one of them does.
    std::uint64_t generation = FComposition != nullptr ? FComposition->PaintGeneration() : 0;
    // The counts of the folders are included, so a change to a folder also makes the pictures of
    // the layers under it stale.
    for (const TCompositionLayer* layer = this; layer != nullptr; layer = layer->FParent)
        generation += layer->FPaintChangeCount;
    return generation;
}

void TCompositionLayer::PaintAreaChanged(const TModelRect& ModelArea, int SlackPixels)
{
    SlackPixels = std::max(SlackPixels, 0);
    // An empty area means the place of the change is not known, and it is counted as a change of
    // the whole layer.
    if (IsEmptyModelRect(ModelArea)) {
        CountPaintChange();
    } else {
        // The oldest area makes room for the new one. Pictures that would have needed it are then
        // told by PaintAreasSince to redraw whole.
        if (FPaintAreas.size() == MaxPaintAreas)
            FPaintAreas.erase(FPaintAreas.begin());
        // Each area takes the next count, so the list rises in steps of one after the last whole
        // change. PaintAreasSince relies on this to notice a missing area from the first entry
        // alone.
        FPaintAreas.emplace_back(++FPaintChangeCount, TLayerPaintArea{ModelArea, SlackPixels});
    }
    if (FComposition == nullptr)
        return;
    for (int i = 0; i < FComposition->ContainerCount(); ++i) {
        TMapView* view = FComposition->Containers(i);
        TCoordinateTransformator* transformator = LayerTransformator(view, this);
        // A view that has no transformator for this layer cannot place the area and is passed
        // over.
        if (transformator == nullptr)
            continue;
        if (IsEmptyModelRect(ModelArea)) {
            view->RefreshContent(true, true);
            continue;
        }
        const TRect r = transformator->SimpleRectModelToDevice(ModelArea);
        // The area grows on every side by the slack and a fixed margin. Its corners are put in
        // order first, because the transformation may flip an axis, and growing a flipped
        // rectangle would shrink it.
        const int grow = SlackPixels + TLayerPaintArea::Margin;
        view->RefreshContent({std::min(r.Left, r.Right) - grow, std::min(r.Top, r.Bottom) - grow,
                              std::max(r.Left, r.Right) + grow, std::max(r.Top, r.Bottom) + grow},
                             true, true);
    }
}

bool TCompositionLayer::PaintAreasSince(std::uint64_t Since,
                                        std::vector<TLayerPaintArea>& Areas) const
{
    // A picture as new as the last change lacks nothing: the answer is true and no area is added.
    if (Since >= FPaintChangeCount)
        return true;
    // False asks for a whole redraw. With a whole change at 5 and areas 6, 7 and 8, a picture from
    // 6 gets areas 7 and 8, while one from 4 gets false. Once area 6 has been pushed out, a
    // picture from 5 gets false too, since 7 is greater than 5 + 1.
    if (FPaintWholeChange > Since || FPaintAreas.empty() || FPaintAreas.front().first > Since + 1)
        return false;
    // Areas are appended to what the caller passed in; nothing already there is cleared.
    for (const auto& [count, area] : FPaintAreas)
        if (count > Since)
            Areas.push_back(area);
    return true;
}

// -- Data client ----------------------------------------------------------------------------

std::string TCompositionLayer::GetFileName() const
{
    return FClient != nullptr ? FClient->FileName() : std::string();
}

std::string TCompositionLayer::LayerFileName() const
{
    // A missing client and one kept inside the document both give the fixed text, where
    // GetFileName would give an empty string or the client's own name.
    if (FClient == nullptr || FClient->IsInternal())
        return SLayerDataInDocument;
    return FClient->FileName();
}

bool TCompositionLayer::GetFileLocked() const
{
    return FClient != nullptr && FClient->Locked();
}

void TCompositionLayer::SetFileLocked(bool Value)
{
    // Asking for the state already held does nothing, so Lock and Unlock are called only on a real
    // change.
    if (FClient == nullptr || FClient->Locked() == Value)
        return;
    if (Value)
        FClient->Lock();
    else
        FClient->Unlock(false);
}

void TCompositionLayer::ReloadClient()
{
    if (FClient != nullptr)
        FClient->Reload(true, FClient->FileName());
}

void TCompositionLayer::DataClientChanged()
{
    if (FComposition != nullptr) {
        FComposition->SetModified(true);
        // A file found while the document loads is news to nobody yet: the
        // layer asking is still reading its own items.
        if (FClient != nullptr && FClient->Data() != nullptr && !FComposition->Loading())
            NotifyDataClientChanged(FComposition->Unit(), FClient->Data());
    }
    // Done even when no notice was sent above: the legends are rebuilt for this layer in every
    // case.
    RefreshLegends(true);
}

TDataClient* TCompositionLayer::DataClientOfType(TFileType fileType) const
{
    // A missing client and one of another type both give null, so callers need just one test
    // before using it as that type.
    return FClient != nullptr && FClient->ClientType() == fileType ? FClient : nullptr;
}

bool TCompositionLayer::FindFileDialog()
{
    if (FClient == nullptr)
        return false;
    auto* client = SwitchedClient([this] { return FClient->FindFileDialog(); });
    // Getting the same client back means no other file was chosen, so the document is neither
    // marked as modified nor announced as changed.
    if (client == FClient)
        return false;
    // Assigned directly, because SwitchedClient already follows this client; SetClient would
    // release and follow it once more.
    FClient = client;
    DataClientChanged();
    return true;
}

void TCompositionLayer::SetClient(TDataClient* client)
{
    // Release needs the old client, so it comes before the assignment. The old client is not
    // closed here: that is left to the caller, as in DropClient.
    FDataEvents->Release(FClient);
    FClient = client;
    FDataEvents->Follow(FClient);
}

void TCompositionLayer::FollowClientData()
{
    FDataEvents->Follow(FClient);
}

TDataClient* TCompositionLayer::SwitchedClient(const std::function<TDataClient*()>& call)
{
    // The old client may go in the call: its data is given back first and
    // the client that comes out is followed, whatever the outcome.
    FDataEvents->Release(FClient);
    TDataClient* client = nullptr;
    try {
        client = call();
    } catch (...) {
        // The call failed, so FClient is still the layer's client and is followed again before the
        // exception goes on.
        FDataEvents->Follow(FClient);
        throw;
    }
    // FClient is not updated here. The caller has to store the result at once, since the old
    // pointer may no longer be valid.
    FDataEvents->Follow(client);
    return client;
}

void TCompositionLayer::DropClient()
{
    // The pointer is set aside because SetClient clears the member. The layer stops following the
    // data first and closes the client after, so the closing does not reach it as an event.
    auto* held = FClient;
    SetClient(nullptr);
    TDataClient::CloseClient(held, true);
}

namespace {

// What the data file of a layer told of its load goes to the log and, when
// the load may speak to the user, into the load's message.
void PassOnLoadNotes(const TDataClient& client, const std::string& caption,
                     TLayeredComposition* composition, TCompositionErrorMode errorMode)
{
    // Data that does not offer this interface has nothing to tell.
    auto* notes = DataInterface<IDataLoadNotes>(client.Data());
    if (notes == nullptr)
        return;
    for (const std::string& note : notes->GetLoadNotes()) {
        const auto text = Format(SLayerDataNote, caption, client.FileName(), note);
        WriteToLog(text, lpNone);
        if (composition != nullptr && errorMode == cemInteractive)
            composition->LayerDataNote(text);
    }
}

} // namespace

TDataClient* TCompositionLayer::LoadDataClient(TPropertyStream& Stream, TFileType ClientType,
                                               TDataClientCreatorClass Creator,
                                               TCompositionErrorMode ErrorMode)
{
    const auto rootPath = FComposition != nullptr ? FComposition->RootPath() : std::string();
    // The previous client is closed before the new one is asked for, so a failed load cannot leave
    // the layer with its old data.
    DropClient();
    // A client has to come back even when its file could not be loaded, as it is used on the next
    // line. A failed load shows as a client whose Data is null.
    SetClient(FileManager().LoadClientFrom(Stream, ClientType, Creator, rootPath, true));
    if (FClient->Data() != nullptr) {
        PassOnLoadNotes(*FClient, FCaption, FComposition, ErrorMode);
        return FClient;
    }
    // Both texts are copied now: the dialog may replace the client and DropClient closes it, while
    // the message at the end still needs them.
    const auto fileName = FClient->FileName();
    auto reason = FClient->ErrorMessage();
    // The user is asked only in an interactive load, and not when the composition is loaded for a
    // preview.
    const bool mayAsk = ErrorMode == cemInteractive &&
                        (FComposition == nullptr || !FComposition->PreviewLoadMode());
    if (mayAsk) {
        try {
            FindFileDialog();
        } catch (const EAbort&) {
            // Swallowed: the user did not look for the file: it stays missing, and the
            // layer is left out with the reason the load gave.
        } catch (const std::exception& error) {
            reason = error.what();
        }
    }
    // The client is looked at again instead of trusting the dialog's result, because a newly
    // chosen file may also have failed to load.
    if (FClient != nullptr && FClient->Data() != nullptr) {
        PassOnLoadNotes(*FClient, FCaption, FComposition, ErrorMode);
        return FClient;
    }
    // The layer is left without a client before the exception goes out, so nobody finds one that
    // has no data.
    DropClient();
    throw Exception(Format(SLayerDataNotLoaded, fileName, reason));
}

bool TCompositionLayer::ChangeFileNameDialog()
{
    if (FClient == nullptr)
        return false;
    // The name is copied beforehand because the dialog may rename the same client in place. The
    // pointer then stays equal, and only the name shows that something changed.
    const auto oldName = FClient->FileName();
    auto* client = SwitchedClient([this] { return FClient->ChangeFileNameDialog(); });
    if (client == FClient && (client == nullptr || client->FileName() == oldName))
        return false;
    FClient = client;
    DataClientChanged();
    return true;
}

bool TCompositionLayer::ChangeFileName(const std::string& ANewFileName)
{
    if (FClient == nullptr)
        return false;
    auto* client = SwitchedClient([&] { return FClient->ChangeFileName(ANewFileName); });
    if (client == FClient)
        return false;
    // SwitchedClient already follows the new client, so only the pointer has to be stored.
    FClient = client;
    DataClientChanged();
    return true;
}

// -- Storage -----------------------------------------------------------------------------------

void TCompositionLayer::SaveTo(TPropertyStream& Stream)
{
    Stream.WriteString("Caption", FCaption, "");
    // Stored the other way round: Closed is the opposite of FLegendExpanded, and LoadFrom turns it
    // back.
    Stream.WriteBoolean("Closed", !FLegendExpanded, false);
    Stream.WriteBoolean("Visible", FVisible, true);
    Stream.WriteBoolean("Editable", FEditable, true);
    Stream.WriteBoolean("Printable", FPrintable, true);
    Stream.WriteBoolean("ScaleCheck", FScaleCheck, false);
    Stream.WriteDouble("MinDrawScale", FMinDrawScale, DefaultMinDrawScale);
    Stream.WriteDouble("MaxDrawScale", FMaxDrawScale, DefaultMaxDrawScale);
    if (!FClipRegion->IsEmpty()) {
        Stream.CreateDir("ClipRegion");
        FClipRegion->SaveTo(Stream, true);
        Stream.Close();
    }
    // Calls GetSeqID and does not read the field, so a layer that never needed a number gets one
    // when it is first saved.
    Stream.WriteInteger("SeqID", GetSeqID(), 0);
    Stream.WriteByte("Transparency", FTransparency, 0);
    Stream.WriteBoolean("Projected", FProjected, false);
    Stream.WriteBoolean("IndividualProjection", FIndividualProjection, false);
    if (FProjection) {
        // The class name is written outside the directory because LoadProjection needs it to
        // create the object that then reads the directory.
        Stream.WriteString("ProjectionClassName", FProjection->ClassType()->ClassName(), "");
        Stream.CreateDir("Projection");
        FProjection->SaveTo(Stream);
        Stream.Close();
    }
    Stream.WriteBoolean("IndividualGrid", FIndividualGrid, false);
    Stream.WriteDouble("IndividualGridSizeX", FIndividualGridSizeX, 1);
    Stream.WriteDouble("IndividualGridSizeY", FIndividualGridSizeY, 1);
    Stream.WriteByte("IndividualGridType", std::uint8_t(FIndividualGridType), cgtCrossesBeneath);
    Stream.WriteInteger("IndividualGridColor", std::int32_t(FIndividualGridColor),
                        std::int32_t(DefaultGridColor));
    // An identity transformation is left out. LoadFrom clears FAffine before looking for the
    // directory, so its absence reads back as identity.
    if (!FAffine->IsIdentity()) {
        Stream.CreateDir("Affine");
        FAffine->SaveTo(Stream);
        Stream.Close();
    }
}

void TCompositionLayer::LoadFrom(TPropertyStream& Stream, TCompositionErrorMode& /*ErrorMode*/)
{
    // The fields are assigned directly and not through the setters, so loading records no undo
    // steps and sends no change notices. A missing key gives the default named beside it.
    FCaption = Stream.ReadString("Caption", SDefaultLayerCaption);
    FLegendExpanded = !Stream.ReadBoolean("Closed", false);
    FVisible = Stream.ReadBoolean("Visible", true);
    FEditable = Stream.ReadBoolean("Editable", true);
    FPrintable = Stream.ReadBoolean("Printable", true);
    FScaleCheck = Stream.ReadBoolean("ScaleCheck", false);
    FMinDrawScale = Stream.ReadDouble("MinDrawScale", DefaultMinDrawScale);
    FMaxDrawScale = Stream.ReadDouble("MaxDrawScale", DefaultMaxDrawScale);
    if (const TPropertyDirScope dir(Stream, "ClipRegion"); dir.Opened()) {
        FClipRegion->LoadFrom(Stream, true);
    }
    // A stored 0 or a missing key leaves the layer without a number until GetSeqID is asked for
    // one.
    FSeqID = Stream.ReadInteger("SeqID", 0);
    FTransparency = Stream.ReadByte("Transparency", 0);
    FProjected = Stream.ReadBoolean("Projected", false);
    FIndividualProjection = Stream.ReadBoolean("IndividualProjection", false);
    LoadProjection(Stream);
    FIndividualGrid = Stream.ReadBoolean("IndividualGrid", false);
    FIndividualGridSizeX = Stream.ReadDouble("IndividualGridSizeX", 1);
    FIndividualGridSizeY = Stream.ReadDouble("IndividualGridSizeY", 1);
    // Read as a plain byte and turned into the enumeration only after the range check.
    const auto gridType = Stream.ReadByte("IndividualGridType", cgtCrossesBeneath);
    // A grid kind this system does not know is drawn as the default one.
    FIndividualGridType =
        gridType <= cgtSquaresAbove ? TContainerGridType(gridType) : cgtCrossesBeneath;
    FIndividualGridColor =
        TColor(Stream.ReadInteger("IndividualGridColor", std::int32_t(DefaultGridColor)));
    FAffine->Clear();
    if (Stream.OpenDir("Affine")) {
        FAffine->LoadFrom(Stream);
        Stream.Close();
    }
}

void TCompositionLayer::LoadProjection(TPropertyStream& Stream)
{
    // Emptied first, so each early return below leaves the layer without a projection and not with
    // its former one.
    FProjection.reset();
    const auto className = Stream.ReadString("ProjectionClassName", "");
    if (className.empty())
        return;
    const auto projectionClass = ProjectionClasses().FindProjectionClass(className);
    // A class name this program does not know does not stop the load: the layer comes in without a
    // projection.
    if (projectionClass == nullptr)
        return;
    auto projection = projectionClass->Create();
    if (const TPropertyDirScope dir(Stream, "Projection"); dir.Opened()) {
        projection->LoadFrom(Stream);
    }
    // Handed over only after its properties are read, so an exception on the way leaves no
    // half-read projection. SetProjection is not used, so an idle one is not logged here;
    // LogIdleProjections can report it.
    FProjection = std::move(projection);
}

TCompositionLayer* TCompositionLayer::Duplicate()
{
    if (FComposition == nullptr)
        return nullptr;
    auto stream = FComposition->Unit().Formats().CreateMemoryPropertyStream("", nullptr);
    // The copy gets what the layer stores and nothing else. Saving also gives this layer its own
    // number if it had none, which marks the document modified.
    SaveTo(*stream);
    stream->OpenRoot();
    auto* copy = ClassType()->Create(FPage, FParent);
    if (copy == nullptr)
        return nullptr;
    // A copy that fails to load is deleted, and its destructor takes it out of the folder and the
    // composition before the exception goes on.
    try {
        auto errorMode = cemAbortComposition;
        copy->LoadFrom(*stream, errorMode);
    } catch (...) {
        delete copy;
        throw;
    }
    // Loading brought along the original's number, and two layers must not share one. Clearing it
    // makes GetSeqID take a new one from the composition.
    copy->FSeqID = 0;
    copy->GetSeqID();
    copy->SetCaption(CopyCaption(copy->FCaption));
    return copy;
}

std::vector<std::uint8_t> TCompositionLayer::RememberAssemblyData(bool /*Renderers*/)
{
    return {};
}

bool TCompositionLayer::SupportsAssemblyData(bool Renderers)
{
    // The answer comes from building the data and looking whether it is empty, so asking costs as
    // much as remembering. The base layer's empty data means no.
    return !RememberAssemblyData(Renderers).empty();
}

void TCompositionLayer::LayerSaved(TPropertyStream& Stream)
{
    if (FComposition != nullptr)
        FComposition->DoLayerSaved(*this, Stream);
}

void TCompositionLayer::LayerLoaded(TPropertyStream& Stream)
{
    if (FComposition != nullptr)
        FComposition->DoLayerLoaded(*this, Stream);
}

void TCompositionLayer::RefreshLegends(bool Rebuild)
{
    if (FComposition != nullptr)
        FComposition->RefreshLegends(Rebuild ? rlmUpdateLayer : rlmInvalidate, this, 0);
}

// -- Owner events ---------------------------------------------------------------------------

TUndoManager* TCompositionLayer::GetUndoManager()
{
    // Null without a page. The setters test for this and then change their value without recording
    // it.
    return FPage != nullptr ? FPage->GetUndoManager() : nullptr;
}

void TCompositionLayer::ObjectChanged(TObject* Sender, std::uint32_t /*Changes*/)
{
    AddChanges({ccObject});
    // The sender's address tells a change of the clip region from that of another object. The
    // change is already counted by the time ClipRegionChanged runs.
    if (Sender == FClipRegion.get())
        ClipRegionChanged();
}

// The call names the base class so as to pass by the folder's own AddChanges. That one would raise
// the folder's paint count and so make the pictures of all layers under it stale for a change in
// one of them.
void TCompositionLayer::NotifyOwner()
{
    // The folder hears the child's changes; they are not its own.
    if (FParent != nullptr)
        FParent->TCompositionUpdatableObject::AddChanges(Changes());
}

} // namespace ovl
