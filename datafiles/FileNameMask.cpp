/*
 * Matches file names against a wildcard pattern regardless of letter case, with one matching loop
 * for two representations. The pattern is folded once at construction. Matches then compares bytes
 * when pattern and name are both ASCII, and folded code points otherwise, so that "?" covers a
 * whole character and not one UTF-8 byte.
 */
#include "datafiles/FileNameMask.h"

#include <QList>
#include <QString>

namespace ovl {

namespace {

bool IsAscii(const std::string& S)
{
    for (const char C : S)
        if (static_cast<unsigned char>(C) >= 0x80)
            return false;
    return true;
}

char AsciiLower(char C)
{
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

// Iterative wildcard match with one backtrack point: linear for patterns
// with a single "*", never exponential.
template <class TString, class TFold>
bool MatchWildcards(const TString& Pattern, const TString& Name, TFold Fold)
{
    std::size_t P = 0;
    std::size_t N = 0;
    std::size_t StarP = TString::npos;
    std::size_t StarN = 0;
    while (N < Name.size()) {
        if (P < Pattern.size() && Pattern[P] == '*') {
            // The star first stands for nothing; its place is kept for a retry.
            StarP = P++;
            StarN = N;
        } else if (P < Pattern.size() && (Pattern[P] == '?' || Pattern[P] == Fold(Name[N]))) {
            ++P;
            ++N;
        } else if (StarP != TString::npos) {
            // On a mismatch the last star takes one more character: "*ab" against "aab" fails at
            // the second "a", then matches from there.
            P = StarP + 1;
            N = ++StarN;
        } else {
            return false;
        }
    }
    // Stars left over match the empty rest.
    while (P < Pattern.size() && Pattern[P] == '*')
        ++P;
    return P == Pattern.size();
}

} // namespace

std::u32string FoldFileNameCase(const std::string& Name)
{
    const QString Folded =
        QString::fromUtf8(Name.data(), static_cast<qsizetype>(Name.size())).toCaseFolded();
    std::u32string Result;
    Result.reserve(static_cast<std::size_t>(Folded.size()));
    for (const char32_t C : Folded.toUcs4())
        Result += C;
    return Result;
}

TFileNameMask::TFileNameMask(const std::string& Pattern)
    : FAscii(IsAscii(Pattern)), FWildcards(Pattern.find_first_of("*?") != std::string::npos)
{
    if (FAscii)
        for (const char C : Pattern)
            FAsciiFolded += AsciiLower(C);
    FFolded = FoldFileNameCase(Pattern);
}

bool TFileNameMask::Matches(const std::string& Name) const
{
    if (FAscii && IsAscii(Name)) {
        // Without wildcards unequal lengths cannot match.
        if (!FWildcards && Name.size() != FAsciiFolded.size())
            return false;
        return MatchWildcards(FAsciiFolded, Name, AsciiLower);
    }
    return MatchWildcards(FFolded, FoldFileNameCase(Name), [](char32_t C) { return C; });
}

} // namespace ovl
