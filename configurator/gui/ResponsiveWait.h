#pragma once
// What a window does while the program waits for another program's hold on
// the model's tables: the user sees that it waits, and its windows stay alive.

namespace ovl {

/// The steps of one wait. From the first step on the wait cursor is shown,
/// until the object goes; each step lets the windows repaint and run their
/// timers, while what the user types or clicks waits until the wait has
/// ended (a click now would start a second action on the connection the
/// wait is using).
class TResponsiveWait {
public:
    TResponsiveWait() = default;
    ~TResponsiveWait();
    TResponsiveWait(const TResponsiveWait&) = delete;
    TResponsiveWait& operator=(const TResponsiveWait&) = delete;

    /// One step between two tries for the hold: shows the wait cursor and
    /// handles the events pending but user input.
    void Step();

private:
    bool FCursorShown = false;
};

} // namespace ovl
