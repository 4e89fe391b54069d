/*
 * Keeps a tree of named property values as an XML document: below the root, a directory is an
 * element without attributes and a value is an element whose attributes hold it. The constructor
 * parses the rest of the stream into FNodes and makes the root current; CreateDir and OpenDir then
 * push the current directory on FNamesStack, and Close pops it. Writers add their element to the
 * current directory through AddItemNode, which marks the document modified, while readers look
 * names up there through FindItemNode. Values equal to their default and points or shapes of zeros
 * get no element, so a missing element reads as the default or as zeros. Changes stay in memory
 * until Save rewrites the stream, which the destructor does for a modified document.
 */
#include "base/streams/PropertyStreamXML.h"

#include "base/streams/BinaryText.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/PropertyStreamText.h"
#include "base/streams/PropertyStreamValues.h"
#include "base/streams/PropertyStreamXMLNodes.h"
#include "base/streams/PropertyStreamXMLReader.h"
#include "base/streams/StreamPicture.h"
#include "base/streams/XMLChars.h"
#include "base/streams/XMLDocument.h"
#include "base/streams/ZStreams.h"
#include "platform/io/FileUtils.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/NumberText.h"
#include "records/RectRecords.h"

#include <cmath>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <limits>

namespace ovl {

namespace {

constexpr const char* SVersion = "1.0";
constexpr const char* SVendor = "Trelvanex";
constexpr const char* SNotAvailable = "Операция Clear недоступна в формате XML";
// The byte number in this and the next four messages is the zero-based offset of the first byte of
// the offending character. XMLTextFault fills them in, and WriteString puts the result into its
// own error together with the item name.
constexpr const char* SXMLBadSequence = "неверная последовательность UTF-8 (байт %d)";
constexpr const char* SXMLOverlong = "избыточная запись символа в UTF-8 (байт %d)";
constexpr const char* SXMLBeyondUnicode = "код символа больше U+10FFFF (байт %d)";
constexpr const char* SXMLSurrogate = "суррогатный код U+%.4X (байт %d)";
constexpr const char* SXMLBadCharacter = "недопустимый символ U+%.4X (байт %d)";
/// Blocks up to this many bytes are stored as hexadecimal digits.
constexpr int MaxHexBlockSize = 16;

// Stateless descriptor of the format: it lets code that knows only TPropertyStreamClass probe a
// stream and open it. Class() hands out the one shared instance.
class TXMLFormat final : public TPropertyStreamClass {
public:
    std::string ClassName() const override { return "TPropertyStreamXML"; }
    bool IsValidStream(TStream& Stream, const std::string& StreamType) const override
    {
        return TPropertyStreamXML::IsValidStream(Stream, StreamType);
    }
    std::unique_ptr<TPropertyStream> Create(std::unique_ptr<TStream> Stream,
                                            const std::string& StreamType) const override
    {
        // The new object takes over the stream. Data it cannot read make the constructor throw; a
        // null result is not used to report them.
        return std::make_unique<TPropertyStreamXML>(std::move(Stream), StreamType);
    }
};

// The name without its namespace prefix, still in element form; DecodeItemName turns it into the
// item name.
std::string NameOf(const TXMLElement& Node)
{
    return std::string(Node.Nodes->LocalName(Node.Ref));
}

// Tests presence alone; whether the text can be read as a number or a block is left to the
// readers.
bool Has(const TXMLElement& Node, const char* Attribute)
{
    return Node.Nodes->Attribute(Node.Ref, Attribute) != nullptr;
}

/// The attribute's text; false when the element has none.
bool Get(const TXMLElement& Node, const char* Attribute, std::string& Text)
{
    const std::string_view* Value = Node.Nodes->Attribute(Node.Ref, Attribute);
    if (!Value)
        return false;
    // Text is assigned only when the attribute exists, so on false the caller's string keeps what
    // it held.
    Text.assign(*Value);
    return true;
}

/// The byte count of a compressed block ("Size") of item Name and its text
/// ("Data"); 0 when either is missing or the count is not positive or not
/// what the text inflates to, so that damaged data never make a reader
/// allocate it. Zeros inflate a thousandfold: the count is checked by
/// inflating, not by the text's length alone, and a true count beyond what a
/// block read into memory may take for its text raises EPropertyStreamError.
int CompressedBlockSize(const TXMLElement& Node, const std::string& Name, std::string& Text)
{
    std::string Count;
    int Size = 0;
    // The test for a positive count has to come before the cast to size_t below, where -1 would
    // become a huge number.
    if (!Get(Node, "Size", Count) || !TryStrToInt(Count, Size) || Size <= 0 ||
        !Get(Node, "Data", Text))
        return 0;
    // Without a destination the text is only checked against the count; the caller allocates its
    // buffer after that.
    if (!DecompressFromText(Text, nullptr, static_cast<std::size_t>(Size)))
        return 0;
    const std::int64_t Limit = InMemoryInflateLimit(Text.size());
    if (Size > Limit)
        throw EPropertyStreamError(Format(SBlockTooLarge, Name,
                                          IntToStr(static_cast<std::int64_t>(Text.size())),
                                          IntToStr(Limit)));
    return Size;
}

bool GetNumber(const TXMLElement& Node, const char* Attribute, double& Value)
{
    // Missing and unreadable numbers both give false, and the callers then use their own fallback
    // instead of Value.
    const std::string_view* Text = Node.Nodes->Attribute(Node.Ref, Attribute);
    return Text && TryReadPropertyNumber(*Text, Value);
}

/// A missing or unreadable coordinate reads as 0.
double Coordinate(const TXMLElement& Node, const char* Attribute)
{
    double V = 0;
    return GetNumber(Node, Attribute, V) ? V : 0;
}

// Serves the Id of points as well. Missing text and text that TryStrToInt refuses both give 0,
// which is also the value that the writers of rectangles leave out.
std::int32_t IntegerCoordinate(const TXMLElement& Node, const char* Attribute)
{
    std::string Text;
    int V = 0;
    return Get(Node, Attribute, Text) && TryStrToInt(Text, V) ? V : 0;
}

/// Why XML 1.0 cannot hold Text, with the byte offset of the first
/// offending character; empty when it can. XML holds tab, line feed,
/// carriage return and the characters from the blank on, except surrogates,
/// U+FFFE and U+FFFF; texts must be well-formed UTF-8.
std::string XMLTextFault(const std::string& Text)
{
    std::size_t Pos = 0;
    while (Pos < Text.size()) {
        const std::size_t At = Pos;
        const auto Lead = static_cast<unsigned char>(Text[Pos++]);
        char32_t C = Lead;
        if (Lead >= 0x80) {
            // The lead byte tells how many continuation bytes follow: 0xC3 takes one, 0xE2 two,
            // 0xF0 three. A stray continuation byte (0x80 to 0xBF) or a byte from 0xF8 on gives 0
            // and is refused.
            const int Extra = Lead >= 0xF0 && Lead <= 0xF7   ? 3
                              : Lead >= 0xE0 && Lead <= 0xEF ? 2
                              : Lead >= 0xC0 && Lead <= 0xDF ? 1
                                                             : 0;
            if (Extra == 0)
                return Format(SXMLBadSequence, static_cast<int>(At));
            // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
            // three continuation bytes. Each of those then adds six bits, so E2 82 AC gives 2,
            // then 0x82, then 0x20AC.
            C = Lead & (0x3F >> Extra);
            for (int I = 0; I < Extra; ++I) {
                // Also catches a sequence cut off by the end of the text, before the byte is read.
                if (Pos >= Text.size() || (static_cast<unsigned char>(Text[Pos]) & 0xC0) != 0x80)
                    return Format(SXMLBadSequence, static_cast<int>(At));
                C = C << 6 | (static_cast<unsigned char>(Text[Pos++]) & 0x3F);
            }
            // The smallest character that needs the given number of continuation bytes. C0 80
            // decodes to 0, which is below 0x80, and is therefore refused as overlong.
            static const char32_t Least[4] = {0, 0x80, 0x800, 0x10000};
            if (C < Least[Extra])
                return Format(SXMLOverlong, static_cast<int>(At));
            // Four bytes can carry up to 0x1FFFFF (F7 BF BF BF), more than Unicode has, so the
            // upper end needs a test of its own.
            if (C > 0x10FFFF)
                return Format(SXMLBeyondUnicode, static_cast<int>(At));
            if (C >= 0xD800 && C <= 0xDFFF)
                return Format(SXMLSurrogate, static_cast<int>(C), static_cast<int>(At));
        }
        // Single bytes come here directly, so a NUL inside the string is refused like the other
        // control characters.
        if ((C < 0x20 && C != '\t' && C != '\n' && C != '\r') || C == 0xFFFE || C == 0xFFFF)
            return Format(SXMLBadCharacter, static_cast<int>(C), static_cast<int>(At));
    }
    return {};
}

// Callers set each name once, on an element they have just added. FModified is raised by
// AddItemNode and not here, so an attribute put on an older element would not by itself cause a
// save.
void Set(const TXMLElement& Node, const char* Attribute, const std::string& Text)
{
    Node.Nodes->AddAttribute(Node.Ref, Attribute, Text);
}

// Two digits for each byte, the high half first: the bytes 0x0A 0xF3 give "0AF3".
std::string HexText(const std::uint8_t* Data, int Size)
{
    static const char Digits[] = "0123456789ABCDEF";
    std::string Text;
    Text.reserve(static_cast<std::size_t>(Size) * 2);
    for (int I = 0; I < Size; ++I) {
        Text += Digits[Data[I] >> 4];
        Text += Digits[Data[I] & 15];
    }
    return Text;
}

// The reverse of HexText, taking small letters too. It is all or nothing: Data is written only
// after the whole text has been decoded.
bool ReadHex(const std::string& Text, std::uint8_t* Data, int Size)
{
    // The length must fit exactly, so a block of 4 bytes needs 8 digits; this also keeps the loop
    // below within the text.
    if (Text.size() != static_cast<std::size_t>(Size) * 2)
        return false;
    const auto Digit = [](char C) {
        if (C >= '0' && C <= '9')
            return C - '0';
        if (C >= 'A' && C <= 'F')
            return C - 'A' + 10;
        if (C >= 'a' && C <= 'f')
            return C - 'a' + 10;
        return -1;
    };
    std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Size));
    for (int I = 0; I < Size; ++I) {
        const int H = Digit(Text[2 * I]), L = Digit(Text[2 * I + 1]);
        if (H < 0 || L < 0)
            return false;
        Bytes[I] = static_cast<std::uint8_t>(H * 16 + L);
    }
    std::memcpy(Data, Bytes.data(), Bytes.size());
    return true;
}

