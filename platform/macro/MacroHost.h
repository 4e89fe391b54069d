#pragma once
// What the macro engine asks of its host while it runs, and what a project
// asks of its owner. The answers never raise: a failure result is a refusal,
// and the engine goes on without it.

#include "platform/automation/ComResult.h"
#include "platform/rtl/Variant.h"

#include <string>

namespace ovl {

class TMacroProject;

/// The host's answers to the engine, called on the GUI thread.
class IMacroHost {
public:
    virtual ~IMacroHost() = default;
    /// The engine is about to show a modal window: the host disables its own.
    virtual ComResult<void> ModalStateBegin() = 0;
    /// The modal window is gone: the host re-enables what the matching
    /// ModalStateBegin disabled.
    virtual ComResult<void> ModalStateEnd() = 0;
    /// The user asks the editor to open the project file `FileName`; the host
    /// may set `Project` to a project it opened. A failure when it did not.
    virtual ComResult<void> OpenProjectFile(const std::string& FileName,
                                            TMacroProject*& Project) = 0;
};

/// What a project asks of its owner.
class IMacroProjectEvents {
public:
    virtual ~IMacroProjectEvents() = default;
    /// The project was saved.
    virtual ComResult<void> Saved() = 0;
    /// The project's name changed.
    virtual ComResult<void> NameChanged() = 0;
    /// The project's modified flag changed to `Modified`.
    virtual ComResult<void> ModifiedChanged(bool Modified) = 0;
    /// The project item with this id was removed (a module or a host item).
    virtual ComResult<void> ItemRemoved(int ItemId) = 0;
    /// The object of the host item with this key: a Variant holding an
    /// automation interface; a failure when there is none.
    virtual ComResult<Variant> HostObject(const std::string& Key) = 0;
};

} // namespace ovl
