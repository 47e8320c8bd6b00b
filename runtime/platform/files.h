// platform: files, folders and the few paths the runtime needs from the
// operating system. Paths are UTF-8 bytes passed through unchanged; callers
// turn "\" into "/" before they get here.
#pragma once

#include <cstddef>  // Required for: size_t
#include <cstdint>  // Required for: int64_t, uint64_t
#include <string>   // Required for: std::string
#include <vector>   // Required for: std::vector

namespace platform {

struct PathInfo;

// The room of the file system that holds a file.
struct DiskSpace {
    int64_t freeBytes = 0;   // what a writer without privileges may still take
    int64_t totalBytes = 0;  // 0 when the file system gives no size
};

// One open file; closed when the object goes. Moves, never copies.
class File {
public:
    enum class Mode {
        Read,           // an existing regular file, read only; folders, FIFOs and devices refuse
        ReadWriteNew,   // created or emptied, read and write
        Append,         // created when missing, write only, positioned at its end
        AppendPrivate,  // as Append, but every write lands at the end, the last link is not followed and a new file is the player's alone (0600)
    };
    // Whatever the mode, only a regular file opens: a FIFO, a device or a
    // folder in its place is refused without waiting for a peer. To write,
    // a symbolic link, in any part of the path, is followed only when it is
    // the player's (or root's), and an existing file is used only when it is
    // the player's own with no second (hard) link: in a shared folder another
    // user's link or file must not lead the player's writes elsewhere or into
    // their hands.
    enum class Origin { Begin, Current, End };

    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // An unopened File when the path cannot be opened in that mode.
    static File open(const std::string& path, Mode mode);
    // Opens a file of the player's private folder (privateFolder) to append,
    // made the player's alone (0600) when new; unopened when the folder is
    // not the player's alone or the name holds anything but their own file.
    static File appendInPrivateFolder(const std::string& name);

    bool isOpen() const { return fd_ >= 0; }
    // Bytes read (fewer only at the end of the file), -1 on an error.
    int64_t read(void* buffer, size_t count);
    // True when all count bytes were written.
    bool write(const void* data, size_t count);
    // The new offset, -1 on failure (a negative result offset included).
    int64_t seek(int64_t offset, Origin origin);
    // Bytes in the file, -1 when closed.
    int64_t size() const;
    // What the open file is now (size, identity, time of its last change).
    bool info(PathInfo& info) const;
    // The absolute path the open file was reached at, every link resolved;
    // "" when it cannot be told. What a path check approved is checked again
    // here, on the file itself, after a swap could have happened.
    std::string realPath() const;
    void close();

private:
    explicit File(int fd) : fd_(fd) {}
    int fd_ = -1;
    bool full_ = false;  // on the simulated full disk
};

// A new version of a file, written beside it and renamed over it on commit,
// so that a failed write never destroys the old contents. A symbolic link of
// the player's (or root's) is followed: its target is replaced and the link
// stays; another user's link, in any part of the path, is refused. The folder
// is held open from begin to commit. The temporary is created exclusively
// and unreadable by others; at commit it gets the old file's permission bits
// (and owner, where allowed), or those of a new file. Its short name carries
// the writer's pid and a random serial (".krv-new-<pid>-<serial>"), so every
// legal target name can be replaced and names taken in advance block nothing.
// The first begin in a folder in a run removes the player's own temporaries
// there whose writers are no longer running (left by a kill during a save or
// a download), looking at a bounded number of names. Begin may be told to
// refuse a link at the target itself.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    // Removes the temporary file unless commit succeeded.
    ~ReplacementFile();

