#pragma once
// The start-up of a test binary as a program: every start-up unit of the
// libraries the binary links, registered by the binary's one generated call.

namespace ovl {

class TProgramUnits;

namespace test {

/// Registers and initialises, on the first call in a binary, every start-up
/// unit of the libraries it links, as its program would; later calls return
/// the same units. They live until StopLinkedUnits. The test entries call it
/// before the first test: a test that checks a unit's own start makes a
/// program of its own, which stands in front of the binary's while it runs.
TProgramUnits& StartLinkedUnits();

/// Finalises the units and frees the program's objects when they were
/// started; the test entries call it before their application object goes.
void StopLinkedUnits();

} // namespace test
} // namespace ovl
