#pragma once
// The figure: abstract base of every geometric object of the framework (shape
// figures, elements of triangulated surfaces). It keeps the flag word shared
// by all figures, a change set reported once per update to its owner, its
// index in its set, a tag, an optional data object, the link to its
// automation twins and its user-interface companion, and it fixes the
// virtual operations (bounds, distances, edit handles, contacts, inspector
// rows) that the figure classes fill in; in the base they are neutral.

#include "figures/FigureClass.h"
#include "figures/GeometryCollector.h"
#include "figures/UpdatableObject.h"
#include "platform/automation/TwinSlot.h"
#include "records/GeometryArrays.h"
#include "records/RectRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace ovl {

class ICoordinateConvertor;
class ICoordinateTransformer;
class IContainer;
class TCanvas;
class TCoordinateTransformator;
class TFigureGui;
class TFigureSet;
class TIntegerPack;
class TMemoryStream;
class TProperties;
class TProperty;
class TPropertyStream;
class TStream;

/// Message: a modifying operation on a read-only figure.
inline constexpr const char* SFigureReadOnly = "Фигура защищена от изменений";
/// Message: Assign from a figure of another class.
inline constexpr const char* SFigureAssignOtherClass =
    "Нельзя скопировать параметры из фигуры другого типа";
/// Message: RestoreState with anything but a snapshot of RememberState.
inline constexpr const char* SFigureRestoreState = "Вызов RestoreState невозможно выполнить";
/// Message: a figure of an abstract class was to be made.
inline constexpr const char* SAbstractFigureClass = "Abstract Error";
/// The caption of a figure that names itself no better.
inline constexpr const char* SFigureCaption = "Фигура";
/// The object name in the version error of the compact stream.
inline constexpr const char* SFigureTypeName = "фигура";
/// Undo captions.
inline constexpr TResStringRec SShadowVisibilityChange{"Изменение видимости тени"};
inline constexpr TResStringRec SFigureCopyParameters{"Копирование параметров фигуры"};
inline constexpr TResStringRec SFigureCreateCopy{"Создание копии фигуры"};

/// Kinds of change of figures and figure sets (bit = 1 << order). A figure
/// reports fctVisible .. fctField; a set reports all sixteen.
enum TFiguresChangeType : std::uint16_t {
    fctVisible = 1u << 0,
    fctSelected = 1u << 1,
    fctPointSelected = 1u << 2,
    fctReadOnly = 1u << 3,
    fctShadow = 1u << 4,
    fctPartVisible = 1u << 5,
    fctLook = 1u << 6,
    fctXY = 1u << 7,
    fctZ = 1u << 8,
    fctM = 1u << 9,
    fctPolyType = 1u << 10,
    fctField = 1u << 11,
    fctAdd = 1u << 12,
    fctDelete = 1u << 13,
    fctExchange = 1u << 14,
    fctMove = 1u << 15,
};
/// What a figure reports (bits fctVisible .. fctField).
using TFigureChanges = std::uint16_t;
/// What a figure set reports (all sixteen bits).
using TFiguresChanges = std::uint16_t;

/// Bits of a figure's flag word.
inline constexpr std::uint32_t FigureFlagSelected = 0x80000000u;
inline constexpr std::uint32_t FigureFlagHidden = 0x40000000u;
inline constexpr std::uint32_t FigureFlagReadOnly = 0x20000000u;
inline constexpr std::uint32_t FigureFlagShadow = 0x10000000u;
inline constexpr std::uint32_t FigureFlagOwnDataObject = 0x04000000u;
inline constexpr std::uint32_t FigureFlagOwnPointObjects = 0x02000000u;
inline constexpr std::uint32_t FigureFlagOwnPartObjects = 0x01000000u;
inline constexpr std::uint32_t FigureFlagMarkedForDeletion = 0x00800000u;

/// Cache marks that the base clears itself: the bounds (cleared on fctXY),
/// the Z and M ranges (fctZ, fctM) and the user-data block of the set
/// (fctXY).
inline constexpr int FigureCacheBounds = 0;
inline constexpr int FigureCacheZRange = 1;
inline constexpr int FigureCacheMRange = 2;
inline constexpr int FigureCacheUserData = 3;

/// The phases of a drag of an edit handle.
enum TMoveAdjustPointPhase { mppSimple, mppStart, mppMoving, mppMoved, mppCancel };

/// Inspector options of GetProperties (the controls' gpo bits).
using TGetPropertiesOptions = unsigned;

/// Filters and orders over figures.
using TFigureFilterProc = bool (*)(TFigure* Figure, void* Data);
using TFigureFilterMethod = std::function<bool(TFigure* Figure)>;
using TFigureSortCompare = int (*)(TFigure* Figure1, TFigure* Figure2);

