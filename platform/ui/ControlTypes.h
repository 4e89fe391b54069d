#pragma once
// The shared control value types live with the runtime, so that layers without
// Qt (datasets) can use them too.

#include "platform/rtl/ControlTypes.h"
