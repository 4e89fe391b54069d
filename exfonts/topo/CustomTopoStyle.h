#pragma once
// The base of topographic styles: a small undoable object owned by a
// document object that sets its defaults silently when made, gives the
// current size factor, stores itself in property streams, and compares with
// and copies from a style of its family through its stored form.

#include "exfonts/topo/ScaleProvider.h"
#include "model/UpdatableObject.h"

#include <string>

namespace ovl {

class TProperty;
class TPropertyStream;

/// Message: Assign between styles of unrelated classes.
inline constexpr const char* SInvalidTopoStyleAssign = "Некорректный вызов TCustomTopoStyle.Assign";

/// A class reference of styles: its name and parent class.
struct TTopoStyleClass {
    const char* Name;
    const TTopoStyleClass* Parent;
    /// True for this class and for a descendant of Other.
    bool InheritsFrom(const TTopoStyleClass* Other) const;
};

/// Base of every topographic style.
class TCustomTopoStyle : public TOwnedObject, public IScaleProvider {
public:
    static const TTopoStyleClass ClassInfo;

    /// AEvents (the owner's, may be null) and AScaleProvider (may be null)
    /// are not owned and must outlive the style. Concrete styles set their
    /// defaults silently at the end of their own construction
    /// (SetDefaultsSilently).
    TCustomTopoStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider);

    /// The style's class reference.
    virtual const TTopoStyleClass* ClassType() const { return &ClassInfo; }

    /// Gives every setting its default, through the undoable setters.
    virtual void SetDefaults() = 0;
    /// The text that names the style.
    virtual std::string GetDescription() const = 0;
    /// Applies an edited inspector row; true when the row was the style's.
    virtual bool SetProperty(TProperty& Prop, bool StateClicked) = 0;
    /// Writes the style, into directory DirName when it is not empty.
    virtual void SaveTo(TPropertyStream& Stream, const std::string& DirName) const = 0;
    /// Reads the style back.
    virtual void LoadFrom(TPropertyStream& Stream, const std::string& DirName) = 0;

    /// SetDefaults, recorded and reported like any change.
    void Reset() { SetDefaults(); }
    /// The provider's factor, 1.0 without one.
    double ScaleFactor() override;
    IScaleProvider* ScaleProvider() const { return FScaleProvider; }
    /// Whether both stored forms have the same MD5 digest.
    bool EqualTo(const TCustomTopoStyle& Style) const;
    /// Copies Source through its stored form when one class descends from
    /// the other; otherwise nothing (in developer mode: EDebugError).
    void Assign(const TCustomTopoStyle& Source);
    std::string Description() const { return GetDescription(); }

protected:
    /// SetDefaults with the owner's events detached: nothing is recorded or
    /// reported (the events come back also when SetDefaults raises).
    void SetDefaultsSilently();
    /// The pattern of the setters: one update named Caption in which
    /// Remember records the old value with the owner's undo manager (when
    /// there is one), Store puts the new value and the change is reported.
    template <class TRemember, class TStore>
    void ChangeRecorded(const char* Caption, TRemember&& Remember, TStore&& Store)
    {
        InUpdate(Caption, [&] {
            if (TUndoManager* Undo = GetUndoManager())
                Remember(*Undo);
            Store();
            AddChanges(1);
        });
    }

private:
    IScaleProvider* FScaleProvider;
};

} // namespace ovl
