#pragma once
// Raises a nesting counter for the length of a scope, also when the scope
// ends by an exception: an update depth or a busy count cannot stay raised.

namespace ovl {

/// Adds one to a counter for a scope. The counter must outlive the scope
/// object; a function may hand one out by value (the copy is elided).
class TCounterScope {
public:
    /// Raises counter by one until the scope ends.
    explicit TCounterScope(int& counter) : FCounter(counter) { ++FCounter; }
    ~TCounterScope() { --FCounter; }
    TCounterScope(const TCounterScope&) = delete;
    TCounterScope& operator=(const TCounterScope&) = delete;

private:
    int& FCounter;
};

} // namespace ovl
