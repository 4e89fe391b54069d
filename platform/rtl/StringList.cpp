/*
 * Implements string lists with attached objects in two layers: a base class that builds searching,
 * name=value access, text, delimited and stream forms from a few element operations, and a
 * vector-backed list that adds sorting, duplicate rules, object ownership and change
 * notifications. Loading turns bytes into UTF-8, splits the text and adds the pieces one by one;
 * saving runs the other way. Compound changes are bracketed by a nested update count, so listeners
 * hear of them once. Text searches and Sort share CompareStrings, so a sorted list must be sorted
 * again when its rule changes.
 */
#include "platform/rtl/StringList.h"

#include "platform/io/Stream.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/Utf8.h"

#include <algorithm>
#include <utility>

namespace ovl {

namespace {

constexpr const char* SNonAsciiSeparator = "List separator must be an ASCII character";

// The cast matters where char is signed: the bytes of a non-ASCII UTF-8 character would be
// negative and pass for blanks.
bool IsControlOrSpace(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

/// Runs `body` inside BeginUpdate/EndUpdate, ending the update also when
/// `body` raises.
template <class Body> void InUpdate(TStrings& list, Body&& body)
{
    list.BeginUpdate();
    try {
        body();
    } catch (...) {
        list.EndUpdate();
        throw;
    }
    list.EndUpdate();
}

// Quotes are needed where reading back would split the item or misread a quote. With a comma as
// delimiter, New York needs them outside strict mode, where blanks separate items too, but not in
// strict mode.
bool NeedsQuotes(std::string_view s, char delimiter, char quote, bool strict)
{
    return std::any_of(s.begin(), s.end(), [&](char c) {
        return c == '\0' || c == quote || c == delimiter || (!strict && IsControlOrSpace(c));
    });
}

void AppendQuoted(std::string& out, std::string_view s, char quote)
{
    out += quote;
    for (char c : s) {
        out += c;
        // A quote inside is doubled: a"b becomes "a""b", which ExtractQuoted turns back into a"b.
        if (c == quote)
            out += quote;
    }
    out += quote;
}

/// Reads the quoted token starting at text[pos] (the opening quote) and
/// leaves `pos` after the closing quote. An unclosed token takes the rest of
/// the text, so no character is lost.
std::string ExtractQuoted(std::string_view text, std::size_t& pos, char quote)
{
    std::string result;
    ++pos;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c != quote) {
            result += c;
            ++pos;
        } else if (pos + 1 < text.size() && text[pos + 1] == quote) {
            result += quote;
            pos += 2;
        } else {
            ++pos;
            break;
        }
    }
    return result;
}

constexpr std::string_view kUtf8Preamble = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LePreamble = "\xFF\xFE";
constexpr std::string_view kUtf16BePreamble = "\xFE\xFF";

// Combines byte pairs into UTF-16 units: U+0041 is 41 00 in little-endian order and 00 41 in
// big-endian. An odd last byte cannot form a unit and becomes one replacement character at the
// end.
std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian)
{
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(
            static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first));
    }
    std::string text = Utf16ToUtf8(units);
    if (bytes.size() % 2 != 0)
        AppendUtf8(text, U'\uFFFD');
    return text;
}

// Reads from the current position, not from the start, so a list can follow other data in a
// stream. Nothing left gives an empty string.
std::string ReadToEnd(TStream& stream)
{
    const int64_t count = stream.Size() - stream.Position();
    if (count <= 0)
        return {};
    std::string bytes(static_cast<std::size_t>(count), '\0');
    stream.ReadBuffer(bytes.data(), count);
    return bytes;
}

std::string_view WithoutPrefix(std::string_view bytes, std::string_view prefix)
{
    return bytes.starts_with(prefix) ? bytes.substr(prefix.size()) : bytes;
}

// Texts are UTF-8 and are scanned byte by byte, so a separator of 0x80 or above could match the
// middle of a multi-byte character.
void CheckAscii(char c)
{
    if (static_cast<unsigned char>(c) >= 0x80)
        throw EStringListError(SNonAsciiSeparator);
}

} // namespace

// ---------------------------------------------------------------- TStrings

TStrings::TStrings() = default;

TStrings::~TStrings() = default;

