// YUV4MPEG2 streams of 8-bit 4:2:0 frames. Failures throw std::runtime_error with a line for the user.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "photo/frame.h"

class Y4mReader {
public:
    explicit Y4mReader(const std::filesystem::path& path);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& header() const { return header_; }

    // Into a packed I420 frame of the stream's size. False at the stream's end.
    bool Read(photo::Frame& frame);

private:
    std::string name_;
    std::ifstream file_;
    std::string header_;
    int width_ = 0;
    int height_ = 0;
};

class Y4mWriter {
public:
    Y4mWriter(const std::filesystem::path& path, const std::string& header);

    void Write(const photo::Frame& frame);

private:
    void Flush();

    std::string name_;
    std::ofstream file_;
};
