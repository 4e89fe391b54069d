#pragma once
// Figure sets: the ordered collections of figures of a figure base. The base
// class keeps state, visibility, selection and the views that mirror the set
// and refuses every change; the editable set edits under undo; the figure
// list stores the figures in a list that owns them.

#include "figures/Figure.h"
#include "platform/automation/TwinSlot.h"
#include "records/RectRecords.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace ovl {

class ICoordinateConvertor;
class TDataSet;
class TField;
class TFigureAttrs;
class TFigureBase;
class TFigurePack;
class TFigureView;
class TFigureSetAttrs;
class TFiguresAttrStorages;
class TFiguresSpatialIndex;
class TFiguresUserDatas;
class TPointerPack;

/// Message: a change of a set that refuses changes.
inline constexpr const char* SFigureSetReadOnly = "Набор фигур не может быть изменён";
/// Message: Remove of a figure that is not at its index in the set.
inline constexpr const char* SFigureNotInSet = "Удаляемая фигура не входит в данный набор фигур";
/// Message: Add of a new figure while no figure class is set.
inline constexpr const char* SFigureClassNotSet = "FigureClass не задан";
/// Message: attributes asked of a set without them.
inline constexpr const char* SFigureAttrsNotSupported =
    "Стандартные атрибуты Attrs не поддерживаются";
/// Messages: a storage operation that the set class does not supply.
inline constexpr const char* SDoClearNotImplemented = "Метод DoClear не реализован";
inline constexpr const char* SDoAddNotImplemented = "Метод DoAdd не реализован";
inline constexpr const char* SDoMoveNotImplemented = "Метод DoMove не реализован";
inline constexpr const char* SDoExchangeNotImplemented = "Метод DoExchange не реализован";
inline constexpr const char* SDoDeleteNotImplemented = "Метод DoDelete не реализован";
/// Captions and names.
inline constexpr const char* SFigureSetCaption = "Фигуры";
inline constexpr const char* SFigureSetFigureName = "Фигура";
inline constexpr const char* STransformFiguresProgress = "Преобразование координат фигур...";
/// Undo captions.
inline constexpr TResStringRec SAddFigure{"Добавление новой фигуры"};
inline constexpr TResStringRec SRemoveFigure{"Удаление фигуры"};
inline constexpr TResStringRec SMoveFigure{"Изменение порядка фигур"};
inline constexpr TResStringRec SExchangeFigures{"Обмен фигур местами"};
inline constexpr TResStringRec SClearFigures{"Удаление всех фигур"};
inline constexpr TResStringRec STransformFigures{"Преобразование координат фигур"};
inline constexpr TResStringRec SSortFigures{"Сортировка фигур"};

/// The life stage of a set: figures freed while it is destroying do not try
/// to leave it; a loading set records no undo.
enum TFigureSetState { fssNormal, fssCreating, fssDestroying, fssLoading };

/// Base of every figure set. It refuses every change with SFigureSetReadOnly;
/// the editable set below edits. Figures, views and the base are referred to,
/// never owned (the spatial index and the user-data view are its own).
class TFigureSet : public TCustomUpdatableObject, public IFigureSetHolder, public IFigureEvents {
public:
    /// A set of AFigureBase (may be nullptr); visible, state fssNormal.
    explicit TFigureSet(TFigureBase* AFigureBase);
    /// Detaches the views that are still registered (they are not freed).
    ~TFigureSet() override;

    // -- Storage (the editable sets fill these in) ------------------------------

    /// Number of figures.
    virtual int Count() const = 0;
    /// The figure at position Index (0 .. Count - 1).
    virtual TFigure* GetItem(int Index) const = 0;
    /// The set's caption (base: "Фигуры").
    virtual std::string Caption() const { return SFigureSetCaption; }
    /// What one figure is called (base: "Фигура").
    virtual std::string FigureName() const { return SFigureSetFigureName; }
    /// The dataset hooks: fields of the set's attributes (base: none).
    virtual void CreateFields(TDataSet* Dataset);
    /// Reads a field of figure Item into Buffer; false when the set has none.
    virtual bool GetFieldData(TField* Field, TFigure* Item, void* Buffer);

