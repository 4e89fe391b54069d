#pragma once
// Lists of UTF-8 strings with attached objects: the abstract TStrings and the
// array-backed TStringList (optionally sorted, with a duplicates policy).
//
// Indexes are 0-based ints; an index outside 0..Count()-1 raises
// EStringListError "List index out of bounds (<index>)".

#include "platform/rtl/Exception.h"
#include "platform/rtl/Object.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ovl {

class TStream;

/// Byte encodings of the stream form of a string list.
enum TStringsEncoding {
    seAnsi,    ///< Windows-1251 without preamble; characters it lacks become '?'
    seUtf8,    ///< UTF-8 with the preamble EF BB BF
    seUnicode, ///< UTF-16 little-endian with the preamble FF FE
};

/// Misuse of a string list: bad index, duplicate in a dupError list, or an
/// operation that would break the order of a sorted list.
class EStringListError : public EListError {
public:
    using EListError::EListError;
};

/// Texts of the string-list errors.
inline constexpr const char* SListIndexError = "List index out of bounds (%d)";
inline constexpr const char* SDuplicateString = "String list does not allow duplicates";
inline constexpr const char* SSortedListError = "Operation not allowed on sorted list";

/// Abstract list of strings, each with an optional object pointer. Derived
/// classes supply the storage; this class supplies everything built on it:
/// name=value access and the text forms.
///
/// Text forms (Text, CommaText, DelimitedText) work on bytes: the delimiter,
/// the quote character and the name/value separator must be ASCII, so a UTF-8
/// sequence is never split.
class TStrings : public TObject {
public:
    ~TStrings() override;
    TStrings(const TStrings&) = delete;
    TStrings& operator=(const TStrings&) = delete;

    /// Number of items.
    virtual int Count() const = 0;
    /// The string of item `index`.
    virtual std::string Strings(int index) const = 0;
    /// Replaces the string of item `index`, keeping its object.
    virtual void SetStrings(int index, const std::string& s);
    /// The object attached to item `index` (nullptr when none).
    virtual TObject* Objects(int index) const;
    /// Attaches `obj` to item `index`. Lists that keep no objects ignore it.
    virtual void SetObjects(int index, TObject* obj);

    /// Appends `s` (or places it in order in a sorted list); returns its index,
    /// or the index of the equal item a dupIgnore list kept instead.
    int Add(const std::string& s);
    /// Add with an attached object. When a dupIgnore list keeps its equal item
    /// instead, `obj` is not attached and stays the caller's.
    virtual int AddObject(const std::string& s, TObject* obj);
    /// Inserts `s` before item `index` (`index` == Count() appends).
    virtual void Insert(int index, const std::string& s) = 0;
    /// Insert with an attached object.
    virtual void InsertObject(int index, const std::string& s, TObject* obj);
    /// Removes item `index` (an owning list deletes its object).
    virtual void Delete(int index) = 0;
    /// Removes every item.
    virtual void Clear() = 0;
    /// Swaps items `index1` and `index2` with their objects.
    virtual void Exchange(int index1, int index2);
    /// Moves item `curIndex` with its object so that it ends up at `newIndex`.
    virtual void Move(int curIndex, int newIndex);

    /// Index of the first item equal to `s` under the list's comparison, or -1.
    virtual int IndexOf(const std::string& s) const;
    /// Index of the first item whose name part equals `name`, or -1.
    int IndexOfName(const std::string& name) const;
    /// Index of the first item carrying `obj`, or -1.
    int IndexOfObject(const TObject* obj) const;

    /// Adds every item of `source` with its object, inside one update. When
    /// this list owns objects it takes ownership of the copied pointers: at
    /// most one list may own a given object.
    void AddStrings(const TStrings& source);
    /// Replaces the items by those of `source` and takes over its delimiter,
    /// quote character, separator, line break and strictness.
    virtual void Assign(const TStrings& source);
    /// True when both lists hold the same strings (exact bytes) in the same
    /// order; objects are not compared.
    bool Equals(const TStrings& other) const;

    /// Name part of item `index`: the text before the first separator, or ""
    /// when the item has none.
    std::string Names(int index) const;
    /// Value of the first item named `name`: the text after its first
    /// separator; "" when there is no such item.
    std::string Values(const std::string& name) const;
    /// Sets the value of item `name`: a non-empty value replaces the item or
    /// appends "name=value"; an empty value deletes the item.
    void SetValues(const std::string& name, const std::string& value);
    /// Value part of item `index`; "" for an item without separator.
    std::string ValueFromIndex(int index) const;
    /// Replaces the value part of item `index` (a negative index appends);
    /// an empty value deletes the item.
    void SetValueFromIndex(int index, const std::string& value);

