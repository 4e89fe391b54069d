#pragma once
// The groups of an ASCII DXF file one by one: a code line and a value line
// each.

#include "platform/drawing/DxfGroups.h"

#include <cstddef>
#include <string_view>

namespace ovl::dxf {

/// Reads the groups of DXF text in order; comments (999) are left out.
class TDxfGroupReader {
public:
    /// Reads `data`, which must outlive the reader and the groups it gives.
    explicit TDxfGroupReader(std::string_view data) : FData(data) {}

    /// The next group into `g`; false at the end of the data (blank lines
    /// there included). Raises EDrawingError for a code that is no integer
    /// and for a code without its value line.
    bool Next(TDxfGroup& g);
    /// Gives `g` back: the next Next returns it again. One group at a time.
    void PushBack(const TDxfGroup& g)
    {
        FBack = g;
        FHasBack = true;
    }
    /// Lines read so far.
    int CurrentLine() const { return FLine; }

private:
    /// The next line without its end; past the data when there is none.
    /// Here, beside Next, so that it is inlined into the loop every group
    /// passes through twice.
    std::string_view Line()
    {
        if (FPos >= FData.size()) {
            FPos = FData.size() + 1;
            return {};
        }
        const size_t eol = FData.find('\n', FPos);
        const size_t end = eol == std::string_view::npos ? FData.size() : eol;
        std::string_view line = FData.substr(FPos, end - FPos);
        FLastLineOpen = eol == std::string_view::npos;
        FPos = eol == std::string_view::npos ? FData.size() : eol + 1;
        ++FLine;
        return line;
    }

    std::string_view FData;
    size_t FPos = 0;
    int FLine = 0;
    bool FLastLineOpen = false;
    TDxfGroup FBack;
    bool FHasBack = false;
};

} // namespace ovl::dxf