    /// Removes every figure; base: the set error unless the set is empty.
    virtual void Clear();
    /// A new figure added at the end (base: the set error).
    virtual TFigure* Add();
    /// Adds a free figure at the end; the set owns it then (base: the set
    /// error).
    virtual void Add(TFigure* Figure);
    /// Takes Figure out; it is kept by the undo record, or, while the set
    /// does not record, freed after the undo history was emptied (base: the
    /// set error).
    virtual void Remove(TFigure* Figure);
    /// Moves the figure at CurIndex to NewIndex (base: the set error).
    virtual void Move(int CurIndex, int NewIndex);
    /// Swaps two figures (base: the set error).
    virtual void Exchange(int Index1, int Index2);
    /// Transforms one figure (nothing for nullptr; base: the set error).
    virtual void TransformCoordinates(TFigure* Figure, ICoordinateConvertor& Convertor);
    /// Sets the shadow flag of Figures as TFigure::SetShadow does, with one
    /// change report for the set instead of one for each figure. A figure
    /// whose change would be recorded for undo, that is in an update of its
    /// own or that reports to another owner takes SetShadow's way.
    void SetShadows(std::span<TFigure* const> Figures, bool Value);

    // -- Derived operations -------------------------------------------------------

    /// Add, then Move to Position when Position is another valid index; one
    /// update ("Добавление новой фигуры").
    void Insert(int Position, TFigure* Figure);
    /// Remove of the figure at Index.
    void Delete(int Index) { Remove(GetItem(Index)); }
    TFigure* First() const { return GetItem(0); }
    TFigure* Last() const { return GetItem(Count() - 1); }
    /// Every figure's Selected := true / false, in set order.
    void SelectAll();
    void UnselectAll();
    /// The selected visible figures, made on first request; nullptr when
    /// nothing is selected and the cache was never made. Owned by the set.
    TPointerPack* Selected();
    /// Union of the bounds of the selected visible figures; EmptyModelRect
    /// when none is.
    TModelRect SelectedBounds();
    /// Number of selected visible figures.
    int SelectedCount() const { return FSelectedCount; }
    /// Every figure in set order, into a new list (the caller owns the list,
    /// not the figures) or appended to L (nothing for nullptr).
    std::unique_ptr<std::vector<TFigure*>> CreateFigureList() const;
    void ExtractFigureList(std::vector<TFigure*>* L) const;
    /// Every figure into a new pack or into L (nothing for nullptr).
    std::unique_ptr<TFigurePack> CreateFigurePack() const;
    void ExtractFigurePack(TFigurePack* L) const;
    /// Transforms every figure of Figures in one update, showing progress
    /// ("Преобразование координат фигур..."); an abort leaves the figures
    /// done so far transformed.
    void TransformCoordinates(const TFigurePack& Figures, ICoordinateConvertor& Convertor);
    /// Writes the tag of every figure, of the visible ones, or of those the
    /// filter accepts (every figure without a filter).
    void SetAllTags(std::int32_t ATag);
    void SetAllTags(std::int32_t ATag, bool VisibleOnly);
    void SetAllTags(std::int32_t ATag, TFigureFilterProc Filter, void* FilterData);
    void SetAllTags(std::int32_t ATag, const TFigureFilterMethod& Filter);

    /// Whether the set is shown and searched; the setter tells the base.
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    /// The life stage.
    TFigureSetState State() const { return FState; }

    /// The registered views (AddView by each view's constructor).
    int ViewCount() const { return static_cast<int>(FViews.size()); }
    void AddView(TFigureView* View);
    void RemoveView(TFigureView* View);
    /// The per-figure blocks of clients.
    TFiguresUserDatas& UserDatas() const { return *FUserDatas; }
    /// The R-tree over the figures' bounds.
    TFiguresSpatialIndex& SpatialIndex() const { return *FSpatialIndex; }
    /// The owning base; may be nullptr.
    TFigureBase* FigureBase() const { return FFigureBase; }
    /// The link to the automation twins.
    TTwinSlot& ComSlot() { return FCom; }

