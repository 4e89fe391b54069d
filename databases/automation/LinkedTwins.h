#pragma once
// How the model objects of linked databases get their twins: each database
// and item gets the twin of its engine's class (a BDE table the twin of a BDE
// table), made on the first request and kept while it lives.

#include "platform/automation/Unknown.h"

namespace ovl {

class ILinkedDatabase;
class ILinkedDatabaseFolder;
class ILinkedDatabaseItem;
class ILinkedDataset;
class TLinkedDatabase;
class TLinkedDatabaseFolder;
class TLinkedDatabaseItem;
class TLinkedDataset;

/// The database's twin: its engine's twin class.
ComPtr<ILinkedDatabase> Com(TLinkedDatabase& Database);
/// The item's twin: a folder's or its engine's dataset twin.
ComPtr<ILinkedDatabaseItem> Com(TLinkedDatabaseItem& Item);
/// The folder's twin.
ComPtr<ILinkedDatabaseFolder> Com(TLinkedDatabaseFolder& Folder);
/// The dataset item's twin: its engine's twin class.
ComPtr<ILinkedDataset> Com(TLinkedDataset& Dataset);

/// Com(*Object), or nil for no object.
template <class T> auto ComOrNil(T* Object) -> decltype(Com(*Object))
{
    return Object ? Com(*Object) : decltype(Com(*Object))();
}

} // namespace ovl
