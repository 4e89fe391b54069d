/*
 * Checks that a stream adapter passes calls through to its inner stream, and that destroying the
 * adapter destroys an owned stream but leaves a borrowed one alive.
 */
#include "platform/io/StreamAdapter.h"

#include "platform/io/MemoryStream.h"

#include <gtest/gtest.h>

#include <memory>

namespace ovl::test {
namespace {

// Reports its own destruction.
class WatchedStream : public TBytesStream {
public:
    explicit WatchedStream(bool& destroyed) : FDestroyed(destroyed) {}
    ~WatchedStream() override { FDestroyed = true; }

private:
    // Refers to a flag outside the stream, so a test can still read it after the stream is gone.
    bool& FDestroyed;
};

TEST(StreamAdapter, BorrowedStreamStaysWithTheCaller)
{
    bool destroyed = false;
    WatchedStream inner(destroyed);
    {
        std::unique_ptr<TStream> held = BorrowStream(inner);
        held->WriteBuffer("abc", 3);
        held->SetPosition(1);
        EXPECT_EQ(inner.Position(), 1);
        EXPECT_EQ(held->Size(), 3);
        held->SetSize(2);
        // The cast relies on BorrowStream returning a TStreamAdapter.
        EXPECT_EQ(static_cast<TStreamAdapter&>(*held).Ownership(), soReference);
    }
    EXPECT_FALSE(destroyed);
    // The cut to two bytes through the adapter reached the inner stream.
    EXPECT_EQ(inner.Bytes(), (std::vector<uint8_t>{'a', 'b'}));
}

TEST(StreamAdapter, OwnedStreamGoesWithTheAdapter)
{
    bool destroyed = false;
    {
        TStreamAdapter adapter(std::make_unique<WatchedStream>(destroyed));
        EXPECT_EQ(adapter.Ownership(), soOwned);
        adapter.WriteBuffer("xy", 2);
        EXPECT_EQ(adapter.Stream().Size(), 2);
    }
    EXPECT_TRUE(destroyed);
    // An adapter can't own a null stream; construction raises.
    EXPECT_THROW(TStreamAdapter(std::unique_ptr<TStream>()), EStreamError);
}

} // namespace
} // namespace ovl::test
