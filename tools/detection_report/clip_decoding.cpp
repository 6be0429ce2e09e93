/*
 * Decodes a clip by running ffmpeg as a child process that writes numbered PNG files into a
 * temporary folder, then loads them back in order. The folder is removed before the outcome is
 * checked, so it also goes when ffmpeg fails.
 */
#include "clip_decoding.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace report {

std::vector<photo::Picture> Decode(const std::filesystem::path& clip) {
    // mkdtemp turns the six X into a name of its own.
    std::string folder = (std::filesystem::temp_directory_path() / "detection_report.XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    // The prefix keeps ffmpeg from taking a colon in the path for the end of a protocol name.
    const std::string input = "file:" + clip.string();
    const std::string output = folder + "/%d.png";
    const char* arguments[] = {"ffmpeg", "-nostdin", "-v", "error", "-i", input.c_str(), output.c_str(), nullptr};
    pid_t child = 0;
    int status = 0;
    const bool ran =
        posix_spawnp(&child, arguments[0], nullptr, nullptr, const_cast<char**>(arguments), environ) == 0 &&
        waitpid(child, &status, 0) == child && status == 0;

    std::vector<photo::Picture> frames;
    // ffmpeg numbers from 1, and the first missing number ends the loop.
    for (std::string file; std::filesystem::exists(file = folder + "/" + std::to_string(frames.size() + 1) + ".png");) {
        frames.push_back(photo::Load(file));
    }
    std::filesystem::remove_all(folder);
    if (!ran || frames.empty()) throw std::runtime_error("ffmpeg cannot decode " + clip.string());
    return frames;
}

}  // namespace report
