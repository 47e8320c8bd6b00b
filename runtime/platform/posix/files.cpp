// platform/posix: files and folders through open/read/write/lseek, stat,
// readdir and /proc. Nothing here knows the runtime's own types.
#include "runtime/platform/files.h"

#include <algorithm>    // Required for: std::all_of, std::find
#include <deque>        // Required for: std::deque
#include <memory>       // Required for: std::unique_ptr
#include <mutex>        // Required for: std::mutex, std::lock_guard
#include <sys/sysmacros.h>  // Required for: makedev
#include <type_traits>  // Required for: std::is_trivially_destructible_v
#include <atomic>       // Required for: std::atomic
#include <chrono>       // Required for: std::chrono::nanoseconds
#include <cerrno>       // Required for: errno, EINTR, ESRCH
#include <csignal>      // Required for: kill
#include <cstdio>       // Required for: fopen, fgets, sscanf
#include <cstdlib>      // Required for: getenv
#include <cstring>      // Required for: strerror_r
#include <ctime>        // Required for: clock_gettime
#include <dirent.h>     // Required for: opendir, readdir, dirfd, closedir
#include <fcntl.h>      // Required for: open, O_* flags, AT_SYMLINK_NOFOLLOW
#include <limits>       // Required for: std::numeric_limits
#include <string>       // Required for: std::to_string, std::stoull
#include <string_view>  // Required for: std::string_view
#include <sys/random.h>  // Required for: getrandom
#include <thread>       // Required for: std::this_thread::sleep_for
#include <sys/stat.h>   // Required for: stat, lstat, fstat, fstatat, mkdir, fchmod
#include <sys/statvfs.h>  // Required for: statvfs, fstatvfs
#include <unistd.h>     // Required for: read, write, lseek, close, unlink(at), rmdir, getcwd, chdir, readlink, geteuid
#include <utility>      // Required for: std::move, std::exchange