void TStrings::IndexError(int index)
{
    std::string message = SListIndexError;
    // SListIndexError must contain "%d": without it `find` gives npos and `replace` raises
    // std::out_of_range instead.
    message.replace(message.find("%d"), 2, std::to_string(index));
    throw EStringListError(message);
}

void TStrings::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        IndexError(index);
}

// Replaces by delete and insert, for lists without a direct way to store a string. The object is
// read first and put back with the new text, since Delete drops the entry that held it.
void TStrings::SetStrings(int index, const std::string& s)
{
    InUpdate(*this, [&] {
        TObject* obj = Objects(index);
        SetObjects(index, nullptr); // keeps an owning list from deleting it
        Delete(index);
        InsertObject(index, s, obj);
    });
}

// Returns null, and the SetObjects below discards its argument, so a list type that holds only
// strings can leave both as they are.
TObject* TStrings::Objects(int) const
{
    return nullptr;
}

void TStrings::SetObjects(int, TObject*) {}

int TStrings::Add(const std::string& s)
{
    return AddObject(s, nullptr);
}

int TStrings::AddObject(const std::string& s, TObject* obj)
{
    // Before the insertion the count equals the position that the new last item will have.
    const int index = Count();
    InsertObject(index, s, obj);
    return index;
}

void TStrings::InsertObject(int index, const std::string& s, TObject* obj)
{
    Insert(index, s);
    SetObjects(index, obj);
}

void TStrings::Exchange(int index1, int index2)
{
    CheckIndex(index1);
    CheckIndex(index2);
    InUpdate(*this, [&] {
        const std::string s1 = Strings(index1);
        const std::string s2 = Strings(index2);
        TObject* obj1 = Objects(index1);
        TObject* obj2 = Objects(index2);
        // Detached first so that an owning list deletes neither.
        SetObjects(index1, nullptr);
        SetObjects(index2, nullptr);
        // SetStrings carries over the null it finds at each position, so the objects are put back
        // only after both texts are in place.
        SetStrings(index1, s2);
        SetStrings(index2, s1);
        SetObjects(index1, obj2);
        SetObjects(index2, obj1);
    });
}

// `newIndex` is the position after the removal: moving 0 to 2 in a, b, c, d first leaves b, c, d
// and then gives b, c, a, d.
void TStrings::Move(int curIndex, int newIndex)
{
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    if (curIndex == newIndex)
        return;
    InUpdate(*this, [&] {
        const std::string s = Strings(curIndex);
        TObject* obj = Objects(curIndex);
        SetObjects(curIndex, nullptr); // keeps an owning list from deleting it
        Delete(curIndex);
        InsertObject(newIndex, s, obj);
    });
}

int TStrings::IndexOf(const std::string& s) const
{
    for (int i = 0, n = Count(); i < n; ++i)
        if (CompareStrings(Strings(i), s) == 0)
            return i;
    return -1;
}

// Only the part before the first separator is compared, under the list's own case rule. Items
// without a separator are passed over.
int TStrings::IndexOfName(const std::string& name) const
{
    for (int i = 0, n = Count(); i < n; ++i) {
        const std::string s = Strings(i);
        const auto pos = s.find(FNameValueSeparator);
        if (pos != std::string::npos &&
            CompareStrings(std::string_view(s).substr(0, pos), name) == 0)
            return i;
    }
    return -1;
}

int TStrings::IndexOfObject(const TObject* obj) const
{
    for (int i = 0, n = Count(); i < n; ++i)
        if (Objects(i) == obj)
            return i;
    return -1;
}

void TStrings::AddStrings(const TStrings& source)
{
    // Copied first so that adding a list to itself terminates.
    std::vector<std::pair<std::string, TObject*>> items;
    items.reserve(source.Count());
    for (int i = 0, n = source.Count(); i < n; ++i)
        items.emplace_back(source.Strings(i), source.Objects(i));
    InUpdate(*this, [&] {
        for (const auto& [s, obj] : items)
            AddObject(s, obj);
    });
}

// Takes over the text settings along with the items; object pointers are copied, not the objects.
// Assigning a list to itself must return early, because Clear would empty the source.
void TStrings::Assign(const TStrings& source)
{
    if (&source == this)
        return;
    InUpdate(*this, [&] {
        Clear();
        FDelimiter = source.FDelimiter;
        FQuoteChar = source.FQuoteChar;
        FNameValueSeparator = source.FNameValueSeparator;
        FLineBreak = source.FLineBreak;
        FStrictDelimiter = source.FStrictDelimiter;
        AddStrings(source);
    });
}

