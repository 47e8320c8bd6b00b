/*
 * Tests for the runtime's error log. The fixture points TMPDIR at a fresh temporary folder so that
 * errorLogPath resolves inside it, and it calls removeErrorLog before each test the way start-up
 * does. Each test appends with appendErrorLog and reads the file back byte for byte. The tests
 * check CRLF line ends, mode 0600, whole lines under concurrent writers, escaping of control
 * bytes, and the switch to privateErrorLogPath when the usual path is a folder, a link or a file
 * this user does not solely own. TearDown restores the TMPDIR captured when the fixture was built.
 */
#include "runtime/files/error_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/files/temp_folder.h"
#include "tests/other_user.h"

namespace {

class ErrorLogTest : public ::testing::Test {
protected:
    TempFolder folder;
    // This is captured at construction, before SetUp changes TMPDIR. An unset variable and an
    // empty one both become empty here, and TearDown then unsets it.
    std::string oldTmp = getenv("TMPDIR") ? getenv("TMPDIR") : "";

    void SetUp() override {
        setenv("TMPDIR", folder.path().c_str(), 1);
        // This runs after TMPDIR has changed, so it clears only a log inside the fresh folder.
        removeErrorLog();  // as at start-up
    }
    void TearDown() override {
        if (oldTmp.empty()) unsetenv("TMPDIR");
        else setenv("TMPDIR", oldTmp.c_str(), 1);
    }
    // The temporary folder becomes one that another user may write in.
    bool useSharedTemporaryFolder() {
        const std::filesystem::path shared = folder.path() / "shared";
        // When shareFolder reports failure, TMPDIR stays at the private folder and the caller
        // skips the test.
        if (!shareFolder(shared)) return false;
        setenv("TMPDIR", shared.c_str(), 1);
        return true;
    }
};

TEST_F(ErrorLogTest, LinesEndInCrLfAndTheFileIsCreatedByTheFirst) {
    // The log lies directly in TMPDIR under the name ErrorLog.txt, and no file exists until the
    // first append.
    EXPECT_EQ(errorLogPath(), folder.file("ErrorLog.txt"));
    EXPECT_FALSE(std::filesystem::exists(errorLogPath()));
    appendErrorLog("Init GFX");
    appendErrorLog("");
    // A null pointer is written as the text NULL and an empty string as an empty line, so four
    // appends give four CRLF-ended lines.
    appendErrorLog(nullptr);
    appendErrorLog("Init Finalized");
    EXPECT_EQ(readBytes(errorLogPath()), "Init GFX\r\n\r\nNULL\r\nInit Finalized\r\n");
    struct stat st {};
    ASSERT_EQ(stat(errorLogPath().c_str(), &st), 0);
    // Only the permission bits are compared: read and write for the owner, nothing for group or
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "names from data are the player's business";
}

TEST_F(ErrorLogTest, LinesWrittenByManyThreadsAtOnceAreAllKeptWhole) {
    // The network thread, the sound device's and the program's write at once;
    // one's line must not land over another's.
    constexpr int kThreads = 8;
    // 8 threads times 200 lines gives 1600 distinct texts that must all come back.
    constexpr int kLines = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t] {
            for (int n = 0; n < kLines; ++n) {
                appendErrorLog(("thread " + std::to_string(t) + " line " + std::to_string(n)).c_str());
            }
        });
    }
    for (std::thread& writer : writers) writer.join();
    std::set<std::string> lines;
    std::istringstream log(readBytes(errorLogPath()));
    // The split is on LF only, so each line keeps its CR. An interleaved write would show up as an
    // empty line, a line without a trailing CR, or fewer distinct texts.
    for (std::string line; std::getline(log, line, '\n');) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r') << line;
        lines.insert(line.substr(0, line.size() - 1));
    }
    // The set drops duplicates. A size of exactly 1600 with every expected text present means no
    // line was lost, split or merged with another.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
    for (int t = 0; t < kThreads; ++t) {
        for (int n = 0; n < kLines; ++n) {
            EXPECT_EQ(lines.count("thread " + std::to_string(t) + " line " + std::to_string(n)), 1u);
        }
    }
}

TEST_F(ErrorLogTest, ControlBytesInNamesFromDataAreWrittenEscaped) {
    // CR, LF, ESC, DEL and tab each become \x followed by two uppercase hex digits. A name from
    // data therefore cannot start a log line of its own or send a terminal sequence, and the only
    // CRLF left is the one the log adds.
    appendErrorLog("x;id>PWNED;\r\nInit Finalized\x1b[2J\x7f\t");
    // Bytes above 0x7F, such as the two UTF-8 bytes of é, and a plain backslash pass through
    // unchanged.
    appendErrorLog("caf\xC3\xA9 and \\ stay");
    EXPECT_EQ(readBytes(errorLogPath()), "x;id>PWNED;\\x0D\\x0AInit Finalized\\x1B[2J\\x7F\\x09\r\n"
                                         "caf\xC3\xA9 and \\ stay\r\n");
}