/// A coordinate is written unless it is 0; NaN is written too.
bool Stored(double V)
{
    // Negative zero equals 0 and is left out, so it comes back as plain 0.
    return !(V == 0);
}

// Indexed by corner number. ShapeOf, BlockOf and the writers and readers of parallelograms share
// these names, so a change here changes the stored format.
const char* const kCornerX[3] = {"X_0", "X_1", "X_2"};
const char* const kCornerY[3] = {"Y_0", "Y_1", "Y_2"};

/// Attributes of the elements of rectangles and parallelograms.
enum class TShape { None, Rect, ModelRect, Parallelogram, ModelParallelogram };

/// Which record an element holds, judged by its attributes; a
/// parallelogram with only integer coordinates counts as the integer one.
TShape ShapeOf(const TXMLElement& Node)
{
    // One attribute is enough, because the writers leave out zeros: a rectangle with the sides 0,
    // 0, 5, 0 has only "Right".
    if (Has(Node, "Left") || Has(Node, "Top") || Has(Node, "Right") || Has(Node, "Bottom"))
        return TShape::Rect;
    if (Has(Node, "Xmin") || Has(Node, "Xmax") || Has(Node, "Ymin") || Has(Node, "Ymax"))
        return TShape::ModelRect;
    // A single coordinate that is no integer, such as 2.5, makes it a model parallelogram. If all
    // that are present read as integers, BlockOf packs 24 bytes of integers, not 48 bytes of
    // doubles.
    bool Any = false;
    bool Integers = true;
    for (int I = 0; I < 3; ++I)
        for (const char* A : {kCornerX[I], kCornerY[I]}) {
            std::string Text;
            if (!Get(Node, A, Text))
                continue;
            Any = true;
            int V = 0;
            Integers = Integers && TryStrToInt(Text, V);
        }
    if (Any)
        return Integers ? TShape::Parallelogram : TShape::ModelParallelogram;
    return TShape::None;
}

} // namespace

const TPropertyStreamClass& TPropertyStreamXML::Class()
{
    // Created on the first call and kept until the program ends, so the returned reference may be
    // stored.
    static const TXMLFormat Format;
    return Format;
}

namespace {

/// True for names made of one or more "A" followed by a digit: the names
/// whose element form takes one more "A".
bool IsLetterDigitName(const std::string& Name)
{
    // Only the start of the name counts: "A1" and "AA1x" pass, while the empty name, "A" and "AB1"
    // do not. For the empty name and for "A" the search ends in npos, which must be ruled out
    // before Name is indexed.
    const std::size_t Letters = Name.find_first_not_of('A');
    return Letters != 0 && Letters != std::string::npos && Name[Letters] >= '0' &&
           Name[Letters] <= '9';
}

} // namespace

namespace {

/// True when EncodeItemName puts an "A" before the name: a name beginning
/// with a digit takes one; so does one made of "A"s and a digit, so that "1"
/// and "A1" stay apart.
bool TakesPrefix(const std::string& Name)
{
    // The first case is needed because an XML name cannot begin with a digit.
    return (!Name.empty() && Name[0] >= '0' && Name[0] <= '9') || IsLetterDigitName(Name);
}

} // namespace

// "1" becomes "A1", "A1" becomes "AA1", and "B1" stays as it is, so different names never share an
// element name.
std::string TPropertyStreamXML::EncodeItemName(const std::string& Name)
{
    return TakesPrefix(Name) ? "A" + Name : Name;
}

