#pragma once
// The XML property stream format: the root element is named after the
// stream type (or "PropertyStream") and carries Version="1.0" and
// Vendor="Trelvanex"; every directory is an element holding one child
// element per item, and every value is an element whose attributes hold it
// as text ("Value" for simple values; "X", "Y", "Z", "M", "Id" for points;
// "Data", with "Size" above 16 bytes, for blocks; and so on).
//
// Element names are the item names, with "A" put in front of a name that
// begins with a digit or is made of "A"s and a digit ("1" is "A1", "A1" is
// "AA1"); a name that is not a valid XML name is refused. Earlier files
// stored names of "A"s and a digit unchanged: those are still found. The
// whole document lives in memory: it is read when the stream is opened and
// written back, cut to its length, by Save or when the stream is freed.
// Data that are not an XML document of this stream type are refused, never
// overwritten.

#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamMembers.h"
#include "base/streams/PropertyStreamXMLNodes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TStream;
class TPropertyStreamClass;

/// The stream type that accepts any root element.
inline constexpr const char* SIgnoreStreamType = "@ignorestreamtype@";
/// Message of an item name that cannot be an XML element name.
inline constexpr const char* SPropertyStreamXMLName =
    "Имя \"%s\" не может быть именем элемента XML";
/// Message of a text that an XML document cannot hold: the item name and
/// the first fault found.
inline constexpr const char* SPropertyStreamXMLText =
    "Текст элемента \"%s\" содержит символы, недопустимые в XML: %s";
/// The most directories an XML stream nests below its root element: XML
/// readers refuse documents nested deeper than 257 elements, and a value in
/// the deepest directory is one element more.
inline constexpr int MaxXMLDirDepth = 255;
/// Message of a directory that would nest deeper than MaxXMLDirDepth.
inline constexpr const char* SPropertyStreamXMLDepth =
    "Каталог \"%s\" вложен глубже %d уровней, допустимых в формате XML";
/// Message of a document nested deeper than XML readers open.
inline constexpr const char* SPropertyStreamXMLTooDeep =
    "Документ XML потока свойств вложен глубже %d уровней каталогов";
/// Message of data that are not an XML document of the stream type.
inline constexpr const char* SPropertyStreamXMLData =
    "Данные не являются документом XML потока свойств \"%s\"";

/// A property stream in the XML format.
class TPropertyStreamXML : public TDirectAccessPropertyStream {
public:
    /// The format's descriptor, for the registry and the openers.
    static const TPropertyStreamClass& Class();

    /// Opens the format on Stream (owned; BorrowStream keeps a caller's) at
    /// its position: nothing after it gives a new document; otherwise the
    /// data from there on are read (their encoding taken from them) and the
    /// root opened. Raises EPropertyStreamError "Поток не должен быть
    /// пустым" without a stream, SPropertyStreamXMLData when the data do not
    /// parse or have no root of this stream type (they are left untouched).
    TPropertyStreamXML(std::unique_ptr<TStream> Stream, std::string StreamType);
    /// A new empty document over its own memory.
    explicit TPropertyStreamXML(std::string StreamType);
    /// Saves the document when an element was added; errors are dropped
    /// (call Save first to see them).
    ~TPropertyStreamXML() override;

    /// True when the data from the stream's position on are an XML document
    /// whose root element is named ValidStreamType (any root with
    /// "@ignorestreamtype@"). The position is kept.
    static bool IsValidStream(TStream& Stream, const std::string& StreamType);
    /// The element name of an item name: "A" in front of a leading digit or
    /// of a name made of "A"s and a digit.
    static std::string EncodeItemName(const std::string& Name);
    /// The item name of an element name (the inverse of EncodeItemName).
    static std::string DecodeItemName(const std::string& Element);