    /// Every item followed by LineBreak().
    std::string Text() const;
    /// Replaces the items by the lines of `text`. With a line break of CR LF,
    /// LF or CR, any of the three ends a line; another line break is matched
    /// exactly. A final line break adds no empty line.
    void SetText(std::string_view text);
    /// DelimitedText with ',' and '"' and blanks as separators, whatever the
    /// list's own settings (which stay as they are).
    std::string CommaText() const;
    /// Replaces the items by parsing CommaText.
    void SetCommaText(std::string_view text);
    /// The items joined by Delimiter(); an item holding a NUL, QuoteChar(),
    /// Delimiter() or (unless StrictDelimiter()) a byte up to ' ' is quoted
    /// with inner quote characters doubled. A list holding one empty item
    /// gives two quote characters; an empty list gives "".
    std::string DelimitedText() const;
    /// Replaces the items by the tokens of `text`: quoted tokens (doubled
    /// quotes read as one; an unclosed quote takes the rest of the text) or
    /// runs up to the delimiter (and, unless StrictDelimiter(), up to a
    /// blank, with blanks around tokens skipped). A delimiter at the very end
    /// adds an empty item.
    void SetDelimitedText(std::string_view text);

    /// Replaces the items by the lines of the text from the position of
    /// `stream` to its end. The encoding comes from a preamble (UTF-8,
    /// UTF-16 little- or big-endian); without one the bytes are Windows-1251.
    void LoadFromStream(TStream& stream);
    /// As LoadFromStream, the bytes being in `encoding`; its preamble, when
    /// present, is skipped. A lone last byte of UTF-16 reads as U+FFFD.
    void LoadFromStream(TStream& stream, TStringsEncoding encoding);
    /// Writes Text() in `encoding`, with its preamble, at the position of
    /// `stream`. Raises EWriteError when the stream takes fewer bytes.
    void SaveToStream(TStream& stream, TStringsEncoding encoding = seAnsi) const;

    /// Separator of DelimitedText, ',' by default.
    char Delimiter() const { return FDelimiter; }
    /// Sets the delimiter; raises EStringListError for a non-ASCII byte.
    void SetDelimiter(char c);
    /// Quote character of DelimitedText, '"' by default.
    char QuoteChar() const { return FQuoteChar; }
    /// Sets the quote character; raises EStringListError for a non-ASCII byte.
    void SetQuoteChar(char c);
    /// Separator between name and value, '=' by default.
    char NameValueSeparator() const { return FNameValueSeparator; }
    /// Sets the separator; raises EStringListError for a non-ASCII byte.
    void SetNameValueSeparator(char c);
    /// Line break written after every item by Text(), "\r\n" by default.
    const std::string& LineBreak() const { return FLineBreak; }
    void SetLineBreak(std::string lineBreak) { FLineBreak = std::move(lineBreak); }
    /// When true, only the delimiter separates DelimitedText tokens.
    bool StrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool value) { FStrictDelimiter = value; }

    /// Starts a batch of changes: change notifications are held back until
    /// the matching EndUpdate. Calls nest.
    void BeginUpdate();
    /// Ends a batch; an EndUpdate without BeginUpdate does nothing.
    void EndUpdate();

protected:
    TStrings();

    /// Order of two strings: negative, zero or positive. The default ignores
    /// letter case (AnsiCompareText).
    virtual int CompareStrings(std::string_view a, std::string_view b) const;
    /// Called when the outermost update starts (true) and ends (false).
    virtual void SetUpdateState(bool updating);
    /// Nesting depth of BeginUpdate.
    int UpdateCount() const { return FUpdateCount; }

    /// Raises EStringListError with SListIndexError for `index`.
    [[noreturn]] static void IndexError(int index);
    /// Raises IndexError unless 0 <= index < Count().
    void CheckIndex(int index) const;

private:
    std::string DelimitedTextWith(char delimiter, char quote, bool strict) const;
    void SetDelimitedTextWith(std::string_view text, char delimiter, char quote, bool strict);

    char FDelimiter = ',';
    char FQuoteChar = '"';
    char FNameValueSeparator = '=';
    bool FStrictDelimiter = false;
    std::string FLineBreak = "\r\n";
    int FUpdateCount = 0;
};