/// An owner as its figures see it: it lends its undo manager and hears their
/// changes. A figure set is one; so is a figure that owns sub-figures.
class IFigureEvents : public virtual IUndoableObject {
public:
    static constexpr TGUID IID{
        0x8D4951EA, 0xCF25, 0x4DE0, {0x8E, 0x51, 0x40, 0x15, 0x95, 0x9B, 0x69, 0xCA}};
    /// Sender (an owned figure) changed; Changes are its change bits.
    virtual void FigureChanged(TFigure* Sender, TFigureChanges Changes) = 0;
    /// The set this owner is or holds: GetFigureSet of its IFigureSetHolder
    /// side, nullptr without one. Owners that know their answer override it,
    /// so a figure need not cast to find its set.
    virtual TFigureSet* HeldFigureSet();
};

/// Something that can name the figure set it belongs to (or is).
class IFigureSetHolder : public virtual IUndoableObject {
public:
    static constexpr TGUID IID{
        0xB62A5E6A, 0xBD5F, 0x49F5, {0x83, 0xF1, 0x32, 0x9C, 0x17, 0x62, 0xCD, 0x75}};
    /// The set; nullptr when there is none.
    virtual TFigureSet* GetFigureSet() = 0;
};

/// Base of every figure. A figure is created free (Index -1) or by its set,
/// which gives it its owner and keeps Index equal to its position. Figures
/// are not copyable; Clone and Assign copy through the compact stream. A
/// figure that owns sub-figures is their owner as well (IFigureEvents).
// Millions of figures make up a model, so the base is laid out tight: one
// table of virtual functions (a figure is no owner as such), the flag word
// beside the updatable base's own, and the two-byte change set last, where
// the figure classes put their small fields beside it.
class TFigure : public TCustomUpdatableObject {
public:
    /// A free figure reporting to AEvents (not owned, may be nullptr; must
    /// outlive the figure).
    explicit TFigure(IFigureEvents* AEvents) : FLink(reinterpret_cast<std::uintptr_t>(AEvents))
    {
        // Inline: a load makes millions of figures.
        static_assert(alignof(IFigureEvents) > ExtraBit && alignof(TExtra) > ExtraBit);
    }
    /// Detaches the twins, frees an owned data object and the companion.
    ~TFigure() override;

    /// The descriptor of TFigure (abstract).
    static const TFigureClassInfo& StaticClass();
    /// The figure's own class; every figure class overrides it.
    virtual TFigureClass ClassType() const { return &StaticClass(); }

    // -- Properties -----------------------------------------------------------

    /// Position in the owning set; -1 for a free figure.
    std::int32_t Index() const { return FIndex; }
    /// Flag properties. Each setter does nothing when the value stays and
    /// otherwise adds its change (fctSelected, fctVisible, fctReadOnly); none
    /// checks read-only.
    bool Selected() const { return (FFlags & FigureFlagSelected) != 0; }
    void SetSelected(bool Value);
    bool Visible() const { return (FFlags & FigureFlagHidden) == 0; }
    void SetVisible(bool Value);
    bool ReadOnly() const { return (FFlags & FigureFlagReadOnly) != 0; }
    void SetReadOnly(bool Value);
    /// The shadow flag; its setter adds fctShadow and, alone among the flag
    /// setters, records the old value for undo.
    bool GetShadow() const { return (FFlags & FigureFlagShadow) != 0; }
    void SetShadow(bool Value);
    /// A free value for algorithms.
    std::int32_t Tag() const { return FTag; }
    void SetTag(std::int32_t Value) { FTag = Value; }
    /// Whether the figure frees its data object (no change is reported).
    bool OwnDataObject() const { return (FFlags & FigureFlagOwnDataObject) != 0; }
    void SetOwnDataObject(bool Value);
    /// An attached object; freed with the figure when OwnDataObject. Setting
    /// another object does not free the previous one.
    TObject* DataObject() const
    {
        const TExtra* E = ExtraRecord();
        return E ? E->DataObject : nullptr;
    }
    /// True when the figure has had a twin slot, a data object or a
    /// companion: freeing it then does more than release its own memory.
    bool HasSideRecord() const { return (FLink & ExtraBit) != 0; }
    void SetDataObject(TObject* Value);
    /// Ownership bits whose meaning the figure classes give; their setters run
    /// OwnPointObjectsChanged / OwnPartObjectsChanged after a change.
    bool OwnPointObjects() const { return (FFlags & FigureFlagOwnPointObjects) != 0; }
    void SetOwnPointObjects(bool Value);
    bool OwnPartObjects() const { return (FFlags & FigureFlagOwnPartObjects) != 0; }
    void SetOwnPartObjects(bool Value);
    /// The bounding rectangle in model coordinates.
    TModelRect Bounds() { return GetBounds(); }
    /// The caption shown for the figure.
    std::string Caption() { return GetCaption(); }
    /// The set the figure belongs to: its owner's, when the owner offers
    /// IFigureSetHolder; nullptr otherwise.
    TFigureSet* FigureSet() const;
    /// The figure's user-data block of its set; nullptr without a set.
    void* UserData() const;
    /// The user-interface companion, made on first use with the gui class
    /// registered for the figure's class (FindFigureGuiClass); owned.
    TFigureGui& Gui();
    /// The link to the automation twins (the figure's own is the first).
    TTwinSlot& ComSlot() { return Extra().Com; }
    /// The flag word as it is stored.
    std::uint32_t Flags() const { return FFlags; }

