#include "databases/gui/browser/FieldRowText.h"

#include "platform/dataset/Field.h"

#include <cstring>
#include <exception>
#include <utility>

namespace ovl {

namespace {

std::string DataTextOf(const TField& field, const void* data)
{
    try {
        return field.DataText(data, false);
    } catch (const std::exception&) {
        // The row stands for no text, as it does when the field's Text() fails.
        return {};
    }
}

} // namespace

void TFieldRowText::SetText(std::string text)
{
    FText = std::move(text);
    FPending = nullptr;
}

void TFieldRowText::SetData(const TField& field, const void* data)
{
    const int size = field.DataSize();
    if (data && (size <= 0 || std::size_t(size) > DataBytes)) {
        // No room to keep the value: its text is made now.
        SetText(DataTextOf(field, data));
        return;
    }
    FText.clear();
    FNull = !data;
    if (data)
        std::memcpy(FData.data(), data, std::size_t(size));
    FPending = &field;
}

const std::string& TFieldRowText::Text() const
{
    if (FPending) {
        const TField& field = *FPending;
        FPending = nullptr;
        FText = DataTextOf(field, FNull ? nullptr : FData.data());
    }
    return FText;
}

} // namespace ovl
