#pragma once
// The class reference of an engine's database kind: its names, image,
// ancestor, query kind and how to make a database; the dialogs its
// databases show.

#include "databases/linked/LinkedDatabaseClass.h"

#include <memory>
#include <string>

namespace ovl {

class TDatabaseDialogs;

/// The fixed answers of one database kind.
struct TLinkedDatabaseKind {
    std::string ClassName;
    std::string FullTypeName;
    std::string ShortTypeName;
    int ImageIndex = 41;
};

/// One database kind. A kind without a maker is an abstract ancestor:
/// never registered as an engine, it only groups the item kinds of its
/// descendants.
class TLinkedEngineDatabaseClass : public TLinkedDatabaseClass {
public:
    /// Makes a database of Class in Interface.
    using TMaker = std::unique_ptr<TLinkedDatabase> (*)(const TLinkedEngineDatabaseClass& Class,
                                                        TDatabaseInterface& Interface);

    /// AParent (not owned, may be nullptr) is the ancestor kind; AMaker
    /// nullptr makes an abstract kind.
    TLinkedEngineDatabaseClass(TLinkedDatabaseKind AKind, const TLinkedDatabaseClass* AParent,
                               TMaker AMaker);

    std::string ClassName() const override { return FKind.ClassName; }
    const TLinkedDatabaseClass* ParentClass() const override { return FParent; }
    std::string GetTypeName(bool Full) const override;
    int GetImageIndex() const override { return FKind.ImageIndex; }
    const TLinkedDatasetClass* SupportedSQLClass() const override { return FSQLClass; }
    /// Raises EAbstractError for an abstract kind.
    std::unique_ptr<TLinkedDatabase> New(TDatabaseInterface& Interface) const override;

    /// Names the query kind (not owned; it must outlive the class).
    void SetSQLClass(const TLinkedDatasetClass* Value) { FSQLClass = Value; }
    /// The dialogs (not owned); nullptr until the program gives them.
    TDatabaseDialogs* Dialogs() const { return FDialogs; }
    void SetDialogs(TDatabaseDialogs* Value) { FDialogs = Value; }

private:
    TLinkedDatabaseKind FKind;
    const TLinkedDatabaseClass* FParent;
    TMaker FMaker;
    const TLinkedDatasetClass* FSQLClass = nullptr;
    TDatabaseDialogs* FDialogs = nullptr;
};

} // namespace ovl