    // -- Cache and deletion marks -----------------------------------------------

    /// Cache mark Index (0 to 7) is bit 128 shr Index of the low byte.
    bool IsCached(int Index) const { return (FFlags & CacheBit(Index)) != 0; }
    void SetCached(int Index) { FFlags |= CacheBit(Index); }
    void ResetCached(int Index) { FFlags &= ~CacheBit(Index); }
    bool IsMarkedForDeletion() const { return (FFlags & FigureFlagMarkedForDeletion) != 0; }
    void SetMarkedForDeletion(bool Value);

    // -- Changes ----------------------------------------------------------------

    /// Adds Changes to the set; with no update open they are reported at once.
    void AddChanges(TFigureChanges Changes);
    /// Sender, a part this figure owns, changed: adds Changes as the owner's
    /// own. Figures that own parts answer the events interface with it; it is
    /// not on the interface itself, which would cost every figure, the
    /// triangulation's millions among them, a table pointer.
    void FigureChanged(TFigure* Sender, TFigureChanges Changes)
    {
        (void)Sender;
        AddChanges(Changes);
    }
    /// The change set collected so far.
    TFigureChanges GetChanges() const { return FChanges; }
    /// Raises Exception SFigureReadOnly when the figure is read-only. Every
    /// modifying operation of every figure class calls it first.
    void CheckNotReadOnly() const;
    /// The owner's undo manager; nullptr without an owner.
    TUndoManager* GetUndoManager() override;
    /// Always nullptr: a figure is no set.
    virtual TFigureSet* GetFigureSet() { return nullptr; }
    /// True for a free figure; a figure in a set asks its set.
    bool CanModify() override;

    // -- Copies and snapshots -----------------------------------------------------

    /// Copies the parameters of Source (nothing for nullptr) through the
    /// compact stream inside one update ("Копирование параметров фигуры").
    /// Raises SFigureReadOnly when this figure is read-only and
    /// SFigureAssignOtherClass unless Source is of exactly this class.
    virtual void Assign(TFigure* Source);
    /// A copy of the same class with no owner, assigned from this figure.
    /// With AddToFigures and a set, the copy joins the set, which owns it;
    /// otherwise the caller owns it.
    virtual TFigure* Clone(bool AddToFigures);
    /// A new figure of the same class reporting to NewOwner (may be nullptr),
    /// not added to any set; the caller owns it.
    std::unique_ptr<TFigure> CloneEmpty(IFigureEvents* NewOwner) const;
    /// The figure's class name and compact stream in a new memory stream.
    std::unique_ptr<TMemoryStream> RememberState();
    /// Loads a snapshot of RememberState; raises SFigureRestoreState, before
    /// anything changes, for anything else (nullptr included) and for a
    /// snapshot of another class. The snapshot is freed in any case.
    void RestoreState(std::unique_ptr<TStream> State);

    // -- Streams ------------------------------------------------------------------

    /// Writes the figure's items into a property stream (base: nothing).
    virtual void SaveTo(TPropertyStream& Stream);
    /// Reads them back (base: only CheckNotReadOnly).
    virtual void LoadFrom(TPropertyStream& Stream);
    /// The compact form: version 1 (32-bit), the flag word (32-bit unsigned);
    /// figure classes append their fields.
    virtual void SaveToStream(TStream& S);
    /// Reads the compact form (CheckNotReadOnly first). A version above 1
    /// raises EVersionMismatch; of the flags only the hidden bit is applied
    /// (through SetVisible).
    virtual void LoadFromStream(TStream& S);

    // -- Geometry -------------------------------------------------------------------

