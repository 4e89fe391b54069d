#pragma once
// The safe array readers moved to the base twins, which read numeric arrays
// too; this name stays for the units that still include it.

#include "base/automation/SafeArrayReaders.h"
