#pragma once
// Gives a variable a value for the length of a scope and restores the one it
// had, also when the scope ends by an exception: a flag that guards against
// re-entry or a pointer aimed at a block's local cannot stay behind.

namespace ovl {

/// Sets a variable for a scope and puts its old value back at the end. The
/// variable must outlive the scope object; T's assignment must not throw.
template <class T> class TValueScope {
public:
    /// Saves variable's value and gives it value.
    TValueScope(T& variable, T value) : FVariable(variable), FSaved(variable) { FVariable = value; }
    ~TValueScope() { FVariable = FSaved; }
    TValueScope(const TValueScope&) = delete;
    TValueScope& operator=(const TValueScope&) = delete;

private:
    T& FVariable;
    T FSaved;
};

} // namespace ovl