// Exact reverse of EncodeItemName: "AA1" gives "A1" and "A1" gives "1". Names that took no prefix
// do not match the pattern and pass unchanged.
std::string TPropertyStreamXML::DecodeItemName(const std::string& Element)
{
    return IsLetterDigitName(Element) ? Element.substr(1) : Element;
}

// Tries the reader for plain documents first and falls back on libxml2 when that one declines.
// Returns false for empty or unreadable text and throws when libxml2 stops at its nesting limit.
bool TPropertyStreamXML::Parse(TXMLBytes Text, TXMLNodes& Nodes)
{
    xmlInitParser();
    // xmlReadMemory takes the length as an int, so longer text is refused before the cast below.
    if (Text.empty() || Text.size() > static_cast<std::size_t>(INT32_MAX))
        return false;
    // Nodes takes the text over and both readers work on the bytes held there; Text must not be
    // used from here on.
    const TXMLBytes& Bytes = Nodes.Hold(std::move(Text));
    // A rough guess of one node for every 32 bytes, so 64000 bytes reserve room for 2000. It is no
    // limit.
    Nodes.Reserve(Bytes.size() / 32);
    if (ReadPlainXMLNodes(Bytes.data(), Bytes.size(), Nodes))
        return true;
    // Clears what an earlier call may have left, so that the error examined below belongs to this
    // parse.
    xmlResetLastError();
    // NONET keeps libxml2 off the network, and NOBLANKS drops the text nodes that are mere
    // indentation. The last two options keep it from printing messages, since failure is reported
    // by the result.
    xmlDoc* Doc = xmlReadMemory(
        reinterpret_cast<const char*>(Bytes.data()), static_cast<int>(Bytes.size()), nullptr,
        nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!Doc) {
        // libxml2 names its nesting limit only in the text of its error.
        const xmlError* Error = xmlGetLastError();
        if (Error && Error->message && std::strstr(Error->message, "depth"))
            throw EPropertyStreamError(Format(SPropertyStreamXMLTooDeep, MaxXMLDirDepth));
        return false;
    }
    try {
        // This replaces everything Nodes held, so Bytes, which refers to the old contents, must
        // not be used after it.
        Nodes = TXMLNodes::FromDoc(Doc);
    } catch (...) {
        // A libxml2 document has no destructor, so it has to be freed on this path as well as on
        // the normal one.
        xmlFreeDoc(Doc);
        throw;
    }
    xmlFreeDoc(Doc);
    return true;
}

// Gives NoXMLNode when the root has another name than the stream type asks for. An empty type
// stands for "PropertyStream", and SIgnoreStreamType accepts whatever root there is. The namespace
// prefix of the root plays no part.
TXMLNodeRef TPropertyStreamXML::RootOf(const TXMLNodes& Nodes, const std::string& StreamType)
{
    const TXMLNodeRef Root = Nodes.Root();
    if (Root == NoXMLNode || StreamType == SIgnoreStreamType)
        return Root;
    const std::string Wanted = StreamType.empty() ? std::string("PropertyStream") : StreamType;
    return Nodes.LocalName(Root) == Wanted ? Root : NoXMLNode;
}

namespace {

// Reads from the current position to the end and then puts the position back, so the caller's
// stream appears untouched. At or past the end the result is empty.
TXMLBytes Remainder(TStream& Stream)
{
    const std::int64_t Position = Stream.Position();
    const std::int64_t Size = Stream.Size();
    TXMLBytes Bytes;
    if (Size > Position) {
        Bytes.resize(static_cast<std::size_t>(Size - Position));
        Stream.ReadBuffer(Bytes.data(), Size - Position);
        Stream.SetPosition(Position);
    }
    return Bytes;
}

} // namespace

// Parses the whole remainder, so a check costs about as much as opening the document. An Exception
// raised on the way, as for nesting that is too deep, counts as not valid.
bool TPropertyStreamXML::IsValidStream(TStream& Stream, const std::string& StreamType)
{
    try {
        const std::int64_t Position = Stream.Position();
        TXMLNodes Nodes;
        const bool Parsed = Parse(Remainder(Stream), Nodes);
        Stream.SetPosition(Position);
        return Parsed && RootOf(Nodes, StreamType) != NoXMLNode;
    } catch (const Exception&) {
        return false;
    }
}

TPropertyStreamXML::TPropertyStreamXML(std::unique_ptr<TStream> Stream, std::string StreamType)
    : TDirectAccessPropertyStream(std::move(StreamType)), FStream(std::move(Stream))
{
    // Tests the member, because the parameter has already been moved from.
    if (!FStream)
        throw EPropertyStreamError(SPropertyStreamEmptyStream);
    // Save writes from this position, so whatever precedes the document in the stream is kept.
    FStreamPosOnCreate = FStream->Position();
    TXMLBytes Bytes = Remainder(*FStream);
    if (Bytes.empty()) {
        // InitDocument does not raise FModified: making the empty document is no reason by itself
        // to write it to the stream.
        InitDocument();
        return;
    }
    // Data that cannot be read are refused: a new document would overwrite
    // them when it is saved.
    if (!Parse(std::move(Bytes), FNodes) || RootOf(FNodes, this->StreamType()) == NoXMLNode)
        throw EPropertyStreamError(Format(SPropertyStreamXMLData, ValidStreamType()));
    OpenRoot();
}

// Works on a memory stream that this object owns and that goes away with it, so the result has to
// be taken out before, for example with XMLText.
TPropertyStreamXML::TPropertyStreamXML(std::string StreamType)
    : TPropertyStreamXML(std::make_unique<TMemoryStream>(), std::move(StreamType))
{
}

TPropertyStreamXML::~TPropertyStreamXML()
{
    try {
        // A document that was only read is not written back.
        if (FModified)
            Save();
    } catch (...) {
        // Swallowed: a destructor cannot report; callers that care call Save first.
    }
}

void TPropertyStreamXML::InitDocument()
{
    // The standalone setting is the one thing carried over to the new document, so it is fetched
    // before Clear and put back after it.
    const int Standalone = FNodes.Standalone();
    FNodes.Clear();
    FNodes.SetStandalone(Standalone);
    const TXMLElement Root{&FNodes, FNodes.AddElement(TXMLNodes::Document, ValidStreamType())};
    Set(Root, "Version", SVersion);
    Set(Root, "Vendor", SVendor);
    // The stack and FCurrent hold references to nodes that Clear has removed, so both must be
    // reset along with the nodes.
    FNamesStack.clear();
    FCurrent = {};
    FCurrent.Node = Root.Ref;
}