// Compares exact text and ignores objects, so "A" and "a" differ even where IndexOf treats them as
// equal.
bool TStrings::Equals(const TStrings& other) const
{
    const int n = Count();
    if (n != other.Count())
        return false;
    for (int i = 0; i < n; ++i)
        if (Strings(i) != other.Strings(i))
            return false;
    return true;
}

std::string TStrings::Names(int index) const
{
    const std::string s = Strings(index);
    const auto pos = s.find(FNameValueSeparator);
    return pos == std::string::npos ? std::string() : s.substr(0, pos);
}

// An absent name and an item with an empty value both give an empty string; IndexOfName tells them
// apart.
std::string TStrings::Values(const std::string& name) const
{
    const int index = IndexOfName(name);
    return index < 0 ? std::string() : ValueFromIndex(index);
}

// An empty value removes the item instead of storing a name with nothing after the separator. Only
// the first item with the name is touched.
void TStrings::SetValues(const std::string& name, const std::string& value)
{
    const int index = IndexOfName(name);
    if (!value.empty()) {
        const std::string item = name + FNameValueSeparator + value;
        if (index < 0)
            Add(item);
        else
            SetStrings(index, item);
    } else if (index >= 0) {
        Delete(index);
    }
}

std::string TStrings::ValueFromIndex(int index) const
{
    if (index < 0)
        return {};
    const std::string s = Strings(index);
    // Splits at the first separator only: with '=' the item a=b=c has the value b=c.
    const auto pos = s.find(FNameValueSeparator);
    return pos == std::string::npos ? std::string() : s.substr(pos + 1);
}

// A negative index, as IndexOfName gives for a missing name, adds an item with an empty name, such
// as =value. With an empty value it does nothing.
void TStrings::SetValueFromIndex(int index, const std::string& value)
{
    if (value.empty()) {
        if (index >= 0)
            Delete(index);
        return;
    }
    if (index < 0) {
        Add(FNameValueSeparator + value);
        return;
    }
    // An item without separator is all name: its text must survive.
    const std::string s = Strings(index);
    const std::string name = s.substr(0, s.find(FNameValueSeparator));
    SetStrings(index, name + FNameValueSeparator + value);
}

// The last item gets a line break too. With a non-empty break, a list of one empty item thus gives
// one break and stays distinct from an empty list.
std::string TStrings::Text() const
{
    std::string result;
    for (int i = 0, n = Count(); i < n; ++i) {
        result += Strings(i);
        result += FLineBreak;
    }
    return result;
}

void TStrings::SetText(std::string_view text)
{
    InUpdate(*this, [&] {
        Clear();
        const std::size_t n = text.size();
        std::size_t pos = 0;
        // With any of the three usual breaks set, all three are accepted, even mixed. CR followed
        // by LF counts once: a CR LF b LF gives a and b, and the final break adds no empty item.
        if (FLineBreak == "\r\n" || FLineBreak == "\n" || FLineBreak == "\r") {
            while (pos < n) {
                const std::size_t start = pos;
                while (pos < n && text[pos] != '\r' && text[pos] != '\n')
                    ++pos;
                Add(std::string(text.substr(start, pos - start)));
                if (pos < n && text[pos] == '\r')
                    ++pos;
                if (pos < n && text[pos] == '\n')
                    ++pos;
            }
        } else if (FLineBreak.empty()) {
            // Without a line break the whole text is one item, and an empty text gives none.
            if (n > 0)
                Add(std::string(text));
        } else {
            while (pos < n) {
                // After the last break `find` gives npos, which `min` turns into the end of the
                // text. With || as break, a||b|| gives a and b.
                const std::size_t end = std::min(text.find(FLineBreak, pos), n);
                Add(std::string(text.substr(pos, end - pos)));
                pos = end == n ? n : end + FLineBreak.size();
            }
        }
    });
}