    /// The base's manager; nullptr without a base.
    TUndoManager* GetUndoManager() override;
    /// The set itself.
    TFigureSet* GetFigureSet() override { return this; }
    /// GetFigureSet.
    TFigureSet* HeldFigureSet() override { return GetFigureSet(); }
    /// A figure of the set changed (base: passed on to the base).
    void FigureChanged(TFigure* Sender, TFigureChanges Changes) override;

protected:
    void ResetChanges() override {}
    /// Raises the set error.
    [[noreturn]] static void SetError();
    /// Hands a figure to its owner and position; for the storage classes.
    static void AttachFigure(TFigure& Figure, IFigureEvents* Events, int Index)
    {
        Figure.SetEvents(Events);
        Figure.FIndex = Index;
    }
    static void SetFigureIndex(TFigure& Figure, int Index) { Figure.FIndex = Index; }
    /// Runs Fn for every view registered when it starts (a view may leave
    /// meanwhile). A set has a few views and is told of every figure, so
    /// they are copied to the stack, not the heap.
    template <class F> void ForEachView(F&& Fn)
    {
        constexpr std::size_t Few = 8;
        const std::size_t Count = FViews.size();
        if (Count > Few) {
            for (TFigureView* View : std::vector<TFigureView*>(FViews))
                Fn(*View);
            return;
        }
        std::array<TFigureView*, Few> Views;
        std::copy(FViews.begin(), FViews.end(), Views.begin());
        for (std::size_t i = 0; i < Count; ++i)
            Fn(*Views[i]);
    }
    /// Keeps the selection when Figure joins (Joined) or leaves the set.
    void FollowSelection(TFigure& Figure, bool Joined);
    /// Counts Figure in (Counted) or out of the selection.
    void CountSelected(TFigure& Figure, bool Counted);
    /// Forgets the whole selection (after the set was emptied).
    void ResetSelection();

    TFigureSetState FState = fssCreating;

private:
    friend class TFigure;
    /// A figure of the set is being destroyed directly: it leaves as Remove
    /// takes a figure out, recording nothing and freeing nothing.
    virtual void FigureDestroying(TFigure& Figure);
    /// A figure of the set got something to free outside its own bytes (a
    /// side record, or what its class keeps apart). A set that lets plain
    /// figures go with their storage, without destroying them, listens; the
    /// base has nothing to do.
    virtual void FigureHoldsOutside(TFigure& Figure) { (void)Figure; }

    TTwinSlot FCom;
    TFigureBase* FFigureBase;
    std::vector<TFigureView*> FViews;
    bool FVisible = true;
    std::unique_ptr<TFiguresSpatialIndex> FSpatialIndex;
    std::unique_ptr<TFiguresUserDatas> FUserDatas;
    std::unique_ptr<TPointerPack> FSelected;
    int FSelectedCount = 0;
    TModelRect FSelectedBounds = EmptyModelRect;
    bool FSelectedBoundsValid = false;
};

/// A set that edits under undo. Storage is left to descendants (the Do...
/// operations); the figure list below supplies it.
class TEditableFigureSet : public TFigureSet {
public:
    /// What a removal's undo record keeps: the figure (owned until taken
    /// back) and its packed attribute values.
    class TFigureUndoData : public TObject {
    public:
        std::unique_ptr<TFigure> Figure;
        std::string Attrs;
    };

    explicit TEditableFigureSet(TFigureBase* AFigureBase);
    ~TEditableFigureSet() override;

    void Clear() override;
    TFigure* Add() override;
    void Add(TFigure* Figure) override;
    void Remove(TFigure* Figure) override;
    void Move(int CurIndex, int NewIndex) override;
    void Exchange(int Index1, int Index2) override;
    void TransformCoordinates(TFigure* Figure, ICoordinateConvertor& Convertor) override;
    using TFigureSet::TransformCoordinates;

