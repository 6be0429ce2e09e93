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

// For a face of this median level; the further below 1, the more of the adjustment curves is applied. It rises gently
// over the levels of dark skin in good light, which the analysis cannot tell from light skin in poor light.
double GammaFor(int faceLevel) {
    constexpr double kDarkestFace = 20;
    constexpr double kWellLitFace = 165;
    const double darkness = std::clamp((kWellLitFace - faceLevel) / (kWellLitFace - kDarkestFace), 0.0, 1.0);
    return 1 - 0.5 * std::pow(darkness, 1.5);
}

// More exposure, with a shoulder in place of clipping. Unlike a power curve it keeps the shadows black.
auto ExposureCurve(double gain) {
    return [gain](int level) { return std::round(gain * level / (1 + (gain - 1) * level / 255)); };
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
    ReplaceValue(document, "Gamma_Img_AdjustCurve", FormatList(256, 16, ExposureCurve(2.5)));
    ReplaceValue(document, "Gamma_Face_AdjustCurve", FormatList(256, 16, ExposureCurve(3.0)));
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
