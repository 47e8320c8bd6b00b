// files: whole-file and folder commands over FileStream and the platform's
// folder functions; the error slot reports what fails.
#include "runtime/files/file_commands.h"

#include <string>  // Required for: std::string
#include <vector>  // Required for: std::vector

#include "runtime/core/block_vector.h"
#include "runtime/core/error_slot.h"
#include "runtime/files/file_stream.h"
#include "runtime/files/path_names.h"
#include "runtime/files/whole_file.h"
#include "runtime/files/wildcard.h"
#include "runtime/platform/files.h"

namespace {

// Size of the stack buffer each copy step moves.
constexpr int32_t kCopyPiece = 4096;

// Both names lead to the same disk file.
bool sameFile(const char* a, const char* b) {
    std::string pathA;
    std::string pathB;
    platform::PathInfo infoA;
    platform::PathInfo infoB;
    // Any failure to convert or look up a name gives false: a target that does not exist yet is
    // never the same file. Device and inode match across links and different spellings.
    return toPlatformPath(a, pathA) && toPlatformPath(b, pathB) && platform::pathInfo(pathA, infoA) &&
           platform::pathInfo(pathB, infoB) && infoA.device == infoB.device && infoA.inode == infoB.inode;
}

bool copyPieces(FileStream& from, platform::ReplacementFile& to) {
    char piece[kCopyPiece];
    // Starts from the source's current size and moves whole pieces, then the remainder: 10000
    // bytes go as 4096, 4096 and 1808. An empty source writes nothing and succeeds.
    for (int32_t left = from.size(); left > 0; left -= kCopyPiece) {
        const int32_t count = left < kCopyPiece ? left : kCopyPiece;
        if (!from.read(piece, count) || !to.write(piece, static_cast<size_t>(count))) return false;
    }
    return true;
}

}  // namespace

int32_t fileExists(const RtString& name) {
    FileStream stream;
    // Memory-block names count as existing; the error slot is left untouched.
    return stream.openRead(name.data) ? 1 : 0;
}

int32_t fileSizeOf(const RtString& name) {
    clearError();
    FileStream stream;
    if (!stream.openRead(name.data)) {
        setError(kErrorNoSuchFile);
        return 0;
    }
    // Clamped by the stream to the int32 range.
    return stream.size();
}

void copyFile(const RtString& source, const RtString& target) {
    clearError();
    FileStream from;
    if (!from.openRead(source.data)) {
        setError(kErrorNoSuchFile);
        return;
    }
    // A target that is the source itself (its name, or a link back to it) is
    // no copy: it cannot be opened as a new file while the source is read.
    if (from.onDisk() && sameFile(source.data, target.data)) {
        setError(kErrorNoSuchFile);
        return;
    }
    // The copy replaces the target only once it is whole on disk.
    platform::ReplacementFile to;
    // Commit is reached only after every piece is written. Any step that fails sets the error once
    // and skips the later steps.
    if (!beginReplacement(target.data, to) || !copyPieces(from, to) || !to.commit()) setError(kErrorNoSuchFile);
}

int32_t deleteFile(const RtString& name) {
    std::string path;
    return toPlatformPath(name.data, path) && platform::deleteFile(path) ? 1 : 0;
}

int32_t createDirectory(const RtString& name) {
    std::string path;
    return toPlatformPath(name.data, path) && platform::makeDirectory(path) ? 1 : 0;
}

int32_t directoryExists(const RtString& name) {
    std::string path;
    platform::PathInfo info;
    // Gives 1 only for an existing directory; a plain file gives 0.
    return toPlatformPath(name.data, path) && platform::pathInfo(path, info) && info.isDirectory ? 1 : 0;
}

RtString currentDirectory() {
    std::string folder = platform::currentDirectory();
    // The result always ends in '/', and an empty folder name becomes "/".
    if (folder.empty() || folder.back() != '/') folder += '/';
    return RtString(folder.c_str());
}

void forwardSlashes(RtString& text) {
    for (uint32_t i = 0; i < text.length; ++i) {
        if (text.data[i] == '\\') text.data[i] = '/';
    }
}

double compareNoCase(const RtString& a, const RtString& b) {
    for (uint32_t i = 0;; ++i) {
        auto x = static_cast<unsigned char>(a.data[i]);
        auto y = static_cast<unsigned char>(b.data[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        // Only ASCII A to Z are folded. The result is the difference of the first differing bytes,
        // or 0 when both end together: "abc" against "ABD" gives 'c' - 'd', which is -1. A shorter
        // string meets its NUL first and so sorts lower.
        if (x != y || x == 0) return static_cast<double>(x) - static_cast<double>(y);
    }
}

double getFileList(const RtString& pattern, RtArray<RtString>& out) {
    BlockVector<RtString> folders(128, 512);
    BlockVector<RtString> files(128, 512);
    std::vector<platform::DirectoryEntry> entries;
    platform::listDirectory(".", entries);
    for (const platform::DirectoryEntry& entry : entries) {
        // Every folder is kept whatever the pattern; only plain files must match it.
        if (entry.isDirectory) {
            folders.append(RtString(entry.name.c_str()));
        } else if (wildcardMatch(pattern.data, entry.name.c_str())) {
            files.append(RtString(entry.name.c_str()));
        }
    }
    // The sort takes the first and last elements, both inclusive, so it runs only on a non-empty
    // list.
    if (folders.count > 0) sortStringArray(&folders.data[0], &folders.data[folders.count - 1], compareNoCase);
    if (files.count > 0) sortStringArray(&files.data[0], &files.data[files.count - 1], compareNoCase);
    out.dim(folders.count + files.count);
    for (int32_t i = 0; i < folders.count; ++i) out.at(i) = folders.data[i];
    for (int32_t i = 0; i < files.count; ++i) out.at(folders.count + i) = files.data[i];
    // Folders come first in out. The return packs both counts: 3 folders and 5 files give 3 *
    // 65536 + 5 = 196613.
    return folders.count * 65536.0 + files.count;
}
