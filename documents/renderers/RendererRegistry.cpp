/*
 * Keeps renderer classes and their editors in two lists searched in registration order. A stored
 * class name is turned back into a class by FindRendererClass, and FindEditor climbs the parent
 * chain so that a class can share its ancestor's editor.
 */
#include "documents/renderers/RendererRegistry.h"

#include <algorithm>

namespace ovl {

namespace {

bool SameTextAscii(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Folds only A to Z, independent of the locale; other bytes must match exactly.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

} // namespace

void TRendererRegistry::RegisterClass(TRendererClass RendererClass)
{
    if (RendererClass != nullptr &&
        std::find(FClasses.begin(), FClasses.end(), RendererClass) == FClasses.end())
        FClasses.push_back(RendererClass);
}

TRendererClass TRendererRegistry::FindRendererClass(const std::string& Name) const
{
    for (TRendererClass c : FClasses)
        if (SameTextAscii(c->ClassName(), Name))
            return c;
    return nullptr;
}

void TRendererRegistry::RegisterEditor(TRendererClass RendererClass, TRendererEditFunc Editor)
{
    for (auto& entry : FEditors)
        if (entry.first == RendererClass) {
            entry.second = std::move(Editor);
            return;
        }
    FEditors.emplace_back(RendererClass, std::move(Editor));
}

// The result points into FEditors, so a later RegisterEditor may invalidate it.
const TRendererEditFunc* TRendererRegistry::FindEditor(TRendererClass RendererClass) const
{
    // Classes form the outer loop, so the nearest one wins whatever the registration order; an
    // entry with an empty function is passed over.
    for (TRendererClass c = RendererClass; c != nullptr; c = c->Parent())
        for (const auto& entry : FEditors)
            if (entry.first == c && entry.second)
                return &entry.second;
    return nullptr;
}

} // namespace ovl
