#pragma once
// The map view's scope objects use the runtime's one (platform/rtl/ScopeExit.h).

#include "platform/rtl/ScopeExit.h"
