// What a draw may cost: fills by the destination pixels they cover, texts by
// their lines and characters, so that a small drawing whose references
// multiply one entity a million times is cut short after work bounded by
// its size times the view's.

#include "mapview/drawings/DrawingRenderer.h"
#include "platform/drawing/DrawingDatabase.h"

#include <QPainter>
#include <QPicture>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ovl::test {
namespace {

/// Entity reached through Levels levels of PerLevel references each.
void BuildMultiplied(TDrawingDatabase& db, const std::function<void(TDrawingBlock&)>& entity,
                     int perLevel, int levels)
{
    entity(db.AddBlock("B0"));
    for (int level = 1; level <= levels; ++level) {
        TDrawingBlock& block = db.AddBlock("B" + std::to_string(level));
        for (int i = 0; i < perLevel; ++i) {
            TDrawingInsertData insert;
            insert.BlockName = "B" + std::to_string(level - 1);
            block.Add(insert);
        }
    }
    TDrawingInsertData top;
    top.BlockName = "B" + std::to_string(levels);
    db.ModelSpace().Add(top);
}

/// Whether db was drawn whole into a Size x Size picture of the square
/// (0, 0)-(1, 1); Recorded gets the bytes of what was painted.
bool Drawn(const TDrawingDatabase& db, int size, std::size_t& recorded)
{
    QPicture picture;
    bool whole = false;
    {
        QPainter painter(&picture);
        TDrawingPlacement placement;
        placement.Destination = {0, 0, size, size};
        placement.Window = {0, 1, 1, 0};
        whole = TDrawingRenderer(db).Draw(painter, placement);
    }
    recorded = picture.size();
    return whole;
}

TEST(DrawingRendererBudget, FillsAndTextsCostWhatTheyCover)
{
    struct TCase {
        const char* Name;
        std::function<void(TDrawingBlock&)> Entity;
    };
    const TCase Cases[] = {
        {"solid",
         [](TDrawingBlock& b) {
             TDrawingSolidData d;
             d.Corners[0] = {0, 0, 0};
             d.Corners[1] = {1, 0, 0};
             d.Corners[2] = {0, 1, 0};
             d.Corners[3] = {1, 1, 0};
             b.Add(d);
         }},
        {"solid hatch",
         [](TDrawingBlock& b) {
             TDrawingHatchData d;
             d.PatternName = "SOLID";
             d.Loops.resize(1);
             d.Loops[0].Points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
             b.Add(d);
         }},
        {"text of 1600 lines",
         [](TDrawingBlock& b) {
             TDrawingMTextData d;
             for (int i = 0; i < 1600; ++i)
                 d.Text += "Line\\P";
             d.Position = {0, 1, 0};
             d.Height = 0.05;
             b.Add(d);
         }},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TDrawingDatabase db;
        // A million of the entity through six levels of ten references.
        BuildMultiplied(db, c.Entity, 10, 6);
        std::size_t large = 0;
        EXPECT_FALSE(Drawn(db, 1000, large));
        // Today's budget lets a million fills or 50 million text lines
        // through; what may be drawn now is a few thousand full views.
        EXPECT_LT(large, std::size_t(4) << 20) << c.Name;
        // One of them alone is drawn whole.
        TDrawingDatabase one;
        c.Entity(one.ModelSpace());
        std::size_t single = 0;
        EXPECT_TRUE(Drawn(one, 1000, single)) << c.Name;
    }
}

} // namespace
} // namespace ovl::test
