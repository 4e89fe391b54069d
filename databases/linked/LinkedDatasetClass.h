#pragma once
// What the system asks of a kind of linked dataset without an instance.

#include "databases/linked/LinkedDatabaseItemClass.h"

#include <cstdint>

namespace ovl {

/// How far a linked dataset keeps a filter.
enum TSupportFilter : std::uint8_t {
    fsNone,   ///< no filter
    fsFilter, ///< filter text and on/off
    fsFull,   ///< also the two filter options
};

/// A class reference of linked datasets: the per-class queries of an engine.
class TLinkedDatasetClass : public TLinkedDatabaseItemClass {
public:
    /// True when the datasets take a query text (stored as "SQL").
    virtual bool SupportSQL() const { return false; }
    /// Which filter settings the datasets keep.
    virtual TSupportFilter SupportFilter() const { return fsNone; }
    /// True when the datasets can be ordered by an index.
    virtual bool SupportIndexes() const { return false; }
};

} // namespace ovl
