/*
 * Parses a plain XML document in one forward pass over its bytes and fills a TXMLNodes with what
 * it finds. ReadPlainXMLNodes runs one TPlainReader, whose cursor FPos moves through an optional
 * byte order mark, the declaration, the root tag and then the nested tags, with a stack of open
 * elements in place of recursion. Whatever the reader does not handle throws TNotPlain, which Read
 * turns into false, so the nodes may then be half filled. ReadPlainXMLDocument takes the same path
 * and converts the nodes into a libxml2 tree.
 */
#include "base/streams/PropertyStreamXMLReader.h"

#include "base/streams/PropertyStreamXMLNodes.h"

#include <array>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <string>
#include <vector>

namespace ovl {

namespace {

/// Deeper nesting is refused by libxml2; left to it.
constexpr std::size_t MaxDepth = 256;
/// libxml2 reports longer runs of blanks in pieces and may keep them as
/// text; left to it.
constexpr std::size_t MaxBlankRun = 256;
// Measured in bytes, not characters, by ScanName; one longer name sends the whole document to
// libxml2.
constexpr std::size_t MaxNameLength = 50000;

/// Thrown for anything this reader leaves to libxml2.
struct TNotPlain {};

// The four white space characters of XML. Other control characters do not count, so between tags
// they fail at the next expected character.
bool IsBlank(std::uint8_t C)
{
    return C == ' ' || C == '\t' || C == '\n' || C == '\r';
}

// The ranges of XML's name start characters without the colon. A prefixed element name such as
// p:item therefore stops after "p", and the colon left over makes ReadStartTag throw.
bool IsNameStart(char32_t C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_' ||
           (C >= 0xC0 && C <= 0xD6) || (C >= 0xD8 && C <= 0xF6) || (C >= 0xF8 && C <= 0x2FF) ||
           (C >= 0x370 && C <= 0x37D) || (C >= 0x37F && C <= 0x1FFF) ||
           (C >= 0x200C && C <= 0x200D) || (C >= 0x2070 && C <= 0x218F) ||
           (C >= 0x2C00 && C <= 0x2FEF) || (C >= 0x3001 && C <= 0xD7FF) ||
           (C >= 0xF900 && C <= 0xFDCF) || (C >= 0xFDF0 && C <= 0xFFFD) ||
           (C >= 0x10000 && C <= 0xEFFFF);
}

// Takes 0xB7 as a code point, not as a byte: ScanName calls this only for characters decoded from
// several bytes.
bool IsNameChar(char32_t C)
{
    return IsNameStart(C) || (C >= '0' && C <= '9') || C == '-' || C == '.' || C == 0xB7 ||
           (C >= 0x300 && C <= 0x36F) || (C >= 0x203F && C <= 0x2040);
}

/// Per byte below 0x80: a character names may hold after their first.
const std::array<bool, 128>& AsciiNameChars()
{
    // Built once, at the first call. The table has to agree with IsNameChar for everything below
    // 0x80, because ScanName asks the table for these bytes and the function for the rest; the
    // colon is missing from both.
    static const std::array<bool, 128> Chars = [] {
        std::array<bool, 128> C{};
        for (int B = 0; B < 128; ++B)
            C[B] = (B >= 'A' && B <= 'Z') || (B >= 'a' && B <= 'z') || (B >= '0' && B <= '9') ||
                   B == '_' || B == '-' || B == '.';
        return C;
    }();
    return Chars;
}

/// Per byte: it may stand in an attribute value as it is (printable ASCII
/// but for the quotes, "&" and "<").
const std::array<bool, 256>& PlainValueBytes()
{
    // Both quotes are left out whichever one encloses the value, so "it's" takes the slower path
    // in ReadValue with the same result. Tabs and line ends are out because they become spaces,
    // and bytes from 0x80 on because their encoding must be checked.
    static const std::array<bool, 256> Bytes = [] {
        std::array<bool, 256> B{};
        for (int C = 0x20; C < 0x80; ++C)
            B[C] = C != '"' && C != '\'' && C != '&' && C != '<';
        return B;
    }();
    return Bytes;
}

// Leaves out the surrogates, U+FFFE, U+FFFF and the control characters other than tab, line feed
// and carriage return. It is applied to numeric references too, so &#9; passes and &#0; does not.
bool IsXMLChar(char32_t C)
{
    return C == 0x9 || C == 0xA || C == 0xD || (C >= 0x20 && C <= 0xD7FF) ||
           (C >= 0xE000 && C <= 0xFFFD) || (C >= 0x10000 && C <= 0x10FFFF);
}

// A cursor over bytes it does not own, good for one document: nothing winds it back to the start
// after Read.
class TPlainReader {
public:
    TPlainReader(const std::uint8_t* Data, std::size_t Size) : FPos(Data), FEnd(Data + Size) {}

