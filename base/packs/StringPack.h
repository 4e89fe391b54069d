#pragma once
// Sorted packs of strings and of name=value strings, with their text forms.

#include "base/packs/ValuePack.h"

#include <functional>
#include <iterator>
#include <string>
#include <string_view>

namespace ovl {

class TStream;
class TStrings;

/// Sorted pack of UTF-8 strings, ordered as UTF-16 code units; without case
/// sensitivity the letters a-z count as A-Z (no other folding).
class TStringPack : public TValuePack {
public:
    /// Walks the pack in ascending order.
    class TEnumerator : public TCustomEnumerator {
    public:
        using TCustomEnumerator::TCustomEnumerator;
        /// String of the current entry; empty when there is none.
        std::string GetCurrent() const
        {
            return static_cast<const TStringPack*>(FPack)->NodeValue(FCurrent);
        }
    };

    /// Input iterator over the strings, ascending (for range-for).
    class TIterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = const std::string&;

        TIterator(const TStringPack* APack, TPackNode ANode) : FPack(APack), FNode(ANode) {}
        const std::string& operator*() const { return TStringPack::NodeString(FNode); }
        TIterator& operator++()
        {
            FNode = FPack->NextNode(FNode);
            return *this;
        }
        bool operator==(const TIterator& Other) const { return FNode == Other.FNode; }

    private:
        const TStringPack* FPack;
        TPackNode FNode;
    };

    /// AStoreObjects has no effect. Delimiter ',' and quote '"'.
    TStringPack(bool ACaseSensitive, bool AStoreObjects, bool AOwnsObjects);
    ~TStringPack() override;

    bool CaseSensitive() const { return FCaseSensitive; }
    /// Item separator of the delimited text.
    char Delimiter() const { return FDelimiter; }
    void SetDelimiter(char Value) { FDelimiter = Value; }
    /// Quote of the delimited text.
    char QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(char Value) { FQuoteChar = Value; }

    TPackNode Add(const std::string& Value, bool AllowDuplicates)
    {
        return AddObject(Value, nullptr, AllowDuplicates);
    }
    /// Inserts Value with AObject attached; nullptr when refused as a
    /// duplicate.
    TPackNode AddObject(const std::string& Value, TObject* AObject, bool AllowDuplicates);
    /// Deletes the entry of Value, or all its entries; true when one went.
    bool Remove(const std::string& Value, bool DeleteAllDuplicates);
    bool Exists(const std::string& Value) const;
    /// Node of an entry equal to Value, or nullptr.
    TPackNode FindNode(const std::string& Value) const;
    /// Sorted position of an entry equal to Value, or -1.
    int IndexOf(const std::string& Value) const;
    /// Attached object of the entry equal to Value; nullptr when absent.
    TObject* ObjectOf(const std::string& Value) const;
    /// String of Node; empty for nullptr.
    std::string NodeValue(TPackNode Node) const { return Node ? NodeString(Node) : std::string(); }
    /// String at sorted position Index; raises when out of range.
    std::string ValueByIndex(int Index) const { return NodeString(NodeByIndex(Index)); }
    /// First and last string; empty when the pack is.
    std::string FirstString() const { return NodeValue(FirstNode()); }
    std::string LastString() const { return NodeValue(LastNode()); }

    /// Adds every entry of Pack with its attached object (shared).
    void AddFrom(const TStringPack& Pack, bool AllowDuplicates);
    /// Clears the pack, then adds every line of L with its object.
    void AddFrom(const TStrings& L, bool AllowDuplicates);
    /// Replaces the content of L with every string and its object, ascending.
    void StringsToList(TStrings& L) const;
    /// True when Pack holds the same strings (compared with case, whatever
    /// CaseSensitive says) with identical objects, in the same order.
    bool Equals(const TStringPack* Pack) const;

    TEnumerator GetEnumerator() const { return TEnumerator(this); }
    TIterator begin() const { return TIterator(this, FirstNode()); }
    TIterator end() const { return TIterator(this, nullptr); }

    /// Calls Proc with every string, ascending or, with Reverse, descending.
    void Enumerate(const std::function<void(const std::string& Value)>& Proc, bool Reverse) const;
    /// As Enumerate, with the attached object of each entry.
    void Enumerate(const std::function<void(const std::string& Value, TObject* AObject)>& Proc,
                   bool Reverse) const;

    /// The strings joined by Delimiter(); a string holding a byte up to ' ',
    /// QuoteChar() or Delimiter() is quoted with its quotes doubled. An empty
    /// pack, or one holding just an empty string, gives two quote chars.
    std::string DelimitedText() const;
    /// Replaces the content with the tokens of Text (one change reported).
    void SetDelimitedText(std::string_view Text);
    /// DelimitedText with ',' and '"', whatever the pack's own characters.
    std::string CommaText() const;
    /// Sets Delimiter ',' and QuoteChar '"' for good, then SetDelimitedText.
    void SetCommaText(std::string_view Text);
    /// Every string followed by CR LF.
    std::string Text() const;
    /// Replaces the content with the lines of Text, split at CR, LF or
    /// CR LF (one change reported); a final line break adds no empty line.
    void SetText(std::string_view Text);

    /// Writes Text() as UTF-8, with no count or marker.
    void SaveToStream(TStream& Stream) const;
    /// Sets the text from the stream's position to its end (UTF-8).
    void LoadFromStream(TStream& Stream);
    /// Replaces the file with Text() safely: the old contents stay intact
    /// until the new ones are complete.
    void SaveToFile(const std::string& FileName) const;
    /// Sets the text from the file, opened for reading with writers denied.
    void LoadFromFile(const std::string& FileName);

protected:
    int ValueSize() const override;
    int CompareValues(const void* A, const void* B) const override;
    void CopyValue(void* Dest, const void* Source) override;
    void FinalizeValue(void* Value) override;

    /// Order of two strings under this pack's rule.
    virtual int CompareStrings(std::string_view A, std::string_view B) const;
    /// The string held by a node.
    static const std::string& NodeString(TPackNode Node);

private:
    bool FCaseSensitive;
    char FDelimiter = ',';
    char FQuoteChar = '"';
};

/// String pack of "name=value" entries ordered and found by their names
/// (text before the first separator, the whole text without one).
class TNameValuePack : public TStringPack {
public:
    /// A pack without owned objects, separator '='.
    explicit TNameValuePack(bool ACaseSensitive);

    char NameValueSeparator() const { return FNameValueSeparator; }
    /// Sorted position of the entry named Name, or -1.
    int IndexOfName(const std::string& Name) const;
    /// Text after the first separator of the entry at Index (the whole entry
    /// when it has none); raises when Index is out of range.
    std::string ValueFromIndex(int Index) const;
    /// Removes every entry named Name and adds Name, separator, Value.
    void SetValues(const std::string& Name, const std::string& Value);

protected:
    int CompareStrings(std::string_view A, std::string_view B) const override;

private:
    std::string_view NamePart(std::string_view Entry) const;

    char FNameValueSeparator = '=';
};

/// Order of two UTF-8 strings as their UTF-16 code units; with FoldAscii the
/// letters a-z count as A-Z. Negative, zero or positive.
int CompareUtf16Order(std::string_view A, std::string_view B, bool FoldAscii);

} // namespace ovl
