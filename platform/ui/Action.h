#pragma once
// Actions: one command's caption, image, state and handlers, shared by the bar
// items and menu items linked to it. The update handler runs in the idle update
// pass, so linked items follow the program's state without explicit calls.

#include "platform/rtl/Object.h"
#include "platform/rtl/ShortCut.h"

#include <functional>
#include <string>
#include <vector>

namespace ovl {

class TAction : public TObject {
public:
    /// What changed, as bits of a client notification.
    enum TChange : unsigned {
        acCaption = 1u << 0,
        acHint = 1u << 1,
        acImageIndex = 1u << 2,
        acEnabled = 1u << 3,
        acChecked = 1u << 4,
        acVisible = 1u << 5,
        acShortCut = 1u << 6,
        acAll = 0x7Fu
    };
    /// Told of every change of the action's state with the changed bits, and
    /// of its destruction (with a null action).
    using TClientEvent = std::function<void(TAction* action, unsigned changes)>;

    TAction() = default;
    /// Tells its clients that it is gone.
    ~TAction() override;
    TAction(const TAction&) = delete;
    TAction& operator=(const TAction&) = delete;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& value);
    /// Index into the image list of the menu or bar; -1: no image.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut value);

    /// Runs in the update pass; sender is the action.
    TNotifyEvent OnUpdate;
    /// Runs when a linked item is clicked; sender is the action.
    TNotifyEvent OnExecute;

    /// Runs OnUpdate; false when there is none.
    bool Update();
    /// Runs OnExecute when enabled; false when disabled or there is none.
    bool Execute();

    /// Adds a client told of changes; answers its id for RemoveClient.
    int AddClient(TClientEvent event);
    void RemoveClient(int id);

private:
    void Changed(unsigned changes);

    std::string FCaption;
    std::string FHint;
    int FImageIndex = -1;
    bool FEnabled = true;
    bool FChecked = false;
    bool FVisible = true;
    TShortCut FShortCut = 0;
    std::vector<std::pair<int, TClientEvent>> FClients;
    int FNextClientId = 1;
};

} // namespace ovl
