// files: the error log, written through the platform's files; never reads the log.
#include "runtime/files/error_log.h"

#include <atomic>  // Required for: std::atomic

#include "runtime/files/printable_text.h"
#include "runtime/platform/console.h"
#include "runtime/platform/files.h"

namespace {

constexpr const char* kLogName = "ErrorLog.txt";

std::string escapedLine(const char* message) { return escapeControlBytes(message) + "\r\n"; }

bool appendTo(platform::File log, const std::string& line) { return log.isOpen() && log.write(line.data(), line.size()); }

// Whether standard error was told, since the last start-up's reset, that
// lines are lost: it is said once, not for every line.
std::atomic<bool>& lossSaid() {
    static std::atomic<bool> said{false};
    return said;
}

}  // namespace

std::string errorLogPath() { return platform::temporaryFolder() + kLogName; }

std::string privateErrorLogPath() { return platform::privateFolderName() + kLogName; }

void appendErrorLog(const char* message) {
    const std::string line = escapedLine(message ? message : "NULL");
    // The log is opened without following links and only when it is the
    // player's own: in a shared folder another user could plant either.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (appendTo(platform::File::open(errorLogPath(), platform::File::Mode::AppendPrivate), line)) return;
    }
    const std::string privatePath = privateErrorLogPath();
    const bool first = !platform::pathExists(privatePath);
    if (appendTo(platform::File::appendInPrivateFolder(kLogName), line)) {
        if (first) {
            platform::writeStandardError(errorLogPath() + " is not this user's own file; the log is written to " +
                                         privatePath + "\n");
        }
    } else if (!lossSaid().exchange(true)) {
        platform::writeStandardError("neither " + errorLogPath() + " nor " + privatePath +
                                     " is this user's own; the runtime's log is lost\n");
    }
}

void removeErrorLog() {
    platform::deleteOwnFile(errorLogPath());
    // Only in a private folder that passes its checks: a link in its place
    // could lead the removal to a log of the player's elsewhere.
    platform::deleteOwnFileInPrivateFolder(kLogName);
    lossSaid() = false;
}
