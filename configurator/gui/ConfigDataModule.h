#pragma once
// The program's single database connection.

#include "platform/db/AdoConnection.h"

namespace ovl {

/// Holds the one connection every query of the configurator runs on. The
/// login prompt is off; the connection string is set by the main window.
class TConfigDataModule {
public:
    TConfigDataModule() { ADOConnection.SetLoginPrompt(false); }

    TADOConnection ADOConnection;
};

} // namespace ovl
