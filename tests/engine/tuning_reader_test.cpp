/*
 * Feeds altered copies of a valid tuning document to the tuning reader and checks which fields it
 * fills and which documents it refuses. Small text helpers swap, repeat or replace parts of the
 * document, and Read turns the result into either a tuning or an error status. The cases cover
 * number formats and list lengths, missing or doubled parts, nesting depth, and optional entries.
 * The last test skips the document and checks the conversion from text to number directly.
 */
#include "engine/tuning/tuning_reader.h"

#include <gtest/gtest.h>

#include "engine/tuning/xml_values.h"
#include "support/shipped_tuning.h"

namespace zel::engine {
namespace {

using test::TuningXml;
using test::WithKey;

// The text is taken by value because the reader is handed a writable pointer to it, so the
// caller's string stays as it was.
Result<ZelTuningInterface> Read(std::string xml) {
    ZelTuningInterface tuning;
    ZEL_TRY(ZelExtractTuningInterface(&MallocAllocator(), xml.data(), &tuning));
    return tuning;
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement that contains `from`, such as
    // <Blush/><Blush> for <Blush>, does not loop for ever. `from` must not be empty.
    for (size_t at = 0; (at = text.find(from, at)) != text.npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

std::string Repeated(std::string_view item, int count) {
    std::string list;
    while (count-- > 0) list += item;
    return list;
}

TEST(TuningReader, KeysLandInTheirOwnFieldsAndFormats) {
    std::string xml = WithKey(TuningXml(), "Video_Convergence_Alpha", "\n 0.25\n");
    xml = WithKey(xml, "Max_Level", "1 2");
    xml = WithKey(xml, "Gamma_CurveDiff", "0.25");
    xml = WithKey(xml, "SampleLevel_Img_LoPrc", "0.1");
    xml = WithKey(xml, "Toning_K3_TAN", "-7");
    // This makes exactly 256 entries: 0.5, then 254 ones, then 12. The empty entry between the
    // commas is skipped, and the line break inside the last number is dropped.
    xml = WithKey(xml, "GammaValues", " 0.5,,\t" + Repeated("1,", 254) + "1\r\n2 ");
    xml = WithKey(xml, "lut_3D_effect_21", Repeated("300 ", 1536));
    xml = WithKey(xml, "Bin_File_Saving_Path", " /my cache&amp;");
    const auto tuning =
        Read("\xEF\xBB\xBF" + Replaced(xml, "version=\"1.0\">", "version=\"" + Repeated("v", 40) + "\">"));
    ASSERT_TRUE(tuning.ok());

    EXPECT_EQ(tuning->version, Repeated("v", 31));
    // Both sections have a key of this name, and the new value must reach slimming alone.
    EXPECT_EQ(tuning->slimming.Video_Convergence_Alpha, 0.25);
    EXPECT_EQ(tuning->smartColor.Video_Convergence_Alpha, test::Tuning().smartColor.Video_Convergence_Alpha);
    EXPECT_EQ(tuning->slimming.Max_Level, 12);
    // Fractions are stored as scaled integers: 0.25 * 4096 is 1024 here, while 0.1 * 1024 is cut
    // to 102 below.
    EXPECT_EQ(tuning->smartLight.Gamma_CurveDiff, 1024);
    EXPECT_EQ(tuning->smartLight.SampleLevel_Img_LoPrc, 102);
    EXPECT_EQ(tuning->smartLight.GammaValues.front(), 512);
    EXPECT_EQ(tuning->smartLight.GammaValues.back(), 12 * 1024);
    EXPECT_EQ(tuning->smoothingToning.toningTypes[1].Toning_K[2], -7);
    // The table holds bytes, so 300 wraps to 300 - 256 = 44.
    EXPECT_EQ(tuning->colorFilters.lut_3D_effect[21].back(), 44);
    EXPECT_STREQ(tuning->Bin_File_Saving_Path, "/mycache&");
}

TEST(TuningReader, RefusesWhatIsMissingOrMalformed) {
    // Renaming Blush_B leaves one key missing and another doubled. The lists are one entry short
    // of 256 and one over 1536. The deep nestings must end in a refusal, not in an exhausted
    // stack.
    const std::string kDocuments[] = {
        "",
        "tuning",
        TuningXml().substr(0, TuningXml().size() / 2),
        Replaced(TuningXml(), "TuningInterface", "Tuning"),
        Replaced(TuningXml(), "Blush_B", "Blush_A"),
        Replaced(TuningXml(), "<Blush>", "<Blush/><Blush>"),
        WithKey(TuningXml(), "GammaValues", Repeated("1,", 255)),
        WithKey(TuningXml(), "lut_3D_effect_07", Repeated("1,", 1537)),
        WithKey(TuningXml(), "Bin_File_Saving_Path", Repeated("d", 129)),
        Replaced(TuningXml(), "<Blush>", "<Blush>" + Repeated("<a>", 1'000'000)),
        // Nesting that markup which is no element would hide.
        Replaced(TuningXml(), "<Blush>", Repeated("<a b='/>' c=\"</a>\">", 1'000'000) + "<Blush>"),
        Replaced(TuningXml(), "<Blush>", Repeated("<a><!-- </a> --><![CDATA[</a>]]><?a </a> ?><!a </a>", 100'000)),
        Replaced(TuningXml(), "<Blush>", Repeated("<a><!DOCTYPE a [</a>]>", 100'000) + "<Blush>"),
    };
    for (const std::string& xml : kDocuments) EXPECT_EQ(Read(xml).status(), ZEL_FAIL) << &xml - kDocuments;
    EXPECT_EQ(ZelExtractTuningInterface(&MallocAllocator(), nullptr, nullptr), ZEL_INVALID_ARG);
}

// The deepest element lies 16 deep, as deep as a document may go: one more anywhere would refuse it.
TEST(TuningReader, NestingCountsOnlyElements) {
    // The root is level 1, x is 2, the open f elements are 3 to 15 and the empty one is 16. The
    // tags inside the attribute, comment, CDATA, instruction and DOCTYPE must not count.
    const std::string inside = "<x a='<b><b>'><!-- <c><c> --><![CDATA[<d><d>]]><?e <e> ?><!DOCTYPE g [<g><g>]>" +
                               Repeated("<f>", 13) + "<f/>" + Repeated("</f>", 13) + "</x>";
    EXPECT_TRUE(Read(Replaced(TuningXml(), "<Blush>", inside + "<Blush>")).ok());
    EXPECT_EQ(Read(Replaced(TuningXml(), "<Blush>", "<y>" + inside + "</y><Blush>")).status(), ZEL_FAIL);
}

TEST(TuningReader, ThePathAndTheVersionAreOptional) {
    // Replacing the end of the tag name renames the opening and closing tags alike, so the
    // document stays well formed.
    const auto tuning = Read(Replaced(Replaced(TuningXml(), "Path>", "Other>"), " version=\"1.0\">", ">"));
    ASSERT_TRUE(tuning.ok());
    EXPECT_STREQ(tuning->version, "");
    EXPECT_STREQ(tuning->Bin_File_Saving_Path, "");
}

TEST(TuningReader, TextsBecomeNumbersOfEachType) {
    // Only the exact text "true" gives 1. Other text is read as a leading integer and cut to the
    // low byte, so 256 becomes 0 and -1 becomes 255.
    const std::pair<const char*, int> kBytes[] = {{"true", 1},   {"false", 0}, {"True", 0},
                                                  {"\ntrue", 0}, {"256", 0},   {"-1", 255},
                                                  {"12ab", 12},  {"", 0},      {"99999999999", 255}};
    for (const auto& [text, value] : kBytes) EXPECT_EQ(StringToValue<uint8_t>(text), value) << text;
    EXPECT_EQ(StringToValue<int8_t>("200"), -56);
    // Values beyond the 32-bit and 64-bit signed ranges stop at the limit, while a negative text
    // wraps in an unsigned type.
    EXPECT_EQ(StringToValue<int32_t>("-99999999999"), INT32_MIN);
    EXPECT_EQ(StringToValue<uint32_t>("-2"), UINT32_MAX - 1);
    EXPECT_EQ(StringToValue<int64_t>("99999999999999999999"), INT64_MAX);
    EXPECT_EQ(StringToValue<uint64_t>("18446744073709551614"), UINT64_MAX - 1);
    EXPECT_EQ(StringToValue<float>("0x1p-2"), 0.25f);
    EXPECT_EQ(StringToValue<double>("1e3x"), 1000.0);
}

}  // namespace
}  // namespace zel::engine