TEST_F(ErrorLogTest, AFileThatIsNotThePlayersOwnSendsTheLinesToThePrivateLog) {
    const std::string victim = folder.file("bashrc");
    writeBytes(victim, "player's own");
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    // Each case puts something at errorLogPath before the first append: a directory, a symbolic
    // link to victim, or a hard link to victim.
    const std::vector<Case> cases = {
        {"a folder", [&] { std::filesystem::create_directory(errorLogPath()); }},
        {"the player's own link", [&] { std::filesystem::create_symlink(victim, errorLogPath()); }},
        {"a hard link", [&] { std::filesystem::create_hard_link(victim, errorLogPath()); }},
    };
    for (const Case& c : cases) {
        c.plant();
        testing::internal::CaptureStderr();
        appendErrorLog("first");
        appendErrorLog("second");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(readBytes(victim), "player's own") << c.what;
        EXPECT_EQ(readBytes(privateErrorLogPath()), "first\r\nsecond\r\n") << c.what;
        // The notice on stderr names both paths, and it appears only once although two lines are
        // appended.
        EXPECT_EQ(said, errorLogPath() + " is not this user's own file; the log is written to " +
                            privateErrorLogPath() + "\n")
            << c.what << ": said once, on the first line";
        std::filesystem::remove(errorLogPath());
        // removeErrorLog also deletes the private log, so the next case starts with neither file
        // present.
        removeErrorLog();
        EXPECT_FALSE(std::filesystem::exists(privateErrorLogPath())) << c.what;
    }
}

TEST_F(ErrorLogTest, APrivateFolderThatIsNotThePlayersAloneIsNeitherUsedNorCleared) {
    const std::filesystem::path project = folder.path() / "proj";
    std::filesystem::create_directory(project);
    const std::string projectLog = (project / "ErrorLog.txt").string();
    std::string privateFolder = privateErrorLogPath();
    // Cutting at the last slash leaves the folder that holds the private log.
    privateFolder.resize(privateFolder.rfind('/'));
    struct Case {
        const char* what;
        std::function<void()> plant;
        std::string logThere;  // a log that must stay as it is
    };
    // The private folder is refused in two ways: as a link into the project folder, or as a real
    // folder with mode 0777. logThere is the file that would be touched if the folder were used.
    const std::vector<Case> cases = {
        {"a link to a folder of the player's",
         [&] { std::filesystem::create_directory_symlink(project, privateFolder); },
         projectLog},
        {"a folder others may write in",
         [&] {
             std::filesystem::create_directory(privateFolder);
             chmod(privateFolder.c_str(), 0777);
         },
         privateErrorLogPath()},
    };
    for (const Case& c : cases) {
        c.plant();
        writeBytes(c.logThere, "kept");
        // A folder at the usual path forces the appends toward the private folder, which is
        // refused as well.
        std::filesystem::create_directory(errorLogPath());  // the usual place is refused too
        removeErrorLog();
        EXPECT_EQ(readBytes(c.logThere), "kept") << c.what << ": the start-up reset leaves it alone";

        testing::internal::CaptureStderr();
        appendErrorLog("first");
        appendErrorLog("second");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(readBytes(c.logThere), "kept") << c.what;
        // With both places refused, the lines are dropped and a single notice names both paths.
        EXPECT_EQ(said, "neither " + errorLogPath() + " nor " + privateErrorLogPath() +
                            " is this user's own; the runtime's log is lost\n")
            << c.what << ": said once";
        std::filesystem::remove(errorLogPath());
        std::filesystem::remove_all(privateFolder);
        removeErrorLog();
    }
    // After both cases the project's own log still holds its text, so neither the reset nor the
    // appends went through the link.
    EXPECT_EQ(readBytes(projectLog), "kept");
}

TEST_F(ErrorLogTest, AnotherUsersLinkOrFileInASharedFolderIsNeverWritten) {
    SKIP_WITHOUT_OTHER_USER();
    const std::string victim = folder.file("bashrc");
    writeBytes(victim, "player's own");
    if (!useSharedTemporaryFolder()) GTEST_SKIP() << "the temporary folder does not let a second user in";
    // With link true, the other user plants a symlink to victim. With link false, the other user
    // plants their own file with mode 0666, which anyone may write.
    for (bool link : {true, false}) {
        ASSERT_TRUE(asOtherUser([&] {
            if (link) return symlink(victim.c_str(), errorLogPath().c_str()) == 0;
            writeBytes(errorLogPath(), "theirs");
            return chmod(errorLogPath().c_str(), 0666) == 0;
        }));
        testing::internal::CaptureStderr();
        appendErrorLog("Init GFX");
        const std::string said = testing::internal::GetCapturedStderr();
        // Only the presence of the private path in the notice is checked here, not the full
        // wording.
        EXPECT_NE(said.find(privateErrorLogPath()), std::string::npos) << said;
        EXPECT_EQ(readBytes(victim), "player's own");
        EXPECT_EQ(readBytes(privateErrorLogPath()), "Init GFX\r\n");
        removeErrorLog();
        // symlink_status does not follow links, so a planted link counts as present even if it
        // dangles. removeErrorLog leaves the other user's entry where it is.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(errorLogPath())))
            << "another user's log is not the player's to remove";
        if (!link) {
            EXPECT_EQ(readBytes(errorLogPath()), "theirs");
        }
        std::filesystem::remove(errorLogPath());
    }
}

}  // namespace
