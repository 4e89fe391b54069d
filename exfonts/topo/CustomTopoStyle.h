#pragma once
// The base of topographic styles: a small undoable object owned by a
// document object that sets its defaults silently when made, gives the
// current size factor, stores itself in property streams, and compares with
// and copies from a style of its family through its stored form.

#include "exfonts/topo/ScaleProvider.h"
#include "figures/UpdatableObject.h"
#include "records/PointRecords.h"

#include <cmath>
#include <string>
#include <type_traits>

namespace ovl {

class TProperty;
class TPropertyStream;

/// Message: Assign between styles of unrelated classes.
inline constexpr const char* SInvalidTopoStyleAssign = "Некорректный вызов TCustomTopoStyle.Assign";

namespace topo_style {

/// Whether Value is not a number (only floating-point values can be).
template <class T> bool HoldsNaN(const T& Value)
{
    if constexpr (std::is_floating_point_v<T>)
        return std::isnan(Value);
    else
        return false;
}

/// Whether either coordinate of Value is not a number.
inline bool HoldsNaN(const TModelPoint& Value)
{
    return std::isnan(Value.X) || std::isnan(Value.Y);
}

/// Whether A and B are the same stored value, exactly.
template <class T> bool SameValue(const T& A, const T& B)
{
    return A == B;
}

/// Whether both coordinates of A and B are the same, exactly.
inline bool SameValue(const TModelPoint& A, const TModelPoint& B)
{
    return A.X == B.X && A.Y == B.Y;
}

} // namespace topo_style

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

    /// The undoable setter of one stored value: nothing when Value is not a
    /// number (a point with such a coordinate included: it must not reach the
    /// drawing or the file) or equals Field; otherwise one change named
    /// Caption in which Remember records Field's old value, as the
    /// recorder's type, for Setter (of this style, which undo calls with it
    /// as T), and Field takes Value. Setters force Value into their range
    /// before they call this.
    template <class TStyle, class T, class TArg, class TParam, class TStored>
    void SetUndoable(T& Field, const std::type_identity_t<T>& Value, void (TStyle::*Setter)(TArg),
                     void (TUndoManager::*Remember)(TParam, TUndoSetter<TStored>,
                                                    const TUndoCaption&),
                     const char* Caption)
    {
        if (topo_style::HoldsNaN(Value) || topo_style::SameValue(Field, Value))
            return;
        ChangeRecorded(
            Caption,
            [&](TUndoManager& Undo) {
                auto* Style = static_cast<TStyle*>(this);
                (Undo.*Remember)(
                    static_cast<TParam>(Field),
                    [Style, Setter](const TStored& Old) { (Style->*Setter)(static_cast<T>(Old)); },
                    Caption);
            },
            [&] { Field = Value; });
    }

private:
    IScaleProvider* FScaleProvider;
};

} // namespace ovl
