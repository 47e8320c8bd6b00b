// files: whole-file replacement through the platform's replacement file.
#include "runtime/files/whole_file.h"

#include "runtime/files/memory_blocks.h"
#include "runtime/files/path_names.h"

namespace {

bool refuse(std::string* whyNot, const char* reason) {
    if (whyNot) *whyNot = reason;
    return false;
}

}  // namespace

bool beginReplacement(const char* name, platform::ReplacementFile& out, std::string* whyNot) {
    std::string path;
    if (isMemoryFileName(name)) return refuse(whyNot, "a memory file");
    if (!toPlatformPath(name, path)) return refuse(whyNot, "an empty or over-long name");
    platform::PathInfo info;
    if (platform::pathInfo(path, info)) {
        if (info.isDirectory) return refuse(whyNot, "a folder");
        // A write-protected file stays as it is, even for a writer whose rights would allow it.
        if (!info.ownerWritable) return refuse(whyNot, "write-protected");
    }
    if (out.begin(path)) return true;
    if (whyNot) *whyNot = out.failureReason();
    return false;
}

bool replaceWholeFile(const char* name, std::string_view contents, std::string* whyNot) {
    platform::ReplacementFile file;
    if (!beginReplacement(name, file, whyNot)) return false;
    if (file.write(contents.data(), contents.size()) && file.commit()) return true;
    if (whyNot) *whyNot = file.failureReason();
    return false;
}