/// How a sorted TStringList treats an item equal to one it holds.
enum TDuplicates {
    dupIgnore, ///< keep the present item, do not add
    dupAccept, ///< add it before the equal items
    dupError   ///< raise EStringListError (SDuplicateString)
};

class TStringList;

/// Comparison for TStringList::CustomSort: the order of items `index1` and
/// `index2` of `list` (negative, zero, positive). The list is unchanged while
/// the sort asks; the function must not change it.
using TStringListSortCompare = std::function<int(const TStringList& list, int index1, int index2)>;

/// TStrings stored in an array. A sorted list keeps its items in the order of
/// CompareStrings at all times (operations that would break it raise) and
/// finds items by binary search.
class TStringList : public TStrings {
public:
    /// An empty list that does not own objects.
    TStringList();
    /// An empty list; with `ownsObjects` it deletes the objects of items it
    /// removes and of all items when destroyed.
    explicit TStringList(bool ownsObjects);
    ~TStringList() override;

    int Count() const override { return static_cast<int>(FList.size()); }
    std::string Strings(int index) const override;
    /// Raises SSortedListError on a sorted list.
    void SetStrings(int index, const std::string& s) override;
    TObject* Objects(int index) const override;
    /// An owning list deletes the object it replaces by another one; setting
    /// nullptr hands the object back to the caller undeleted.
    void SetObjects(int index, TObject* obj) override;
    /// Sorted: inserts in order, applying Duplicates(). Unsorted: appends.
    int AddObject(const std::string& s, TObject* obj) override;
    /// Raises SSortedListError on a sorted list.
    void Insert(int index, const std::string& s) override;
    /// Raises SSortedListError on a sorted list.
    void InsertObject(int index, const std::string& s, TObject* obj) override;
    void Delete(int index) override;
    void Clear() override;
    /// Raises SSortedListError on a sorted list.
    void Exchange(int index1, int index2) override;
    /// Raises SSortedListError on a sorted list; checks both indexes first.
    void Move(int curIndex, int newIndex) override;
    /// Binary search on a sorted list, linear search otherwise.
    int IndexOf(const std::string& s) const override;

    /// Looks `s` up. On a sorted list a binary search: true when found, and
    /// `index` is the position of the match (the first of equal items when
    /// Duplicates() is dupAccept) or where `s` would be inserted. On an
    /// unsorted list a linear search: the first match, else Count().
    bool Find(std::string_view s, int& index) const;
    /// Sorts an unsorted list by CompareStrings (stable); a sorted list is
    /// already in order.
    void Sort();
    /// Sorts an unsorted list by `compare` (stable; any compare function is
    /// safe, an inconsistent one merely gives some order). Does nothing on a
    /// sorted list.
    void CustomSort(const TStringListSortCompare& compare);

    /// Whether the list keeps itself in order. Turning it on sorts the items.
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    /// Treatment of equal items by a sorted list (dupIgnore by default).
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates value) { FDuplicates = value; }
    /// Whether comparison heeds letter case (AnsiCompareStr) or not
    /// (AnsiCompareText, the default). Changing it re-sorts a sorted list.
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value);
    /// Whether removed items' objects are deleted.
    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool value) { FOwnsObjects = value; }

    /// Called after every change (or at the end of the outermost update).
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }
    /// Called before every change (or at the start of the outermost update).
    const TNotifyEvent& OnChanging() const { return FOnChanging; }
    void SetOnChanging(TNotifyEvent handler) { FOnChanging = std::move(handler); }

protected:
    int CompareStrings(std::string_view a, std::string_view b) const override;
    void SetUpdateState(bool updating) override;
    /// Reports a completed change unless an update is running.
    virtual void Changed();
    /// Reports a coming change unless an update is running.
    virtual void Changing();

private:
    struct TStringItem {
        std::string String;
        TObject* Object = nullptr;
    };

    void InsertItem(int index, const std::string& s, TObject* obj);
    void CheckNotSorted() const;
    /// Reorders the items by a stable merge sort of their positions.
    void SortBy(const std::function<int(int, int)>& compare);

    std::vector<TStringItem> FList;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;
    bool FOwnsObjects = false;
    TNotifyEvent FOnChange;
    TNotifyEvent FOnChanging;
};

} // namespace ovl
