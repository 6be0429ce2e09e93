/*
 * Gives the tests the shipped tuning document as text and as the engine's parsed form, which is
 * read once and kept. WithKey edits a copy of the text.
 */
#include "support/shipped_tuning.h"

#include <stdexcept>

#include "engine/tuning/tuning_reader.h"
#include "photo/shipped_tuning.h"

namespace zel::test {

const std::string& TuningXml() {
    return photo::ShippedTuningXml();
}

const ZelTuningInterface& Tuning() {
    static const ZelTuningInterface tuning = [] {
        ZelTuningInterface read;
        // The reader gets a writable copy that lives until the call ends, so the shared text stays
        // unchanged.
        if (engine::ZelExtractTuningInterface(&MallocAllocator(), std::string(TuningXml()).data(), &read) != ZEL_OK) {
            throw std::runtime_error("data/tuning.xml is refused");
        }
        return read;
    }();
    return tuning;
}

std::string WithKey(std::string xml, std::string_view key, std::string_view value) {
    // The closing quote keeps a key from matching a longer name that starts with it.
    const size_t name = xml.find(std::string("name=\"").append(key) + '"');
    if (name == std::string::npos) throw std::runtime_error(std::string("no key ").append(key));
    const size_t begin = xml.find('>', name) + 1;
    return xml.replace(begin, xml.find('<', begin) - begin, value);
}

}  // namespace zel::test
