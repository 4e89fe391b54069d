// Listeners hear a field go: once each, not after they unregistered, and
// also when the dataset frees the fields it made from its definitions.

#include "platform/dataset/FieldFreeNotify.h"

#include "platform/dataset/Field.h"
#include "platform/dataset/Fields.h"
#include "testsupport/dataset/MemoryDataSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ovl::test::field_free_notify_test {
namespace {

/// Counts the fields it heard go.
class TListener : public TFieldFreeNotify {
public:
    // Keeps the address alone and never follows it, because the fields heard here are being
    // destroyed and the list is read after they are gone.
    void FieldFreed(TField& field) noexcept override { Heard.push_back(&field); }
    std::vector<const TField*> Heard;
};

TEST(FieldFreeNotifyTest, EachListenerHearsOnceUnlessItLeft)
{
    struct Case {
        const char* What;
        int Registrations;
        bool Leaves;
        std::size_t Heard;
    };
    const Case cases[] = {
        {"once", 1, false, 1},
        {"asking twice is asking once", 2, false, 1},
        {"left before the field went", 1, true, 0},
        {"never asked", 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TListener listener;
        auto field = std::make_unique<TStringField>();
        // Taken before the reset below; afterwards it serves for comparison only.
        const TField* address = field.get();
        for (int i = 0; i < c.Registrations; ++i)
            field->FreeNotification(&listener);
        if (c.Leaves)
            field->RemoveFreeNotification(&listener);
        // The listener is declared before the field and so outlives it. The second case registers
        // twice yet must give one entry, and the third unregisters just before this reset and must
        // give none.
        field.reset();
        ASSERT_EQ(listener.Heard.size(), c.Heard);
        if (c.Heard) {
            EXPECT_EQ(listener.Heard.front(), address);
        }
    }
}

TEST(FieldFreeNotifyTest, FieldsMadeFromDefinitionsAreHeardWhenTheDatasetCloses)
{
    TMemoryDataSet data;
    data.FieldDefs().Add("ID", ftInteger);
    data.FieldDefs().Add("Name", ftString, 10);
    data.Open();
    TListener first;
    TListener second;
    // The first listener asks both fields and the second only the Name field, so closing must
    // yield two entries and one.
    data.Fields(0).FreeNotification(&first);
    data.Fields(1).FreeNotification(&first);
    data.Fields(1).FreeNotification(&second);
    // Close frees this field, so its address has to be read while the dataset is still open.
    const TField* name = &data.Fields(1);
    data.Close();
    EXPECT_EQ(first.Heard.size(), 2u);
    ASSERT_EQ(second.Heard.size(), 1u);
    EXPECT_EQ(second.Heard.front(), name);
}

} // namespace
} // namespace ovl::test::field_free_notify_test
