/*
 * Keeps a library of GL programs in a file between runs. Locate works out the path, and the other
 * methods work on that path without needing the file to exist. Reading reports its failures to the
 * caller, while writing and removing only log them. Write first makes the directories and then
 * fills a temporary file that is renamed over the old one, so a reader meets either the old
 * contents or the new.
 */
#include "gl/cache_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "common/log.h"
#include "platform/storage.h"

namespace zel::gl {
namespace {

// Far above any real cache, so that a stray file cannot claim the process's memory.
constexpr off_t kMaxFileBytes = 64 << 20;
// The process's umask takes its bits away from this.
constexpr mode_t kDirectoryMode = 0777;

struct FileCloser {
    // The result of fclose is lost here, which does no harm after reading; Replace closes its file
    // itself to see it.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool PathExists(const char* path) {
    // Any failure of stat counts as absence, including a directory that may not be searched or a
    // link that leads nowhere.
    struct stat status;
    return stat(path, &status) == 0;
}

// The parts one after the other, with a NUL.
Result<Buffer<char>> Join(Allocator& allocator, std::initializer_list<std::string_view> parts) {
    // The parts "/a", "/" and "b" have a length of 4 and need 5 characters with the NUL.
    size_t length = 0;
    for (const std::string_view part : parts) length += part.size();
    ZEL_TRY_ASSIGN(Buffer<char> text, Buffer<char>::Create(allocator, length + 1));
    char* end = text.data();
    for (const std::string_view part : parts) end = std::copy(part.begin(), part.end(), end);
    *end = '\0';
    return text;
}

Result<Buffer<char>> FindSdCard(Allocator& allocator) {
    // The first root that exists wins, so the order of StorageRoots decides between several.
    for (const char* root : platform::StorageRoots()) {
        ZEL_TRY_ASSIGN(Buffer<char> path, Join(allocator, {platform::StoragePrefix(), root}));
        if (PathExists(path.data())) {
            ZEL_LOGI("SD Card path:%s", path.data());
            return path;
        }
    }
    ZEL_LOGE("Can't find SD Card path!");
    return ZEL_NOT_FOUND;
}

Result<Buffer<char>> MakePath(Allocator& allocator, const ProgramLibrary& library, const char* directory) {
    if (directory != nullptr && directory[0] != '\0') return Join(allocator, {directory, "/", library.fileName});
    ZEL_TRY_ASSIGN(const Buffer<char> sdCard, FindSdCard(allocator));
    // Nothing is put between the card's path and defaultDirectory, so the slash there has to come
    // from one of the two.
    return Join(allocator, {sdCard.data(), library.defaultDirectory, "/", library.fileName});
}

}  // namespace

Result<CacheFile> CacheFile::Locate(Allocator& allocator, const ProgramLibrary& library, const char* directory) {
    ZEL_TRY_ASSIGN(Buffer<char> path, MakePath(allocator, library, directory));
    return CacheFile(allocator, std::move(path));
}

bool CacheFile::Exists() const {
    return PathExists(path());
}

Result<Buffer<uint8_t>> CacheFile::Read() const {
    struct stat status;
    // Checked before opening, because opening a pipe could block. `status` is filled in only if
    // stat succeeded, and the code below the early return relies on that.
    const bool plausible = stat(path(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= kMaxFileBytes;
    const File file(plausible ? std::fopen(path(), "rbe") : nullptr);
    if (!file) {
        ZEL_LOGE("bin file not found: %s\n", path());
        return ZEL_NOT_FOUND;
    }
    // An empty file is a success with an empty buffer, not an error.
    if (status.st_size == 0) return Buffer<uint8_t>();

    const auto size = static_cast<size_t>(status.st_size);
    Result<Buffer<uint8_t>> bytes = Buffer<uint8_t>::Create(*allocator_, size);
    if (!bytes.ok()) {
        ZEL_LOGE("no system resource to allocate buffer for reading bin file");
    } else if (std::fread(bytes->data(), 1, size, file.get()) != size) {
        // The file has shrunk since its size was taken or could not be read, so the partly filled
        // buffer is dropped.
        return ZEL_FAIL;
    }
    return bytes;
}

void CacheFile::Remove() const {
    if (!Exists()) return;
    ZEL_LOGV("deleting GL bin file [%s].....", path());
    if (unlink(path()) != 0) ZEL_LOGW("deleting GL bin file failed!");
}

void CacheFile::Write(std::span<const uint8_t> bytes) {
    if (!MakeDirectories() || !Replace(bytes)) ZEL_LOGE("Can't save OpenGL information for this device!");
}

// Walks down the path, ending it for a moment at each slash.
bool CacheFile::MakeDirectories() {
    char* const path = path_.data();
    // Starting behind the first character skips the root's slash. For "/a/b/f.bin" this makes "/a"
    // and "/a/b"; no slash follows the file name, so it is left alone.
    for (char* slash = std::strchr(path + 1, '/'); slash != nullptr; slash = std::strchr(slash + 1, '/')) {
        *slash = '\0';
        // Another engine may be making the same directory.
        const bool present = PathExists(path) || mkdir(path, kDirectoryMode) == 0 || errno == EEXIST;
        // Logged while the path still ends at the failing directory. The slash is put back before
        // returning, or path_ would stay cut short.
        if (!present) ZEL_LOGE("Can't create directory %s", path);
        *slash = '/';
        if (!present) return false;
    }
    return true;
}

bool CacheFile::Replace(std::span<const uint8_t> bytes) const {
    // No two threads of the system share an id, so engines that start together do not write into one file.
    char suffix[24];
    // The longest 32-bit id takes 11 characters with its sign, so the suffix needs at most 17 with
    // the NUL.
    std::snprintf(suffix, sizeof(suffix), ".%d.tmp", gettid());
    const Result<Buffer<char>> temporary = Join(*allocator_, {path(), suffix});
    if (!temporary.ok()) return false;

    // The directory is open to all: never write through what somebody else has put under this name.
    unlink(temporary->data());
    File file(std::fopen(temporary->data(), "wbxe"));
    if (!file) {
        ZEL_LOGE("Can't open file: %s !", path());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // Buffered bytes may not reach the file until it is closed, so a full disk can show up only
    // here. release() keeps the deleter from closing it a second time.
    const bool closed = std::fclose(file.release()) == 0;
    // Both names lie in the same directory, so the rename replaces the old file in one step. On
    // failure the old file stays and the temporary one is removed.
    if (written && closed && std::rename(temporary->data(), path()) == 0) return true;

    ZEL_LOGE("Can't write buffer to file %s !", path());
    unlink(temporary->data());
    return false;
}

}  // namespace zel::gl
