/*
 * Checks that the handle table gives a live object one stable number, resolves it back to the same
 * object, and refuses it once the object is destroyed. The tests destroy the owners themselves and
 * never release a handle explicitly. Saved clips follow another rule: taking one uses up its
 * handle.
 */
#include "platform/gdi/GdiHandles.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/GdiError.h"

#include <gtest/gtest.h>

#include <memory>

namespace ovl::test {

namespace {

TEST(GdiHandles, DeviceContextHandlesLiveAndDieWithTheirContexts)
{
    TGdiHandleTable& table = GdiHandles();
    // Held by pointer so that the test can choose when the context dies; after the reset only the
    // number is used, never dc.
    auto bitmap = std::make_unique<TBitmap>(8, 8, pf32bit);
    TDeviceContext& dc = bitmap->Canvas().Handle();
    const std::int32_t handle = table.HandleOf(dc);
    EXPECT_NE(handle, 0);
    EXPECT_EQ(table.HandleOf(dc), handle);
    EXPECT_EQ(&table.DeviceContextOf(handle), &dc);

    TBitmap other(8, 8, pf32bit);
    const std::int32_t second = table.HandleOf(other.Canvas().Handle());
    EXPECT_NE(second, handle);

    bitmap.reset();
    EXPECT_FALSE(table.IsLive(handle));
    EXPECT_THROW(table.DeviceContextOf(handle), EGdiError);
    // A new context never gets the handle of a dead one.
    TBitmap third(8, 8, pf32bit);
    EXPECT_NE(table.HandleOf(third.Canvas().Handle()), handle);
    // Neither the first context's death nor the third's registration may disturb a handle still in
    // use.
    EXPECT_EQ(&table.DeviceContextOf(second), &other.Canvas().Handle());
}

TEST(GdiHandles, WindowsAndSavedClipsAndErrors)
{
    TGdiHandleTable& table = GdiHandles();
    auto window = std::make_unique<QWidget>();
    const std::int32_t handle = table.HandleOf(*window);
    EXPECT_EQ(table.HandleOf(*window), handle);
    EXPECT_EQ(&table.WindowOf(handle), window.get());
    // A window handle is no device context.
    try {
        table.DeviceContextOf(handle);
        ADD_FAILURE() << "a window handle resolved as a device context";
    } catch (const EGdiError& e) {
        EXPECT_NE(std::string(e.what()).find(std::to_string(handle)), std::string::npos);
    }
    window.reset();
    EXPECT_THROW(table.WindowOf(handle), EGdiError);

    // A saved clip comes back once, "no clipping" included.
    const std::int32_t saved = table.SaveClip(TRegion(TRect{0, 0, 4, 4}));
    // The absence of a clip gets a handle too: taking it yields an empty optional, whereas a used
    // handle throws.
    const std::int32_t none = table.SaveClip(std::nullopt);
    const std::optional<TRegion> back = table.TakeSavedClip(saved);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->Contains(TPoint{2, 2}));
    EXPECT_FALSE(back->Contains(TPoint{5, 5}));
    EXPECT_FALSE(table.TakeSavedClip(none).has_value());
    EXPECT_THROW(table.TakeSavedClip(saved), EGdiError);

    // DeviceContextOf returns a reference and so has no null to report failure with; zero,
    // negative and huge numbers must all throw.
    for (std::int32_t bad : {0, -1, 1 << 30}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(table.DeviceContextOf(bad), EGdiError) << bad;
    }
}

} // namespace

} // namespace ovl::test
