#pragma once
// What the system asks of a kind of linked-database item without an
// instance: its names and image, and how to make one.

#include <memory>
#include <string>

namespace ovl {

class TLinkedDatabase;
class TLinkedDatabaseFolder;
class TLinkedDatabaseItem;

/// A class reference of linked-database items. Descriptors are immutable
/// and live as long as the program.
class TLinkedDatabaseItemClass {
public:
    virtual ~TLinkedDatabaseItemClass() = default;
    /// The class name stored in files and clipboard blocks.
    virtual std::string ClassName() const = 0;
    /// The display name of the kind; new items are named after it.
    virtual std::string GetTypeName() const = 0;
    /// Index of the kind's image in the system's image list.
    virtual int GetImageIndex() const = 0;
    /// A new item of this class in Database under Parent (nullptr for a
    /// root), named and numbered; the caller appends it to Parent.
    virtual std::unique_ptr<TLinkedDatabaseItem> New(TLinkedDatabase& Database,
                                                     TLinkedDatabaseFolder* Parent) const = 0;
};

} // namespace ovl
