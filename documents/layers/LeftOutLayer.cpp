/*
 * Keeps a stored layer as a private property stream and writes it back item by item. The
 * constructor reads only the class name, class id and caption from it; SaveTo copies the whole
 * tree through CopyStored. Both start from the stream's root.
 */
#include "documents/layers/LeftOutLayer.h"

#include "base/streams/PropertyDirScope.h"
#include "base/streams/PropertyStream.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeExit.h"

#include <string>
#include <vector>

namespace ovl {

namespace {

constexpr const char* SLeftOutNotReadable = "Сохранённый без изменений слой не читается отдельно";
// A stored layer nested deeper than can be kept: the limit.
constexpr const char* SLeftOutTooDeep = "Вложенность данных слоя больше %d уровней";

void CopyLevel(TPropertyStream& From, TPropertyStream& To, int Depth)
{
    From.CopyTo(&To, false);
    // Names are collected before descending, since opening a directory moves From away from the
    // level being enumerated.
    std::vector<std::string> dirs;
    for (auto items = From.GetEnumerator(); items->MoveNext();)
        if (items->CurrentType() == pitDirectory)
            dirs.push_back(items->Current());
    // Depth 0 is the layer's own directory, so with the limit 256 a directory at depth 256 keeps
    // its items but may hold no directories.
    if (!dirs.empty() && Depth >= TLeftOutLayer::MaxKeptDepth)
        throw Exception(Format(SLeftOutTooDeep, TLeftOutLayer::MaxKeptDepth));
    for (const std::string& dir : dirs) {
        const TPropertyDirScope from(From, dir);
        if (!from.Opened())
            continue;
        To.CreateDir(dir);
        // Closes the directory on an exception too, keeping To on the same level as From.
        const TScopeExit closeTo([&To] { To.Close(); });
        CopyLevel(From, To, Depth + 1);
    }
}

} // namespace

void TLeftOutLayer::CopyStored(TPropertyStream& From, TPropertyStream& To)
{
    CopyLevel(From, To, 0);
}

TLeftOutLayer::TLeftOutLayer(TCompositionPage* APage, TFolderLayer* AParent,
                             std::unique_ptr<TPropertyStream> Stored)
    : TCompositionLayer(APage, AParent), FStored(std::move(Stored))
{
    // Stored must not be null.
    FStored->OpenRoot();
    TGUID classID = GUID_NULL;
    if (!FStored->ReadGUID("LayerClassID", classID))
        classID = GUID_NULL;
    // Null creators: this class info names the stored class but can make no layer.
    FClass = std::make_unique<TCompositionLayerClassInfo>(FStored->ReadString("LayerClassName", ""),
                                                          classID, TCompositionLayer::StaticClass(),
                                                          nullptr, nullptr);
    SetCaption(FStored->ReadString("Caption", SDefaultLayerCaption));
}

TLeftOutLayer::~TLeftOutLayer() = default;

void TLeftOutLayer::SaveTo(TPropertyStream& Stream)
{
    FStored->OpenRoot();
    CopyStored(*FStored, Stream);
}

void TLeftOutLayer::LoadFrom(TPropertyStream& /*Stream*/, TCompositionErrorMode& /*ErrorMode*/)
{
    throw Exception(SLeftOutNotReadable);
}

} // namespace ovl
