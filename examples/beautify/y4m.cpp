/*
 * Reads and writes Y4M video a frame at a time. The reader checks the text header on construction;
 * each Read then takes a marker line and as many raw bytes as the caller's frame holds, so that
 * frame must match width() and height().
 */
#include "y4m.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace {

constexpr long kLongestSide = 16384;

// 0 if the text gives no usable side.
int ParseSide(const std::string& digits) {
    // Text without leading digits gives 0 and a number too large gives LONG_MAX, so both fail the
    // test below; 1921 fails as odd.
    const long side = std::strtol(digits.c_str(), nullptr, 10);
    return side > 0 && side <= kLongestSide && side % 2 == 0 ? static_cast<int>(side) : 0;
}

bool Is420(const std::string& sampling) {
    return sampling == "420" || sampling == "420jpeg" || sampling == "420mpeg2" || sampling == "420paldv";
}

}  // namespace

Y4mReader::Y4mReader(const std::filesystem::path& path) : name_(path.string()), file_(path, std::ios::binary) {
    if (!std::getline(file_, header_) || !header_.starts_with("YUV4MPEG2 ")) {
        throw std::runtime_error("cannot read " + name_ + " as Y4M");
    }
    std::istringstream fields(header_);
    for (std::string field; fields >> field;) {
        const std::string value = field.substr(1);
        if (field[0] == 'W') width_ = ParseSide(value);
        if (field[0] == 'H') height_ = ParseSide(value);
        // A header without a C field passes as 4:2:0.
        if (field[0] == 'C' && !Is420(value)) throw std::runtime_error(name_ + " is not 8-bit 4:2:0");
    }
    if (width_ == 0 || height_ == 0) throw std::runtime_error(name_ + " needs an even width and height up to 16384");
}

bool Y4mReader::Read(photo::Frame& frame) {
    std::string marker;
    if (!std::getline(file_, marker)) return false;
    auto& bytes = frame.bytes();
    // Anything after FRAME on the marker line is ignored; a short read counts as broken.
    if (!marker.starts_with("FRAME") || !file_.read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes))) {
        throw std::runtime_error(name_ + " has a broken frame");
    }
    return true;
}

Y4mWriter::Y4mWriter(const std::filesystem::path& path, const std::string& header)
    : name_(path.string()), file_(path, std::ios::binary) {
    file_ << header << '\n';
    Flush();
}

void Y4mWriter::Write(const photo::Frame& frame) {
    file_ << "FRAME\n";
    file_.write(reinterpret_cast<const char*>(frame.bytes().data()), std::ssize(frame.bytes()));
    Flush();
}

void Y4mWriter::Flush() {
    // Flushing after each write makes a failed open or a full disk show here rather than pass
    // unnoticed in the destructor.
    if (!file_.flush()) throw std::runtime_error("cannot write " + name_);
}