    /// The document, or false when it is left to libxml2.
    bool Read(TXMLNodes& Nodes)
    {
        FNodes = &Nodes;
        // Only TNotPlain means "leave it to libxml2"; other exceptions, such as a failed
        // allocation, go on to the caller.
        try {
            ReadDocument();
        } catch (const TNotPlain&) {
            return false;
        }
        return true;
    }

private:
    // Gives 0 past the end. No caller looks for a 0 byte, so none needs a separate check for the
    // end of the data.
    std::uint8_t Peek(std::size_t Ahead = 0) const
    {
        return static_cast<std::size_t>(FEnd - FPos) > Ahead ? FPos[Ahead] : 0;
    }

    // Moves the cursor only on a full match, which lets callers try one alternative after another
    // from the same place.
    bool Skip(const char* Text)
    {
        const std::size_t N = std::strlen(Text);
        if (static_cast<std::size_t>(FEnd - FPos) < N || std::memcmp(FPos, Text, N) != 0)
            return false;
        FPos += N;
        return true;
    }

    void Expect(const char* Text)
    {
        if (!Skip(Text))
            throw TNotPlain();
    }

    /// Skips blanks; their number.
    std::size_t SkipBlanks()
    {
        const std::uint8_t* From = FPos;
        while (FPos < FEnd && IsBlank(*FPos))
            ++FPos;
        return static_cast<std::size_t>(FPos - From);
    }

    /// One UTF-8 encoded character; only well-formed ones are accepted.
    char32_t NextChar()
    {
        // Reads without a bounds check: the caller must have seen that FPos is before FEnd.
        const std::uint8_t Lead = *FPos++;
        if (Lead < 0x80)
            return Lead;
        // Lead bytes 0x80 to 0xC1 and those above 0xF4 get 0 and are refused: they are
        // continuation bytes, starts of overlong forms or beyond Unicode.
        const int Extra = Lead >= 0xF0 && Lead <= 0xF4   ? 3
                          : Lead >= 0xE0 && Lead <= 0xEF ? 2
                          : Lead >= 0xC2 && Lead <= 0xDF ? 1
                                                         : 0;
        if (Extra == 0 || FEnd - FPos < Extra)
            throw TNotPlain();
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three further bytes. E2 82 AC gives 0x02, then 0x82, then 0x20AC.
        char32_t C = Lead & (0x3F >> Extra);
        for (int I = 0; I < Extra; ++I) {
            if ((*FPos & 0xC0) != 0x80)
                throw TNotPlain();
            C = C << 6 | (*FPos++ & 0x3F);
        }
        static const char32_t Least[4] = {0, 0x80, 0x800, 0x10000};
        // Catches what the lead byte alone does not show: E0 80 80 decodes to 0, below the least
        // 0x800 for three bytes, ED A0 80 is the surrogate 0xD800, and F4 90 80 80 gives 0x110000.
        if (C < Least[Extra] || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF))
            throw TNotPlain();
        return C;
    }

    /// Steps over a name (no namespaces); its length in bytes.
    std::size_t ScanName()
    {
        const std::uint8_t* From = FPos;
        if (FPos >= FEnd || !IsNameStart(NextChar()))
            throw TNotPlain();
        while (FPos < FEnd) {
            if (*FPos < 0x80) {
                if (!AsciiNameChars()[*FPos])
                    break;
                ++FPos;
                continue;
            }
            // NextChar has already stepped over the character when it proves not to belong to the
            // name, so the cursor goes back for the caller to see it.
            const std::uint8_t* At = FPos;
            if (!IsNameChar(NextChar())) {
                FPos = At;
                break;
            }
        }
        const auto Length = static_cast<std::size_t>(FPos - From);
        if (Length > MaxNameLength)
            throw TNotPlain();
        return Length;
    }

    /// A name, in place.
    std::string_view ReadName()
    {
        const std::uint8_t* From = FPos;
        const std::size_t Length = ScanName();
        return {reinterpret_cast<const char*>(From), Length};
    }