    /// Replaces every point by Convertor's image (base: nothing).
    virtual void TransformCoordinates(ICoordinateConvertor& Convertor);
    /// CheckNotReadOnly, then TransformCoordinates through the transformer.
    void TransformCoordinates(std::shared_ptr<ICoordinateTransformer> Transformer);
    /// CheckNotReadOnly, then TransformCoordinates with X' = A*x + B*y + C,
    /// Y' = D*x + E*y + F.
    void TransformCoordinates(double A, double B, double C, double D, double E, double F);
    /// Model to flat (or back) through the transformator's steps; nothing
    /// without a transformator or without such steps.
    void ModelToFlat(TCoordinateTransformator* Transformator);
    void FlatToModel(TCoordinateTransformator* Transformator);
    /// Shifts the figure by (Dx, Dy) (base: the affine transformation).
    virtual void MoveDelta(double Dx, double Dy);
    /// MoveDelta by Delta's coordinates.
    void MoveBy(const TModelPoint& Delta) { MoveDelta(Delta.X, Delta.Y); }
    /// Distance from Point; InsideDistance answers a point inside an area
    /// (base: UndefinedValue).
    virtual double DistanceTo(const TModelPoint& Point, double InsideDistance);
    /// Feeds the figure's primitives to Collector: its outline for gcmShape,
    /// its snap targets for gcmSnap (base: nothing).
    virtual void CollectGeometry(TGeometryCollector& Collector, TGeometryCollectingMode Mode);
    /// Whether the figure's outline lies inside the ring Polygon; false for a
    /// figure that collects nothing. StrongInside changes nothing.
    bool IsInsidePolygon(const TModelPointDynArray& Polygon, bool StrongInside);
    /// Whether the figure's outline meets the ring Polygon; false for a figure
    /// that collects nothing. AllowTouch changes nothing.
    bool ContactsWithPolygon(const TModelPointDynArray& Polygon, bool AllowTouch);
    /// The model size of the figure and its parts in bytes: its class's
    /// instance size, its companion's, and estimates for its twin and data
    /// object; classes with parts add theirs.
    virtual std::uint32_t Memory();

    // -- Edit handles (adjust points) and contacts ----------------------------------

    /// Number of edit handles (base: 0).
    virtual int GetAdjustPointCount();
    /// Handle Index (base: hidden, not selectable, at (0, 0)).
    virtual TAdjustPoint GetAdjustPoint(int AdjustPointIndex,
                                        TCoordinateTransformator* Transformator);
    /// The height at handle Index (base: 0).
    virtual double ZByAdjustPointIndex(int AdjustPointIndex);
    /// One entry per handle, from GetAdjustPoint.
    virtual void GetAdjustPoints(TAdjustPointDynArray& Points,
                                 TCoordinateTransformator* Transformator);
    /// The handles' positions only.
    void GetAdjustPoints(TModelPointDynArray& Points, TCoordinateTransformator* Transformator);
    /// The cursor index over handle Index (base: 104).
    virtual int GetAdjustPointCursor(int AdjustPointIndex, TCoordinateTransformator* Transformator);
    /// The hint beside the cursor over handle Index (base: empty).
    virtual std::string GetAdjustPointCursorText(int AdjustPointIndex, bool Moving);
    /// Moves handle Index from PrevPos to CurPos in a drag phase; Canvas and
    /// Transformator may be nullptr (base: nothing).
    virtual void MoveAdjustPoint(int AdjustPointIndex, const TModelPoint& PrevPos,
                                 const TModelPoint& CurPos, TMoveAdjustPointPhase Phase,
                                 TCanvas* Canvas, TCoordinateTransformator* Transformator);
    /// Raises handle Index by Delta (base: nothing).
    virtual void MoveAdjustPointByZ(int AdjustPointIndex, double Delta);
    /// Deletes the handles (indices ascending); true when something went
    /// (base: false).
    virtual bool DeleteAdjustPoints(std::span<const int> Indices);
    /// Draws the guide lines between the handles (base: nothing).
    virtual void DrawAdjustLines(TCanvas& Canvas, TCoordinateTransformator* Transformator);
    /// CheckNotReadOnly, then a simple move of handle Index from its present
    /// position to Pos.
    void MoveAdjustPointTo(int AdjustPointIndex, const TModelPoint& Pos,
                           TCoordinateTransformator* Transformator);
    /// False for a missing or empty pack; otherwise CheckNotReadOnly and
    /// DeleteAdjustPoints with the pack's values.
    bool DeleteAdjustPoints(const TIntegerPack* AdjustPointIndices);
    /// Number of contacts, the points where other figures may join (base: 0).
    virtual int GetContactCount();
    /// Contact Index (base: (0, 0)).
    virtual TModelPoint GetContactPos(int ContactIndex);

