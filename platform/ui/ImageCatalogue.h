#pragma once
// The standard image lists by their numeric indexes: each index names icons of
// the installed freedesktop icon theme; an index without an icon in the theme
// gets a drawn placeholder, so every index shows something.

#include <map>
#include <string>
#include <vector>

class QImage;

namespace ovl {

class TDeviceContext;

class TImageCatalogue {
public:
    /// The catalogue with the standard table.
    TImageCatalogue();
    ~TImageCatalogue();

    /// Maps index to icon names, tried in order (replaces an earlier mapping).
    void Register(int index, std::vector<std::string> iconNames);
    /// The icon names of index; empty when unmapped.
    std::vector<std::string> IconNames(int index) const;
    /// The image of index at size x size pixels (32 bits with alpha): the first
    /// icon the theme has, else the placeholder. Negative indexes give an empty image.
    QImage Image(int index, int size = 16) const;
    /// True when index shows the placeholder.
    bool IsPlaceholder(int index, int size = 16) const;
    /// Draws image index with its top-left corner at (x, y): opaque when enabled,
    /// at alpha 128 when not.
    void Draw(TDeviceContext& dc, int x, int y, int index, bool enabled, int size = 16) const;

    /// The icon theme the catalogue draws from.
    static const char* ThemeName();

private:
    std::map<int, std::vector<std::string>> FNames;
    mutable std::map<std::pair<int, int>, QImage> FCache;
};

} // namespace ovl
