#pragma once
// The sections and tables of a DXF file that the drawing database does not
// hold as records of its own, kept as the file spelled them (see
// TDrawingSource), with what a save needs to write them back.

#include <cstdint>
#include <string>
#include <vector>

namespace ovl {

/// A table of the tables section: its head record and the records the
/// drawing does not hold (layers, line types and text styles keep theirs).
struct TDrawingSourceTable {
    /// The table's name ("LAYER", "BLOCK_RECORD", ...).
    std::string Name;
    /// The groups of its TABLE record.
    std::string Head;
    /// The groups of each record the drawing does not hold, in file order.
    std::vector<std::string> Records;
};

/// A section kept whole: its name and the groups of its records.
struct TDrawingSourceSection {
    std::string Name;
    std::string Groups;
};

/// What a drawing keeps of the DXF file it was read from.
struct TDrawingSourceFile {
    /// $ACADVER as the file gives it ("AC1009", "AC1032"; "" without one).
    std::string Version;
    /// Whether the file's texts are UTF-8 (from 2007 on).
    bool Utf8 = false;
    /// The Windows code page its texts are in before 2007.
    int CodePage = 1252;
    /// The groups of the header section after its name.
    std::string Header;
    /// The tables in file order.
    std::vector<TDrawingSourceTable> Tables;
    /// The classes and objects sections, and the sections no reader here
    /// knows (ACDSDATA, THUMBNAILIMAGE ...), in file order.
    std::vector<TDrawingSourceSection> Sections;
    /// The largest handle the file gives a record (0 for none).
    std::uint64_t LastHandle = 0;
};

} // namespace ovl
