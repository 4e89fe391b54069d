#include "platform/drawing/DrawingBlock.h"

#include "platform/drawing/DrawingError.h"

#include <algorithm>

namespace ovl {

namespace {

const char* const SNotInBlock = "Объект не принадлежит этому блоку чертежа";

} // namespace

TDrawingBlock::TDrawingBlock(TDrawingDatabase& database, std::string name, TDrawingPoint origin)
    : FDatabase(&database), FName(std::move(name)), FOrigin(origin)
{
}

bool TDrawingBlock::IsLayout() const
{
    return FName == "*Model_Space" || FName == "*Paper_Space";
}

TDrawingEntity& TDrawingBlock::Add(TDrawingGeometry geometry)
{
    FEntities.push_back(std::make_unique<TDrawingEntity>(*this, std::move(geometry)));
    return *FEntities.back();
}

void TDrawingBlock::Delete(const TDrawingEntity& entity)
{
    // Deleted entities are mostly the last ones added (temporary boundaries).
    auto it = std::find_if(FEntities.rbegin(), FEntities.rend(),
                           [&](const auto& e) { return e.get() == &entity; });
    if (it == FEntities.rend())
        throw EDrawingError(SNotInBlock);
    // The records it was read from may hold the entities read with it: a
    // save writes those from the drawing.
    if ((*it)->Source())
        (*it)->Source()->MarkStale();
    FEntities.erase(std::next(it).base());
}

} // namespace ovl
