#pragma once
// The user-interface side of a layer: its type name, its menu verbs and its
// properties dialog.

#include "base/MenuVerb.h"

#include <memory>
#include <string>

namespace ovl {

class TCompositionLayer;
class TObject;

class TCompositionLayerGui {
public:
    /// The object of layer (which owns it).
    explicit TCompositionLayerGui(TCompositionLayer& layer) : FLayer(layer) {}
    virtual ~TCompositionLayerGui();
    TCompositionLayerGui(const TCompositionLayerGui&) = delete;
    TCompositionLayerGui& operator=(const TCompositionLayerGui&) = delete;

    TCompositionLayer& Layer() const { return FLayer; }
    /// What the layer is called in messages: "слой".
    virtual std::string LayerType() const;
    /// EditProperties(1).
    virtual void EditRenderer(int NodeTag, int NodeTagEx, int X, int Y);
    /// Calls the program's layer-properties hook with the layer when one is
    /// set; nothing otherwise.
    void EditProperties(int ActiveRenderer);

    virtual int GetLayerVerbCount() { return 0; }
    virtual TMenuVerb GetLayerVerb(int /*Index*/) { return {}; }
    virtual void ExecuteLayerVerb(int /*Index*/, TObject* /*Container*/) {}
    virtual int GetExportVerbCount() { return 0; }
    virtual TMenuVerb GetExportVerb(int /*Index*/) { return {}; }
    virtual void ExecuteExportVerb(int /*Index*/, TObject* /*Container*/) {}
    virtual int GetImportVerbCount() { return 0; }
    virtual TMenuVerb GetImportVerb(int /*Index*/) { return {}; }
    virtual void ExecuteImportVerb(int /*Index*/, TObject* /*Container*/) {}
    virtual int GetSelectVerbCount() { return 0; }
    virtual TMenuVerb GetSelectVerb(int /*Index*/) { return {}; }
    virtual void ExecuteSelectVerb(int /*Index*/, TObject* /*Container*/) {}

private:
    TCompositionLayer& FLayer;
};

} // namespace ovl
