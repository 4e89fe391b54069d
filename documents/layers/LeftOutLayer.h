#pragma once
// A stored layer the document could not make again (its class is not
// registered, or its data could not be read): what was stored of it is kept
// as read, in its place in its folder, and written back unchanged, so that
// the same document opened where the class and the data are shows the layer
// again. It draws nothing and has no extent.

#include "documents/layers/CompositionLayer.h"
#include "documents/layers/CompositionLayerClass.h"

#include <memory>
#include <string>

namespace ovl {

class TPropertyStream;

class TLeftOutLayer : public TCompositionLayer {
public:
    /// A layer of Parent (which owns it) at the end of its children that
    /// keeps Stored: the stored layer's items at its root, the class items
    /// among them. Captioned and of the class as stored.
    TLeftOutLayer(TCompositionPage* APage, TFolderLayer* AParent,
                  std::unique_ptr<TPropertyStream> Stored);
    ~TLeftOutLayer() override;

    /// A class of the stored name and class id that makes no layers: the
    /// layer names the class it stands for.
    TCompositionLayerClass ClassType() const override { return FClass.get(); }
    /// Disabled: nothing of it is shown.
    TLayerVisibleState GetVisibleState() override { return lvsDisabled; }
    /// What was read, unchanged, into Stream's current directory: the class
    /// items and whatever the saved-layer event added then are among them.
    void SaveTo(TPropertyStream& Stream) override;
    /// Kept layers are made from what was stored, never read by themselves:
    /// raises.
    void LoadFrom(TPropertyStream& Stream, TCompositionErrorMode& ErrorMode) override;

    /// Most levels of directories below a kept layer's own: a deeper one is
    /// not kept (copying it would recurse without bound).
    static constexpr int MaxKeptDepth = 256;
    /// Copies the items of From's current directory, and its directories
    /// down to MaxKeptDepth levels, into To's current one; a deeper
    /// directory raises and leaves To partly written.
    static void CopyStored(TPropertyStream& From, TPropertyStream& To);

private:
    std::unique_ptr<TCompositionLayerClassInfo> FClass;
    std::unique_ptr<TPropertyStream> FStored;
};

} // namespace ovl
