#include "mapview/view/ContainerTrackSession.h"

namespace ovl {

TContainerTrackSession::TContainerTrackSession(TCustomContainer* view)
    : FTrackState(std::make_unique<TTrackState>(view))
{
}

TContainerTrackSession::~TContainerTrackSession() = default;

void TContainerTrackSession::Begin()
{
    FTrackState->Clear();
    FTrackState->SetTrackPrevPos(UndefinedFlatPoint);
    FTrackMenuPos = UndefinedFlatPoint;
    FTracking = true;
    FLastSnapped = false;
    FTrackError = nullptr;
}

void TContainerTrackSession::End()
{
    FTracking = false;
    FTrackDownUsed = true;
    FTrackError = nullptr;
}

void TContainerTrackSession::Fail(std::exception_ptr error)
{
    if (!FTrackError)
        FTrackError = std::move(error);
    FTracking = false;
}

void TContainerTrackSession::RethrowFailure() const
{
    if (FTrackError)
        std::rethrow_exception(FTrackError);
}

bool TContainerTrackSession::Push(TCustomContainer* view)
{
    if (!FTracking)
        return false;
    auto kept = std::make_unique<TTrackState>(view);
    kept->CopyFrom(FTrackState.get());
    FTrackStack.push_back(std::move(kept));
    // The track that runs next starts from nothing, not from the kept one's points.
    FTrackState->Clear();
    FTracking = false;
    return true;
}

bool TContainerTrackSession::Pop()
{
    if (FTrackStack.empty())
        return false;
    FTrackState->CopyFrom(FTrackStack.back().get());
    FTrackStack.pop_back();
    FTracking = true;
    return true;
}

bool TContainerTrackSession::ShowsFigures() const
{
    return FTracking || !FTrackStack.empty() || (FSnapTracking && FLastSnapped);
}

bool TContainerTrackSession::TakeMenuPos(TFlatPoint& pos)
{
    if (IsUndefinedPoint(FTrackMenuPos))
        return false;
    pos = FTrackMenuPos;
    FTrackMenuPos = UndefinedFlatPoint;
    return true;
}

void TContainerTrackSession::SetAspect(double width, double height)
{
    FTrackAspectWidth = width;
    FTrackAspectHeight = height;
}

} // namespace ovl