    // -- Inspector (rows are the controls' types, taken by reference) ----------------

    /// Applies a changed row; true when the figure took its value. Container
    /// may be nullptr. The base hands these three to the companion (Gui).
    virtual bool SetProperty(IContainer* Container, TProperty& Prop);
    /// Adds the figure's rows.
    virtual void GetProperties(IContainer* Container, TProperties& Properties,
                               TGetPropertiesOptions Options);
    /// Shows on the map what a row stands for.
    virtual void FlashProperty(IContainer* Container, TProperty& Prop);

    // -- Set-dependent operations ------------------------------------------------------

    /// The packed attribute values of the figure in an editable set; "" else.
    std::string GetFigureAttrs() const;
    /// Stores them; nothing outside an editable set.
    void SetFigureAttrs(const std::string& Value);
    /// Removes the figure: a figure in a set through the set, a free figure
    /// frees itself. The figure must not be used afterwards.
    virtual void Delete();

protected:
    /// The constructor for the descriptor of a figure class T: T(AEvents).
    template <class T> static TFigureClassInfo::TConstructor ConstructorOf()
    {
        return [](IFigureEvents* AEvents) -> std::unique_ptr<TFigure> {
            return std::make_unique<T>(AEvents);
        };
    }

    /// The caption (base: SFigureCaption).
    virtual std::string GetCaption();
    /// The bounds (getter of Bounds).
    virtual TModelRect GetBounds() = 0;
    /// Edits the change set before it is reported: the base clears the
    /// cache marks that the changes spoil.
    virtual void ProcessChanges(TFigureChanges& Changes);
    /// Hooks run after the ownership bits changed (base: nothing).
    virtual void OwnPartObjectsChanged() {}
    virtual void OwnPointObjectsChanged() {}

    /// ProcessChanges, then NotifyOwner unless the set became empty or
    /// notifications are locked; the set is cleared in any case.
    void Changed() override;
    /// The owner's FigureChanged with the change set.
    void NotifyOwner() override;
    void ResetChanges() override { FChanges = 0; }

    /// Tells the set that lists the figure (none for a free figure) that the
    /// figure now holds something its destructor frees outside its own
    /// bytes; the figure classes call it where they make such a record.
    void NoteHoldsOutside();

    /// The owner the figure reports to (not owned); nullptr for none.
    IFigureEvents* Events() const
    {
        const TExtra* E = ExtraRecord();
        return E ? E->Events : reinterpret_cast<IFigureEvents*>(FLink);
    }
    /// Makes the figure report to Value (not owned, may be nullptr).
    void SetEvents(IFigureEvents* Value)
    {
        if (TExtra* E = ExtraRecord())
            E->Events = Value;
        else
            FLink = reinterpret_cast<std::uintptr_t>(Value);
    }

    // Declared in the order that packs them after the base's 4-byte update
    // flags (4, 8, 4, 4, 2 bytes): the model's elements put their own small
    // fields into the last word.
    std::uint32_t FFlags = 0;

private:
    friend class TFigureSet;

    /// What few figures carry: kept apart so that the many (the elements of
    /// a model) stay small. The companion goes before the twins are told.
    struct TExtra {
        /// The owner, moved here from the figure's link word.
        IFigureEvents* Events = nullptr;
        TTwinSlot Com;
        TObject* DataObject = nullptr;
        std::unique_ptr<TFigureGui> Gui;
    };
    /// The low bit of FLink tells a side record.
    static constexpr std::uintptr_t ExtraBit = 1;

    static constexpr std::uint32_t CacheBit(int Index) { return 0x80u >> (Index & 7); }
    /// Sets or clears Bit; false when it already had the value.
    bool ChangeFlag(std::uint32_t Bit, bool Value);
    /// The side record, made on first use.
    TExtra& Extra();
    /// The side record; nullptr while the figure has no twin, data object
    /// or companion.
    TExtra* ExtraRecord() const
    {
        return FLink & ExtraBit ? reinterpret_cast<TExtra*>(FLink & ~ExtraBit) : nullptr;
    }

    /// The owner's events, or, once the figure has a side record, that
    /// record (owned, ExtraBit set), which then holds them. The elements of
    /// a model number millions and hardly ever get a record: one word
    /// serves both.
    std::uintptr_t FLink = 0;

protected:
    std::int32_t FIndex = -1;

private:
    std::int32_t FTag = 0;

protected:
    TFigureChanges FChanges = 0;
};

} // namespace ovl
