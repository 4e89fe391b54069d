#pragma once
// Gives a variable a value for the length of a scope and restores the one it
// had, also when the scope ends by an exception.

namespace ovl {

/// The variable must outlive the scope object.
template <class T> class TValueScope {
public:
    TValueScope(T& variable, T value) : FVariable(variable), FSaved(variable) { FVariable = value; }
    ~TValueScope() { FVariable = FSaved; }
    TValueScope(const TValueScope&) = delete;
    TValueScope& operator=(const TValueScope&) = delete;

private:
    T& FVariable;
    T FSaved;
};

} // namespace ovl
