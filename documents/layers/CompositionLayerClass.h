#pragma once
// What a layer class tells about itself: the class as a value, through which
// stored layers are made again and the user-interface object of a layer is
// found.

#include "platform/rtl/Guid.h"

#include <functional>
#include <string>

namespace ovl {

class TCompositionLayer;
class TCompositionPage;
class TFolderLayer;

/// One layer class. Made once per class (the class's StaticClass); compared
/// by identity.
class TCompositionLayerClassInfo {
public:
    /// A new layer of the class in page (may be null) and parent (may be
    /// null); the parent owns it when given, else the caller does.
    using TCreate = std::function<TCompositionLayer*(TCompositionPage*, TFolderLayer*)>;
    /// A new layer of the class opening fileName (what the class's
    /// AddFromFile does).
    using TCreateFromFile =
        std::function<TCompositionLayer*(TCompositionPage*, TFolderLayer*, const std::string&)>;

    /// name: the class name ("TFolderLayer"); classID: what GetLayerClassID
    /// answers; parent: the base class (null for the layer base).
    TCompositionLayerClassInfo(std::string name, const TGUID& classID,
                               const TCompositionLayerClassInfo* parent, TCreate create,
                               TCreateFromFile createFromFile);
    TCompositionLayerClassInfo(const TCompositionLayerClassInfo&) = delete;
    TCompositionLayerClassInfo& operator=(const TCompositionLayerClassInfo&) = delete;

    const std::string& ClassName() const { return FName; }
    /// The layer class id; GUID_NULL for the abstract base.
    const TGUID& LayerClassID() const { return FClassID; }
    /// The base class; null for the layer base.
    const TCompositionLayerClassInfo* Parent() const { return FParent; }
    /// True for this class and its descendants of ancestor.
    bool InheritsFrom(const TCompositionLayerClassInfo* ancestor) const;
    /// A new layer (see TCreate); null for an abstract class.
    TCompositionLayer* Create(TCompositionPage* page, TFolderLayer* parent) const;
    /// The class's AddFromFile; null for an abstract class.
    TCompositionLayer* AddFromFile(TCompositionPage* page, TFolderLayer* parent,
                                   const std::string& fileName) const;

private:
    std::string FName;
    TGUID FClassID;
    const TCompositionLayerClassInfo* FParent;
    TCreate FCreate;
    TCreateFromFile FCreateFromFile;
};

using TCompositionLayerClass = const TCompositionLayerClassInfo*;

/// The maker of a class whose layers are whole once constructed: a new T,
/// then its AfterConstruction.
template <class T> TCompositionLayerClassInfo::TCreate LayerCreatorOf()
{
    return [](TCompositionPage* page, TFolderLayer* parent) -> TCompositionLayer* {
        auto* layer = new T(page, parent);
        layer->AfterConstruction();
        return layer;
    };
}

/// The file maker of a class without data of its own: the file is not read.
template <class T> TCompositionLayerClassInfo::TCreateFromFile LayerFileCreatorOf()
{
    return [](TCompositionPage* page, TFolderLayer* parent,
              const std::string& /*fileName*/) -> TCompositionLayer* {
        return LayerCreatorOf<T>()(page, parent);
    };
}

} // namespace ovl
