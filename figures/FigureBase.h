#pragma once
// The figure base: the document that holds figure sets (a shape file, a
// triangulated surface). It lends its own or its owner's undo manager, keeps
// the modified flag and searches and measures over its visible sets; the
// sets themselves come from the subclasses.

#include "figures/Figure.h"
#include "platform/automation/TwinSlot.h"
#include "records/RectRecords.h"

#include <memory>
#include <string>

namespace ovl {

class TFigureBase;
class TFigurePack;
class TFigureSet;

/// The base's caption unless a subclass names it better.
inline constexpr const char* SFigureBaseCaption = "Фигуры";

/// The owner of a figure base (a data client or a layer) as the base sees
/// it: it lends its undo manager and hears the changes of the base's sets.
class IFigureBaseEvents : public virtual IUndoableObject {
public:
    static constexpr TGUID IID = IFigureEvents::IID;
    /// A set of Sender changed; Changes are its change bits.
    virtual void FigureBaseChanged(TFigureBase* Sender, TFiguresChanges Changes) = 0;
};

/// Base of the documents of figure sets. It collects no change set of its
/// own: the sets report through FigureSetChanged.
class TFigureBase : public TCustomUpdatableObject {
public:
    /// A base reporting to AEvents (not owned, may be nullptr; must outlive
    /// the base).
    explicit TFigureBase(IFigureBaseEvents* AEvents);
    /// Frees the own undo manager.
    ~TFigureBase() override;

    /// Number of sets (base: 0).
    virtual int FigureSetCount() const { return 0; }
    /// Set Index, 0 .. FigureSetCount - 1 (base: nullptr).
    virtual TFigureSet* GetFigureSet(int Index) const { return nullptr; }
    /// The base's caption (base: "Фигуры").
    virtual std::string Caption() const { return SFigureBaseCaption; }
    /// Set FigureSet reported Changes: passed on to the owner.
    virtual void FigureSetChanged(TFigureSet& FigureSet, TFiguresChanges Changes);
    /// A set took Figure out (base: nothing).
    virtual void FigureDeleted(TFigure& Figure) {}
    /// The modified flag changed (base: nothing).
    virtual void ModifiedChanged() {}
    /// A set's visibility changed (base: nothing).
    virtual void FigureSetVisibleChanged(TFigureSet& FigureSet) {}

    /// With an own manager, that manager (made on first request, the same
    /// one every time); else the owner's; nullptr without an owner.
    TUndoManager* GetUndoManager() override;
    TUndoManager* UndoManager() { return GetUndoManager(); }
    /// Whether the base keeps a manager of its own; switching it off frees
    /// that manager.
    bool OwnUndoManager() const { return FOwnUndoManager; }
    void SetOwnUndoManager(bool Value);
    /// Modified since the last save. Clearing it clears every editable
    /// set's flag; setting it touches no set. A change runs ModifiedChanged.
    bool Modified() const { return FModified; }
    void SetModified(bool Value);

    /// Empties Result and fills it with the figures of the visible sets whose
    /// bounds touch Region and that Filter accepts; nothing for nullptr.
    void FindFiguresAt(const TModelRect& Region, TFigurePack* Result, TFigureFilterProc Filter,
                       void* FilterData);
    /// The same at one point.
    void FindFiguresAt(const TModelPoint& Position, TFigurePack* Result, TFigureFilterProc Filter,
                       void* FilterData);
    /// SelectAll / UnselectAll of every set.
    void SelectAll();
    void UnselectAll();
    /// Union of the bounds of the visible sets; EmptyModelRect without any.
    TModelRect Bounds() const;
    /// The owner; may be nullptr.
    IFigureBaseEvents* Events() const { return FEvents; }
    /// Hands the base to another owner (not owned, may be nullptr; must
    /// outlive the base or be replaced first): the data of a file that a
    /// data client made without one gets the layer that shows it, which
    /// lends the document's undo manager.
    void SetEvents(IFigureBaseEvents* AEvents) { FEvents = AEvents; }
    /// The link to the automation twins.
    TTwinSlot& ComSlot() { return FCom; }

protected:
    void ResetChanges() override {}

private:
    IFigureBaseEvents* FEvents;
    TTwinSlot FCom;
    bool FOwnUndoManager = false;
    std::unique_ptr<TUndoManager> FUndoManager;
    bool FModified = false;
};

} // namespace ovl
