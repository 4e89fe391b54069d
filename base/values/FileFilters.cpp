/*
 * Rewrites a file dialog filter so that each description appears once, in sorted order, and
 * gathers the masks of all entries into one list. The text is split at its bars, read as
 * description and mask pairs, joined in a vector, sorted and written out again. A second function
 * puts an entry with the gathered masks in front of the result.
 */
#include "base/values/FileFilters.h"

#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <vector>

namespace ovl {

namespace {

struct TFilterEntry {
    std::string Description;
    std::string Masks;
};

std::string Trim(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

std::vector<std::string> SplitBars(const std::string& s)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = s.find('|', start);
        // Without a further bar the count is npos, so substr takes the rest of the text.
        parts.push_back(s.substr(start, bar == std::string::npos ? bar : bar - start));
        if (bar == std::string::npos)
            return parts;
        start = bar + 1;
    }
}

std::string CleanDescription(const std::string& text)
{
    // With no "(" find gives npos and the whole text is kept.
    std::string d = Trim(text.substr(0, text.find('(')));
    return d == "Bitmaps" ? "Windows bitmaps" : d;
}

} // namespace

void MergeFileFilter(const std::string& Filter, std::string& Result, std::string& AllMasks)
{
    AllMasks.clear();
    if (Filter.find('|') == std::string::npos) {
        Result = Filter;
        return;
    }
    const std::vector<std::string> parts = SplitBars(Filter);
    std::vector<TFilterEntry> entries;
    // An odd number of parts leaves the last description without masks; it is kept with empty
    // ones.
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        const std::string description = CleanDescription(parts[i]);
        const std::string masks = i + 1 < parts.size() ? parts[i + 1] : std::string();
        auto same = std::find_if(entries.begin(), entries.end(), [&](const TFilterEntry& e) {
            return AnsiSameText(e.Description, description);
        });
        // The first spelling of a description stays. Masks are appended unchecked, so "*.jpg"
        // given twice under one description is listed twice.
        if (same == entries.end())
            entries.push_back({description, masks});
        else if (!masks.empty())
            same->Masks += same->Masks.empty() ? masks : ";" + masks;
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return AnsiCompareText(a.Description, b.Description) < 0;
    });
    Result.clear();
    for (const TFilterEntry& e : entries) {
        // Entries without masks are still listed, but must not add a stray ";" to AllMasks.
        if (!Result.empty())
            Result += '|';
        Result += e.Description + " (" + e.Masks + ")|" + e.Masks;
        if (!e.Masks.empty())
            AllMasks += AllMasks.empty() ? e.Masks : ";" + e.Masks;
    }
}

std::string MakeFileFilterWithAll(const std::string& Filter, const std::string& AllCaption)
{
    std::string merged, all;
    MergeFileFilter(Filter, merged, all);
    // The entry for all masks is added after merging, so sorting cannot move it from first place.
    return AllCaption + "|" + all + "|" + merged;
}

} // namespace ovl