    /// A quoted attribute value, references resolved and blanks normalised
    /// as XML does for attributes of undeclared type.
    std::string_view ReadValue(std::string& Value)
    {
        // The view returned points either into the input or into Value. In the second case it
        // holds only until Value is changed, which the next call with the same string may do.
        const std::uint8_t Quote = Peek();
        if (Quote != '"' && Quote != '\'')
            throw TNotPlain();
        ++FPos;
        // Mostly the value stands as it is: then it is taken in place.
        const std::uint8_t* Start = FPos;
        const auto& Plain = PlainValueBytes();
        while (FPos < FEnd && Plain[*FPos])
            ++FPos;
        if (FPos < FEnd && *FPos == Quote) {
            ++FPos;
            return {reinterpret_cast<const char*>(Start),
                    static_cast<std::size_t>(FPos - 1 - Start)};
        }
        // Goes on from the first byte that is not plain, keeping what was passed so far: for
        // a&amp;b the string starts as "a", then gets "&" and "b".
        Value.assign(reinterpret_cast<const char*>(Start), static_cast<std::size_t>(FPos - Start));
        for (;;) {
            if (FPos >= FEnd)
                throw TNotPlain();
            const std::uint8_t C = *FPos;
            if (C == Quote) {
                ++FPos;
                return Value;
            }
            if (C == '<')
                throw TNotPlain();
            // A character given by reference is appended as it is, past the blank handling below:
            // &#10; stays a line feed, while a line feed written in the value becomes a space.
            if (C == '&') {
                AppendReference(Value);
            } else if (C == '\r') {
                // CR LF counts as one line end and gives one space; two line feeds give two.
                ++FPos;
                if (Peek() == '\n')
                    ++FPos;
                Value += ' ';
            } else if (C == '\n' || C == '\t') {
                ++FPos;
                Value += ' ';
            } else if (C < 0x20) {
                throw TNotPlain();
            } else if (C < 0x80) {
                ++FPos;
                Value += static_cast<char>(C);
            } else {
                const std::uint8_t* From = FPos;
                if (!IsXMLChar(NextChar()))
                    throw TNotPlain();
                Value.append(reinterpret_cast<const char*>(From),
                             static_cast<std::size_t>(FPos - From));
            }
        }
    }

