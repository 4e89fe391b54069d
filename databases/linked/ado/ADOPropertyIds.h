#pragma once
// Positions of the rows of ADO, RDS and remote databases and their items in
// the block of TDatabasePropertyIds, after those of the BDE kind.

#include "databases/linked/bde/BDEPropertyIds.h"

namespace ovl {

enum TADOPropertyId {
    apiDatabaseMain = bpiProcedureName + 1,
    apiConnectionString,
    apiParamsMain,
    apiParam,
    apiRDSMain,
    apiRDSComputerName,
    apiRDSServerName,
    apiInternetTimeout,
    apiCacheSize,
    apiClientCursor,
    apiLockType,
    apiMaxRecords,
    apiCommandMain,
    apiCommandText,
    apiCommandType,
    apiCommandTimeout,
    apiTableMain,
    apiTableName,
    apiTableDirect,
    apiReadOnly,
    apiQueryMain,
    apiQuerySQL,
    apiProcMain,
    apiProcedureName,
    // Remote databases and the client dataset.
    rpiServerMain,
    rpiServerName,
    rpiServerGuid,
    rpiTransportMain,
    rpiComputerName,
    rpiBrokerName,
    rpiHost,
    rpiAddress,
    rpiPort,
    rpiInterceptGuid,
    rpiURL,
    rpiUserName,
    rpiPassword,
    rpiProxy,
    rpiProxyByPass,
    rpiAgent,
    rpiClientMain,
    rpiProviderName,
    rpiClientCommandText,
};

static_assert(rpiClientCommandText < 99, "the rows fit the block of TDatabasePropertyIds");

} // namespace ovl
