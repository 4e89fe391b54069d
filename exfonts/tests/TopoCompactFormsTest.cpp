// The compact forms of the style kinds that have one, from one table: a form
// of a newer version is refused with the kind's words, a form cut short
// raises a read error, and neither changes the style it was read into.

#include "base/streams/StreamHelpers.h"
#include "exfonts/tests/TopoFixtures.h"
#include "exfonts/topo/TopoFillStyle.h"
#include "exfonts/topo/TopoLineStyle.h"
#include "exfonts/topo/TopoSymbolStyleAux.h"
#include "exfonts/topo/TopoTextStyle.h"
#include "platform/io/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace ovl::test::topo_compact_forms_test {
namespace {

using TStylePtr = std::unique_ptr<TCustomTopoStyle>;
using TBytes = std::vector<std::uint8_t>;

/// One kind's compact form.
struct TCompactCase {
    std::string Name;
    /// A new style of the kind (with its defaults), and its compact form
    /// after some settings changed.
    std::function<TStylePtr()> Make;
    std::function<TBytes()> Changed;
    std::function<void(TCustomTopoStyle&, TStream&)> Load;
    std::uint8_t NewerVersion;
    const char* Words;             // of the kind, in the version error
    std::vector<std::size_t> Cuts; // the whole form less one byte is cut too
};

void PrintTo(const TCompactCase& Case, std::ostream* Os)
{
    *Os << Case.Name;
}

/// The case of the styles of class TStyle: Change sets some settings of a
/// new style, Save and Load are its compact form.
template <class TStyle>
TCompactCase CompactCase(const std::string& Name, const std::function<void(TStyle&)>& Change,
                         const std::function<void(const TStyle&, TStream&)>& Save,
                         const std::function<void(TStyle&, TStream&)>& Load,
                         std::uint8_t NewerVersion, const char* Words,
                         std::vector<std::size_t> Cuts)
{
    return {Name,
            [] { return TStylePtr(std::make_unique<TStyle>(nullptr, nullptr)); },
            [Change, Save] {
                TStyle Style(nullptr, nullptr);
                Change(Style);
                TBytesStream Bytes;
                Save(Style, Bytes);
                return Bytes.Bytes();
            },
            [Load](TCustomTopoStyle& Style, TStream& Stream) {
                Load(dynamic_cast<TStyle&>(Style), Stream);
            },
            NewerVersion,
            Words,
            std::move(Cuts)};
}

std::vector<TCompactCase> Cases()
{
    return {
        CompactCase<TTopoFillStyle>(
            "Fill", [](auto& S) { S.SetSignStyle(MakeTopoSignCode(0, 1), clRed, 50); },
            [](const auto& S, TStream& Stream) { S.SaveToStream(Stream); },
            [](auto& S, TStream& Stream) { S.LoadFromStream(Stream); }, 3,
            "стиль отображения заливок", {4, 20}),
        CompactCase<TTopoLineStyle>(
            "Line", [](auto& S) { S.SetSignStyle(MakeTopoSignCode(1, 0), clRed, 50); },
            [](const auto& S, TStream& Stream) { S.SaveToStream(Stream); },
            [](auto& S, TStream& Stream) { S.LoadFromStream(Stream); }, 2,
            "стиль отображения линий", {4, 30}),
        CompactCase<TTopoSymbolStyleAux>(
            "Sign", [](auto& S) { S.SetStyle(MakeTopoSignCode(1, 0), clRed, 1.0, 50); },
            [](const auto& S, TStream& Stream) { S.SaveToStream(Stream); },
            [](auto& S, TStream& Stream) { S.LoadFromStream(Stream); }, 2,
            "стиль отображения символов", {4, 9}),
        CompactCase<TTopoTextStyle>(
            "Text", [](auto& S) { S.SetRotation(1); },
            [](const auto& S, TStream& Stream) { S.SaveToStream(Stream, true); },
            [](auto& S, TStream& Stream) { S.LoadFromStream(Stream, true); }, 3,
            "стиль отображения текстов", {8, 30}),
    };
}

std::string CaseName(const ::testing::TestParamInfo<TCompactCase>& Info)
{
    return Info.param.Name;
}

class TopoCompactFormTest : public ::testing::TestWithParam<TCompactCase> {
protected:
    void SetUp() override { StartTopoSigns(); }
};

TEST_P(TopoCompactFormTest, NewerVersionOrCutShortChangesNothing)
{
    const TCompactCase& C = GetParam();
    const TBytes Bytes = C.Changed();
    const TStylePtr Fresh = C.Make();
    const TStylePtr Target = C.Make();

    TBytes Newer = Bytes;
    Newer[0] = C.NewerVersion;
    TBytesStream NewerStream(Newer);
    try {
        C.Load(*Target, NewerStream);
        ADD_FAILURE() << "version " << int{C.NewerVersion} << " was read";
    } catch (const EVersionMismatch& E) {
        EXPECT_NE(std::string(E.what()).find(C.Words), std::string::npos) << E.what();
    }
    EXPECT_TRUE(Target->EqualTo(*Fresh));

    std::vector<std::size_t> Cuts = C.Cuts;
    Cuts.push_back(Bytes.size() - 1);
    for (const std::size_t Cut : Cuts) {
        SCOPED_TRACE(Cut);
        TBytesStream Short(TBytes(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(Cut)));
        EXPECT_THROW(C.Load(*Target, Short), EReadError);
        EXPECT_TRUE(Target->EqualTo(*Fresh));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TopoCompactFormTest, ::testing::ValuesIn(Cases()), CaseName);

} // namespace
} // namespace ovl::test::topo_compact_forms_test
