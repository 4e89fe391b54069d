#pragma once
// Where the item dialog chooses an item's sources from: the interfaces, and
// the database and interface of the dataset the item's browser shows, which
// a source left unchosen stands for.

namespace ovl {

class TDataSource;
class TDatabaseInterface;
class TDatabaseInterfaces;
class TLinkedDatabase;

/// The surroundings of the edited item (none owned; any may be nullptr).
struct TItemSources {
    /// The interfaces sources are chosen among.
    TDatabaseInterfaces* Interfaces = nullptr;
    /// The interface of the browsed dataset's database.
    TDatabaseInterface* CurrentInterface = nullptr;
    /// The database of the browsed dataset.
    TLinkedDatabase* CurrentDatabase = nullptr;
    /// What the item's browser shows: its fields are the item's choices.
    TDataSource* DataSource = nullptr;
};

} // namespace ovl