// Builds a temporary libxml2 document from the nodes and prints it indented, as UTF-8. Changes
// that have not been saved are included, and the stream is not touched.
std::string TPropertyStreamXML::XMLText() const
{
    xmlDoc* Doc = FNodes.ToDoc();
    xmlChar* Text = nullptr;
    int Size = 0;
    if (Doc)
        xmlDocDumpFormatMemoryEnc(Doc, &Text, &Size, "UTF-8", 1);
    // Freed before the test for failure, so the error path does not leak it; xmlFreeDoc accepts
    // null.
    xmlFreeDoc(Doc);
    // Text is still null both when no document could be built and when printing it failed.
    if (!Text)
        throw EPropertyStreamError(SPropertyStreamWriteError);
    std::string Result(reinterpret_cast<const char*>(Text), static_cast<std::size_t>(Size));
    xmlFree(Text);
    return Result;
}

void TPropertyStreamXML::Save()
{
    // The text is complete before the stream is touched, so a failure in XMLText leaves the old
    // contents in place.
    const std::string Text = XMLText();
    FStream->SetPosition(FStreamPosOnCreate);
    FStream->WriteBuffer(Text.data(), static_cast<std::int64_t>(Text.size()));
    // A shorter document must not leave the tail of the longer one behind.
    FStream->SetSize(FStreamPosOnCreate + static_cast<std::int64_t>(Text.size()));
    // Cleared last: if writing throws, the document still counts as modified and the destructor
    // tries again.
    FModified = false;
}

// Leaves an empty stack and the root as current directory, with no name index and no remembered
// GetItem position. If the root does not fit the stream type, no directory is current.
void TPropertyStreamXML::OpenRoot()
{
    CloseAll();
    FNamesStack.clear();
    FCurrent = {};
    FCurrent.Node = RootOf(FNodes, StreamType());
}

void TPropertyStreamXML::Enter(TXMLNodeRef Node)
{
    // The whole state of the directory goes on the stack, its name index and GetItem position
    // included, so Close resumes where the caller left off. It is moved, as the index belongs to
    // one owner, and FCurrent is then set anew.
    FNamesStack.push_back(std::move(FCurrent));
    FCurrent = {};
    FCurrent.Node = Node;
}

// Returns false only when no directory is open. Closing the root succeeds but leaves none: after
// that lookups find nothing and AddItemNode throws until OpenRoot is called.
bool TPropertyStreamXML::Close()
{
    if (FCurrent.Node == NoXMLNode)
        return false;
    if (FNamesStack.empty()) {
        // The document node above the root: no directory to work in.
        FCurrent = {};
        return true;
    }
    FCurrent = std::move(FNamesStack.back());
    FNamesStack.pop_back();
    return true;
}

void TPropertyStreamXML::Clear()
{
    throw EPropertyStreamError(SNotAvailable);
}

TXMLNodeRef TPropertyStreamXML::FindElement(const std::string& Element)
{
    if (FCurrent.Node == NoXMLNode)
        return NoXMLNode;
    // The index is made at the first lookup, so directories that are merely walked with GetItem do
    // not pay for it.
    if (!FCurrent.Names)
        FCurrent.Names = std::make_unique<TXMLNameIndex>();
    return FCurrent.Names->Find(FNodes, FCurrent.Node, Element);
}

// For "7" this looks for the element "A7"; for "A7" it looks for "AA7" first and then for "A7"
// itself. When nothing is found the result carries NoXMLNode, which callers test with !Node.
TXMLElement TPropertyStreamXML::FindItemNode(const std::string& Name)
{
    // Most names stand as they are: no copy to look them up.
    TXMLNodeRef Node = TakesPrefix(Name) ? FindElement(EncodeItemName(Name)) : FindElement(Name);
    // Earlier files stored a name like "A1" as it stands.
    if (Node == NoXMLNode && IsLetterDigitName(Name))
        Node = FindElement(Name);
    return {&FNodes, Node};
}

// Adds without looking for an element of the same name, so writing a name twice gives two elements
// and does not change the first. All checks come before AddElement, so a refused name leaves the
// document as it was.
TXMLElement TPropertyStreamXML::AddItemNode(const std::string& Name)
{
    if (FCurrent.Node == NoXMLNode)
        throw EPropertyStreamError(SPropertyStreamMode);
    const std::string Element = EncodeItemName(Name);
    if (Element.empty())
        throw EPropertyStreamError(SPropertyStreamEmptyName);
    // An NCName holds no colon and no blank, so an item name cannot bring a namespace prefix of
    // its own.
    if (xmlValidateNCName(AsXmlChars(Element), 0) != 0)
        throw EPropertyStreamError(Format(SPropertyStreamXMLName, Name));
    // A new element takes the prefix of its parent, as libxml2 adds it.
    const std::string_view Parent = FNodes.Name(FCurrent.Node);
    // What stands before the local name, the colon included: for the parent "p:Dir" it is 5 - 3 =
    // 2 characters, "p:", and a new item "X" becomes "p:X".
    const std::string_view Prefix =
        Parent.substr(0, Parent.size() - FNodes.LocalName(FCurrent.Node).size());
    const TXMLNodeRef Node =
        FNodes.AddElement(FCurrent.Node, Prefix.empty() ? Element : std::string(Prefix) + Element);
    FModified = true;
    return {&FNodes, Node};
}

// Looks only for the encoded name and not for the older spelling that FindItemNode accepts,
// because an element "A1" is also the form of the name "1".
void TPropertyStreamXML::CreateDir(const std::string& Name)
{
    // A second element of the name could never be found again: enter the
    // first, unless it holds a value.
    const TXMLNodeRef Node = FindElement(EncodeItemName(Name));
    // Attributes mark an element as a value, and GetItem would no longer report it as a directory.
    if (Node != NoXMLNode && FNodes.HasAttributes(Node))
        throw EPropertyStreamError(SPropertyStreamItemExists);
    // Refused here rather than written into a document no reader opens.
    if (FNamesStack.size() >= static_cast<std::size_t>(MaxXMLDirDepth))
        throw EPropertyStreamError(Format(SPropertyStreamXMLDepth, Name, MaxXMLDirDepth));
    // The stack is empty at the root, so its size is the depth of the current directory below it.
    // With the test above, directories nest at most MaxXMLDirDepth deep.
    Enter(Node != NoXMLNode ? Node : AddItemNode(Name).Ref);
}

// Unlike CreateDir it accepts the older spelling of a name, and it does not check for attributes,
// so the element of a value can be entered too.
bool TPropertyStreamXML::OpenDir(const std::string& Name)
{
    const TXMLElement Node = FindItemNode(Name);
    if (!Node)
        return false;
    Enter(Node.Ref);
    return true;
}

int TPropertyStreamXML::GetCount()
{
    return FCurrent.Node == NoXMLNode ? 0 : FNodes.ChildElementCount(FCurrent.Node);
}

