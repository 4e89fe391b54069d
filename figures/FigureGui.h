#pragma once
// The user-interface companion of a figure (inspector rows and verbs of the
// figure's class) and the registry that binds figure classes to companion
// classes. The rows are the controls' types, taken by reference only.

#include "base/MenuVerb.h"
#include "figures/FigureClass.h"
#include "figures/UndoTypes.h"
#include "records/PointRecords.h"

#include <functional>
#include <memory>
#include <string>

namespace ovl {

class IContainer;
class TCoordinateTransformator;
class TFigureGui;
class TFigureGuiClassInfo;
class TProgramUnits;
class TProperties;
class TProperty;

/// Options of a request for rows (the bits of the controls' TGetPropertiesOption).
using TGetPropertiesOptions = unsigned;

/// A companion class; descriptors compare by identity.
using TFigureGuiClass = const TFigureGuiClassInfo*;

/// The descriptor of one companion class: its name and its constructor.
class TFigureGuiClassInfo {
public:
    /// Makes the companion of a figure; the figure owns it.
    using TConstructor = std::function<std::unique_ptr<TFigureGui>(TFigure& AFigure)>;

    /// AInstanceSize: the bytes of one companion of the class (its sizeof).
    TFigureGuiClassInfo(std::string AClassName, TConstructor AConstructor,
                        std::size_t AInstanceSize)
        : FClassName(std::move(AClassName)), FConstructor(std::move(AConstructor)),
          FInstanceSize(AInstanceSize)
    {
    }
    TFigureGuiClassInfo(const TFigureGuiClassInfo&) = delete;
    TFigureGuiClassInfo& operator=(const TFigureGuiClassInfo&) = delete;

    /// The class name, with its T prefix.
    const std::string& ClassName() const { return FClassName; }
    /// The bytes of one companion of the class.
    std::size_t InstanceSize() const { return FInstanceSize; }
    /// A new companion of AFigure.
    std::unique_ptr<TFigureGui> Create(TFigure& AFigure) const { return FConstructor(AFigure); }

private:
    std::string FClassName;
    TConstructor FConstructor;
    std::size_t FInstanceSize;
};

/// The companion of a figure: the inspector rows and verbs of its class. The
/// base has no rows and no verbs. It refers to its figure, which owns it.
class TFigureGui {
public:
    explicit TFigureGui(TFigure& AFigure) : FFigure(AFigure) {}
    virtual ~TFigureGui() = default;
    TFigureGui(const TFigureGui&) = delete;
    TFigureGui& operator=(const TFigureGui&) = delete;

    /// The descriptor of TFigureGui.
    static const TFigureGuiClassInfo& StaticClass();

    /// The figure the companion serves.
    TFigure& Figure() const { return FFigure; }

    /// Adds the rows of the figure; MultiSelection when several figures are
    /// shown together (base: nothing).
    virtual void GetProperties(TProperties& Properties, bool MultiSelection);
    /// Applies a changed row (base: nothing).
    virtual void SetProperty(TProperty& Prop, bool StateClicked);
    /// The figure's own inspector operations (TFigure::GetProperties,
    /// SetProperty, FlashProperty), which the figure hands to its companion;
    /// Container (may be nullptr) is the map view. Base: no rows, nothing
    /// taken (false), nothing shown.
    virtual void GetFigureProperties(IContainer* Container, TProperties& Properties,
                                     TGetPropertiesOptions Options);
    virtual bool SetFigureProperty(IContainer* Container, TProperty& Prop);
    virtual void FlashFigureProperty(IContainer* Container, TProperty& Prop);
    /// Number of verbs (base: 0).
    virtual int GetVerbCount();
    /// Verb Index at a model position (base: an empty, visible verb without
    /// an image).
    virtual TMenuVerb GetVerb(int Index, const TModelPoint& Position,
                              TCoordinateTransformator* Transformator);
    /// Runs verb Index (base: nothing).
    virtual void ExecuteVerb(int Index, const TModelPoint& Position,
                             TCoordinateTransformator* Transformator);

    /// The figure's update bracket, for the property pages: BeginUpdate,
    /// EndUpdate and RollbackAfterUpdated of the figure.
    void BeginUpdate(const TUndoCaption& UndoCaption);
    void EndUpdate();
    void RollbackAfterUpdated();

protected:
    TFigure& FFigure;
};

/// Figure classes and their companion classes.
class TFigureGuiRegistry {
public:
    /// Appends a registration; nothing when either class is nullptr.
    void Register(TFigureClass FigureClass, TFigureGuiClass FigureGuiClass);
    /// The companion class of the nearest registered class on FigureClass's
    /// parent chain (the earliest registration of a class wins); TFigureGui
    /// when none is registered.
    TFigureGuiClass Find(TFigureClass FigureClass) const;

private:
    TFigureClassMap<TFigureGuiClass> FClasses;
};

/// The registry of the running program (its "FigureGuis" unit's; GUI thread
/// only); raises EUnitNotStarted when no program runs.
TFigureGuiRegistry& FigureGuiRegistry();
/// Registers in the program's registry.
void RegisterFigureGui(TFigureClass FigureClass, TFigureGuiClass FigureGuiClass);
/// Looks up in the program's registry.
TFigureGuiClass FindFigureGuiClass(TFigureClass FigureClass);

/// Adds the unit "FigureGuis", which gives the program its figure GUI
/// registry; the units that register companions come after it.
void AddFigureGuisUnit(TProgramUnits& Program);

} // namespace ovl
