#include "base/streams/InflatePipe.h"

#include "base/JobCrew.h"
#include "base/streams/ZStreams.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace ovl {

namespace {

// Below this many compressed bytes the thread's start costs more than the
// overlap gains.
constexpr std::int64_t WorkerThreshold = std::int64_t{64} << 10;

// Inflated bytes the worker keeps ready ahead of the reader: enough to
// hide the reader's pauses, and no more, since a small stream may stand for
// gigabytes that nobody asks for.
constexpr std::uint64_t MaxAhead = 8 * TInflatePipe::PieceSize;
// Pieces kept for reuse: every piece of a full window ahead plus the one the
// reader holds. With fewer, a reader that catches up after a pause frees
// pieces the worker must then allocate again, so the pipe's memory would
// follow the scheduler instead of staying at that window.
constexpr std::size_t MaxSpare = MaxAhead / TInflatePipe::PieceSize + 1;

} // namespace

struct TInflatePipe::TShared {
    // Nested, not in the unnamed namespace: a field of this struct may not have
    // a type with internal linkage once this unit is merged with others.
    using TPieceBytes = std::unique_ptr<std::uint8_t[]>;

    struct TPiece {
        TPieceBytes Bytes;
        std::size_t Size = 0;
    };

    explicit TShared(TStream& Source) : Z(Source) {}

    // Inflates the next piece and queues it; false once the stream ended or
    // failed. Run by one thread at a time: the worker, or without one the
    // reader.
    bool Produce()
    {
        TPiece Piece;
        std::exception_ptr Failure;
        bool More = false;
        try {
            {
                const std::lock_guard Guard(Lock);
                if (!Spare.empty()) {
                    Piece.Bytes = std::move(Spare.back());
                    Spare.pop_back();
                }
            }
            if (!Piece.Bytes)
                Piece.Bytes = std::make_unique_for_overwrite<std::uint8_t[]>(PieceSize);
            bool Damaged = false;
            Piece.Size = static_cast<std::size_t>(
                Z.ReadToDamage(Piece.Bytes.get(), static_cast<std::int64_t>(PieceSize), Damaged));
            // A short piece before the end: the source ran out.
            if (Damaged || (Piece.Size < PieceSize && !Z.Ended()))
                throw EZLibError(SZDataError);
            More = !Z.Ended();
        } catch (...) {
            Failure = std::current_exception();
        }
        {
            const std::lock_guard Guard(Lock);
            if (Piece.Size > 0) {
                FilledBytes += Piece.Size;
                Filled.push_back(std::move(Piece));
            }
            if (!More) {
                Ended = true;
                Error = Failure;
            }
        }
        Ready.notify_one();
        return More;
    }

    // Keeps a piece the reader is done with for the next fill, under Lock.
    // A reader that waited for a count holds many pieces: they go as it
    // takes them, so that the wait's bytes do not stay for the whole read.
    void Recycle(TPieceBytes Bytes)
    {
        if (Spare.size() < MaxSpare)
            Spare.push_back(std::move(Bytes));
    }

    // The worker: inflates while there is room ahead of the reader, or while
    // the reader waits for more than that (CanFollow).
    void Run()
    {
        do {
            std::unique_lock Guard(Lock);
            Room.wait(Guard, [this] { return Stop || FilledBytes < std::max(MaxAhead, Wanted); });
            if (Stop)
                return;
        } while (Produce());
    }

    // Waits under Guard until Done holds, inflating on this thread when
    // there is no worker.
    template <class TDone> void Await(std::unique_lock<std::mutex>& Guard, TDone Done)
    {
        if (Worker.joinable()) {
            Ready.wait(Guard, Done);
            return;
        }
        while (!Done()) {
            Guard.unlock();
            Produce();
            Guard.lock();
        }
    }

    // The worker's (or, without one, the reader's) own.
    TZDecompressionStream Z;

    std::mutex Lock;
    // Told when a piece was filled, and when the worker has room again.
    std::condition_variable Ready;
    std::condition_variable Room;
    // Under Lock: pieces inflated and not yet handed out, their bytes,
    // pieces to fill again, and how the stream ended.
    std::deque<TPiece> Filled;
    std::uint64_t FilledBytes = 0;
    std::vector<TPieceBytes> Spare;
    bool Ended = false;
    std::exception_ptr Error;
    // The filled bytes a waiting CanFollow needs (0: none), and the end of
    // the pipe.
    std::uint64_t Wanted = 0;
    bool Stop = false;
    std::thread Worker;