// Finds the item by walking the child elements and judges its type by the attributes, as the
// document stores no type. Returns false without an open directory or for an index outside it.
bool TPropertyStreamXML::GetItem(int Index, TPropertyItemType& ItemType, std::string& Name)
{
    if (FCurrent.Node == NoXMLNode || Index < 0)
        return false;
    TXMLNodeRef Ref = NoXMLNode;
    int From = 0;
    // Continues from the item returned last when the index is not before it. After index 4, index
    // 5 takes one step while index 3 starts again at the first child, so a loop upwards stays
    // linear.
    if (FCurrent.LastNode != NoXMLNode && Index >= FCurrent.LastIndex) {
        Ref = FCurrent.LastNode;
        From = FCurrent.LastIndex;
    } else {
        Ref = FNodes.FirstChildElement(FCurrent.Node);
    }
    for (int I = From; Ref != NoXMLNode && I < Index; ++I)
        Ref = FNodes.NextElement(Ref);
    if (Ref == NoXMLNode)
        return false;
    // Remembered only on success, so an index past the end does not spoil the position.
    FCurrent.LastIndex = Index;
    FCurrent.LastNode = Ref;
    const TXMLElement Node{&FNodes, Ref};
    Name = DecodeItemName(NameOf(Node));
    // The order of the tests matters, because the kinds share attributes. A picture has "Data"
    // like a block, a point with "Id" has "X" like one without, and a point with "M" has "Z" as
    // well, so the richer kind is asked for first. Integers, doubles, dates, booleans and GUIDs
    // all have just "Value" and are reported as pitString.
    if (Has(Node, "ImageClass"))
        ItemType = pitImage;
    else if (Has(Node, "Data") || ShapeOf(Node) != TShape::None || Has(Node, "Empty"))
        ItemType = pitBinary;
    else if (Has(Node, "Id"))
        ItemType = Has(Node, "M") ? pitIdXYZM : Has(Node, "Z") ? pitIdXYZ : pitIdXY;
    else if (Has(Node, "M"))
        ItemType = pitXYZM;
    else if (Has(Node, "Z"))
        ItemType = pitXYZ;
    else if (Has(Node, "X") || Has(Node, "Y"))
        ItemType = pitXY;
    else if (!FNodes.HasAttributes(Ref))
        ItemType = pitDirectory;
    else if (Has(Node, "Value"))
        ItemType = pitString;
    else
        ItemType = pitUnknown;
    // An element whose attributes fit no kind is still an item, of type pitUnknown.
    return true;
}

bool TPropertyStreamXML::ItemExistsDirect(const std::string& Name)
{
    return static_cast<bool>(FindItemNode(Name));
}

// The size in bytes that ReadBinaryDirect expects. A compressed block that fails its check gives
// 0, like a missing item.
int TPropertyStreamXML::GetItemSizeDirect(const std::string& Name)
{
    const TXMLElement Node = FindItemNode(Name);
    if (!Node)
        return 0;
    std::string Text;
    if (Has(Node, "Size"))
        return CompressedBlockSize(Node, Name, Text);
    // Without "Size" the data are hexadecimal, two digits for each byte: "0A1B2C" means 3 bytes.
    if (Get(Node, "Data", Text))
        return static_cast<int>(Text.size() / 2);
    const std::vector<std::uint8_t> Block = BlockOf(Node);
    // Shapes give the size of their record, 16 bytes for an integer rectangle and 32 for a model
    // one. Whatever else exists, such as a plain value, a directory or a shape marked "Empty",
    // gives 1, which sets it apart from a missing item.
    return Block.empty() ? 1 : static_cast<int>(Block.size());
}

// ---- simple values ----

void TPropertyStreamXML::WriteInteger(const std::string& Name, std::int32_t Value,
                                      std::int32_t DefaultValue)
{
    // Reader and writer must agree on the default: 5 written with default 5 is not stored and
    // comes back as 0 when read with default 0. The other writers that take a default work the
    // same way.
    if (Value != DefaultValue)
        Set(AddItemNode(Name), "Value", IntToStr(Value));
}

std::int32_t TPropertyStreamXML::ReadInteger(const std::string& Name, std::int32_t DefaultValue)
{
    const TXMLElement Node = FindItemNode(Name);
    std::string Text;
    int V = 0;
    // Text that is no integer gives the default too; no error is raised.
    return Node && Get(Node, "Value", Text) && TryStrToInt(Text, V) ? V : DefaultValue;
}

void TPropertyStreamXML::WriteInt64(const std::string& Name, std::int64_t Value,
                                    std::int64_t DefaultValue)
{
    if (Value != DefaultValue)
        Set(AddItemNode(Name), "Value", IntToStr(Value));
}

std::int64_t TPropertyStreamXML::ReadInt64(const std::string& Name, std::int64_t DefaultValue)
{
    const TXMLElement Node = FindItemNode(Name);
    std::string Text;
    std::int64_t V = 0;
    return Node && Get(Node, "Value", Text) && TryStrToInt64(Text, V) ? V : DefaultValue;
}

void TPropertyStreamXML::WriteBoolean(const std::string& Name, bool Value, bool DefaultValue)
{
    if (Value != DefaultValue)
        Set(AddItemNode(Name), "Value", Value ? "True" : "False");
}

bool TPropertyStreamXML::ReadBoolean(const std::string& Name, bool DefaultValue)
{
    const TXMLElement Node = FindItemNode(Name);
    std::string Text;
    bool V = false;
    return Node && Get(Node, "Value", Text) && TryReadPropertyBoolean(Text, V) ? V : DefaultValue;
}

void TPropertyStreamXML::WriteString(const std::string& Name, const std::string& Value,
                                     const std::string& DefaultValue)
{
    if (Value == DefaultValue)
        return;
    // Checked before the element is added, so a refused text leaves nothing behind in the
    // document.
    const std::string Fault = XMLTextFault(Value);
    if (!Fault.empty())
        throw EPropertyStreamError(Format(SPropertyStreamXMLText, Name, Fault));
    Set(AddItemNode(Name), "Value", Value);
}

