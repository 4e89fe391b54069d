#pragma once
// A collection of entities: model space, paper space or a block definition.

#include "platform/drawing/DrawingEntity.h"

#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TDrawingDatabase;

/// A collection of entities owned by its database. The entities stay where
/// they are until deleted, so pointers to them stay valid.
class TDrawingBlock {
public:
    TDrawingBlock(TDrawingDatabase& database, std::string name, TDrawingPoint origin);
    TDrawingBlock(const TDrawingBlock&) = delete;
    TDrawingBlock& operator=(const TDrawingBlock&) = delete;

    /// The database that owns the block.
    TDrawingDatabase& Database() const { return *FDatabase; }
    /// The name ("*Model_Space", "*Paper_Space" or the block's own).
    const std::string& Name() const { return FName; }
    /// The base point of a block definition.
    const TDrawingPoint& Origin() const { return FOrigin; }
    /// True for model and paper space.
    bool IsLayout() const;

    /// Whether builders apply their export transform to what they put here.
    /// Off at first; the collection's owner decides.
    bool ExportTransform() const { return FExportTransform; }
    void SetExportTransform(bool on) { FExportTransform = on; }

    /// Adds an entity on layer "0" without a colour of its own; the block owns it.
    TDrawingEntity& Add(TDrawingGeometry geometry);
    /// Removes and frees the entity; raises EDrawingError when it is not one
    /// of this block's.
    void Delete(const TDrawingEntity& entity);
    /// Number of entities.
    size_t Count() const { return FEntities.size(); }
    /// Entity `index` (0 .. Count() - 1), in the order they were added.
    TDrawingEntity& Item(size_t index) const { return *FEntities.at(index); }
    /// Drops every entity.
    void Clear() { FEntities.clear(); }

    /// The groups of the BLOCK and ENDBLK records the block was read from
    /// ("" for a block made here), which a save in the file's family of
    /// versions writes back.
    const std::string& SourceBegin() const { return FSourceBegin; }
    const std::string& SourceEnd() const { return FSourceEnd; }
    void SetSourceBegin(std::string groups) { FSourceBegin = std::move(groups); }
    void SetSourceEnd(std::string groups) { FSourceEnd = std::move(groups); }

private:
    TDrawingDatabase* FDatabase;
    std::string FName;
    TDrawingPoint FOrigin;
    bool FExportTransform = false;
    std::vector<std::unique_ptr<TDrawingEntity>> FEntities;
    std::string FSourceBegin;
    std::string FSourceEnd;
};

} // namespace ovl
