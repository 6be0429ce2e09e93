// Rewrites the lists of a tuning document in place: the three curves of smart light and the 22 colour tables.
// Writes the same tables as the colour filter library's built-in ones.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "common/tuning.h"
#include "looks.h"

namespace {

// The gamma that takes this mean luma to a pleasant one. Dark pictures are lifted only so far, and none is darkened.
double GammaFor(int meanLuma) {
    constexpr double kPleasantLuma = 140;
    if (meanLuma >= kPleasantLuma) return 1;
    return std::clamp(std::log(kPleasantLuma / 255) / std::log(std::max(meanLuma, 1) / 255.0), 0.5, 1.0);
}

auto PowerCurve(double exponent) {
    return [exponent](int level) { return std::round(255 * std::pow(level / 255.0, exponent)); };
}

template <typename ValueAt>
std::string FormatList(int count, int perLine, ValueAt valueAt) {
    std::ostringstream text;
    text.precision(4);
    for (int i = 0; i < count; ++i) text << (i % perLine == 0 ? "\n      " : "") << +valueAt(i) << ',';
    return text.str() + "\n    ";
}

void ReplaceValue(std::string& document, const std::string& key, const std::string& value) {
    const size_t name = document.find("name=\"" + key + '"');
    if (name == std::string::npos) throw std::runtime_error("the document has no key " + key);
    const size_t begin = document.find('>', name) + 1;
    document.replace(begin, document.find('<', begin) - begin, value);
}

void WriteLists(std::string& document) {
    ReplaceValue(document, "GammaValues", FormatList(256, 16, GammaFor));
    ReplaceValue(document, "Gamma_Img_AdjustCurve", FormatList(256, 16, PowerCurve(0.75)));
    ReplaceValue(document, "Gamma_Face_AdjustCurve", FormatList(256, 16, PowerCurve(0.6)));
    for (int effect = 0; effect < zel::kColorEffectCount; ++effect) {
        const zel::ColorTable table = looks::TableOf(effect);
        const std::string key = (effect < 10 ? "lut_3D_effect_0" : "lut_3D_effect_") + std::to_string(effect);
        ReplaceValue(document, key,
                     FormatList(table.size(), 3 * zel::kColorTableSide, [&](int i) { return table[i]; }));
    }
}

std::string BuiltInTables() {
    std::string bytes;
    for (int effect = 0; effect < zel::kColorEffectCount; ++effect) {
        const zel::ColorTable table = looks::TableOf(effect);
        if (effect != zel::kRepeatingColorEffect) bytes.append(table.begin(), table.end());
    }
    return bytes;
}

void WriteFile(const std::string& path, const std::string& contents) {
    if (!(std::ofstream(path, std::ios::binary) << contents).flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) try {
    if (argc != 3)
        throw std::runtime_error("usage: tuning_generator data/tuning.xml src/colorfilters/effect_tables.bin");
    std::ostringstream original;
    if (!(original << std::ifstream(argv[1]).rdbuf())) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    std::string document = original.str();
    WriteLists(document);
    WriteFile(argv[1], document);
    WriteFile(argv[2], BuiltInTables());
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "tuning_generator: %s\n", error.what());
    return 1;
}
