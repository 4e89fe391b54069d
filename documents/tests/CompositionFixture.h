#pragma once
// The fixture is shared with the tests of the automation twins and of the
// macros, so it lives in the test-support library.

#include "testsupport/documents/CompositionFixture.h"