// Picks the encoding by the leading byte order mark, which is cut off before decoding. Text
// without one is taken as Windows-1251, so UTF-8 without its mark has to be loaded with seUtf8.
void TStrings::LoadFromStream(TStream& stream)
{
    const std::string bytes = ReadToEnd(stream);
    const std::string_view view = bytes;
    if (view.starts_with(kUtf8Preamble))
        SetText(view.substr(kUtf8Preamble.size()));
    else if (view.starts_with(kUtf16LePreamble))
        SetText(Utf16BytesToUtf8(view.substr(kUtf16LePreamble.size()), false));
    else if (view.starts_with(kUtf16BePreamble))
        SetText(Utf16BytesToUtf8(view.substr(kUtf16BePreamble.size()), true));
    else
        SetText(Cp1251ToUtf8(view));
}

// The caller's encoding decides, whatever the stream starts with. Only the mark of that encoding
// is dropped; another one is decoded as part of the text.
void TStrings::LoadFromStream(TStream& stream, TStringsEncoding encoding)
{
    const std::string bytes = ReadToEnd(stream);
    switch (encoding) {
    case seAnsi:
        SetText(Cp1251ToUtf8(bytes));
        break;
    case seUtf8:
        SetText(WithoutPrefix(bytes, kUtf8Preamble));
        break;
    case seUnicode:
        SetText(Utf16BytesToUtf8(WithoutPrefix(bytes, kUtf16LePreamble), false));
        break;
    }
}

void TStrings::SaveToStream(TStream& stream, TStringsEncoding encoding) const
{
    const std::string text = Text();
    std::string bytes;
    switch (encoding) {
    case seAnsi:
        bytes = Utf8ToCp1251(text);
        break;
    case seUtf8:
        bytes = std::string(kUtf8Preamble) + text;
        break;
    case seUnicode:
        bytes = kUtf16LePreamble;
        for (char16_t unit : Utf8ToUtf16(text)) {
            // Low byte first, to match the little-endian mark: U+0416 is written as 16 04.
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        break;
    }
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

std::string TStrings::CommaText() const
{
    return DelimitedTextWith(',', '"', false);
}

void TStrings::SetCommaText(std::string_view text)
{
    SetDelimitedTextWith(text, ',', '"', false);
}

std::string TStrings::DelimitedText() const
{
    return DelimitedTextWith(FDelimiter, FQuoteChar, FStrictDelimiter);
}

void TStrings::SetDelimitedText(std::string_view text)
{
    SetDelimitedTextWith(text, FDelimiter, FQuoteChar, FStrictDelimiter);
}

std::string TStrings::DelimitedTextWith(char delimiter, char quote, bool strict) const
{
    const int n = Count();
    // One empty item would otherwise give the same empty string as an empty list; a pair of quotes
    // keeps them apart.
    if (n == 1 && Strings(0).empty())
        return std::string(2, quote);
    std::string result;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            result += delimiter;
        const std::string s = Strings(i);
        if (NeedsQuotes(s, delimiter, quote, strict))
            AppendQuoted(result, s, quote);
        else
            result += s;
    }
    return result;
}

void TStrings::SetDelimitedTextWith(std::string_view text, char delimiter, char quote, bool strict)
{
    InUpdate(*this, [&] {
        Clear();
        const std::size_t n = text.size();
        std::size_t pos = 0;
        // Outside strict mode blanks around items are dropped, and a blank alone also separates: a
        // b,c gives three items. In strict mode blanks belong to the items.
        auto skipBlanks = [&] {
            if (!strict)
                while (pos < n && IsControlOrSpace(text[pos]))
                    ++pos;
        };
        skipBlanks();
        while (pos < n) {
            if (text[pos] == quote) {
                Add(ExtractQuoted(text, pos, quote));
            } else {
                const std::size_t start = pos;
                while (pos < n && text[pos] != delimiter &&
                       (strict || !IsControlOrSpace(text[pos])))
                    ++pos;
                Add(std::string(text.substr(start, pos - start)));
            }
            skipBlanks();
            if (pos < n && text[pos] == delimiter) {
                // A delimiter as the last character stands for one more, empty item, which the
                // loop would end before adding: "a," gives a and an empty string.
                if (pos + 1 == n)
                    Add(std::string());
                ++pos;
                skipBlanks();
            }
        }
    });
}

void TStrings::SetDelimiter(char c)
{
    CheckAscii(c);
    FDelimiter = c;
}

void TStrings::SetQuoteChar(char c)
{
    CheckAscii(c);
    FQuoteChar = c;
}

void TStrings::SetNameValueSeparator(char c)
{
    CheckAscii(c);
    FNameValueSeparator = c;
}

// The state change is announced before the count rises, because Changing stays silent while an
// update is open.
void TStrings::BeginUpdate()
{
    if (FUpdateCount == 0)
        SetUpdateState(true);
    ++FUpdateCount;
}

// The count drops first, so that Changed finds no update open and fires at the outermost call:
// from 2 to 1 nothing happens, from 1 to 0 the listener is told. A call without a matching
// BeginUpdate is ignored.
void TStrings::EndUpdate()
{
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0)
        SetUpdateState(false);
}

