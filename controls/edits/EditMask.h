#pragma once
// Edit masks in the masked-edit syntax: a layout of fixed positions, each a
// literal or a slot for one kind of character, then optional fields after
// ";": whether literals are saved with the text ("0" no, "1" yes, the
// default) and the character shown in empty slots ("_" by default).
//
// Mask characters: L letter, l optional letter, A letter or digit, a optional
// one, C any character, c optional one, 0 digit, 9 optional digit, # optional
// digit or sign; > upper case, < lower case, <> no case conversion from there
// on; ! trims optional leading blanks from the saved text; \ takes the next
// character literally; : and / are the time and date separators; _ is a
// literal space. Any other character is a literal.

#include <string>
#include <vector>

namespace ovl {

/// What a mask position holds.
enum TMaskCharKind { mckLiteral, mckLetter, mckAlphaNum, mckAny, mckDigit, mckDigitOrSign };

/// Case conversion of a slot.
enum TMaskCase { mcsNone, mcsUpper, mcsLower };

/// One fixed position of a mask.
struct TMaskPosition {
    TMaskCharKind Kind = mckLiteral;
    /// The slot must be filled (ignored for literals).
    bool Required = false;
    /// The literal's character (literals only).
    char32_t Literal = 0;
    TMaskCase Case = mcsNone;
};

/// A parsed edit mask. Texts are UTF-8; positions count characters.
class TEditMask {
public:
    /// No mask: every text passes unchanged.
    TEditMask() = default;
    /// Parses mask; timeSeparator and dateSeparator stand for ":" and "/"
    /// (an edit takes them from its format settings when the mask is set).
    explicit TEditMask(const std::string& mask, char32_t timeSeparator = ':',
                       char32_t dateSeparator = '/');

    /// The mask as given.
    const std::string& Mask() const { return FMask; }
    /// No positions: the edit takes free text.
    bool IsEmpty() const { return FPositions.empty(); }
    const std::vector<TMaskPosition>& Positions() const { return FPositions; }
    /// Literals are kept in the saved text.
    bool SaveLiterals() const { return FSaveLiterals; }
    /// Shown in an empty slot.
    char32_t BlankChar() const { return FBlankChar; }
    /// Trims optional leading blanks from the saved text ("!").
    bool TrimLeading() const { return FTrimLeading; }

    /// Whether c may stand at position pos (a literal position takes only its literal).
    bool Accepts(int pos, char32_t c) const;
    /// c as slot pos stores it (case converted).
    char32_t Convert(int pos, char32_t c) const;
    /// Lays text out on the mask: literals are taken where the text has them
    /// and inserted where it does not (so a saved text without literals reads
    /// back); an unacceptable character leaves its slot blank; a missing tail
    /// is blank. Without a mask the text is returned as it is.
    std::string Apply(const std::string& text) const;
    /// The text to save from a laid-out edit text: literals dropped unless
    /// they are saved, blanks as spaces, trailing (or with "!" leading) blanks
    /// of optional slots trimmed.
    std::string Saved(const std::string& editText) const;
    /// The mask in Qt's input-mask syntax, with blank as the blank character.
    std::string ToInputMask(char32_t blank) const;
    /// Number of positions.
    int Length() const { return static_cast<int>(FPositions.size()); }

private:
    friend std::string FormatMaskText(const std::string& EditMask, const std::string& Value);

    std::string FMask;
    std::vector<TMaskPosition> FPositions;
    bool FSaveLiterals = true;
    char32_t FBlankChar = '_';
    bool FTrimLeading = false;
};

/// Value laid out on EditMask and read back with the literals kept,
/// whatever the mask's own save flag says: "011008" on "!99/99/00;0;_"
/// gives "01/10/08". Blank slots read as spaces, and the trailing (with
/// "!" the leading) blanks of optional slots are dropped. Without a mask
/// Value comes back as it is.
std::string FormatMaskText(const std::string& EditMask, const std::string& Value);

} // namespace ovl