    enum class Links { Follow, Refuse };
    // False when the target (after its links) is not a regular file or a new
    // name, or when no temporary file can be made beside it. With Refuse a
    // link at the target fails, and commit renames onto the name itself.
    bool begin(const std::string& target, Links links = Links::Follow);
    // True when all count bytes were written.
    bool write(const void* data, size_t count);
    // Flushes the data to disk, closes and renames over the target. False
    // when any step (or an earlier write) failed; the target is then untouched.
    bool commit();
    // The file system the temporary lies on; false when it cannot be read.
    bool space(DiskSpace& out) const;
    // Why begin, a write or commit failed, for a log line: "permission
    // denied", "read-only file system", "no space left", ...; "" before a failure.
    std::string failureReason() const;

private:
    void discard();
    int fd_ = -1;
    int folder_ = -1;  // the target's folder, held open
    bool failed_ = false;
    int error_ = 0;  // the errno of the step that failed; 0 for a refusal of our own
    bool existed_ = false;  // the target was there at begin, with the owner and mode below
    uint32_t oldOwner_ = 0;
    uint32_t oldGroup_ = 0;
    uint32_t oldMode_ = 0;
    bool full_ = false;       // on the simulated full disk
    bool simulated_ = false;  // on the simulated small disk
    int64_t written_ = 0;     // bytes in the temporary
    std::string name_;       // the target's name in its folder
    std::string temporary_;  // the temporary's name in the folder
};

// Test seam: every write to a file whose path starts with `folder` fails as
// on a full disk (for files opened from now on); "" ends it.
void simulateFullDisk(const std::string& folder);

// Test seam: the folder holds a file system of totalBytes of its own, which
// the temporaries of replacement files there fill (their writes fail past
// it) and give back when discarded; diskSpace and ReplacementFile::space
// report it. A total of 0 ends it.
void simulateSmallDisk(const std::string& folder, int64_t totalBytes);

// Benchmark seam: every read of a File waits this long first, as on a slow
// disk; 0 ends it. Any thread may set it.
void simulateSlowReads(int64_t nanosecondsPerRead);

struct PathInfo {
    bool isDirectory = false;
    bool ownerWritable = false;  // the owner's write bit: false = write-protected
    int64_t size = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t modifiedNanoseconds = 0;  // since the epoch
};

// False when nothing is at the path (or it cannot be examined).
bool pathInfo(const std::string& path, PathInfo& info);
bool pathExists(const std::string& path);
// The file system that holds the path; false when it cannot be read.
bool diskSpace(const std::string& path, DiskSpace& space);
// Removes a file (not a folder).
bool deleteFile(const std::string& path);
// Removes a file or link only when it is the player's own; another user's
// stays, also in a folder where the player could remove it.
bool deleteOwnFile(const std::string& path);
// As deleteOwnFile, for a name in the player's private folder, which is
// neither made nor used when it is not the player's alone.
bool deleteOwnFileInPrivateFolder(const std::string& name);
// Removes what a write to the path would land on, so that a new file takes
// its place: the end of the player's own (or root's) links there, else the
// name itself (another user's link at the end included, where the folder
// lets the player remove it). Another user's link in a folder of the path
// is not followed: nothing is removed. Never a folder.
bool deleteWriteTarget(const std::string& path);
// Replaces to atomically when both lie in one file system.
bool renamePath(const std::string& from, const std::string& to);
// Makes only the last folder of the path; false when it exists already.
bool makeDirectory(const std::string& path);
// Removes an empty folder.
bool removeDirectory(const std::string& path);

struct DirectoryEntry {
    std::string name;
    bool isDirectory = false;
};
// Every entry of the folder, "." and ".." included; false when it cannot be read.
bool listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries);

// The working folder without a trailing "/" (except for the root); "" on failure.
std::string currentDirectory();
bool setCurrentDirectory(const std::string& path);

// $TMPDIR, else "/tmp", always ending in "/".
std::string temporaryFolder();
// The player's own folder in the temporary folder, "<temporary folder>krv-<uid>/",
// made with mode 0700 when missing; "" when the name is taken by anything
// but a folder of the player's that others cannot enter.
std::string privateFolder();
// The same name, neither made nor checked.
std::string privateFolderName();
// The running program's own file; "" when it cannot be found.
std::string executablePath();

}  // namespace platform
