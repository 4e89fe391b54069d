#pragma once
// What a drawing read from a DXF file keeps of the file besides what it
// draws: the groups of each record as the file spelled them. A save in the
// family of versions the file was written in writes them back unchanged, so
// that extended data, extension dictionaries, attributes, dimensions and the
// kinds the drawing does not draw survive; a record whose entity was changed
// since is written from the drawing instead.

#include <string>
#include <string_view>

namespace ovl {

/// The groups of one record, or of an entity with the records that belong to
/// it (a POLYLINE's VERTEX records, an INSERT's ATTRIB records, their
/// SEQEND), as "code\nvalue\n" lines in the file's own encoding. Shared by
/// the entities the records became; stale once any of them changes.
class TDrawingSource {
public:
    /// The groups `groups` ("code\nvalue\n" lines).
    explicit TDrawingSource(std::string groups) : FGroups(std::move(groups)) {}

    /// The groups, every line ending in "\n".
    const std::string& Groups() const { return FGroups; }
    /// Adds the groups of a record that belongs to the first ones.
    void Append(std::string_view groups) { FGroups += groups; }
    /// Whether an entity made of the records changed since they were read:
    /// the records no longer say what the drawing holds.
    bool Stale() const { return FStale; }
    /// Marks the records as no longer the entity's.
    void MarkStale() { FStale = true; }

private:
    std::string FGroups;
    bool FStale = false;
};

} // namespace ovl
