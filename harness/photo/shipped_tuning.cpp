/*
 * Reads text files whole and keeps the tuning document in memory after its first successful read.
 */
#include "photo/shipped_tuning.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace photo {

std::string ReadTextFile(const std::filesystem::path& path) {
    std::ostringstream text;
    // Inserting a buffer that yields no characters sets the stream's failure bit, so an empty file
    // throws like a missing one.
    if (!(text << std::ifstream(path).rdbuf())) throw std::runtime_error("cannot read " + path.string());
    return text.str();
}

const std::string& ShippedTuningXml() {
    // If the read throws, the static stays uninitialised and the next call tries again.
    static const std::string xml = ReadTextFile(ZEL_TUNING_PATH);
    return xml;
}

}  // namespace photo
