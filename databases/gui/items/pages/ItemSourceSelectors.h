#pragma once
// The chained selectors every source of an item starts with: an interface,
// its database and a dataset of it, each under its label at the top of a
// page of the item dialog.

class QWidget;

namespace ovl {

class TDataSetSelector;
class TDatabaseSelector;
class TInterfaceSelector;

/// The selectors of a source (owned by their page).
struct TItemSourceSelectors {
    /// "Интерфейс".
    TInterfaceSelector* Interface;
    /// "База данных", filled from the interface chosen.
    TDatabaseSelector* Database;
    /// The dataset, filled from the database chosen.
    TDataSetSelector* Dataset;
};

/// Builds the selectors of a source on Page: the interface and database
/// across the column, the dataset DatasetWidth pixels wide under
/// DatasetLabel (UTF-8). None picks a choice by itself: no choice stands for
/// the browsed dataset's own interface and database.
TItemSourceSelectors AddItemSourceSelectors(QWidget* Page, const char* DatasetLabel,
                                            int DatasetWidth);

} // namespace ovl