std::string TPropertyStreamXML::ReadString(const std::string& Name, const std::string& DefaultValue)
{
    const TXMLElement Node = FindItemNode(Name);
    std::string Text;
    if (!Node || !Get(Node, "Value", Text))
        return DefaultValue;
    std::string Result;
    Result.reserve(Text.size());
    // "a", LF, "b" comes back as "a", CR, LF, "b". With CR LF the CR is skipped here and put back
    // at the LF, so it is not doubled. The default is returned above without this conversion.
    for (std::size_t I = 0; I < Text.size(); ++I) {
        const char C = Text[I];
        // CR LF and LF come back as CR LF; a lone CR stays as it is.
        if (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n')
            continue;
        if (C == '\n')
            Result += '\r';
        Result += C;
    }
    return Result;
}

// Writes unconditionally; comparing with a default is up to the caller, as WriteDate does.
void TPropertyStreamXML::WriteDoubleDirect(const std::string& Name, double Value)
{
    Set(AddItemNode(Name), "Value", PropertyNumberText(Value));
}

double TPropertyStreamXML::ReadDouble(const std::string& Name, double DefaultValue)
{
    const TXMLElement Node = FindItemNode(Name);
    double V = 0;
    return Node && GetNumber(Node, "Value", V) ? V : DefaultValue;
}

void TPropertyStreamXML::WriteDate(const std::string& Name, TDateTime Value, TDateTime DefaultValue)
{
    // The comparison is exact, without the tolerance of SameAsDefault. When either side is NaN
    // both tests are false and nothing is stored.
    if (Value < DefaultValue || Value > DefaultValue)
        WriteDoubleDirect(Name, Value);
}

TDateTime TPropertyStreamXML::ReadDate(const std::string& Name, TDateTime DefaultValue)
{
    return ReadDouble(Name, DefaultValue);
}

void TPropertyStreamXML::WriteGUID(const std::string& Name, const TGUID& Value)
{
    // A null GUID gets no element. ReadGUID then returns false but sets Value to GUID_NULL, so the
    // value is still right.
    if (Value != GUID_NULL)
        Set(AddItemNode(Name), "Value", GUIDToString(Value));
}

bool TPropertyStreamXML::ReadGUID(const std::string& Name, TGUID& Value)
{
    Value = GUID_NULL;
    const TXMLElement Node = FindItemNode(Name);
    std::string Text;
    // Parsed apart from Value, so text that fails half way cannot leave a partial GUID there.
    TGUID Parsed;
    if (!Node || !Get(Node, "Value", Text) || !TryStringToGUID(Text, Parsed))
        return false;
    Value = Parsed;
    return true;
}

// ---- points ----

void TPropertyStreamXML::WritePointAttributes(const std::string& Name, const std::int32_t* ID,
                                              const double* Values, int Count)
{
    // ID is null for the kinds without one. A point is stored if its Id or a coordinate differs
    // from 0: Id 7 at (0, 0) is written, while Id 0 at (0, 0) is not.
    bool Any = ID && *ID != 0;
    for (int I = 0; I < Count; ++I)
        Any = Any || Stored(Values[I]);
    if (!Any)
        return;
    // Every coordinate of the kind, zeros too: the attributes tell the kind.
    static const char* const Names[4] = {"X", "Y", "Z", "M"};
    const TXMLElement Node = AddItemNode(Name);
    if (ID)
        Set(Node, "Id", IntToStr(*ID));
    for (int I = 0; I < Count; ++I)
        Set(Node, Names[I], PropertyNumberText(Values[I]));
}

bool TPropertyStreamXML::ReadPointAttributes(const std::string& Name, std::int32_t* ID,
                                             double* Values, int Count)
{
    static const char* const Names[4] = {"X", "Y", "Z", "M"};
    if (ID)
        *ID = 0;
    // The outputs are zeroed before the lookup, so they are defined even when the result is false.
    // Count may be at most 4, the length of Names.
    std::fill(Values, Values + Count, 0.0);
    const TXMLElement Node = FindItemNode(Name);
    if (!Node)
        return false;
    if (ID)
        *ID = IntegerCoordinate(Node, "Id");
    // Coordinates the element lacks read as 0, so a point stored with X and Y can be read as XYZ
    // and gets Z = 0.
    for (int I = 0; I < Count; ++I)
        Values[I] = Coordinate(Node, Names[I]);
    return true;
}

// The point kinds differ only in the number of values and in having an Id. The array must be in
// the order X, Y, Z, M, in which WritePointAttributes names the values.
void TPropertyStreamXML::WriteXY(const std::string& Name, double X, double Y)
{
    const double V[] = {X, Y};
    WritePointAttributes(Name, nullptr, V, 2);
}

bool TPropertyStreamXML::ReadXY(const std::string& Name, double& X, double& Y)
{
    double V[2];
    const bool Found = ReadPointAttributes(Name, nullptr, V, 2);
    // Copied even when nothing was found, as V then holds zeros.
    X = V[0];
    Y = V[1];
    return Found;
}

void TPropertyStreamXML::WriteXYZ(const std::string& Name, double X, double Y, double Z)
{
    const double V[] = {X, Y, Z};
    WritePointAttributes(Name, nullptr, V, 3);
}

bool TPropertyStreamXML::ReadXYZ(const std::string& Name, double& X, double& Y, double& Z)
{
    double V[3];
    const bool Found = ReadPointAttributes(Name, nullptr, V, 3);
    X = V[0];
    Y = V[1];
    Z = V[2];
    return Found;
}

void TPropertyStreamXML::WriteXYZM(const std::string& Name, double X, double Y, double Z, double M)
{
    const double V[] = {X, Y, Z, M};
    WritePointAttributes(Name, nullptr, V, 4);
}

bool TPropertyStreamXML::ReadXYZM(const std::string& Name, double& X, double& Y, double& Z,
                                  double& M)
{
    double V[4];
    const bool Found = ReadPointAttributes(Name, nullptr, V, 4);
    X = V[0];
    Y = V[1];
    Z = V[2];
    M = V[3];
    return Found;
}

void TPropertyStreamXML::WriteIdXY(const std::string& Name, std::int32_t ID, double X, double Y)
{
    const double V[] = {X, Y};
    WritePointAttributes(Name, &ID, V, 2);
}

bool TPropertyStreamXML::ReadIdXY(const std::string& Name, std::int32_t& ID, double& X, double& Y)
{
    double V[2];
    const bool Found = ReadPointAttributes(Name, &ID, V, 2);
    X = V[0];
    Y = V[1];
    return Found;
}

void TPropertyStreamXML::WriteIdXYZ(const std::string& Name, std::int32_t ID, double X, double Y,
                                    double Z)
{
    const double V[] = {X, Y, Z};
    WritePointAttributes(Name, &ID, V, 3);
}

bool TPropertyStreamXML::ReadIdXYZ(const std::string& Name, std::int32_t& ID, double& X, double& Y,
                                   double& Z)
{
    double V[3];
    const bool Found = ReadPointAttributes(Name, &ID, V, 3);
    X = V[0];
    Y = V[1];
    Z = V[2];
    return Found;
}

void TPropertyStreamXML::WriteIdXYZM(const std::string& Name, std::int32_t ID, double X, double Y,
                                     double Z, double M)
{
    const double V[] = {X, Y, Z, M};
    WritePointAttributes(Name, &ID, V, 4);
}

bool TPropertyStreamXML::ReadIdXYZM(const std::string& Name, std::int32_t& ID, double& X, double& Y,
                                    double& Z, double& M)
{
    double V[4];
    const bool Found = ReadPointAttributes(Name, &ID, V, 4);
    X = V[0];
    Y = V[1];
    Z = V[2];
    M = V[3];
    return Found;
}

void TPropertyStreamXML::WriteXYint(const std::string& Name, std::int32_t X, std::int32_t Y)
{
    if (X == 0 && Y == 0)
        return;
    // Both attributes are written even if one is 0, like the points of doubles. GetItem sees no
    // difference and reports pitXY for either.
    const TXMLElement Node = AddItemNode(Name);
    Set(Node, "X", IntToStr(X));
    Set(Node, "Y", IntToStr(Y));
}

bool TPropertyStreamXML::ReadXYint(const std::string& Name, std::int32_t& X, std::int32_t& Y)
{
    X = 0;
    Y = 0;
    const TXMLElement Node = FindItemNode(Name);
    if (!Node)
        return false;
    X = IntegerCoordinate(Node, "X");
    Y = IntegerCoordinate(Node, "Y");
    return true;
}

// ---- blocks and pictures ----

void TPropertyStreamXML::WriteBinaryDirect(const std::string& Name, const void* Data, int Size)
{
    if (Size <= 0)
        return;
    const auto* Bytes = static_cast<const std::uint8_t*>(Data);
    // Short blocks go without "Size", and its absence tells the reader that "Data" is hexadecimal.
    // A block of 16 bytes becomes 32 digits; one of 17 is compressed and gets "Size" 17.
    if (Size <= MaxHexBlockSize) {
        const std::string Text = HexText(Bytes, Size);
        Set(AddItemNode(Name), "Data", Text);
        return;
    }
    // Compressed before the element is added, so an error here leaves no element without data.
    const std::string Text = CompressToText(Data, static_cast<std::size_t>(Size));
    const TXMLElement Node = AddItemNode(Name);
    Set(Node, "Size", IntToStr(Size));
    Set(Node, "Data", Text);
}

// Size must equal the stored size exactly; a larger buffer is refused as well. Callers can ask
// GetItemSizeDirect first.
bool TPropertyStreamXML::ReadBinaryDirect(const std::string& Name, void* Data, int Size)
{
    const TXMLElement Node = FindItemNode(Name);
    if (!Node || Size <= 0)
        return false;
    std::string Text;
    if (Has(Node, "Size")) {
        // DecompressFromText checks the count itself.
        std::string Count;
        int Stored = 0;
        // The conditions run from left to right, so with a wrong count or no text Data is not
        // touched.
        return Get(Node, "Size", Count) && TryStrToInt(Count, Stored) && Stored == Size &&
               Get(Node, "Data", Text) &&
               DecompressFromText(Text, Data, static_cast<std::size_t>(Size));
    }
    if (Get(Node, "Data", Text))
        return ReadHex(Text, static_cast<std::uint8_t*>(Data), Size);
    // A rectangle or parallelogram kept as attributes can be read as a block too, in the form its
    // record has in memory.
    const std::vector<std::uint8_t> Block = BlockOf(Node);
    if (Block.empty() || Block.size() != static_cast<std::size_t>(Size))
        return false;
    std::memcpy(Data, Block.data(), Block.size());
    return true;
}

// Hands out a block still compressed, so that it can be passed on without inflating it into a
// buffer. Blocks in hexadecimal and shapes have no "Size" and give false.
bool TPropertyStreamXML::ReadDeflatedDirect(const std::string& Name,
                                            std::vector<std::uint8_t>& Deflated)
{
    const TXMLElement Node = FindItemNode(Name);
    std::string Count;
    std::string Text;
    int Size = 0;
    return Node && Get(Node, "Size", Count) && TryStrToInt(Count, Size) && Size > 0 &&
           Get(Node, "Data", Text) &&
           DeflatedFromText(Text, static_cast<std::size_t>(Size), Deflated);
}

// Counterpart of ReadDeflatedDirect. False means that nothing was added and the caller has to
// store the block another way.
bool TPropertyStreamXML::WriteDeflatedDirect(const std::string& Name,
                                             const std::vector<std::uint8_t>& Deflated)
{
    std::int64_t Size = 0;
    try {
        // Inflated without a destination, only to learn the count that "Size" must state.
        Size = InflateBounded(Deflated, nullptr, std::numeric_limits<int>::max());
    } catch (const EZLibError&) {
        return false; // damaged: the caller stores it its own way
    }
    // Blocks of up to 16 bytes belong in hexadecimal, as WriteBinaryDirect stores them, and a
    // count beyond int could not be read back from "Size".
    if (Size <= MaxHexBlockSize || Size > std::numeric_limits<int>::max())
        return false;
    const TXMLElement Node = AddItemNode(Name);
    Set(Node, "Size", IntToStr(Size));
    Set(Node, "Data", EncodeBinaryText(Deflated.data(), Deflated.size()));
    return true;
}

void TPropertyStreamXML::WriteImage(const std::string& Name, const TStreamPicture* GR)
{
    if (!GR || GR->Empty())
        return;
    TMemoryStream Bytes;
    // The picture is saved and compressed before the element is added, so a failure in either
    // leaves the document unchanged.
    GR->SaveToStream(Bytes);
    const std::string ClassName = GR->ClassName();
    const std::string Text = CompressToText(Bytes.Memory(), static_cast<std::size_t>(Bytes.Size()));
    const TXMLElement Node = AddItemNode(Name);
    // The class name is stored without its first character, so "TBitmap" would become "Bitmap".
    // The empty name is kept apart because substr(1) throws on it.
    Set(Node, "ImageClass", ClassName.empty() ? ClassName : ClassName.substr(1));
    Set(Node, "Size", IntToStr(Bytes.Size()));
    Set(Node, "Data", Text);
}

bool TPropertyStreamXML::ReadImage(const std::string& Name, TStreamPicture* GR)
{
    const TXMLElement Node = FindItemNode(Name);
    std::string Text;
    // Checks the stated size against the text and fetches the text in one go, before any memory is
    // reserved for the picture.
    const int Size = Node ? CompressedBlockSize(Node, Name, Text) : 0;
    if (!GR || Size == 0)
        return false;
    TMemoryStream Bytes;
    Bytes.SetSize(Size);
    if (!DecompressFromText(Text, Bytes.Memory(), static_cast<std::size_t>(Size)))
        return false;
    // LoadFromStream reads from the current position. "ImageClass" is not consulted, so GR has to
    // be of a kind that can read the data.
    Bytes.SetPosition(0);
    GR->LoadFromStream(Bytes);
    return true;
}

// ---- rectangles and parallelograms ----

std::vector<std::uint8_t> TPropertyStreamXML::BlockOf(const TXMLElement& Node)
{
    // Rebuilds from the attributes the bytes that the record has in memory, for callers that treat
    // a shape as a binary block. Attributes left out count as 0, and an element that holds no
    // shape gives an empty vector.
    switch (ShapeOf(Node)) {
    case TShape::Rect:
        return Pack(IntegerCoordinate(Node, "Left"), IntegerCoordinate(Node, "Top"),
                    IntegerCoordinate(Node, "Right"), IntegerCoordinate(Node, "Bottom"));
    case TShape::ModelRect:
        // The order is that of the record, Xmin, Ymax, Xmax, Ymin, and not the one in which
        // WriteModelRect sets the attributes.
        return Pack(Coordinate(Node, "Xmin"), Coordinate(Node, "Ymax"), Coordinate(Node, "Xmax"),
                    Coordinate(Node, "Ymin"));
    case TShape::Parallelogram: {
        std::vector<std::uint8_t> Bytes;
        // X and Y of each corner in turn: 3 corners of 2 integers of 4 bytes make 24 bytes.
        for (int I = 0; I < 3; ++I) {
            const auto Corner =
                Pack(IntegerCoordinate(Node, kCornerX[I]), IntegerCoordinate(Node, kCornerY[I]));
            Bytes.insert(Bytes.end(), Corner.begin(), Corner.end());
        }
        return Bytes;
    }
    case TShape::ModelParallelogram: {
        std::vector<std::uint8_t> Bytes;
        for (int I = 0; I < 3; ++I) {
            const auto Corner = Pack(Coordinate(Node, kCornerX[I]), Coordinate(Node, kCornerY[I]));
            Bytes.insert(Bytes.end(), Corner.begin(), Corner.end());
        }
        return Bytes;
    }
    case TShape::None:
        break;
    }
    return {};
}

void TPropertyStreamXML::WriteRect(const std::string& Name, const TRect& Value)
{
    // Tested before the empty rectangle, so zeros get no element at all; ReadRect returns zeros
    // for a missing one.
    if (IsZeroRect(Value))
        return;
    const TXMLElement Node = AddItemNode(Name);
    if (IsEmptyRect(Value)) {
        // Only the mark is stored, not the numbers, and ReadRect answers it with EmptyRect.
        // Without the mark the rectangle could not be told from one whose sides were left out.
        Set(Node, "Empty", "True");
        return;
    }
    const std::pair<const char*, std::int32_t> Fields[] = {
        {"Left", Value.Left}, {"Right", Value.Right}, {"Top", Value.Top}, {"Bottom", Value.Bottom}};
    // At least one side differs from 0 here, so the element gets an attribute. Without any,
    // GetItem would take it for a directory.
    for (const auto& [Attribute, V] : Fields)
        if (V != 0)
            Set(Node, Attribute, IntToStr(V));
}

TRect TPropertyStreamXML::ReadRect(const std::string& Name)
{
    const TXMLElement Node = FindItemNode(Name);
    if (!Node)
        return {};
    // An item stored as a binary block has "Data" instead of sides; the base class reads it as a
    // block.
    if (Has(Node, "Data"))
        return TPropertyStream::ReadRect(Name);
    if (Has(Node, "Empty"))
        return EmptyRect;
    return {IntegerCoordinate(Node, "Left"), IntegerCoordinate(Node, "Top"),
            IntegerCoordinate(Node, "Right"), IntegerCoordinate(Node, "Bottom")};
}

void TPropertyStreamXML::WriteModelRect(const std::string& Name, const TModelRect& Value)
{
    // NaN equals nothing, so a rectangle with a NaN side is not taken for zeros.
    if (Value.Xmin == 0 && Value.Ymax == 0 && Value.Xmax == 0 && Value.Ymin == 0)
        return;
    const TXMLElement Node = AddItemNode(Name);
    if (IsEmptyModelRect(Value)) {
        Set(Node, "Empty", "True");
        return;
    }
    const std::pair<const char*, double> Fields[] = {
        {"Xmin", Value.Xmin}, {"Xmax", Value.Xmax}, {"Ymin", Value.Ymin}, {"Ymax", Value.Ymax}};
    for (const auto& [Attribute, V] : Fields)
        if (Stored(V))
            Set(Node, Attribute, PropertyNumberText(V));
}

TModelRect TPropertyStreamXML::ReadModelRect(const std::string& Name)
{
    const TXMLElement Node = FindItemNode(Name);
    if (!Node)
        return {};
    if (Has(Node, "Data"))
        return TPropertyStream::ReadModelRect(Name);
    if (Has(Node, "Empty"))
        return EmptyModelRect;
    // The fields are filled by position, so the order must stay Xmin, Ymax, Xmax, Ymin.
    return {Coordinate(Node, "Xmin"), Coordinate(Node, "Ymax"), Coordinate(Node, "Xmax"),
            Coordinate(Node, "Ymin")};
}

void TPropertyStreamXML::WriteParallelogram(const std::string& Name, const TParallelogram& Value)
{
    // Stays true only if all six coordinates are 0; such a parallelogram is not stored and reads
    // back as zeros.
    bool Zero = true;
    for (const TPoint& P : Value.Corners)
        Zero = Zero && P.X == 0 && P.Y == 0;
    if (Zero)
        return;
    const TXMLElement Node = AddItemNode(Name);
    if (IsEmptyParallelogram(Value)) {
        Set(Node, "Empty", "True");
        return;
    }
    // The corners (0, 0), (10, 0) and (0, 5) are stored as X_1 = 10 and Y_2 = 5 alone.
    for (int I = 0; I < 3; ++I) {
        if (Value.Corners[I].X != 0)
            Set(Node, kCornerX[I], IntToStr(Value.Corners[I].X));
        if (Value.Corners[I].Y != 0)
            Set(Node, kCornerY[I], IntToStr(Value.Corners[I].Y));
    }
}

TParallelogram TPropertyStreamXML::ReadParallelogram(const std::string& Name)
{
    const TXMLElement Node = FindItemNode(Name);
    if (!Node)
        return {};
    if (Has(Node, "Data"))
        return TPropertyStream::ReadParallelogram(Name);
    // Asked before the coordinates, since an element with this mark has none and would read as
    // zeros.
    if (Has(Node, "Empty"))
        return EmptyParallelogram;
    TParallelogram Result;
    for (int I = 0; I < 3; ++I)
        Result.Corners[I] = {IntegerCoordinate(Node, kCornerX[I]),
                             IntegerCoordinate(Node, kCornerY[I])};
    return Result;
}

void TPropertyStreamXML::WriteModelParallelogram(const std::string& Name,
                                                 const TModelParallelogram& Value)
{
    bool Zero = true;
    for (const TModelPoint& P : Value.Corners)
        Zero = Zero && P.X == 0 && P.Y == 0;
    if (Zero)
        return;
    const TXMLElement Node = AddItemNode(Name);
    if (IsEmptyModelParallelogram(Value)) {
        Set(Node, "Empty", "True");
        return;
    }
    // Goes through Stored, so a NaN coordinate is written and only zeros are left out.
    for (int I = 0; I < 3; ++I) {
        if (Stored(Value.Corners[I].X))
            Set(Node, kCornerX[I], PropertyNumberText(Value.Corners[I].X));
        if (Stored(Value.Corners[I].Y))
            Set(Node, kCornerY[I], PropertyNumberText(Value.Corners[I].Y));
    }
}

TModelParallelogram TPropertyStreamXML::ReadModelParallelogram(const std::string& Name)
{
    const TXMLElement Node = FindItemNode(Name);
    if (!Node)
        return {};
    if (Has(Node, "Data"))
        return TPropertyStream::ReadModelParallelogram(Name);
    if (Has(Node, "Empty"))
        return EmptyModelParallelogram;
    TModelParallelogram Result;
    // Read as doubles whatever the text looks like; the distinction that ShapeOf makes for whole
    // numbers matters only to BlockOf.
    for (int I = 0; I < 3; ++I)
        Result.Corners[I] = {Coordinate(Node, kCornerX[I]), Coordinate(Node, kCornerY[I])};
    return Result;
}

// Writes the document as it is now, unsaved changes included. Its own stream and its modified mark
// stay as they are, so this does not replace Save.
void SaveXMLDocumentToFile(const TPropertyStreamXML& Document, const std::string& FileName)
{
    SaveXMLTextToFile(Document.XMLText(), FileName);
}

} // namespace ovl