int TStrings::CompareStrings(std::string_view a, std::string_view b) const
{
    return AnsiCompareText(a, b);
}

void TStrings::SetUpdateState(bool) {}

// ------------------------------------------------------------- TStringList

TStringList::TStringList() = default;

TStringList::TStringList(bool ownsObjects) : FOwnsObjects(ownsObjects) {}

TStringList::~TStringList()
{
    if (FOwnsObjects)
        for (const TStringItem& item : FList)
            delete item.Object;
}

std::string TStringList::Strings(int index) const
{
    CheckIndex(index);
    return FList[index].String;
}

// Writes in place, so the object stays. Refused on a sorted list, where a new text could break the
// order that Find relies on.
void TStringList::SetStrings(int index, const std::string& s)
{
    CheckNotSorted();
    CheckIndex(index);
    Changing();
    FList[index].String = s;
    Changed();
}

TObject* TStringList::Objects(int index) const
{
    CheckIndex(index);
    return FList[index].Object;
}

void TStringList::SetObjects(int index, TObject* obj)
{
    CheckIndex(index);
    Changing();
    TObject* old = std::exchange(FList[index].Object, obj);
    // Storing null only detaches: the old object is not deleted, and whoever read the pointer
    // before is responsible for it. The base class moves objects between positions this way.
    // Storing the same object again must not delete it either.
    if (FOwnsObjects && obj != nullptr && old != obj)
        delete old;
    Changed();
}

// In a sorted list Find supplies the insertion position even when it finds nothing; otherwise the
// item goes to the end. With dupIgnore the existing item's index comes back and `obj` is not
// stored.
int TStringList::AddObject(const std::string& s, TObject* obj)
{
    int index = Count();
    if (FSorted && Find(s, index)) {
        if (FDuplicates == dupIgnore)
            return index;
        if (FDuplicates == dupError)
            throw EStringListError(SDuplicateString);
    }
    // InsertObject would raise for a sorted list; InsertItem has no such check, and the position
    // from Find already fits the order.
    InsertItem(index, s, obj);
    return index;
}

void TStringList::Insert(int index, const std::string& s)
{
    InsertObject(index, s, nullptr);
}

void TStringList::InsertObject(int index, const std::string& s, TObject* obj)
{
    CheckNotSorted();
    if (index < 0 || index > Count())
        IndexError(index);
    InsertItem(index, s, obj);
}

void TStringList::InsertItem(int index, const std::string& s, TObject* obj)
{
    Changing();
    FList.insert(FList.begin() + index, TStringItem{s, obj});
    Changed();
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    Changing();
    // The object is deleted only after its entry is gone, so a destructor that looks at the list
    // does not find it there.
    TObject* obj = FOwnsObjects ? FList[index].Object : nullptr;
    FList.erase(FList.begin() + index);
    delete obj;
    Changed();
}

void TStringList::Clear()
{
    if (FList.empty())
        return;
    Changing();
    // Emptied before any object is deleted, so destructors that reach the list see no entries with
    // dead pointers.
    std::vector<TStringItem> old = std::exchange(FList, {});
    if (FOwnsObjects)
        for (const TStringItem& item : old)
            delete item.Object;
    Changed();
}

void TStringList::Exchange(int index1, int index2)
{
    CheckNotSorted();
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    std::swap(FList[index1], FList[index2]);
    Changed();
}

void TStringList::Move(int curIndex, int newIndex)
{
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    if (curIndex == newIndex)
        return;
    CheckNotSorted();
    Changing();
    const auto cur = FList.begin() + curIndex;
    const auto dest = FList.begin() + newIndex;
    // Rotating shifts the items in between by one place: 0 to 2 turns a, b, c, d into b, c, a, d,
    // and 3 to 1 turns it into a, d, b, c.
    if (curIndex < newIndex)
        std::rotate(cur, cur + 1, dest + 1);
    else
        std::rotate(dest, cur, cur + 1);
    Changed();
}

