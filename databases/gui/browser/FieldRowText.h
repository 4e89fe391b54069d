#pragma once
// The text of a record form row's field as it was when the row was made.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ovl {

class TField;

/// The field's text when a row was made: given whole, or made from the native
/// value read then, on the first read of Text(). Number and date rows keep
/// the value alone (8 bytes beside the empty text), so that a text nobody asks
/// for is never formatted: only radio rows read theirs back.
class TFieldRowText {
public:
    /// The text given whole.
    void SetText(std::string text);
    /// The text field gives for its native value at data (nullptr: NULL),
    /// made on the first read. field must have HasDataText(); it is not owned
    /// and must still be in its dataset then, and its formats are those of
    /// that moment.
    void SetData(const TField& field, const void* data);
    /// The text; "" where making it fails, as for a row whose field's Text()
    /// fails.
    const std::string& Text() const;

private:
    /// Room for the widest native form of a field with data texts.
    static constexpr std::size_t DataBytes = 8;

    mutable std::string FText;
    /// The field whose text is still to be made; nullptr once it is.
    mutable const TField* FPending = nullptr;
    bool FNull = false;
    std::array<std::uint8_t, DataBytes> FData{};
};

} // namespace ovl