    /// Writes the document, UTF-8 encoded and indented, from the position at
    /// creation on, and cuts the stream after it. Raises what the stream
    /// raises.
    void Save();
    /// The document as Save writes it.
    std::string XMLText() const;
    /// Drops every node and starts a new document with an empty root.
    void InitDocument();
    /// The underlying stream.
    TStream& BaseStream() const { return *FStream; }
    // The members of every format (TPropertyStream says what each does);
    // in this one:
    // - GetCount: child elements of the current element.
    // - GetItemSizeDirect: "Size" when present; else half the length of "Data"; rectangles and
    //   parallelograms: the size of their block form; else 1.
    // - CreateDir: appends an element and enters it; enters an existing directory instead, and
    //   raises for an existing value of that name.
    // - OpenDir: enters any element of that name.
    // - Close: at the root element Close answers true once more (the document node above it,
    //   where nothing can be written, is current); then false.
    // - Clear: not available in this format: raises EPropertyStreamError.
    // - GetItem: the item name (the element name decoded) and the kind its attributes tell:
    //   pictures 8, blocks 4 (rectangles and parallelograms too, in their block form), points 15
    //   to 20, directories 3, simple values 7 (the document does not tell which), anything else
    //   255.
    // - ReadBoolean: "True"/"False" in any case, or a number.
    // - ReadString: line breaks come back as CR LF.
    // - WriteDoubleDirect: the shortest text that reads back as the same double.
    // - WriteImage: nothing without a picture or for an empty one.
    // - WriteBinaryDirect: up to 16 bytes as hexadecimal digits, more deflated as letters.
    // - WriteXY and the other points: nothing when every value is 0; otherwise every coordinate
    //   of the kind (NaN as "NaN"); reads set the outputs to 0 first.
    // - WriteDate: nothing unless Value differs from DefaultValue.
    OVL_PROPERTY_STREAM_FORMAT_MEMBERS
    /// A block of more than 16 bytes: its deflated form as stored.
    bool ReadDeflatedDirect(const std::string& Name, std::vector<std::uint8_t>& Deflated) override;
    /// Stores Deflated as a block of more than 16 bytes is stored.
    bool WriteDeflatedDirect(const std::string& Name,
                             const std::vector<std::uint8_t>& Deflated) override;

    /// Rectangles and parallelograms as attributes: "Empty"="True" for the
    /// empty value, else each non-zero coordinate; nothing when all are 0.
    /// Reads take the attributes or the block form of the other formats.
    void WriteRect(const std::string& Name, const TRect& Value) override;
    TRect ReadRect(const std::string& Name) override;
    void WriteModelRect(const std::string& Name, const TModelRect& Value) override;
    TModelRect ReadModelRect(const std::string& Name) override;
    void WriteParallelogram(const std::string& Name, const TParallelogram& Value) override;
    TParallelogram ReadParallelogram(const std::string& Name) override;
    void WriteModelParallelogram(const std::string& Name,
                                 const TModelParallelogram& Value) override;
    TModelParallelogram ReadModelParallelogram(const std::string& Name) override;

private:
    /// One entered element with the index of its children's names.
    struct TLevel {
        TXMLNodeRef Node = NoXMLNode;
        /// Element name to its first child of that name; made on the first
        /// lookup.
        std::unique_ptr<TXMLNameIndex> Names;
        /// The child element last asked for by index, so that walking the
        /// items in order costs one step each.
        int LastIndex = -1;
        TXMLNodeRef LastNode = NoXMLNode;
    };

    /// The first child element named Element of the current element, or
    /// NoXMLNode.
    TXMLNodeRef FindElement(const std::string& Element);
    /// The element of item Name in the current element, or none.
    TXMLElement FindItemNode(const std::string& Name);
    /// Appends an element for Name to the current element.
    TXMLElement AddItemNode(const std::string& Name);
    /// Enters Node.
    void Enter(TXMLNodeRef Node);
    /// Reads the text into Nodes (empty on entry), which keep it; false
    /// when it is not XML.
    static bool Parse(TXMLBytes Text, TXMLNodes& Nodes);
    /// The root element for StreamType, or NoXMLNode.
    static TXMLNodeRef RootOf(const TXMLNodes& Nodes, const std::string& StreamType);
    /// The numbers of the point element Name (0 for missing attributes).
    bool ReadPointAttributes(const std::string& Name, std::int32_t* ID, double* Values, int Count);
    void WritePointAttributes(const std::string& Name, const std::int32_t* ID, const double* Values,
                              int Count);
    /// The block form of a rectangle or parallelogram element; empty when
    /// the element is none.
    std::vector<std::uint8_t> BlockOf(const TXMLElement& Node);

    std::unique_ptr<TStream> FStream;
    std::int64_t FStreamPosOnCreate = 0;
    bool FModified = false;
    /// The document.
    TXMLNodes FNodes;
    /// The current element; none after Close at the root.
    TLevel FCurrent;
    /// The entered elements around the current one, outermost first.
    std::vector<TLevel> FNamesStack;
};

/// Writes the text of Document to FileName, created or replaced (the old
/// file is kept until the new one is complete): the declaration says UTF-8
/// and so are the bytes; lines end with CR LF. Raises what the file system
/// raises.
void SaveXMLDocumentToFile(const TPropertyStreamXML& Document, const std::string& FileName);

} // namespace ovl
