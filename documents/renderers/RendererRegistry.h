#pragma once
// The renderer classes and renderer editors a program knows. Nothing is
// registered by the documents library itself: the code that brings a
// renderer class registers it (and its editor) here.

#include "documents/renderers/RendererClass.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ovl {

class TRenderer;
class TMapView;

/// Edits a renderer's settings (NodeTagEx: which part of them, 0 for the
/// whole); true when something changed. Container may be nullptr.
using TRendererEditFunc =
    std::function<bool(TRenderer& Renderer, int NodeTagEx, TMapView* Container)>;

class TRendererRegistry {
public:
    /// The registered classes in order; entry 0 is the default class.
    const std::vector<TRendererClass>& Classes() const { return FClasses; }
    /// Appends a class (once; a second registration is ignored).
    void RegisterClass(TRendererClass RendererClass);
    /// The default class (entry 0); nullptr while none is registered.
    TRendererClass DefaultClass() const { return FClasses.empty() ? nullptr : FClasses.front(); }
    /// The first registered class whose name equals Name ignoring Latin
    /// letter case; nullptr when none.
    TRendererClass FindRendererClass(const std::string& Name) const;
    /// Sets the editor of a class (replacing an earlier one).
    void RegisterEditor(TRendererClass RendererClass, TRendererEditFunc Editor);
    /// The editor of RendererClass or of its nearest ancestor that has one;
    /// nullptr when none.
    const TRendererEditFunc* FindEditor(TRendererClass RendererClass) const;

private:
    std::vector<TRendererClass> FClasses;
    std::vector<std::pair<TRendererClass, TRendererEditFunc>> FEditors;
};

} // namespace ovl
