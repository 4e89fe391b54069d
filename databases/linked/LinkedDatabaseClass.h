#pragma once
// What the system asks of a database engine without an instance.

#include <memory>
#include <string>

namespace ovl {

class TDatabaseInterface;
class TLinkedDatabase;
class TLinkedDatasetClass;

/// A class reference of linked databases (one per engine). Descriptors are
/// immutable and live as long as the program.
class TLinkedDatabaseClass {
public:
    virtual ~TLinkedDatabaseClass() = default;
    /// The class name stored in files and clipboard blocks.
    virtual std::string ClassName() const = 0;
    /// The engine's ancestor class, nullptr for the base; items registered
    /// for an ancestor may live in its descendants.
    virtual const TLinkedDatabaseClass* ParentClass() const { return nullptr; }
    /// Short name (Full false, names new databases) or long one (display).
    virtual std::string GetTypeName(bool Full) const = 0;
    /// Index of the kind's image in the system's image list.
    virtual int GetImageIndex() const { return 41; }
    /// True when the databases cannot be edited.
    virtual bool GetFixed() const { return false; }
    /// True when InsertItems can add items read from the database.
    virtual bool SupportInsert() const { return false; }
    /// The class of query items, nullptr when the engine takes no queries.
    virtual const TLinkedDatasetClass* SupportedSQLClass() const { return nullptr; }
    /// A new database of this class in Interface, named and numbered; the
    /// interface appends it.
    virtual std::unique_ptr<TLinkedDatabase> New(TDatabaseInterface& Interface) const = 0;
    /// True when this class is Ancestor or descends from it.
    bool InheritsFrom(const TLinkedDatabaseClass& Ancestor) const;
};

} // namespace ovl