    // The reader's own: the piece handed out last, the bytes handed out, the
    // bytes the body may plausibly reach and those it can reach at all (0:
    // unknown).
    TPiece Current;
    std::uint64_t Taken = 0;
    std::uint64_t Plausible = 0;
    std::uint64_t Possible = 0;
};

TInflatePipe::TInflatePipe(TStream& Source, bool Worker)
    : FShared(std::make_unique<TShared>(Source))
{
    // A source that cannot tell its size leaves both 0: counts wait for
    // their bytes.
    const std::int64_t Reach = DeflateReach(Source);
    if (Reach > 0) {
        FShared->Possible = static_cast<std::uint64_t>(Reach);
        FShared->Plausible = FShared->Possible / MaxDeflateRatio * MaxRatio;
    }
    if (Worker && TJobCrew::UsableCores() > 1) {
        try {
            FShared->Worker = std::thread([Shared = FShared.get()] { Shared->Run(); });
        } catch (const std::system_error&) {
            // Swallowed: no thread to be had: inflate on demand.
        }
    }
}

TInflatePipe::~TInflatePipe()
{
    {
        const std::lock_guard Guard(FShared->Lock);
        FShared->Stop = true;
    }
    FShared->Room.notify_one();
    if (FShared->Worker.joinable())
        FShared->Worker.join();
}

bool TInflatePipe::WorkerPays(std::int64_t Bytes)
{
    return Bytes < 0 || Bytes > WorkerThreshold;
}

std::span<const std::uint8_t> TInflatePipe::Next()
{
    TShared& S = *FShared;
    std::unique_lock Guard(S.Lock);
    if (S.Current.Bytes)
        S.Recycle(std::move(S.Current.Bytes));
    S.Current.Size = 0;
    S.Await(Guard, [&S] { return !S.Filled.empty() || S.Ended; });
    if (S.Filled.empty()) {
        if (S.Error)
            std::rethrow_exception(S.Error);
        return {};
    }
    S.Current = std::move(S.Filled.front());
    S.Filled.pop_front();
    S.FilledBytes -= S.Current.Size;
    S.Room.notify_one();
    S.Taken += S.Current.Size;
    return {S.Current.Bytes.get(), S.Current.Size};
}

bool TInflatePipe::CanFollow(std::uint64_t Count)
{
    TShared& S = *FShared;
    std::unique_lock Guard(S.Lock);
    if (S.FilledBytes >= Count)
        return true;
    if (Count <= S.Plausible && S.Taken <= S.Plausible - Count)
        return true;
    // Waiting would hold every byte inflated meanwhile: a count that no
    // stream of this size holds is refused before.
    if (S.Possible > 0 && (Count > S.Possible || S.Taken > S.Possible - Count))
        return false;
    S.Wanted = Count;
    S.Room.notify_one();
    S.Await(Guard, [&S, Count] { return S.FilledBytes >= Count || S.Ended; });
    S.Wanted = 0;
    if (S.FilledBytes >= Count)
        return true;
    if (S.Error)
        std::rethrow_exception(S.Error);
    return false;
}

void TInflatePipe::Finish()
{
    TShared& S = *FShared;
    {
        std::unique_lock Guard(S.Lock);
        if (S.Current.Bytes)
            S.Recycle(std::move(S.Current.Bytes));
        S.Current.Size = 0;
        for (;;) {
            for (TShared::TPiece& Piece : S.Filled)
                S.Recycle(std::move(Piece.Bytes));
            S.Filled.clear();
            S.FilledBytes = 0;
            S.Room.notify_one();
            if (S.Ended)
                break;
            S.Await(Guard, [&S] { return !S.Filled.empty() || S.Ended; });
        }
    }
    // The worker may still be on its way out; the source is the caller's
    // again only after it.
    if (S.Worker.joinable())
        S.Worker.join();
    if (S.Error)
        std::rethrow_exception(S.Error);
}

} // namespace ovl
