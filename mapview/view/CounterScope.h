#pragma once
// Raises a nesting counter for the length of a scope, also when the scope
// ends by an exception.

namespace ovl {

class TCounterScope {
public:
    explicit TCounterScope(int& counter) : FCounter(counter) { ++FCounter; }
    ~TCounterScope() { --FCounter; }
    TCounterScope(const TCounterScope&) = delete;
    TCounterScope& operator=(const TCounterScope&) = delete;

private:
    int& FCounter;
};

} // namespace ovl
