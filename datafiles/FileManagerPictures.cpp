#include "datafiles/FileManager.h"
#include "datafiles/ListedPicture.h"

#include <algorithm>

namespace ovl {

TListedPicture::~TListedPicture() = default;

void TFileManager::AddPicture(TListedPicture* Picture)
{
    RemovePicture(Picture);
    FRasters.push_back(Picture);
}

void TFileManager::TouchPicture(TListedPicture* Picture)
{
    const auto Found = std::find(FRasters.begin(), FRasters.end(), Picture);
    if (Found != FRasters.end())
        std::rotate(Found, Found + 1, FRasters.end());
}

void TFileManager::RemovePicture(TListedPicture* Picture)
{
    FRasters.erase(std::remove(FRasters.begin(), FRasters.end(), Picture), FRasters.end());
}

void TFileManager::DiscardOldPictures()
{
    if (FMaxOpenedPicture <= 0)
        return;
    // Counted from the most recent, every picture from the limit on goes:
    // with the one about to load, the limit then holds.
    const std::vector<TListedPicture*> Recent(FRasters.rbegin(), FRasters.rend());
    for (std::size_t I = static_cast<std::size_t>(FMaxOpenedPicture) - 1; I < Recent.size(); ++I)
        Recent[I]->DiscardImage();
}

} // namespace ovl
