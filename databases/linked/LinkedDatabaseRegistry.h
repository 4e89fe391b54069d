#pragma once
// The engine class registry: which database classes exist and which item
// classes may live in them. The program owns one and the engines register
// in it at start-up.

#include <string>
#include <utility>
#include <vector>

namespace ovl {

class TLinkedDatabaseClass;
class TLinkedDatabaseItemClass;

/// Registered database classes and (database class, item class) pairs, in
/// registration order. Classes are not owned and must outlive it.
class TLinkedDatabaseRegistry {
public:
    /// Appends a database class.
    void RegisterLinkedDatabaseClass(const TLinkedDatabaseClass& DatabaseClass);
    /// Says that items of ItemClass may live in databases of DatabaseClass
    /// and its descendants.
    void RegisterLinkedDatabaseItemClass(const TLinkedDatabaseClass& DatabaseClass,
                                         const TLinkedDatabaseItemClass& ItemClass);
    /// The item classes allowed in DatabaseClass, in registration order,
    /// each once.
    std::vector<const TLinkedDatabaseItemClass*>
    GetLinkedDatabaseItemClasses(const TLinkedDatabaseClass& DatabaseClass) const;
    /// The database classes in registration order.
    const std::vector<const TLinkedDatabaseClass*>& DatabaseClasses() const
    {
        return FDatabaseClasses;
    }
    /// The registered database class of that exact name, else nullptr.
    const TLinkedDatabaseClass* FindLinkedDatabaseClass(const std::string& ClassName) const;
    /// The folder class for its name, else the first registered item class
    /// of that name, else nullptr.
    const TLinkedDatabaseItemClass* FindLinkedDatabaseItemClass(const std::string& ClassName) const;

private:
    std::vector<const TLinkedDatabaseClass*> FDatabaseClasses;
    std::vector<std::pair<const TLinkedDatabaseClass*, const TLinkedDatabaseItemClass*>> FPairs;
};

} // namespace ovl