    /// Selection bookkeeping, the spatial index and the set's change bits.
    void FigureChanged(TFigure* Sender, TFigureChanges Changes) override;
    /// False while read-only.
    bool CanModify() override { return !FReadOnly; }

    /// Sets the number of figures: below 0 counts as 0; fewer removes from
    /// the end, more adds new figures.
    void SetCount(int Value);
    /// Refuses every change with the set error.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    /// Modified since the last save; setting it in state fssNormal runs
    /// ModifiedChanged.
    bool Modified() const { return FModified; }
    void SetModified(bool Value);
    /// The class of figures Add() makes; nullptr for none.
    TFigureClass FigureClass() const { return FFigureClass; }
    void SetFigureClass(TFigureClass Value) { FFigureClass = Value; }
    /// Whether the set keeps packed attribute values per figure.
    bool SupportAttrs() const { return FSupportAttrs; }
    /// Adds change bits; outside an update they are reported at once.
    void AddChanges(TFiguresChanges Changes);
    TFiguresChanges GetChanges() const { return FChanges; }
    /// Frees every figure marked for deletion and closes the gaps; records
    /// no undo and reports no change. Empties the history of the set's
    /// undo manager first, whose records may refer to the freed figures.
    void DeleteMarkedFigures();
    /// As DeleteMarkedFigures but keeping the history: for sets whose
    /// figures no undo record names (a model derived from other sets).
    void DeleteMarkedUnrecorded();
    /// The undo method of a removal: puts the kept figure back (takes
    /// ownership of UndoData, a TFigureUndoData).
    void RestoreFigureFromUndo(TObject* UndoData);

    /// Makes the attribute storage (every entry empty) when missing; raises
    /// SFigureAttrsNotSupported without attributes.
    virtual void CreateAttrStorages();
    /// The packed values of Figure; false without attributes or for a free
    /// figure; "" while nothing is stored.
    virtual bool GetFigureAttrs(const TFigure& Figure, std::string& Attrs);
    /// Stores the packed values of Figure (nothing without attributes or for
    /// a free figure).
    virtual void SetFigureAttrs(const TFigure& Figure, const std::string& Attrs);
    /// The attribute storage; nullptr until made.
    TFiguresAttrStorages* AttrStorages() const { return FAttrStorages.get(); }
    /// The user attributes of the set, made on first use; raises
    /// SFigureAttrsNotSupported without attributes.
    TFigureAttrs& Attrs();
    /// With attributes: one field per attribute (nothing otherwise).
    void CreateFields(TDataSet* Dataset) override;
    /// With attributes: the attribute value of Field for Item.
    bool GetFieldData(TField* Field, TFigure* Item, void* Buffer) override;
    /// Refuses a read-only set; with attributes writes the attribute value
    /// of Field for Item, else false.
    virtual bool SetFieldData(TField* Field, TFigure* Item, const void* Buffer);

protected:
    /// Reports the change set to the base.
    void Changed() override;
    void NotifyOwner() override;
    void ResetChanges() override { FChanges = 0; }
    /// Marks the set (and its base) modified.
    virtual void ProcessChanges(TFiguresChanges& Changes);

    virtual std::unique_ptr<TFigureUndoData> MakeUndoData(std::unique_ptr<TFigure> Figure);
    virtual void RestoreFigure(TFigureUndoData& UndoData);
    virtual void DoClear();
    virtual void DoAdd(TFigure* Figure);
    virtual void DoMove(int CurIndex, int NewIndex);
    virtual void DoExchange(int Index1, int Index2);
    /// Takes the figure at Index out of the storage without freeing it.
    virtual void DoDelete(int Index);
    /// Stores the figure at FromIndex also at Index (compaction).
    virtual void DoPut(int Index, int FromIndex) {}
    /// Cuts or pads the storage to Count entries (compaction).
    virtual void DoSetCount(int Count) {}
    /// Frees a figure that the storage no longer holds.
    virtual void FreeFigure(TFigure* Figure) { delete Figure; }
    virtual void Modify() { SetModified(true); }
    /// When modified, marks the base modified.
    virtual void ModifiedChanged();
    /// A new figure of FigureClass reporting to the set; SFigureClassNotSet
    /// without a class.
    virtual std::unique_ptr<TFigure> CreateFigure();
    /// Raises the set error while read-only.
    void CheckNotReadOnly() const;
    /// Takes the figure at Index out: storage, views, indices, selection,
    /// the base's hook and fctDelete.
    void TakeOut(TFigure& Figure);

