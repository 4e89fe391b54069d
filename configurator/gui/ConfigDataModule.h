#pragma once
// The program's single database connection.

#include "configurator/core/StoredModel.h"
#include "platform/db/AdoConnection.h"

namespace ovl {

/// Holds the one connection every query of the configurator runs on. The
/// login prompt is off; the connection string is set by the main window.
class TConfigDataModule {
public:
    TConfigDataModule() { ADOConnection.SetLoginPrompt(false); }

    TADOConnection ADOConnection;
    /// How long a read or a write of the model waits for another program's
    /// hold on its tables before it gives up with the busy message, in
    /// milliseconds (> 0).
    int LockWaitMs = TStoredModel::LockWaitMs;
};

} // namespace ovl
