/*
 * Keeps strings in a sorted pack whose value slots hold pointers to heap strings, and converts the
 * pack to and from text. Searches and inserts pass the address of a pointer to the caller's
 * string, which has the same shape as a slot, so one comparison serves both. That comparison goes
 * through the virtual CompareStrings, which the name=value pack overrides to make the inherited
 * lookups work by name. Loaded text is added entry by entry and takes the pack's order, so the
 * original order of lines or tokens is not kept.
 */
#include "base/packs/StringPack.h"

#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/io/Stream.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Utf8.h"

#include <cstring>
#include <utility>
#include <vector>

namespace ovl {

namespace {

// A value slot holds a pointer to a string the pack owns; a search value
// points at the caller's string. Null stands for the empty string.
std::string* SlotPointer(const void* Slot)
{
    std::string* P;
    // Copying the bytes avoids assuming that the slot is aligned for, or typed as, a pointer.
    std::memcpy(&P, Slot, sizeof P);
    return P;
}

void SetSlotPointer(void* Slot, std::string* P)
{
    std::memcpy(Slot, &P, sizeof P);
}

const std::string& SlotString(const void* Slot)
{
    // Static because the function returns a reference that must outlive the call.
    static const std::string Empty;
    const std::string* P = SlotPointer(Slot);
    return P ? *P : Empty;
}

char32_t FoldAsciiLetter(char32_t C)
{
    return C >= 'a' && C <= 'z' ? C - 32 : C;
}

// Rank of a code point in UTF-16 code unit order: characters above U+FFFF
// are surrogate pairs there, which sort below U+E000..U+FFFF.
char32_t Utf16Rank(char32_t C)
{
    // The shift lifts these above U+10FFFF: U+FF21 ranks as 0x11FF21, after U+1F600, although its
    // code point is lower.
    return C >= 0xD800 && C <= 0xFFFF ? C + 0x110000 : C;
}

bool IsBlank(char C)
{
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
    // letters would count as blanks.
    return static_cast<unsigned char>(C) <= ' ';
}

bool NeedsQuotes(const std::string& S, char Delimiter, char Quote)
{
    for (char C : S)
        if (IsBlank(C) || C == Quote || C == Delimiter)
            return true;
    return false;
}

// Tokens of a delimited text. NUL counts as a blank, so a stray NUL neither
// ends the text nor stalls the parse.
template <class F>
void ParseDelimited(std::string_view Text, char Delimiter, char Quote, F&& AddToken)
{
    const std::size_t N = Text.size();
    std::size_t P = 0;
    auto SkipBlanks = [&] {
        while (P < N && IsBlank(Text[P]))
            ++P;
    };
    SkipBlanks();
    // Each pass yields one token, and blanks alone also separate: a b,"c,d" gives a, then b, then
    // c,d. A delimiter where a token should start yields an empty token, so ,a gives an empty
    // string and a. A delimiter at the very end adds nothing. Every pass moves P forward, since an
    // empty unquoted token is possible only at a delimiter, which is then consumed.
    while (P < N) {
        std::string Token;
        if (Text[P] == Quote) {
            ++P;
            // An unterminated quote takes the rest of the text.
            while (P < N) {
                // A quote followed by another stands for one quote character; a lone one closes
                // the token. So "a""b" gives a"b.
                const char C = Text[P++];
                if (C != Quote) {
                    Token += C;
                } else if (P < N && Text[P] == Quote) {
                    Token += Quote;
                    ++P;
                } else {
                    break;
                }
            }
        } else {
            // A quote past the first character is ordinary here: a"b stays as it is.
            const std::size_t Start = P;
            while (P < N && !IsBlank(Text[P]) && Text[P] != Delimiter)
                ++P;
            Token.assign(Text.substr(Start, P - Start));
        }
        AddToken(std::move(Token));
        SkipBlanks();
        if (P < N && Text[P] == Delimiter) {
            ++P;
            SkipBlanks();
        }
    }
}

} // namespace

int CompareUtf16Order(std::string_view A, std::string_view B, bool FoldAscii)
{
    auto Unit = [FoldAscii](char C) -> int {
        const auto U = static_cast<unsigned char>(C);
        return FoldAscii ? static_cast<int>(FoldAsciiLetter(U)) : U;
    };
    const std::size_t N = A.size() < B.size() ? A.size() : B.size();
    std::size_t I = 0;
    while (I < N && Unit(A[I]) == Unit(B[I]))
        ++I;
    // One string is a prefix of the other, so the shorter sorts first: "ab" against "abc" gives 0
    // - 1 = -1.
    if (I == N)
        return (A.size() > B.size()) - (A.size() < B.size());
    // Byte order is code point order; only the rank of characters above
    // U+FFFF differs, so decode the two characters that differ.
    std::size_t Start = I;
    while (Start > 0 && (static_cast<unsigned char>(A[Start]) & 0xC0) == 0x80)
        --Start;
    std::size_t PA = Start;
    std::size_t PB = Start;
    char32_t CA = 0;
    char32_t CB = 0;
    if (NextUtf8CodePoint(A, PA, CA) && NextUtf8CodePoint(B, PB, CB)) {
        if (FoldAscii) {
            CA = FoldAsciiLetter(CA);
            CB = FoldAsciiLetter(CB);
        }
        const char32_t RA = Utf16Rank(CA);
        const char32_t RB = Utf16Rank(CB);
        if (RA != RB)
            return RA < RB ? -1 : 1;
    }
    return Unit(A[I]) < Unit(B[I]) ? -1 : 1;
}

// ---- TStringPack ----------------------------------------------------------

TStringPack::TStringPack(bool ACaseSensitive, bool, bool AOwnsObjects)
    : TValuePack(AOwnsObjects), FCaseSensitive(ACaseSensitive)
{
}

TStringPack::~TStringPack()
{
    // Here, not in the base: the strings are released by FinalizeValue.
    try {
        // Once this destructor has finished, virtual calls from the base no longer reach this
        // class's FinalizeValue.
        Clear();
    } catch (...) {
        // Swallowed: a destructor cannot report; the pack goes whatever Clear left.
    }
}

int TStringPack::ValueSize() const
{
    return sizeof(std::string*);
}

int TStringPack::CompareValues(const void* A, const void* B) const
{
    return CompareStrings(SlotString(A), SlotString(B));
}

int TStringPack::CompareStrings(std::string_view A, std::string_view B) const
{
    return CompareUtf16Order(A, B, !FCaseSensitive);
}

void TStringPack::CopyValue(void* Dest, const void* Source)
{
    const std::string& S = SlotString(Source);
    // A slot that already holds a string is overwritten in place; a null one gets a new string. A
    // fresh slot must therefore be null before the first copy, or its bytes would be taken for a
    // pointer.
    if (std::string* D = SlotPointer(Dest))
        *D = S;
    else
        SetSlotPointer(Dest, new std::string(S));
}

void TStringPack::FinalizeValue(void* Value)
{
    delete SlotPointer(Value);
    // Marks the slot as empty, so a second call deletes null, which does nothing, and a later
    // CopyValue allocates again.
    SetSlotPointer(Value, nullptr);
}

const std::string& TStringPack::NodeString(TPackNode Node)
{
    return SlotString(TCustomPack::NodeValue(Node));
}

TPackNode TStringPack::AddObject(const std::string& Value, TObject* AObject, bool AllowDuplicates)
{
    // The local pointer plays the part of a slot for this call only. The caller keeps its string;
    // CopyValue makes the one that the pack owns.
    const std::string* P = &Value;
    return InsertValue(&P, AObject, AllowDuplicates);
}

bool TStringPack::Remove(const std::string& Value, bool DeleteAllDuplicates)
{
    const std::string* P = &Value;
    return RemoveValue(&P, DeleteAllDuplicates);
}

bool TStringPack::Exists(const std::string& Value) const
{
    const std::string* P = &Value;
    return ValueExists(&P);
}

TPackNode TStringPack::FindNode(const std::string& Value) const
{
    const std::string* P = &Value;
    return FindValueNode(&P, false);
}

int TStringPack::IndexOf(const std::string& Value) const
{
    const std::string* P = &Value;
    return ValueIndex(&P);
}

TObject* TStringPack::ObjectOf(const std::string& Value) const
{
    return NodeObject(FindNode(Value));
}

void TStringPack::AddFrom(const TStringPack& Pack, bool AllowDuplicates)
{
    // Copy first: adding to the pack being walked would never end.
    std::vector<std::pair<std::string, TObject*>> Entries;
    Entries.reserve(static_cast<std::size_t>(Pack.Count()));
    Pack.Enumerate([&](const std::string& S, TObject* O) { Entries.emplace_back(S, O); }, false);
    for (const auto& [S, O] : Entries)
        AddObject(S, O, AllowDuplicates);
}

void TStringPack::AddFrom(const TStrings& L, bool AllowDuplicates)
{
    Clear();
    for (int I = 0; I < L.Count(); ++I)
        AddObject(L.Strings(I), L.Objects(I), AllowDuplicates);
}

void TStringPack::StringsToList(TStrings& L) const
{
    // EndUpdate has to run on both paths, or an exception would leave L in its updating state.
    L.BeginUpdate();
    try {
        L.Clear();
        Enumerate([&L](const std::string& S, TObject* O) { L.AddObject(S, O); }, false);
    } catch (...) {
        L.EndUpdate();
        throw;
    }
    L.EndUpdate();
}

bool TStringPack::Equals(const TStringPack* Pack) const
{
    if (!Pack || Pack->Count() != Count())
        return false;
    // Objects are compared by address and strings byte for byte, without CompareStrings. In a
    // name=value pack k=1 and k=2 therefore differ here, although they are equal in its ordering.
    for (TPackNode A = FirstNode(), B = Pack->FirstNode(); A;
         A = NextNode(A), B = Pack->NextNode(B))
        if (A->Object != B->Object || NodeString(A) != NodeString(B))
            return false;
    return true;
}

void TStringPack::Enumerate(const std::function<void(const std::string& Value)>& Proc,
                            bool Reverse) const
{
    // An empty Proc makes the call do nothing; calling it would throw.
    if (Proc)
        EnumerateNodes([&](const void* V, TObject*) { Proc(SlotString(V)); }, Reverse);
}

void TStringPack::Enumerate(
    const std::function<void(const std::string& Value, TObject* AObject)>& Proc, bool Reverse) const
{
    if (Proc)
        EnumerateNodes([&](const void* V, TObject* O) { Proc(SlotString(V), O); }, Reverse);
}

// ---- Text forms -----------------------------------------------------------

namespace {

std::string JoinDelimited(const TStringPack& Pack, char Delimiter, char Quote)
{
    // Without this, a single empty string would give empty text, which parses to no token at all.
    // An empty pack must also leave here, since pop_back below needs at least one character. Both
    // cases read back as one empty string.
    if (Pack.IsEmpty() || (Pack.Count() == 1 && Pack.FirstString().empty()))
        return std::string(2, Quote);
    std::string Result;
    for (const std::string& S : Pack) {
        if (NeedsQuotes(S, Delimiter, Quote)) {
            Result += Quote;
            for (char C : S) {
                if (C == Quote)
                    Result += Quote;
                Result += C;
            }
            Result += Quote;
        } else {
            Result += S;
        }
        Result += Delimiter;
    }
    Result.pop_back();
    return Result;
}

} // namespace

std::string TStringPack::DelimitedText() const
{
    return JoinDelimited(*this, FDelimiter, FQuoteChar);
}

void TStringPack::SetDelimitedText(std::string_view Text)
{
    // Holds the notification over Clear and the adds that follow.
    TUpdateScope Update(*this);
    // Text must not view a string held by this pack, because Clear releases those before the parse
    // begins.
    Clear();
    ParseDelimited(Text, FDelimiter, FQuoteChar, [this](std::string Token) { Add(Token, true); });
}

std::string TStringPack::CommaText() const
{
    return JoinDelimited(*this, ',', '"');
}

void TStringPack::SetCommaText(std::string_view Text)
{
    // Both characters must be set before the call, which parses with the stored fields.
    FDelimiter = ',';
    FQuoteChar = '"';
    SetDelimitedText(Text);
}

std::string TStringPack::Text() const
{
    std::string Result;
    for (const std::string& S : *this) {
        Result += S;
        Result += "\r\n";
    }
    return Result;
}

void TStringPack::SetText(std::string_view Text)
{
    TUpdateScope Update(*this);
    Clear();
    std::size_t P = 0;
    while (P < Text.size()) {
        const std::size_t End = Text.find_first_of("\r\n", P);
        if (End == std::string_view::npos) {
            Add(std::string(Text.substr(P)), true);
            break;
        }
        Add(std::string(Text.substr(P, End - P)), true);
        P = End + 1;
        // CR LF counts as one break, while LF CR counts as two. For a, CR LF, CR LF, b the lines
        // are a, an empty one and b.
        if (Text[End] == '\r' && P < Text.size() && Text[P] == '\n')
            ++P;
    }
}

void TStringPack::SaveToStream(TStream& Stream) const
{
    const std::string S = Text();
    Stream.WriteBuffer(S.data(), static_cast<std::int64_t>(S.size()));
}

void TStringPack::LoadFromStream(TStream& Stream)
{
    // A position past the end counts as nothing left, which empties the pack. All bytes are read
    // before SetText clears anything, so an exception while reading leaves the old content in
    // place.
    const std::int64_t Rest = Stream.Size() - Stream.Position();
    std::string S(static_cast<std::size_t>(Rest > 0 ? Rest : 0), '\0');
    Stream.ReadBuffer(S.data(), static_cast<std::int64_t>(S.size()));
    SetText(S);
}

void TStringPack::SaveToFile(const std::string& FileName) const
{
    SafeReplaceFile(
        FileName, [this](TStream& Stream) { SaveToStream(Stream); }, false);
}

void TStringPack::LoadFromFile(const std::string& FileName)
{
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(Stream);
}

// ---- TNameValuePack -------------------------------------------------------

TNameValuePack::TNameValuePack(bool ACaseSensitive) : TStringPack(ACaseSensitive, false, false) {}

std::string_view TNameValuePack::NamePart(std::string_view Entry) const
{
    // Without a separator find returns npos and substr takes the whole entry; a=1=2 gives a.
    return Entry.substr(0, Entry.find(FNameValueSeparator));
}

int TNameValuePack::CompareStrings(std::string_view A, std::string_view B) const
{
    // Since values are ignored, k=1 and k=2 count as duplicates, and a bare k finds either of
    // them.
    return TStringPack::CompareStrings(NamePart(A), NamePart(B));
}

int TNameValuePack::IndexOfName(const std::string& Name) const
{
    // A name never holds the separator.
    if (Name.find(FNameValueSeparator) != std::string::npos)
        return -1;
    // The bare name works as a search entry because NamePart leaves it whole. A name such as a=b
    // would be cut to a and match the wrong entry, hence the test above.
    return IndexOf(Name);
}

std::string TNameValuePack::ValueFromIndex(int Index) const
{
    const std::string& Entry = NodeString(NodeByIndex(Index));
    const std::size_t P = Entry.find(FNameValueSeparator);
    // Only the first separator splits, so a=1=2 gives 1=2, and a= gives an empty string.
    return P == std::string::npos ? Entry : Entry.substr(P + 1);
}

void TNameValuePack::SetValues(const std::string& Name, const std::string& Value)
{
    // Must come first: an entry of the same name would make the add below refuse the new one as a
    // duplicate. With k=1 and k=2 present, setting k to 3 leaves just k=3.
    Remove(Name, true);
    Add(Name + FNameValueSeparator + Value, false);
}

} // namespace ovl
