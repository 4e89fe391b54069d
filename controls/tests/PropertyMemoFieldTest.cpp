// Memo rows made from database fields: memo and other fields give their
// text, a binary BLOB is read as UTF-16.

#include "controls/inspector/Properties.h"
#include "controls/tests/CannedStringField.h"
#include "platform/dataset/Fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test {

namespace {

/// Fields with canned values, standing for a dataset's current record.
class CannedBlobWithoutText : public TBlobField {
public:
    std::vector<uint8_t> Bytes;
    std::vector<uint8_t> AsBytes() const override { return Bytes; }
    std::string AsString() const override { return "not read as text"; }
};
class CannedMemoField : public TMemoField {
public:
    std::string Text;
    std::vector<uint8_t> AsBytes() const override { return {'x', 0}; }
    std::string AsString() const override { return Text; }
};

} // namespace

TEST(PropertyMemo, TextFromFields)
{
    CannedMemoField memo;
    memo.Text = "Заметка";
    CannedStringField text;
    text.Text = "строка";
    CannedBlobWithoutText blob;
    blob.Bytes = {0x1F, 0x04, 0x40, 0x04, 'i', 0, '!'}; // "Пр" "i" and a stray byte
    CannedBlobWithoutText empty;
    struct TCase {
        const char* Name;
        const TField* Field;
        std::string Text;
    } cases[] = {
        {"memo field gives its text", &memo, "Заметка"},
        {"string field", &text, "строка"},
        {"binary blob as UTF-16", &blob, "Прi"},
        {"empty blob", &empty, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TProperties list(nullptr);
        EXPECT_EQ(list.AddMemo("m", *c.Field, 3, {1})->Text(), c.Text) << c.Name;
    }
}

} // namespace ovl::test
