#pragma once
// Positions of the rows of BDE databases and datasets in the block of
// TDatabasePropertyIds, after those of the linked parameters.

#include "databases/linked/LinkedParams.h"

namespace ovl {

enum TBDEPropertyId {
    bpiDatabaseMain = lppFirstEngineRow,
    bpiAliasName,
    bpiDirectory,
    bpiDriverName,
    bpiAllParams,
    bpiParamsMain,
    bpiParam,
    bpiDatasetMain,
    bpiAutoRefresh,
    bpiCachedUpdates,
    bpiTableMain,
    bpiTableName,
    bpiExclusive,
    bpiReadOnly,
    bpiQueryMain,
    bpiQuerySQL,
    bpiRequestLive,
    bpiProcMain,
    bpiProcedureName,
};

} // namespace ovl