namespace platform {
namespace {

constexpr int kMaxLinkDepth = 40;

std::atomic<int64_t>& readDelay() {
    static std::atomic<int64_t> delay{0};
    return delay;
}

std::string& fullFolder() {
    static std::string folder;
    return folder;
}

bool onFullDisk(const std::string& path) {
    return !fullFolder().empty() && path.compare(0, fullFolder().size(), fullFolder()) == 0;
}

// Plain storage with nothing to destroy, as the swept folders below: saves
// made by exit handlers still find it intact.
struct SmallDisk {
    std::mutex guard;
    char folder[4096] = {};
    int64_t total = 0;
    int64_t used = 0;
};
static_assert(std::is_trivially_destructible_v<SmallDisk>);
constinit SmallDisk smallDisk;

bool onSmallDisk(const std::string& path) {
    SmallDisk& disk = smallDisk;
    std::lock_guard<std::mutex> lock(disk.guard);
    return disk.total > 0 && path.starts_with(disk.folder);
}

// Takes count bytes of the small disk; false (errno ENOSPC) when they do not fit.
bool takeSmallDisk(int64_t count) {
    SmallDisk& disk = smallDisk;
    std::lock_guard<std::mutex> lock(disk.guard);
    if (disk.used + count > disk.total) {
        errno = ENOSPC;
        return false;
    }
    disk.used += count;
    return true;
}

void giveBackSmallDisk(int64_t count) {
    SmallDisk& disk = smallDisk;
    std::lock_guard<std::mutex> lock(disk.guard);
    disk.used = std::max<int64_t>(0, disk.used - count);
}

DiskSpace smallDiskSpace() {
    SmallDisk& disk = smallDisk;
    std::lock_guard<std::mutex> lock(disk.guard);
    return {disk.total - disk.used, disk.total};
}

DiskSpace spaceOf(const struct statvfs& info) {
    const auto unit = static_cast<int64_t>(info.f_frsize != 0 ? info.f_frsize : info.f_bsize);
    return {static_cast<int64_t>(info.f_bavail) * unit, static_cast<int64_t>(info.f_blocks) * unit};
}

// Writes all count bytes; false on an error (errno set).
bool writeAll(int fd, const void* data, size_t count, bool full) {
    if (full && count > 0) {
        errno = ENOSPC;
        return false;
    }
    const auto* in = static_cast<const char*>(data);
    size_t done = 0;
    while (done < count) {
        ssize_t put = ::write(fd, in + done, count - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (put == 0) return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

void describe(const struct stat& st, PathInfo& info) {
    info.isDirectory = S_ISDIR(st.st_mode);
    info.ownerWritable = (st.st_mode & S_IWUSR) != 0;
    info.size = static_cast<int64_t>(st.st_size);
    info.device = static_cast<uint64_t>(st.st_dev);
    info.inode = static_cast<uint64_t>(st.st_ino);
    info.modifiedNanoseconds = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool isRegularOrMissing(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode);
}

// A link is followed for writing only when the player made it (or root did),
// the rule the kernel applies in sticky folders: another user's link in a
// shared folder must not lead a write to the player's own files.
bool trustedLinkOwner(uid_t owner) { return owner == geteuid() || owner == 0; }

int openRetrying(const std::string& path, int flags, mode_t mode) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int openAtRetrying(int folder, const std::string& name, int flags, mode_t mode) {
    int fd = -1;
    do {
        fd = ::openat(folder, name.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// One open descriptor, closed when the object goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

std::deque<std::string> partsOf(const std::string& path) {
    std::deque<std::string> parts;
    size_t start = 0;
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start)) {
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    parts.push_back(path.substr(start));
    return parts;
}

// What a link opened with O_PATH | O_NOFOLLOW holds; "" when it cannot be read.
std::string linkText(int link, const struct stat& st) {
    std::string text(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    ssize_t n = readlinkat(link, "", text.data(), text.size());
    if (n <= 0 || static_cast<size_t>(n) >= text.size()) return {};
    text.resize(static_cast<size_t>(n));
    return text;
}

// Where a write to a path lands: its folder, held open, and the last name in
// it. Every part of the path is walked without following a link of another
// user (a link of theirs anywhere on the way could lead into the player's
// own folders); the player's own links and root's are followed, the last one
// as asked. Holding the folder, the later steps cannot be turned elsewhere by
// a link put in place in the meantime.
struct WritePlace {
    Descriptor folder;
    std::string name;
    std::string path;  // the folder's path as walked, then the name
};

enum class LastLink {
    Follow,          // as every other part
    Keep,            // a link at the end is the name itself
    FollowIfTrusted  // as Follow, but another user's link at the end is the name itself
};

bool findWritePlace(const std::string& path, LastLink lastLink, WritePlace& place) {
    // A refusal of our own leaves errno 0, a failed call its own.
    errno = 0;
    if (path.empty() || path.back() == '/') return false;
    const bool absolute = path.front() == '/';
    Descriptor folder(openRetrying(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC, 0));
    std::string walked = absolute ? "/" : "";
    std::deque<std::string> pending = partsOf(path);
    int linksFollowed = 0;
    std::string name;
    while (folder.valid() && !pending.empty()) {
        std::string part = std::move(pending.front());
        pending.pop_front();
        if (part.empty() || part == ".") continue;
        const bool last = pending.empty();
        Descriptor at(openAtRetrying(folder.get(), part, O_PATH | O_NOFOLLOW | O_CLOEXEC, 0));
        if (!at.valid()) {
            if (!last || errno != ENOENT) return false;
            name = std::move(part);  // a new file
            break;
        }
        struct stat st {};
        if (fstat(at.get(), &st) != 0) return false;
        const bool keepLink = last && (lastLink == LastLink::Keep ||
                                       (lastLink == LastLink::FollowIfTrusted && !trustedLinkOwner(st.st_uid)));
        if (S_ISLNK(st.st_mode) && !keepLink) {
            if (!trustedLinkOwner(st.st_uid)) {
                errno = 0;
                return false;
            }
            if (++linksFollowed > kMaxLinkDepth) {
                errno = ELOOP;
                return false;
            }
            const std::string target = linkText(at.get(), st);
            if (target.empty()) {
                errno = 0;
                return false;
            }
            std::deque<std::string> more = partsOf(target);
            pending.insert(pending.begin(), more.begin(), more.end());
            if (target.front() == '/') {
                folder = Descriptor(openRetrying("/", O_PATH | O_DIRECTORY | O_CLOEXEC, 0));
                walked = "/";
            }
            continue;
        }
        if (last) {
            name = std::move(part);
            break;
        }
        if (!S_ISDIR(st.st_mode)) {
            errno = ENOTDIR;
            return false;
        }
        folder = std::move(at);
        walked += (walked.empty() || walked.back() == '/' ? "" : "/") + part;
    }
    if (!folder.valid()) return false;
    if (name.empty()) {
        errno = 0;
        return false;
    }
    place.path = walked + (walked.empty() || walked.back() == '/' ? "" : "/") + name;
    place.folder = std::move(folder);
    place.name = std::move(name);
    return true;
}

// An existing file is written only when it is the player's own regular file
// with no second name: another user's file in a shared folder is theirs to
// swap, and a hard link could lead to any of the player's files.
bool ownSingleFile(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1; }

// Opens a file for writing (flags: the access mode and extras): a new one is
// made exclusively, an existing one must pass ownSingleFile. No link is
// followed at this point; the caller resolved the ones it trusts.
int openToWrite(const WritePlace& place, int flags, mode_t newMode, bool truncate) {
    flags |= O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
    int fd = openAtRetrying(place.folder.get(), place.name, flags | O_CREAT | O_EXCL, newMode);
    if (fd >= 0 || errno != EEXIST) return fd;
    struct stat st {};
    // Checked before the open too: opening some devices already acts on them.
    if (fstatat(place.folder.get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !ownSingleFile(st)) {
        return -1;
    }
    fd = openAtRetrying(place.folder.get(), place.name, flags, 0);
    if (fd < 0) return -1;
    if (fstat(fd, &st) != 0 || !ownSingleFile(st) || (truncate && ftruncate(fd, 0) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void syncFolder(int folder) {
    Descriptor readable(openAtRetrying(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (readable.valid()) fsync(readable.get());
}

// Temporaries are named ".krv-new-<pid>-<serial>" beside their target: short,
// so that a target of the longest legal name still has room beside it, and
// naming their writer, so that one a killed writer left behind is known.
constexpr std::string_view kTemporaryMark = ".krv-new-";

bool allDigits(std::string_view text) {
    return !text.empty() && text.size() <= 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The writer's pid of a temporary's name; 0 when the name is no temporary's.
pid_t temporaryWriter(std::string_view name) {
    if (name.substr(0, kTemporaryMark.size()) != kTemporaryMark) return 0;
    name.remove_prefix(kTemporaryMark.size());
    const size_t dash = name.find('-');
    if (dash == std::string_view::npos || !allDigits(name.substr(0, dash)) || !allDigits(name.substr(dash + 1))) {
        return 0;
    }
    const unsigned long long pid = std::stoull(std::string(name.substr(0, dash)));
    return pid > 0 && pid <= static_cast<unsigned long long>(std::numeric_limits<pid_t>::max())
               ? static_cast<pid_t>(pid)
               : 0;
}

// A process that exists but is not ours to signal is running all the same.
bool processRunning(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

// A folder's stray temporaries are looked for once in a run: what a killed
// writer left comes from an earlier run, so the first save in a folder pays
// for the walk and later ones do not. The walk reads at most this many names
// and examines at most this many temporaries, so that a folder filled with
// planted names costs a few milliseconds once, not every save.
constexpr size_t kStrayScanEntries = 16384;
constexpr size_t kStrayScanTemporaries = 64;
constexpr size_t kScannedFoldersKept = 1024;

// A folder as itself, not its name: device, inode and (where the file system
// keeps it) birth time, so that a folder made anew under a used inode counts
// as new.
struct FolderIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t bornSeconds = 0;
    uint32_t bornNanoseconds = 0;
    bool operator==(const FolderIdentity&) const = default;
};

bool identityOf(int folder, FolderIdentity& identity) {
    struct statx st {};
    if (statx(folder, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &st) != 0) return false;
    const bool born = (st.stx_mask & STATX_BTIME) != 0;
    identity = {makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino, born ? st.stx_btime.tv_sec : 0,
                born ? st.stx_btime.tv_nsec : 0u};
    return true;
}

// The folders swept in this run. Plain storage with nothing to destroy: saves
// made by exit handlers (the INI tables') still find it intact.
struct ScannedFolders {
    std::mutex guard;
    FolderIdentity folders[kScannedFoldersKept];
    size_t count = 0;
};
static_assert(std::is_trivially_destructible_v<ScannedFolders>);
constinit ScannedFolders scannedFolders;

// True only the first time a run asks for the folder.
bool firstScanOf(const FolderIdentity& folder) {
    std::lock_guard<std::mutex> lock(scannedFolders.guard);
    FolderIdentity* end = scannedFolders.folders + scannedFolders.count;
    if (std::find(scannedFolders.folders, end, folder) != end) return false;
    if (scannedFolders.count == kScannedFoldersKept) scannedFolders.count = 0;
    scannedFolders.folders[scannedFolders.count++] = folder;
    return true;
}

// Removes the player's own temporaries in the folder whose writers are no
// longer running; files of other users are never touched.
void removeStrayTemporaries(int folder) {
    FolderIdentity identity;
    if (!identityOf(folder, identity) || !firstScanOf(identity)) return;
    const int listing = openAtRetrying(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (listing < 0) return;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(fdopendir(listing), closedir);
    if (!dir) {
        ::close(listing);
        return;
    }
    size_t examined = 0;
    for (size_t read = 0; read < kStrayScanEntries && examined < kStrayScanTemporaries; ++read) {
        const dirent* entry = readdir(dir.get());
        if (!entry) break;
        const pid_t writer = temporaryWriter(entry->d_name);
        if (writer == 0 || writer == getpid()) continue;
        ++examined;
        struct stat st {};
        if (fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == geteuid() && !processRunning(writer)) {
            unlinkat(folder, entry->d_name, 0);
        }
    }
}

// A serial nobody can guess, so that names taken in advance cannot block a save.
uint32_t randomSerial() {
    uint32_t value = 0;
    if (getrandom(&value, sizeof value, GRND_NONBLOCK) == sizeof value) return value;
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_nsec) ^ static_cast<uint32_t>(now.tv_sec);
}

// The permission bits a file made with mode 0666 would get: the umask read
// without changing it (changing it would race with other threads' files).
mode_t newFileMode() {
    mode_t mask = 022;
    if (FILE* status = fopen("/proc/self/status", "re")) {
        char line[256];
        while (fgets(line, sizeof line, status)) {
            unsigned value = 0;
            if (sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value & 0777);
                break;
            }
        }
        fclose(status);
    }
    return 0666 & ~mask;
}

// The player's own folder in the temporary folder, held open (made first when
// asked); none when the name holds anything but a folder of the player's that
// others cannot enter: another user's folder or a link there could lead the
// log's lines, or its removal at start-up, anywhere.
Descriptor openPrivateFolder(bool make) {
    const std::string name = privateFolderName();
    const std::string path = name.substr(0, name.size() - 1);
    if (make) mkdir(path.c_str(), 0700);
    Descriptor folder(openRetrying(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0));
    struct stat st {};
    if (!folder.valid() || fstat(folder.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & 077) != 0) {
        return Descriptor();
    }
    return folder;
}

}  // namespace

File::File(File&& other) noexcept : fd_(other.fd_), full_(other.full_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        full_ = other.full_;
        other.fd_ = -1;
    }
    return *this;
}

File::~File() { close(); }

File File::open(const std::string& path, Mode mode) {
    int fd = -1;
    switch (mode) {
        case Mode::Read:
            // Checked before the open too: opening some devices already acts on them.
            if (!isRegularOrMissing(path)) return File();
            // Non-blocking, so that a FIFO that appears in the meantime cannot hang the open.
            fd = openRetrying(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
            break;
        case Mode::ReadWriteNew:
        case Mode::Append:
        case Mode::AppendPrivate: {
            WritePlace place;
            if (!findWritePlace(path, mode == Mode::AppendPrivate ? LastLink::Keep : LastLink::Follow, place)) {
                return File();
            }
            // The private append is the log's, which several threads write at
            // once: each write lands at the end, not over another's line.
            fd = mode == Mode::ReadWriteNew ? openToWrite(place, O_RDWR, 0666, true)
                 : mode == Mode::Append     ? openToWrite(place, O_WRONLY, 0666, false)
                                            : openToWrite(place, O_WRONLY | O_APPEND, 0600, false);
            break;
        }
    }
    if (fd < 0) return File();
    File file(fd);
    struct stat st {};
    // A folder opens for reading on POSIX; as a file it does not exist.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return File();
    const int status = fcntl(fd, F_GETFL);
    if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) return File();
    if ((mode == Mode::Append || mode == Mode::AppendPrivate) && lseek(fd, 0, SEEK_END) < 0) return File();
    file.full_ = onFullDisk(path);
    return file;
}

File File::appendInPrivateFolder(const std::string& name) {
    const Descriptor folder = openPrivateFolder(true);
    if (!folder.valid()) return File();
    const int fd = openAtRetrying(folder.get(), name, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return File();
    File file(fd);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !ownSingleFile(st)) return File();
    return file;
}

int64_t File::read(void* buffer, size_t count) {
    if (fd_ < 0) return -1;
    if (const int64_t delay = readDelay().load(std::memory_order_relaxed); delay > 0) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(delay));
    }
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t got = ::read(fd_, out + done, count - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return done > 0 ? static_cast<int64_t>(done) : -1;
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(done);
}

bool File::write(const void* data, size_t count) { return fd_ >= 0 && writeAll(fd_, data, count, full_); }

int64_t File::seek(int64_t offset, Origin origin) {
    if (fd_ < 0) return -1;
    int whence = origin == Origin::Begin ? SEEK_SET : origin == Origin::Current ? SEEK_CUR : SEEK_END;
    off_t at = lseek(fd_, static_cast<off_t>(offset), whence);
    return at < 0 ? -1 : static_cast<int64_t>(at);
}

int64_t File::size() const {
    if (fd_ < 0) return -1;
    struct stat st {};
    if (fstat(fd_, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool File::info(PathInfo& info) const {
    struct stat st {};
    if (fd_ < 0 || fstat(fd_, &st) != 0) return false;
    describe(st, info);
    return true;
}

std::string File::realPath() const {
    if (fd_ < 0) return {};
    std::string buffer(4096, '\0');
    const std::string link = "/proc/self/fd/" + std::to_string(fd_);
    const ssize_t n = readlink(link.c_str(), buffer.data(), buffer.size());
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size() || buffer[0] != '/') return {};
    buffer.resize(static_cast<size_t>(n));
    return buffer;
}

void File::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

ReplacementFile::~ReplacementFile() { discard(); }

bool ReplacementFile::begin(const std::string& target, Links links) {
    discard();
    failed_ = false;
    error_ = 0;
    WritePlace place;
    if (!findWritePlace(target, links == Links::Follow ? LastLink::Follow : LastLink::Keep, place)) {
        error_ = errno;
        failed_ = true;
        return false;
    }
    full_ = onFullDisk(place.path);
    simulated_ = onSmallDisk(place.path);
    written_ = 0;
    struct stat old {};
    // Not followed here: a link that is refused stays out of every step.
    existed_ = fstatat(place.folder.get(), place.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (existed_ && !S_ISREG(old.st_mode)) {
        failed_ = true;
        return false;
    }
    oldOwner_ = existed_ ? old.st_uid : 0;
    oldGroup_ = existed_ ? old.st_gid : 0;
    oldMode_ = existed_ ? old.st_mode & 07777 : 0;
    removeStrayTemporaries(place.folder.get());
    const std::string prefix = std::string(kTemporaryMark) + std::to_string(getpid()) + "-";
    // No access for others until the contents are whole: the mode is given at commit.
    for (int attempt = 0; attempt < 64 && fd_ < 0; ++attempt) {
        temporary_ = prefix + std::to_string(randomSerial());
        fd_ = openAtRetrying(place.folder.get(), temporary_, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             0600);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        error_ = errno;
        failed_ = true;
        temporary_.clear();
        return false;
    }
    folder_ = place.folder.release();
    name_ = std::move(place.name);
    return true;
}

bool ReplacementFile::write(const void* data, size_t count) {
    if (fd_ < 0 || failed_) return false;
    const auto size = static_cast<int64_t>(count);
    if ((simulated_ && !takeSmallDisk(size)) || !writeAll(fd_, data, count, full_)) {
        error_ = errno;
        failed_ = true;
    } else {
        written_ += size;
    }
    return !failed_;
}

bool ReplacementFile::space(DiskSpace& out) const {
    if (fd_ < 0) return false;
    if (simulated_) {
        out = smallDiskSpace();
        return true;
    }
    struct statvfs info {};
    if (fstatvfs(fd_, &info) != 0) return false;
    out = spaceOf(info);
    return true;
}

std::string ReplacementFile::failureReason() const {
    if (!failed_) return {};
    switch (error_) {
        case 0: return "not a regular file, or a link of another user in the way";
        case EACCES:
        case EPERM: return "permission denied";
        case EROFS: return "read-only file system";
        case ENOSPC: return "no space left";
        case EDQUOT: return "disk quota used up";
        case ENAMETOOLONG: return "name too long";
        default: {
            char text[256] = {};
            // The GNU form: the text may lie in the buffer or elsewhere.
            return strerror_r(error_, text, sizeof text);
        }
    }
}

bool ReplacementFile::commit() {
    if (fd_ < 0) return false;
    errno = 0;
    if (existed_) {
        // The owner first: changing it may clear the set-id bits that the mode restores.
        if (fchown(fd_, oldOwner_, oldGroup_) != 0) {
            // Only a privileged writer may give the file away; the mode still follows.
        }
        if (fchmod(fd_, oldMode_) != 0) failed_ = true;
    } else if (fchmod(fd_, newFileMode()) != 0) {
        failed_ = true;
    }
    if (!failed_ && fsync(fd_) != 0) failed_ = true;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) failed_ = true;
    if (failed_ || renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0) {
        if (error_ == 0) error_ = errno;
        failed_ = true;
        discard();
        return false;
    }
    temporary_.clear();
    written_ = 0;  // the bytes now belong to the target
    syncFolder(folder_);
    discard();
    return true;
}

void ReplacementFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (simulated_ && !temporary_.empty()) giveBackSmallDisk(written_);
    written_ = 0;
    if (!temporary_.empty() && folder_ >= 0) unlinkat(folder_, temporary_.c_str(), 0);
    temporary_.clear();
    if (folder_ >= 0) ::close(folder_);
    folder_ = -1;
    name_.clear();
}

void simulateFullDisk(const std::string& folder) { fullFolder() = folder; }

void simulateSmallDisk(const std::string& folder, int64_t totalBytes) {
    SmallDisk& disk = smallDisk;
    std::lock_guard<std::mutex> lock(disk.guard);
    // A folder name past the storage simulates nothing.
    const bool fits = folder.size() < sizeof disk.folder;
    folder.copy(disk.folder, fits ? folder.size() : 0);
    disk.folder[fits ? folder.size() : 0] = '\0';
    disk.total = fits ? totalBytes : 0;
    disk.used = 0;
}

bool diskSpace(const std::string& path, DiskSpace& space) {
    if (onSmallDisk(path)) {
        space = smallDiskSpace();
        return true;
    }
    struct statvfs info {};
    if (statvfs(path.c_str(), &info) != 0) return false;
    space = spaceOf(info);
    return true;
}

void simulateSlowReads(int64_t nanosecondsPerRead) { readDelay().store(nanosecondsPerRead); }

bool pathInfo(const std::string& path, PathInfo& info) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    describe(st, info);
    return true;
}

bool pathExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

bool deleteFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool deleteOwnFile(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           unlink(path.c_str()) == 0;
}

bool deleteWriteTarget(const std::string& path) {
    WritePlace place;
    struct stat st {};
    return findWritePlace(path, LastLink::FollowIfTrusted, place) &&
           fstatat(place.folder.get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode) &&
           unlinkat(place.folder.get(), place.name.c_str(), 0) == 0;
}

bool renamePath(const std::string& from, const std::string& to) {
    return rename(from.c_str(), to.c_str()) == 0;
}

bool makeDirectory(const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }

bool removeDirectory(const std::string& path) { return rmdir(path.c_str()) == 0; }

bool listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) {
    DIR* dir = opendir(path.c_str());
    if (!dir) return false;
    while (dirent* entry = readdir(dir)) {
        DirectoryEntry item;
        item.name = entry->d_name;
        if (entry->d_type == DT_DIR) {
            item.isDirectory = true;
        } else if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            // Some file systems leave the type open; a link counts as what it names.
            struct stat st {};
            std::string full = path.empty() || path.back() == '/' ? path + item.name : path + "/" + item.name;
            item.isDirectory = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back(std::move(item));
    }
    closedir(dir);
    return true;
}

std::string currentDirectory() {
    std::string buffer(4096, '\0');
    if (!getcwd(buffer.data(), buffer.size())) return {};
    buffer.resize(buffer.find('\0'));
    return buffer;
}

bool setCurrentDirectory(const std::string& path) { return chdir(path.c_str()) == 0; }

std::string temporaryFolder() {
    const char* env = getenv("TMPDIR");
    std::string folder = env && *env ? env : "/tmp";
    if (folder.back() != '/') folder += '/';
    return folder;
}

std::string privateFolderName() { return temporaryFolder() + "krv-" + std::to_string(geteuid()) + "/"; }

std::string privateFolder() { return openPrivateFolder(true).valid() ? privateFolderName() : std::string(); }

bool deleteOwnFileInPrivateFolder(const std::string& name) {
    const Descriptor folder = openPrivateFolder(false);
    struct stat st {};
    return folder.valid() && fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           !S_ISDIR(st.st_mode) && st.st_uid == geteuid() && unlinkat(folder.get(), name.c_str(), 0) == 0;
}

std::string executablePath() {
    std::string buffer(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return {};
    buffer.resize(static_cast<size_t>(n));
    return buffer;
}

}  // namespace platform