int TStringList::IndexOf(const std::string& s) const
{
    if (!FSorted)
        return TStrings::IndexOf(s);
    int index = 0;
    return Find(s, index) ? index : -1;
}

// Sets `index` on failure too: to the count in an unsorted list, to the place where `s` belongs in
// a sorted one. In a, c the search for b ends with low = 1 and high = 0, so `index` is 1.
bool TStringList::Find(std::string_view s, int& index) const
{
    const int n = Count();
    if (!FSorted) {
        for (index = 0; index < n; ++index)
            if (CompareStrings(FList[index].String, s) == 0)
                return true;
        return false;
    }
    bool found = false;
    int low = 0;
    int high = n - 1;
    while (low <= high) {
        const int mid = low + (high - low) / 2;
        const int c = CompareStrings(FList[mid].String, s);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (c == 0) {
                found = true;
                // `high` is already mid - 1, so this ends the search at the match. With dupAccept
                // it goes on to the left, to the first of the equal items: in a, b, b, b the
                // answer for b is 1.
                if (FDuplicates != dupAccept)
                    low = mid;
            }
        }
    }
    index = low;
    return found;
}

void TStringList::Sort()
{
    if (FSorted || FList.size() < 2)
        return;
    SortBy([this](int a, int b) { return CompareStrings(FList[a].String, FList[b].String); });
}

// The callback gets the list and two positions, which stay valid because no item moves until the
// order is settled. Does nothing on a sorted list, whose order must remain that of CompareStrings.
void TStringList::CustomSort(const TStringListSortCompare& compare)
{
    if (FSorted || FList.size() < 2)
        return;
    SortBy([&](int a, int b) { return compare(*this, a, b); });
}

void TStringList::SortBy(const std::function<int(int, int)>& compare)
{
    Changing();
    // Bottom-up merge sort of positions: stable, and it never reads outside
    // its ranges whatever `compare` answers.
    const std::size_t n = FList.size();
    std::vector<int> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = static_cast<int>(i);
    std::vector<int> merged(n);
    // Each pass merges neighbouring runs of `width` positions: five items take passes of width 1,
    // 2 and 4. A run without a right neighbour has mid == hi and is copied unchanged.
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n);
            const std::size_t hi = std::min(lo + 2 * width, n);
            std::size_t i = lo;
            std::size_t j = mid;
            std::size_t k = lo;
            // The right item goes first only when strictly smaller, which keeps equal items in
            // their old order.
            while (i < mid && j < hi)
                merged[k++] = compare(order[j], order[i]) < 0 ? order[j++] : order[i++];
            while (i < mid)
                merged[k++] = order[i++];
            while (j < hi)
                merged[k++] = order[j++];
        }
        order.swap(merged);
    }
    std::vector<TStringItem> sorted;
    sorted.reserve(n);
    for (int i : order)
        sorted.push_back(std::move(FList[i]));
    FList = std::move(sorted);
    Changed();
}

void TStringList::SetSorted(bool value)
{
    if (FSorted == value)
        return;
    // Sorting comes before the flag, since Sort returns at once on a list marked as sorted.
    // Switching the flag off leaves the items where they are.
    if (value)
        Sort();
    FSorted = value;
}

void TStringList::SetCaseSensitive(bool value)
{
    if (FCaseSensitive == value)
        return;
    FCaseSensitive = value;
    // The old order may not hold under the new rule. The flag is cleared first, or SetSorted would
    // see an unchanged value and return without sorting.
    if (FSorted) {
        FSorted = false;
        SetSorted(true);
    }
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const
{
    return FCaseSensitive ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

// Runs at the outer ends of an update, so one Changing and one Changed stand for all the changes
// in between.
void TStringList::SetUpdateState(bool updating)
{
    if (updating)
        Changing();
    else
        Changed();
}

void TStringList::Changed()
{
    if (UpdateCount() == 0 && FOnChange)
        FOnChange(this);
}

void TStringList::Changing()
{
    if (UpdateCount() == 0 && FOnChanging)
        FOnChanging(this);
}

// Guards the operations that put a text at a position of the caller's choice; a sorted list takes
// new items through AddObject, which finds the position itself.
void TStringList::CheckNotSorted() const
{
    if (FSorted)
        throw EStringListError(SSortedListError);
}

} // namespace ovl
