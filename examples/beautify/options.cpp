/*
 * Builds an Options value in two passes over one table, which ties each level's flag to the byte
 * it sets, its natural value and its range. The first pass registers the flags with the parser;
 * the second, after parsing, fills in levels that the user left out. The table holds pointers into
 * the Options being built, so that object must stay in place until both passes are done.
 */
#include "options.h"

#include <CLI/CLI.hpp>
#include <cstdlib>

namespace {

// A level and what it is unless --plain is given: together they make a natural retouch.
struct Level {
    const char* name;
    uint8_t* value;
    int natural;
    const char* help;
    // The largest value the parser accepts; rows that name none take the whole byte.
    int highest = 255;
};

std::vector<Level> LevelsOf(Options& options) {
    FaceEffectConfig& face = options.face;
    CpuEngineSettings& global = options.global;
    return {
        {"--smooth", &face.sksm, 110, "Skin smoothing"},
        {"--look3d", &face.threeDlk, 60, "Shading that smoothing keeps"},
        {"--tone", &face.skto, 0, "Skin toning"},
        {"--tone-type", &global.sktoty, 0, "0 white, 1 tan, 2 red", 2},
        {"--slim", &face.slim, 70, "Face slimming"},
        {"--nose", &face.noseslim, 50, "Nose slimming"},
        {"--eye-size", &face.eenl, 60, "Eye enlargement"},
        {"--eye-circles", &face.ecirc, 130, "Lightening under the eyes"},
        {"--eyes", &face.eenh, 70, "Eye enhancement (stills)"},
        {"--spots", &face.spotrem, 200, "Spot removal (stills)"},
        {"--spotlight", &face.spotligs, 50, "Spotlight (stills)"},
        {"--spotlight-direction", &face.spotligd, 3, "1 from the left to 5 from the right", 5},
        {"--lips", &face.lipsperf, 70, "Lip colour (stills)"},
        {"--teeth", &face.tw, 120, "Teeth whitening (stills)"},
        {"--blush", &face.bl, 50, "Blush (stills)"},
        {"--brows", &face.eybr, 50, "Eyebrows (stills)"},
        {"--deflash", &global.deflash, 60, "Removal of shine (stills)"},
        {"--light", &global.sl, 50, "Smart light"},
        {"--color", &global.sc, 20, "Smart colour"},
        {"--denoise", &global.dn, 0, "Noise reduction (GPU stills)"},
    };
}

// Takes the number as an int and checks its range before the callback narrows it: 300 is refused,
// where the cast alone would store 44. The default string only shows in the help and sets nothing.
// The callback holds value by reference, so value must outlive the parse.
CLI::Option* AddByte(CLI::App& app, const std::string& name, uint8_t& value, const std::string& help, int usual,
                     int highest = 255) {
    const auto store = [&value](const int& given) { value = static_cast<uint8_t>(given); };
    return app.add_option_function<int>(name, store, help)
        ->check(CLI::Range(0, highest))
        ->default_str(std::to_string(usual));
}

}  // namespace

Options ParseOptions(int argc, char** argv) {
    Options options;
    bool plain = false;
    CLI::App app("Beautifies the faces in a JPEG or PNG picture, or in a Y4M video.", "beautify");
    app.add_option("input", options.input, "A .jpg, .png or .y4m file")->required();
    app.add_option("output", options.output, "A file of the same kind")->required();
    app.add_option("--tuning", options.tuning, "A tuning document in place of data/tuning.xml");
    app.add_flag("--cpu", options.cpuOnly, "Draw without the GPU (stills)");
    app.add_flag("--faces", options.printFaces, "Print the faces found");
    app.add_flag("--compare", options.compare, "Write before and after side by side (stills)");
    app.add_flag("--plain", plain, "Start from all levels at 0, in place of a natural retouch");

    const std::vector<Level> levels = LevelsOf(options);
    for (const Level& level : levels) AddByte(app, level.name, *level.value, level.help, level.natural, level.highest);
    // Outside the table, so without the flag it stays at 128, --plain or not; the effect strength
    // below likewise stays at 255.
    AddByte(app, "--temperature", options.global.ctemp, "Colour temperature; 128 is neutral", options.global.ctemp);
    app.add_option("--effect", options.effect, "Colour effect (GPU); 0 is none")->check(CLI::Range(0, 21));
    AddByte(app, "--effect-strength", options.effectStrength, "Its level", options.effectStrength);
    CLI::Option* faceDetail = AddByte(app, "--face-detail", options.global.faceTextu, "Detail kept in the skin", 0);
    CLI::Option* imageDetail = AddByte(app, "--image-detail", options.global.imgDeta, "Detail kept elsewhere", 0);
    // Replaces the 0 that AddByte put in the help. Each option needs the other, so giving just one
    // is a parse error.
    faceDetail->default_str("as tuned")->needs(imageDetail);
    imageDetail->default_str("as tuned")->needs(faceDetail);

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& help) {
        // For help, app.exit prints the text and returns 0; other parse errors pass this catch and
        // reach the caller.
        std::exit(app.exit(help));
    }
    for (const Level& level : levels) {
        // A direction does nothing by itself, and the spotlight nothing without one.
        const bool startsNatural = !plain || level.value == &options.face.spotligd;
        // Testing the count rather than the value keeps an explicit --slim 0 at 0 instead of 70.
        // With --plain, an omitted direction still becomes 3.
        if (startsNatural && app.count(level.name) == 0) *level.value = static_cast<uint8_t>(level.natural);
    }
    // One count is enough, since the pair is only accepted together.
    options.global.useShar = faceDetail->count() != 0;
    return options;
}
