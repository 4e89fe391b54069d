#pragma once
// An attribute column of a shape file: where its value lies in a record of
// the table and how the value's text reads and writes as a string, number,
// date or logical value of the file's current figure.

#include "platform/automation/TwinSlot.h"
#include "platform/dataset/FieldType.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Object.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace ovl {

class TPropertyStream;
class TShapeSet;

/// The kinds of attribute columns (the dataset's TFieldKind is another
/// thing: where a field's value comes from).
enum TShapeFieldKind : std::uint8_t { fkNumeric, fkDate, fkString, fkBoolean };

/// The decimal separator of the Russian user locale: the default of the
/// number texts of fields.
inline constexpr char ShapeFieldDecimalSeparator = ',';

/// Undo caption of a value write (formatted with the field name).
inline constexpr const char* SShapeFieldChange = "Изменение атрибута \"%s\"";
/// Raised for a number that its column cannot hold (formatted with the
/// number's text, the field name, its width and decimals).
inline constexpr const char* SShapeFieldNumberTooWide =
    "Число %s не помещается в атрибут \"%s\" (ширина %d, знаков после запятой %d)";

/// A column definition for TShapeFile::SetupFields.
struct TShapeFileFieldDef {
    TShapeFieldKind FieldKind = fkString;
    std::string Name;
    int Size = 10;
    std::uint8_t Scale = 0;
};

/// The column a dataset field of Type and Size becomes (Def's kind, width
/// and decimals; its name is left alone); false for types without one.
bool ShapeFieldOfDataType(TFieldType Type, int Size, TShapeFileFieldDef& Def);

/// One attribute column of a shape file. Values are read and written in the
/// record of the file's current figure; the text is Windows-1251 in the
/// table and UTF-8 here.
class TShapeField : public TObject {
public:
    /// A field of Shapes (not owned; the file owns its fields).
    explicit TShapeField(TShapeSet* Shapes);
    TShapeField(TShapeSet* Shapes, TShapeFieldKind Kind, std::string Name, int Offset, int Size,
                std::uint8_t Scale);

    /// The kind, name (at most 10 characters), byte offset in the record
    /// (the status byte is 0), width in bytes and decimal count.
    TShapeFieldKind FieldKind() const { return FFieldKind; }
    const std::string& Name() const { return FName; }
    int Offset() const { return FOffset; }
    int Size() const { return FSize; }
    std::uint8_t Scale() const { return FScale; }
    /// The dataset type: ftFloat (numeric with decimals), ftInteger, ftDate,
    /// ftString, ftBoolean.
    TFieldType FieldType() const;
    /// Position in the file's fields; -1 when the file does not hold it.
    int Index() const;

    /// The value's text up to the first zero byte without trailing blanks;
    /// "" when the current record cannot be read.
    std::string AsRaw() const;
    /// Writes the value's text (blank-padded, cut to the width) into the
    /// current record as one undo step; nothing when the record cannot be
    /// read; a read-only current figure raises its error.
    void SetAsRaw(const std::string& Value);
    /// Whether the value is NULL, as the other readers of the format take
    /// it: a blank value of any kind, a number of "*", a date of zeros, a
    /// logical "?".
    bool IsNull() const;
    /// How many records of the file hold a value of this column that lost
    /// letters the table's code page lacks when it was written (each such
    /// letter became "?"); a value written again as the code page holds it
    /// no longer counts.
    int UnheldLetterValues() const;
    /// Makes the value NULL as ShapeFieldNullFiller spells it (one undo
    /// step, as SetAsRaw).
    void SetNull();
    /// The text; "" for NULL; without leading blanks except for strings, a
    /// number's first "." as DecimalSeparator.
    std::string AsString(char DecimalSeparator = ShapeFieldDecimalSeparator) const;
    /// Strings, dates and logical values take Value as it is; a number's
    /// first DecimalSeparator or "," becomes "." and its decimal digits are
    /// written exactly, rounded half away from zero to the field's
    /// decimals, right-aligned, in the first spelling of that value that
    /// fits the width: as it is, without the "0" before the point (".125"),
    /// without the zeros its decimals end with, or both. The format's
    /// readers' spellings read as they read them: a lone sign is 0, an
    /// exponent cut short is left off. A text that is no number clears the
    /// field (NULL). An empty text makes any value NULL. A number no
    /// spelling fits raises SShapeFieldNumberTooWide and changes nothing.
    void SetAsString(const std::string& Value, char DecimalSeparator = ShapeFieldDecimalSeparator);
    /// The digits before the first "."; 0 when they are no number (NULL).
    std::int64_t AsInteger() const;
    /// Decimal text with the field's decimals, right-aligned;
    /// SShapeFieldNumberTooWide when it does not fit the width.
    void SetAsInteger(std::int64_t Value);
    /// The text as a real ("," read as "."), as the format's other readers
    /// read it: a lone sign is 0, an exponent cut short is left off; 0 when
    /// it is no number (NULL).
    double AsDouble() const;
    /// The shortest decimal text that reads back as Value, written as
    /// SetAsString writes a number; SShapeFieldNumberTooWide when no
    /// spelling fits the width; NaN and infinities are NULL.
    void SetAsDouble(double Value);
    /// The date of "YYYYMMDD"; 0 for a text that is no valid date (NULL).
    TDateTime AsDate() const;
    /// "YYYYMMDD" (the year modulo 10000).
    void SetAsDate(TDateTime Value);
    /// True when the text starts with "Y", "y", "T" or "t" (false for NULL).
    bool AsBoolean() const;
    /// "Y" or "N".
    void SetAsBoolean(bool Value);

    /// The definition as "Name", "Kind", "Size" (default 10; numbers and
    /// strings only) and "Scale" (default 6; numbers only).
    void SaveTo(TPropertyStream& Stream) const;
    /// Reads them back; a kind above 3 reads as logical.
    void LoadFrom(TPropertyStream& Stream);

    /// The link to the automation twin.
    TTwinSlot& ComSlot() { return FCom; }

private:
    friend class TShapeFile;

    /// Writes the decimal text of a number (sign, digits and at most one
    /// "."), rounded to the field's decimals, in the first of its spellings
    /// that fits, or raises when none does.
    void SetDecimalText(std::string_view Digits);

    /// Records whose value lost letters to the code page when written.
    std::set<int> FUnheldRecords;
    TShapeSet* FShapes;
    TShapeFieldKind FFieldKind = fkString;
    std::string FName;
    int FOffset = 1;
    int FSize = 10;
    std::uint8_t FScale = 0;
    TTwinSlot FCom;
};

/// The byte a NULL value of Kind is filled with, wherever the file makes
/// one (SetNull, new records, values the XML form leaves out): "*" for a
/// number and "0" for a date, as the other writers of the format do, and a
/// blank for a string and a logical value.
char ShapeFieldNullFiller(TShapeFieldKind Kind);

/// Text shorter than Width preceded by blanks up to it; a longer one cut to
/// its first Width characters.
std::string PadFieldText(const std::string& Text, int Width);

} // namespace ovl
