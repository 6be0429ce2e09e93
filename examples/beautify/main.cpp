// A caller of the library, as a camera would be: one engine, one configuration, and frames corrected in place.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "options.h"
#include "photo/frame.h"
#include "photo/shipped_tuning.h"
#include "y4m.h"
#include "zel/zel.h"

namespace {

namespace fs = std::filesystem;

using Engine = std::unique_ptr<ZelEngineCtx, void (*)(ZelEngineCtx*)>;

void Check(ZelStatus status, const std::string& what) {
    if (status == ZEL_OK) return;
    throw std::runtime_error("cannot " + what + " (status " + std::to_string(status) + "; LOG_TAG_ZEL=ERROR says why)");
}

// Creates the engine and gives it its only configuration, which then holds for each frame.
Engine CreateEngine(const Options& options, const photo::Frame& frame, uint32_t flags) {
    const std::string tuning = options.tuning.empty() ? photo::ShippedTuningXml() : photo::ReadTextFile(options.tuning);
    ZelEngineCtx* created = nullptr;
    Check(ZelEngineCreate(frame.width(), frame.height(), frame.format(), flags, tuning.c_str(), &created),
          "create an engine for this size with this tuning document");
    // Owned from here on, so that a refused configuration still destroys the engine.
    Engine engine(created, created->ops->Destroy);

    // The 1 is the number of face settings behind the pointer.
    const ZelConfiguration configuration{options.effect, options.effectStrength, options.global, 1, &options.face};
    Check(engine->ops->SetConfiguration(engine.get(), &configuration), "configure the engine");
    return engine;
}

void Process(ZelEngineCtx* engine, photo::Frame& frame, int32_t frameId) {
    // A view of the frame's own pixels, so the correction shows in the frame without being copied
    // back.
    const ZelImage image = frame.image();
    // The null and the 0 are an empty list of faces: the caller gives none, and the engine finds
    // them itself.
    Check(engine->ops->ProcessImage(engine, frameId, &image, nullptr, 0), "process the frame");
}

// Gives their number.
int ReportFaces(ZelEngineCtx* engine, const Options& options, const std::string& prefix) {
    // Indexed by the category of a face, so the order must follow the values of that field.
    static constexpr const char* kCategories[] = {"unclassified", "baby boy", "baby girl", "boy",
                                                  "girl",         "man",      "woman"};
    ZelFace faces[ZEL_MAX_FACES];
    // Room for ZEL_MAX_FACES entries, a count that GetFaces fills in, and the array to write to.
    ZelFaceList list{ZEL_MAX_FACES, 0, faces};
    Check(engine->ops->GetFaces(engine, &list), "get the faces");
    if (!options.printFaces) return list.count;
    // The count is limited to the size of the array, so a larger one can't lead past its end.
    for (const ZelFace& face : std::span(faces, std::min<int>(list.count, ZEL_MAX_FACES))) {
        std::printf("%sface %d: %dx%d at (%d, %d), roll %d, yaw %d, %s\n", prefix.c_str(), face.id, face.rect.width,
                    face.rect.height, face.rect.x, face.rect.y, face.roll, face.yaw, kCategories[face.category]);
    }
    return list.count;
}

void BeautifyStill(const Options& options, const fs::path& output) {
    // Kept unchanged to the end, for its true size and for the comparison.
    const photo::Picture before = photo::Load(options.input);
    // A 4:2:0 frame has even sides: the border is continued, and cut off again afterwards.
    photo::Frame frame(photo::Crop(before, {0, 0, before.width + before.width % 2, before.height + before.height % 2}));
    const Engine engine = CreateEngine(options, frame, ZEL_FLAG_STILL | (options.cpuOnly ? ZEL_FLAG_CPU_DRAW : 0));
    Process(engine.get(), frame, 0);
    // Not an error: the picture is written all the same, and the exit code stays 0.
    if (ReportFaces(engine.get(), options, "") == 0) std::fprintf(stderr, "beautify: no face found\n");

    // Undoes the even sides: a picture 641 wide was processed at 642 and is 641 again here, so
    // both pictures of a comparison are of one size.
    const photo::Picture after = photo::Crop(frame.ToPicture(), {0, 0, before.width, before.height});
    photo::Save(options.compare ? photo::Tile(std::array{before, after}, 2) : after, output);
}

// The output is what a preview would show: while faces are corrected, it runs one frame behind.
void BeautifyVideo(const Options& options, const fs::path& output) {
    // Refused before the input is opened, rather than ignored.
    if (options.cpuOnly || options.compare) throw std::runtime_error("--cpu and --compare are for still pictures");
    Y4mReader reader(options.input);
    Y4mWriter writer(output, reader.header());
    // One frame serves the whole video: it is read into, corrected in place and written out, and
    // then the next picture replaces it.
    photo::Frame frame(reader.width(), reader.height(), ZEL_IMG_I420);
    const Engine engine = CreateEngine(options, frame, ZEL_FLAG_VIDEO_LANDMARKS);

    constexpr int kFramesPerProgressLine = 100;
    const bool terminal = isatty(STDERR_FILENO);
    int frames = 0;
    while (reader.Read(frame)) {
        // The count so far is also the id of the frame, so ids start at 0 and rise by one.
        Process(engine.get(), frame, frames);
        ReportFaces(engine.get(), options, "frame " + std::to_string(frames) + ": ");
        writer.Write(frame);
        ++frames;
        // A terminal shows a single line that is rewritten at every frame. Elsewhere, as in a log,
        // there is one line for each 100 frames.
        if (terminal || frames % kFramesPerProgressLine == 0)
            std::fprintf(stderr, "%d frames%c", frames, terminal ? '\r' : '\n');
    }
    std::fprintf(stderr, "%d frames written\n", frames);
}

// A file beside the output, which takes its place only once it is whole.
class PendingFile {
public:
    // The file stays in the target's folder, so that the rename doesn't cross file systems, and
    // keeps its extension: for process 1234, out/a.png is written as out/.1234.a.png.
    explicit PendingFile(const fs::path& target)
        : target_(target),
          path_(fs::path(target).replace_filename("." + std::to_string(getpid()) + "." + target.filename().string())) {
        // Creates the file empty at once, so an output folder that can't be written to is reported
        // before any work is done.
        if (!std::ofstream(path_)) throw std::runtime_error("cannot write " + target.string());
    }
    // Removes what a failed run leaves behind. After Commit the path no longer exists, and there
    // is nothing to remove. The error code keeps the destructor from throwing.
    ~PendingFile() {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }

    const fs::path& path() const { return path_; }
    // Replaces an existing target in one step, so a reader finds either the old file or the whole
    // new one.
    void Commit() const { fs::rename(path_, target_); }

private:
    fs::path target_;
    fs::path path_;
};

}  // namespace

// The handler belongs to the whole function, so by the time it prints, the locals are destroyed
// and the pending file is gone.
int main(int argc, char** argv) try {
    const Options options = ParseOptions(argc, argv);
    // Compared exactly, so an extension in capitals counts as a picture.
    const bool video = options.input.extension() == ".y4m";
    if (video != (options.output.extension() == ".y4m"))
        throw std::runtime_error("input and output must both be .y4m, or both be pictures");
    const PendingFile output(options.output);
    (video ? BeautifyVideo : BeautifyStill)(options, output.path());
    // Reached only when nothing has thrown. The function that wrote the file has returned, so its
    // writer is destroyed before the rename.
    output.Commit();
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "beautify: %s\n", error.what());
    return 1;
}