    bool FSupportAttrs = false;
    TFigureClass FFigureClass = nullptr;

private:
    void FigureDestroying(TFigure& Figure) override;
    /// Figures marked for deletion, freeing each; returns the survivors'
    /// count.
    int CompactMarked();
    /// Frees the marked figures and closes the gaps, the history emptied
    /// first when ForgetUndo; nothing when none is marked.
    void DropMarked(bool ForgetUndo);

    TFiguresChanges FChanges = 0;
    bool FReadOnly = false;
    bool FModified = false;
    std::unique_ptr<TFiguresAttrStorages> FAttrStorages;
    std::unique_ptr<TFigureSetAttrs> FAttrs;
};

/// An editable set whose figures live in a list that owns them.
class TFigureList : public TEditableFigureSet {
public:
    explicit TFigureList(TFigureBase* AFigureBase);
    /// Frees every figure.
    ~TFigureList() override;

    int Count() const override { return static_cast<int>(FFigures.size()); }
    /// Raises EListError for an index out of range.
    TFigure* GetItem(int Index) const override;
    /// Orders the figures by Compare (stable; nothing for nullptr): indices
    /// follow the new positions, the views follow their entries, and undo
    /// puts the old order back. Read-only: the set error.
    void Sort(TFigureSortCompare Compare);
    /// Reserves room for Capacity figures; the room of a list of millions
    /// is offered for huge pages before its entries are written.
    void ReserveCapacity(int Capacity);

protected:
    /// The figures in their order, for walks over millions of them.
    std::span<TFigure* const> Items() const { return FFigures; }
    /// The same entries to fill in place, after DoSetCount made room (a
    /// load that lists its figures from several threads). Each entry must
    /// end up holding a figure attached at its index.
    std::span<TFigure*> ItemEntries() { return FFigures; }
    void DoClear() override;
    void DoAdd(TFigure* Figure) override;
    void DoMove(int CurIndex, int NewIndex) override;
    void DoExchange(int Index1, int Index2) override;
    void DoDelete(int Index) override;
    void DoPut(int Index, int FromIndex) override;
    /// New entries hold nullptr.
    void DoSetCount(int Count) override;
    /// Grows the storage to Count entries (at least the present count)
    /// without writing the new ones: each must be filled through
    /// ItemEntries before anything reads it. A load that fills millions of
    /// entries at once saves writing them twice.
    void DoOpenEntries(int Count);

private:
    /// Leaves an entry made by growing the storage unwritten (a value
    /// given is written as ever), so that DoOpenEntries writes nothing.
    template <class T> struct TEntryAllocator : std::allocator<T> {
        TEntryAllocator() = default;
        template <class U>
        TEntryAllocator(const TEntryAllocator<U>& Other) noexcept : std::allocator<T>(Other)
        {
        }
        template <class U> void construct(U* P) noexcept { ::new (static_cast<void*>(P)) U; }
        template <class U, class... TArgs> void construct(U* P, TArgs&&... Args)
        {
            ::new (static_cast<void*>(P)) U(std::forward<TArgs>(Args)...);
        }
    };
    using TEntries = std::vector<TFigure*, TEntryAllocator<TFigure*>>;

    /// Puts the figures in the order Order (new position i holds the figure
    /// of old position Order[i]); records the way back.
    void ApplyOrder(const TIntegerDynArray& Order);

    TEntries FFigures;
};

} // namespace ovl