    // Expects the cursor on the "&" and leaves it after the ";".
    void AppendReference(std::string& Value)
    {
        static const struct {
            const char* Text;
            char C;
        } Predefined[] = {
            {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto& E : Predefined)
            if (Skip(E.Text)) {
                Value += E.C;
                return;
            }
        if (!Skip("&#"))
            throw TNotPlain();
        // Only a lower-case x marks a hexadecimal reference; after "X" the digit check fails.
        const bool Hex = Skip("x");
        char32_t C = 0;
        int Digits = 0;
        for (; FPos < FEnd && *FPos != ';'; ++FPos, ++Digits) {
            int D = -1;
            if (*FPos >= '0' && *FPos <= '9')
                D = *FPos - '0';
            else if (Hex && *FPos >= 'a' && *FPos <= 'f')
                D = *FPos - 'a' + 10;
            else if (Hex && *FPos >= 'A' && *FPos <= 'F')
                D = *FPos - 'A' + 10;
            if (D < 0 || Digits > 8)
                throw TNotPlain();
            // For &#x41; this gives 4, then 4 * 16 + 1 = 65, the letter A.
            C = C * (Hex ? 16 : 10) + static_cast<char32_t>(D);
        }
        // The loop also stops at the end of the data, so a reference without its ";" is caught
        // here; &#; passes this line and fails on the digit count.
        Expect(";");
        if (Digits == 0 || !IsXMLChar(C))
            throw TNotPlain();
        AppendUtf8(Value, C);
    }

    // The reverse of NextChar. C has passed IsXMLChar, so surrogates do not occur here. 0xE9
    // becomes C3 A9.
    static void AppendUtf8(std::string& Out, char32_t C)
    {
        if (C < 0x80) {
            Out += static_cast<char>(C);
        } else if (C < 0x800) {
            Out += static_cast<char>(0xC0 | C >> 6);
            Out += static_cast<char>(0x80 | (C & 0x3F));
        } else if (C < 0x10000) {
            Out += static_cast<char>(0xE0 | C >> 12);
            Out += static_cast<char>(0x80 | (C >> 6 & 0x3F));
            Out += static_cast<char>(0x80 | (C & 0x3F));
        } else {
            Out += static_cast<char>(0xF0 | C >> 18);
            Out += static_cast<char>(0x80 | (C >> 12 & 0x3F));
            Out += static_cast<char>(0x80 | (C >> 6 & 0x3F));
            Out += static_cast<char>(0x80 | (C & 0x3F));
        }
    }

    /// The declaration, when there is one: version 1.0, UTF-8 only.
    void ReadDeclaration()
    {
        const std::uint8_t* Start = FPos;
        // The blank is required so that <?xml-stylesheet is not taken for a declaration. It is
        // only peeked at, as the first pseudo-attribute needs it in front.
        if (!(Skip("<?xml") && IsBlank(Peek()))) {
            FPos = Start;
            return;
        }
        // Reads one name="value" pair with blanks before it. When the name is another, the cursor
        // returns to before the blanks, so an optional pair can be missing and the next one still
        // be tried. The calls below thus fix the order: version, encoding, standalone.
        const auto PseudoAttribute = [this](const char* Name, std::string& Value) {
            const std::uint8_t* At = FPos;
            if (SkipBlanks() == 0 || !Skip(Name)) {
                FPos = At;
                return false;
            }
            SkipBlanks();
            Expect("=");
            SkipBlanks();
            Value = ReadValue(Value);
            return true;
        };
        std::string Value;
        if (!PseudoAttribute("version", Value) || Value != "1.0")
            throw TNotPlain();
        // No encoding given is accepted as well, UTF-8 being the default of XML. The spelling must
        // match exactly: "Utf-8" goes to libxml2.
        if (PseudoAttribute("encoding", Value) && Value != "UTF-8" && Value != "utf-8")
            throw TNotPlain();
        if (PseudoAttribute("standalone", Value)) {
            if (Value != "yes" && Value != "no")
                throw TNotPlain();
            FNodes->SetStandalone(Value == "yes" ? 1 : 0);
        }
        SkipBlanks();
        Expect("?>");
    }

    /// The start tag after its "<": the element appended to Parent; true
    /// when it is empty ("/>").
    bool ReadStartTag(TXMLNodeRef Parent, TXMLNodeRef& Node)
    {
        // The element is added before its attributes are read, because they are attached to it by
        // number.
        Node = FNodes->AddElement(Parent, ReadName());
        // One string serves all attributes, so that its memory is reused.
        std::string& Value = FValue;
        for (;;) {
            const std::size_t Blanks = SkipBlanks();
            if (Skip("/>"))
                return true;
            if (Skip(">"))
                return false;
            // Attributes must be parted by blanks: a="1"b="2" is not well-formed.
            if (Blanks == 0)
                throw TNotPlain();
            // The name ends before a colon, so xmlns= and xmlns:p= both arrive as "xmlns", while
            // p:a= fails at the "=" below. A repeated name has to be refused here, since
            // AddAttribute leaves that check to its caller.
            const std::string_view Name = ReadName();
            // Namespace declarations are left to libxml2.
            if (FNodes->Attribute(Node, Name) || Name == "xmlns")
                throw TNotPlain();
            SkipBlanks();
            Expect("=");
            SkipBlanks();
            FNodes->AddAttribute(Node, Name, ReadValue(Value));
        }
    }

    void ReadDocument()
    {
        Skip("\xEF\xBB\xBF");
        // Must come before blanks are skipped: a declaration is allowed only at the very start,
        // and a later one fails as a tag whose name begins with "?".
        ReadDeclaration();
        SkipBlanks();
        Expect("<");
        TXMLNodeRef Root = NoXMLNode;
        // The elements whose end tags are still to come, innermost last. An empty root never gets
        // in, and the loop below is then skipped.
        std::vector<TXMLNodeRef> Open;
        if (!ReadStartTag(TXMLNodes::Document, Root))
            Open.push_back(Root);
        while (!Open.empty()) {
            const TXMLNodeRef Current = Open.back();
            const std::size_t Blanks = SkipBlanks();
            if (Blanks > MaxBlankRun)
                throw TNotPlain();
            // Character data fail here. Comments, CDATA and processing instructions pass the "<"
            // and fail in ReadStartTag, as "!" and "?" cannot start a name.
            Expect("<");
            if (Skip("/")) {
                // Blanks alone in an element libxml2 keeps as its text.
                if (Blanks > 0 && !FNodes->HasChildren(Current))
                    throw TNotPlain();
                const std::uint8_t* From = FPos;
                const std::size_t Length = ScanName();
                if (std::string_view(reinterpret_cast<const char*>(From), Length) !=
                    FNodes->Name(Current))
                    throw TNotPlain();
                SkipBlanks();
                Expect(">");
                Open.pop_back();
                continue;
            }
            TXMLNodeRef Child = NoXMLNode;
            if (!ReadStartTag(Current, Child)) {
                // The root counts as one: with 256 elements open, a further one that is not empty
                // is refused.
                if (Open.size() >= MaxDepth)
                    throw TNotPlain();
                Open.push_back(Child);
            }
        }
        // Only blanks may follow the root; a second root or a trailing comment leaves the document
        // to libxml2.
        SkipBlanks();
        if (FPos != FEnd)
            throw TNotPlain();
    }

    // FPos never passes FEnd; the differences cast to an unsigned size above depend on that.
    const std::uint8_t* FPos;
    const std::uint8_t* FEnd;
    TXMLNodes* FNodes = nullptr;
    /// The attribute value being read.
    std::string FValue;
};

} // namespace

bool ReadPlainXMLNodes(const std::uint8_t* Data, std::size_t Size, TXMLNodes& Nodes)
{
    return TPlainReader(Data, Size).Read(Nodes);
}

_xmlDoc* ReadPlainXMLDocument(const std::uint8_t* Data, std::size_t Size)
{
    xmlInitParser();
    TXMLNodes Nodes;
    return ReadPlainXMLNodes(Data, Size, Nodes) ? Nodes.ToDoc() : nullptr;
}

} // namespace ovl
