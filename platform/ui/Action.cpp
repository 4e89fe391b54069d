/*
 * Holds a command's state and pushes changes to its registered clients. A setter stores a
 * differing value through Assign and then calls Changed with the matching bit, so setting an equal
 * value tells nobody. Clients are plain callbacks kept with a numeric id; a callback may remove
 * clients while it runs, which the notification loops allow for.
 */
#include "platform/ui/Action.h"

#include <algorithm>

namespace ovl {

TAction::~TAction()
{
    // Iterates a copy, since a client may call RemoveClient from its callback and change FClients.
    const auto clients = FClients;
    for (const auto& [id, event] : clients)
        event(nullptr, acAll);
}

namespace {

template <typename T> bool Assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

void TAction::SetCaption(const std::string& value)
{
    if (Assign(FCaption, value))
        Changed(acCaption);
}

void TAction::SetHint(const std::string& value)
{
    if (Assign(FHint, value))
        Changed(acHint);
}

void TAction::SetImageIndex(int value)
{
    if (Assign(FImageIndex, value))
        Changed(acImageIndex);
}

void TAction::SetEnabled(bool value)
{
    if (Assign(FEnabled, value))
        Changed(acEnabled);
}

void TAction::SetChecked(bool value)
{
    if (Assign(FChecked, value))
        Changed(acChecked);
}

void TAction::SetVisible(bool value)
{
    if (Assign(FVisible, value))
        Changed(acVisible);
}

void TAction::SetShortCut(TShortCut value)
{
    if (Assign(FShortCut, value))
        Changed(acShortCut);
}

bool TAction::Update()
{
    if (!OnUpdate)
        return false;
    OnUpdate(this);
    return true;
}

bool TAction::Execute()
{
    if (!FEnabled || !OnExecute)
        return false;
    OnExecute(this);
    return true;
}

int TAction::AddClient(TClientEvent event)
{
    FClients.emplace_back(FNextClientId, std::move(event));
    // Ids count up from 1 and are not handed out again after a removal.
    return FNextClientId++;
}

void TAction::RemoveClient(int id)
{
    FClients.erase(std::remove_if(FClients.begin(), FClients.end(),
                                  [id](const auto& client) { return client.first == id; }),
                   FClients.end());
}

void TAction::Changed(unsigned changes)
{
    // A client may remove itself, or another client, while being told.
    std::vector<int> ids;
    // Only the clients present now are told; one added during the round waits for the next change.
    for (const auto& client : FClients)
        ids.push_back(client.first);
    for (int id : ids) {
        auto it = std::find_if(FClients.begin(), FClients.end(),
                               [id](const auto& client) { return client.first == id; });
        if (it != FClients.end()) {
            // Calls a copy: if the client removes itself, the stored function is destroyed while
            // it is still running.
            const TClientEvent event = it->second;
            event(this, changes);
        }
    }
}

} // namespace ovl
