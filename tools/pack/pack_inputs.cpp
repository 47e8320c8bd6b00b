// tools/pack: gathering the inputs and opening them. Walks folders with
// std::filesystem; reads no file's contents.
#include "tools/pack/pack_inputs.h"

#include <algorithm>      // Required for: std::sort
#include <filesystem>     // Required for: std::filesystem
#include <system_error>   // Required for: std::error_code
#include <unordered_map>  // Required for: std::unordered_map
#include <utility>        // Required for: std::move

#include "runtime/files/printable_text.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kLongestEntryName = 255;  // the directory stores the length in one byte

std::string lowerAscii(std::string name) {
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
    return name;
}

// An entry name the runtime can find: a request's base name ends at "/" or "\".
bool checkEntryName(const std::string& path, const std::string& name, std::string& error) {
    if (name.empty() || name.size() > kLongestEntryName) {
        error = path + ": an entry name has 1 to 255 bytes";
        return false;
    }
    if (name.find('\\') != std::string::npos) {
        error = path + ": a name with \"\\\" could never be looked up";
        return false;
    }
    return true;
}

bool sameFile(const fs::path& a, const std::string& b) {
    std::error_code ignored;
    return !b.empty() && fs::equivalent(a, b, ignored);
}

// True when path lies below folder (both without links, "." or "..").
bool liesBelow(const fs::path& path, const fs::path& folder) {
    auto part = path.begin();
    for (const fs::path& folderPart : folder) {
        if (folderPart.empty()) continue;  // the trailing "/" of a folder named so
        if (part == path.end() || *part != folderPart) return false;
        ++part;
    }
    return part != path.end();
}

// A link to a file is packed only when its target lies inside the folder:
// a mod or an unpacked download must not carry the developer's own files
// (a key, a password store) into the archive through a link.
bool linkStaysInside(const fs::directory_entry& entry, const fs::path& realFolder, std::string& error) {
    std::error_code failure;
    const fs::path target = fs::canonical(entry.path(), failure);
    if (failure == std::errc::too_many_symbolic_link_levels) {
        error = entry.path().string() + ": a link loop (its links lead round to themselves, never to a file)";
        return false;
    }
    if (failure || !liesBelow(target, realFolder)) {
        error = entry.path().string() + ": a link to a file outside " + realFolder.string() +
                " (links are followed only to files inside the folder packed)";
        return false;
    }
    return true;
}

struct FoundFile {
    fs::path path;
    std::string within;  // see PackInput::within
    bool operator<(const FoundFile& other) const { return path < other.path; }
};

// The regular files below a folder, sorted by path; links to folders are not
// entered, links to files only followed inside the folder.
bool filesBelow(const fs::path& folder, std::vector<FoundFile>& files, std::string& error) {
    std::error_code failure;
    const fs::path realFolder = fs::canonical(folder, failure);
    fs::recursive_directory_iterator walk(folder, failure);
    for (; !failure && walk != fs::recursive_directory_iterator(); walk.increment(failure)) {
        const fs::directory_entry& entry = *walk;
        std::error_code ignored;
        if (entry.is_directory(ignored)) continue;
        if (entry.is_symlink(ignored) && !linkStaysInside(entry, realFolder, error)) return false;
        if (!entry.is_regular_file(ignored)) {
            error = entry.path().string() + ": not a regular file";
            return false;
        }
        files.push_back({entry.path(), realFolder.string()});
    }
    if (failure) {
        error = folder.string() + ": " + failure.message();
        return false;
    }
    std::sort(files.begin(), files.end());
    return true;
}

bool gather(const std::vector<std::string>& paths, const std::string& leaveOut, std::vector<PackInput>& inputs,
            std::string& error) {
    std::vector<FoundFile> files;
    for (const std::string& path : paths) {
        std::error_code failure;
        const fs::file_status status = fs::status(path, failure);
        if (fs::is_directory(status)) {
            if (!filesBelow(path, files, error)) return false;
        } else if (fs::is_regular_file(status)) {
            files.push_back({path, ""});
        } else {
            error = path + (fs::exists(status) ? ": not a regular file or folder" : ": no such file or folder");
            return false;
        }
    }
    std::unordered_map<std::string, std::string> pathOfName;
    for (const FoundFile& file : files) {
        if (sameFile(file.path, leaveOut)) continue;
        PackInput input{file.path.string(), file.path.filename().string(), file.within};
        if (!checkEntryName(input.path, input.entryName, error)) return false;
        const auto [earlier, added] = pathOfName.try_emplace(lowerAscii(input.entryName), input.path);
        if (!added) {
            error = "two files would be one entry: " + earlier->second + " and " + input.path +
                    " (entries are looked up by base name, without regard to case)";
            return false;
        }
        inputs.push_back(std::move(input));
    }
    return true;
}

}  // namespace

bool gatherPackInputs(const std::vector<std::string>& paths, const std::string& leaveOut,
                      std::vector<PackInput>& inputs, std::string& error) {
    if (gather(paths, leaveOut, inputs, error)) return true;
    error = escapeControlBytes(error);
    return false;
}

bool openPackInput(const PackInput& input, platform::File& file, std::string& error) {
    file = platform::File::open(input.path, platform::File::Mode::Read);
    if (!file.isOpen()) {
        error = escapeControlBytes(input.path + ": cannot be read");
        return false;
    }
    if (!input.within.empty() && !liesBelow(fs::path(file.realPath()), fs::path(input.within))) {
        file.close();
        error = escapeControlBytes(input.path + ": no longer a file inside " + input.within +
                                   " (it or a folder on its way became a link while it was packed)");
        return false;
    }
    return true;
}
