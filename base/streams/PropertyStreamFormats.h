#pragma once
// The storage formats of property streams: the descriptor of a format, the
// registry that detects the format of existing data, and the routines that
// open a property stream on a file, a stream or fresh memory.
//
// The registry is an object the program owns; the formats register in it
// from the start-up list, and the order of registration is the order in
// which detection tries them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TStream;
class TPropertyStream;
class TStartupList;

/// One storage format: how to recognise its data and how to open it.
/// Descriptors are immutable and live as long as the program.
class TPropertyStreamClass {
public:
    virtual ~TPropertyStreamClass();

    /// Name of the format's class, e.g. "TPropertyStreamBinary".
    virtual std::string ClassName() const = 0;
    /// True when the data from the stream's position on are in this format
    /// (and, where the format keeps it, of this stream type). The position is
    /// the same afterwards; any failure answers false.
    virtual bool IsValidStream(TStream& Stream, const std::string& StreamType) const = 0;
    /// Opens the file for reading with writing denied to others and asks
    /// IsValidStream; false when it cannot be opened.
    virtual bool IsValidFile(const std::string& FileName, const std::string& StreamType) const;
    /// A property stream of this format on Stream, which it owns (pass
    /// BorrowStream(s) to keep a stream of your own): reads the data from the
    /// position on, or starts a new empty stream there. Raises what the
    /// format raises for data it cannot take.
    virtual std::unique_ptr<TPropertyStream> Create(std::unique_ptr<TStream> Stream,
                                                    const std::string& StreamType) const = 0;
    /// A new empty property stream of this format over its own memory.
    virtual std::unique_ptr<TPropertyStream> CreateInMemory(const std::string& StreamType) const;

protected:
    TPropertyStreamClass() = default;
};

/// The registry of formats, in detection order, and the default format.
class TPropertyStreamFormats {
public:
    /// An empty registry whose default format is the old format.
    TPropertyStreamFormats();
    /// An empty registry whose default format is DefaultClass (not owned).
    explicit TPropertyStreamFormats(const TPropertyStreamClass& DefaultClass);

    /// Appends a format unless it is already registered.
    void RegisterPropertyStreamClass(const TPropertyStreamClass& Class);
    /// The formats in registration order.
    const std::vector<const TPropertyStreamClass*>& Classes() const { return FClasses; }
    /// The format of new streams when none is named.
    const TPropertyStreamClass& DefaultPropertyStreamClass() const { return *FDefaultClass; }

    /// The first registered format whose IsValidStream accepts the data;
    /// nullptr when none does. With no format registered only the default
    /// format is asked.
    const TPropertyStreamClass* FindPropertyStreamClass(TStream& Stream,
                                                        const std::string& StreamType) const;
    /// FindPropertyStreamClass on the file, opened for reading with writing
    /// denied to others; nullptr also when the file cannot be opened.
    const TPropertyStreamClass* FindPropertyStreamClassOfFile(const std::string& FileName,
                                                              const std::string& StreamType) const;

    /// A property stream on Stream (owned; nullptr gives nullptr), read from
    /// position 0. With CopyToMemory the whole content is first copied into
    /// memory and Stream is released. The format is FormatClass when given,
    /// else the detected one, else the default. Raises what the format
    /// raises: the cause of a failure is never lost.
    std::unique_ptr<TPropertyStream>
    OpenPropertyStream(std::unique_ptr<TStream> Stream, const std::string& StreamType,
                       bool CopyToMemory, const TPropertyStreamClass* FormatClass) const;
    /// OpenPropertyStream on a stream the caller keeps (not owned).
    std::unique_ptr<TPropertyStream>
    OpenPropertyStreamOnStream(TStream& Stream, const std::string& StreamType, bool CopyToMemory,
                               const TPropertyStreamClass* FormatClass) const;
    /// A property stream on a file. Mode fmCreate creates or empties the file
    /// and starts a new stream (of the default format when no format is
    /// named). Other modes must not ask for writing (EPropertyStreamError
    /// "Недопустимый режим работы с файлом"); a file that cannot be opened
    /// raises EFOpenError with the cause; the data must be in the named or a
    /// registered format (EPropertyStreamError "Файл имеет неверный формат").
    /// The stream owns the file.
    std::unique_ptr<TPropertyStream>
    OpenPropertyStreamFile(const std::string& FileName, std::uint16_t Mode,
                           const std::string& StreamType,
                           const TPropertyStreamClass* FormatClass) const;
    /// A new property stream over its own memory, of FormatClass or the
    /// default format.
    std::unique_ptr<TPropertyStream>
    CreateMemoryPropertyStream(const std::string& StreamType,
                               const TPropertyStreamClass* FormatClass) const;

private:
    const TPropertyStreamClass* FDefaultClass;
    std::vector<const TPropertyStreamClass*> FClasses;
};

/// Adds the start-up unit that registers `Class` in `Formats` (unit name:
/// the class name). Units register in the order they are added, which is
/// the detection order; both objects must outlive the list's initialisation.
void AddPropertyStreamFormatUnit(TStartupList& List, TPropertyStreamFormats& Formats,
                                 const TPropertyStreamClass& Class);

/// Adds the start-up units of the three formats in their detection order:
/// old, binary, XML.
void AddPropertyStreamFormatUnits(TStartupList& List, TPropertyStreamFormats& Formats);

} // namespace ovl
