#pragma once
// The actions a hot link can run, by code. The program (or a macro) adds
// them; the framework itself adds none. An action is either a routine of
// the program or an automation object whose first member is called with
// the map view's automation twin.

#include "platform/automation/Unknown.h"

#include <functional>
#include <string>
#include <vector>

namespace ovl {

class TMapView;
class TFigure;

/// A routine action: the map view (may be nullptr), the figure (may be
/// nullptr), the value and the parameters; false means it failed.
using THotLinkHandler = std::function<bool(
    TMapView* Container, TFigure* Figure, const std::string& Value, const std::string& Parameters)>;

/// One registered action. A plain record.
struct THotLinkAction {
    /// The code hot-link texts name, compared exactly.
    std::string Code;
    /// Whether the parameters of the text reach the action.
    bool PassParameters = false;
    /// The routine; empty for an automation action.
    THotLinkHandler Handler;
    /// The automation handler; its first member takes (the map view's
    /// twin, Value, Parameters, var Ok). Held with a reference.
    ComPtr<IDispatch> ComHandler;
};

/// Gives the automation twin of a map view (nullptr for none).
using TContainerTwinSource = std::function<ComPtr<IDispatch>(TMapView* Container)>;

/// The actions in registration order; the first of a code wins.
class THotLinkActions {
public:
    /// Adds a routine action.
    void RegisterHotLinkAction(const std::string& Code, bool PassParameters,
                               THotLinkHandler Handler);
    /// Adds an automation action (Handler must not be nullptr).
    void RegisterHotLinkAction(const std::string& Code, bool PassParameters,
                               ComPtr<IDispatch> Handler);
    /// Removes every action of Code.
    void UnregisterHotLinkAction(const std::string& Code);
    /// The first action of Code; nullptr when none.
    const THotLinkAction* FindHotLinkAction(const std::string& Code) const;
    int Count() const { return static_cast<int>(FActions.size()); }

    /// How automation actions get the map view's twin; without a source
    /// they get nullptr.
    void SetContainerTwinSource(TContainerTwinSource Source) { FTwinSource = std::move(Source); }
    /// The twin of Container through the source; nullptr without one.
    ComPtr<IDispatch> ContainerTwin(TMapView* Container) const;

private:
    std::vector<THotLinkAction> FActions;
    TContainerTwinSource FTwinSource;
};

} // namespace ovl
