/*
 * Tests a save that replaces a file under its name: begin makes a temporary named
 * ".krv-new-<pid>-<serial>" beside the target, write fills it, and commit puts it under the
 * target's name, so the target afterwards has a new inode. The fixture gives each test a fresh
 * folder under the system's temporary directory and removes it afterwards, and the free helpers
 * run a whole save, read a file back and plant one. Several tests fork children to leave
 * temporaries behind, then check that the first save in a folder sweeps only those of ended
 * writers owned by the player. Others cover links, file modes, simulated disk space and the reason
 * a failed save reports.
 */
#include "runtime/platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/other_user.h"

namespace {

namespace fs = std::filesystem;

class ReplacementFileTest : public ::testing::Test {
protected:
    // A folder of its own for each test: a folder is swept for stray
    // temporaries once in a run.
    fs::path folder = fs::temp_directory_path() /
                      ("krv_replacement_" + std::to_string(getpid()) + "_" + std::to_string(nextSerial()));

    // Counts 1, 2, 3 across the whole run; the field initializer calls it once per test object, so
    // folders differ between tests of one process.
    static int nextSerial() {
        static int serial = 0;
        return ++serial;
    }

    void SetUp() override {
        // Clears a folder that a crashed earlier run with the same pid and serial may have left.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string file(const std::string& name) const { return (folder / name).string(); }
    // Sorted so tests can compare with literal vectors; directory_iterator skips only "." and
    // "..", so hidden temporaries are listed too.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// The && chain stops at the first failing step; the save then goes out of scope uncommitted, and
// the tests expect no temporary to remain after that.
bool replace(const std::string& target, const std::string& contents) {
    platform::ReplacementFile file;
    return file.begin(target) && file.write(contents.data(), contents.size()) && file.commit();
}

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates or truncates the file, following a link if the path is one.
void put(const std::string& path, const std::string& contents) { std::ofstream(path, std::ios::binary) << contents; }

// A process that has ended and been reaped: its pid names no running process.
pid_t endedProcess() {
    // The child exits at once and waitpid reaps it, so its pid no longer names a running process
    // unless the system reuses it.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// The name form the tests expect for a temporary: writer 1234 with serial 5 gives
// ".krv-new-1234-5".
std::string temporaryOf(pid_t writer, int serial) {
    return ".krv-new-" + std::to_string(writer) + "-" + std::to_string(serial);
}

TEST_F(ReplacementFileTest, TheLongestLegalNamesAreReplaced) {
    std::string utf8;  // 127 two-byte letters and one more byte: 255 bytes
    for (int i = 0; i < 127; ++i) utf8 += "\xC3\xA9";
    utf8 += "x";
    // Both names are 255 bytes, the usual per-name limit on Linux file systems; the second replace
    // goes over the file the first one made.
    for (const std::string& name : {std::string(255, 'n'), utf8}) {
        ASSERT_TRUE(replace(file(name), "first")) << "a new file";
        ASSERT_TRUE(replace(file(name), "second")) << "over the old one";
        EXPECT_EQ(contentsOf(file(name)), "second");
    }
    // At 256 bytes the save must fail as a whole, and the next check shows it left nothing behind.
    EXPECT_FALSE(replace(file(std::string(256, 'n')), "x")) << "a name the file system refuses";
    EXPECT_EQ(names(), (std::vector<std::string>{std::string(255, 'n'), utf8})) << "no temporary is left";
}

TEST_F(ReplacementFileTest, ALinkIsFollowedOrRefusedAsAsked) {
    put(file("target"), "target");
    fs::create_symlink(file("target"), file("link"));
    platform::ReplacementFile refusing;
    // Refuse makes begin fail on a link before anything is written: the link and its target stay
    // as they were.
    EXPECT_FALSE(refusing.begin(file("link"), platform::ReplacementFile::Links::Refuse));
    EXPECT_TRUE(fs::is_symlink(file("link")));
    EXPECT_EQ(contentsOf(file("target")), "target");

    platform::ReplacementFile onItsOwnName;
    // Refuse only concerns links; a plain file is replaced as usual.
    ASSERT_TRUE(onItsOwnName.begin(file("target"), platform::ReplacementFile::Links::Refuse));
    ASSERT_TRUE(onItsOwnName.write("own", 3) && onItsOwnName.commit());
    EXPECT_EQ(contentsOf(file("target")), "own");

    // Without Refuse the link is followed: its target gets the new contents and the link itself
    // stays.
    ASSERT_TRUE(replace(file("link"), "through the link"));
    EXPECT_TRUE(fs::is_symlink(file("link")));
    EXPECT_EQ(contentsOf(file("target")), "through the link");
    EXPECT_EQ(names(), (std::vector<std::string>{"link", "target"}));
}

TEST_F(ReplacementFileTest, AnOpenFileTellsWhatItIs) {
    put(file("a"), "12345");
    platform::File open = platform::File::open(file("a"), platform::File::Mode::Read);
    platform::PathInfo byHandle;
    platform::PathInfo byName;
    // info reads the metadata of the open handle, pathInfo that of whatever the name now points
    // to; before the replace both are the same file.
    ASSERT_TRUE(open.info(byHandle));
    ASSERT_TRUE(platform::pathInfo(file("a"), byName));
    EXPECT_EQ(byHandle.size, 5);
    EXPECT_EQ(byHandle.inode, byName.inode);
    EXPECT_EQ(byHandle.device, byName.device);
    EXPECT_EQ(byHandle.modifiedNanoseconds, byName.modifiedNanoseconds);

    // Replaced under its name, the open file is still the old one.
    ASSERT_TRUE(replace(file("a"), "123456"));
    // A fixed time set on the new file makes its modification time differ from the old one's even
    // if both fell in the same clock tick.
    const auto then = fs::file_time_type(std::chrono::seconds(1000000000));
    fs::last_write_time(file("a"), then);
    ASSERT_TRUE(platform::pathInfo(file("a"), byName));
    // A different inode shows the replace made a new file instead of rewriting the old one in
    // place.
    EXPECT_NE(byName.inode, byHandle.inode);
    EXPECT_EQ(byName.size, 6);
    ASSERT_TRUE(open.info(byHandle));
    EXPECT_EQ(byHandle.size, 5);
    EXPECT_NE(byName.modifiedNanoseconds, byHandle.modifiedNanoseconds);
    // A File made by default has no handle, so info fails.
    EXPECT_FALSE(platform::File().info(byHandle));
}

TEST_F(ReplacementFileTest, AWriterKilledMidSaveLeavesItsTemporaryToTheNextSave) {
    const std::string target = file("save.ini");
    put(target, "old");
    const pid_t writer = fork();
    if (writer == 0) {
        platform::ReplacementFile save;
        // SIGKILL ends the child without running destructors, so its temporary stays on disk; if
        // begin or write fails, it exits with 1 instead, which the WIFSIGNALED check catches.
        if (save.begin(target) && save.write("half", 4)) raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The target and one temporary.
    ASSERT_EQ(names().size(), 2u) << "the killed writer's temporary is there";
    // rfind with position 0 tests for a prefix; the temporary sorts first because '.' comes before
    // letters.
    EXPECT_EQ(names().front().rfind(".krv-new-" + std::to_string(writer) + "-", 0), 0u) << names().front();
    EXPECT_EQ(contentsOf(target), "old");

    // A save of another file still sweeps, since the sweep covers the folder and not just the
    // target's temporaries.
    ASSERT_TRUE(replace(file("other.txt"), "x")) << "the next save in that folder";
    EXPECT_EQ(names(), (std::vector<std::string>{"other.txt", "save.ini"}));
    EXPECT_EQ(contentsOf(target), "old");
}

TEST_F(ReplacementFileTest, OnlyTemporariesOfEndedWritersAreRemoved) {
    // This child pauses until it is killed below, so its pid names a running process throughout
    // the sweep.
    const pid_t running = fork();
    if (running == 0) {
        pause();
        _exit(0);
    }
    const pid_t ended = endedProcess();
    struct Case {
        std::string name;
        bool stays;
    };
    // Only files named exactly prefix, pid, dash and digits, whose pid has ended, are removed; a
    // live pid, this process's own pid, a pid without a serial, a serial with trailing letters, an
    // empty pid or any text before the prefix keep the file.
    const std::vector<Case> cases = {
        {temporaryOf(ended, 0), false},
        {temporaryOf(ended, 4294967), false},
        {temporaryOf(running, 0), true},
        {temporaryOf(getpid(), 7), true},  // this process's own save in progress
        {temporaryOf(1, 0), true},         // a process this user may not signal
        {".krv-new-" + std::to_string(ended), true},
        {".krv-new-" + std::to_string(ended) + "-1x", true},
        {".krv-new--1", true},
        {"save.ini" + temporaryOf(ended, 1), true},  // only exact names are temporaries
        {"save.ini" + temporaryOf(running, 1), true},
        {"save.ini", true},
    };
    for (const Case& c : cases) put(file(c.name), "left");
    fs::create_directory(file(temporaryOf(ended, 9)));  // a folder of that form is not a temporary

    EXPECT_TRUE(replace(file("save.ini"), "new"));
    // Killed only after the save, so it was alive while the folder was swept.
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
    for (const Case& c : cases) EXPECT_EQ(fs::exists(file(c.name)), c.stays) << c.name;
    EXPECT_TRUE(fs::is_directory(file(temporaryOf(ended, 9))));
    EXPECT_EQ(contentsOf(file("save.ini")), "new");
}

TEST_F(ReplacementFileTest, AFolderIsSweptOnceInARunAndOnlySoFar) {
    const pid_t ended = endedProcess();
    put(file(temporaryOf(ended, 1)), "left by a kill");
    ASSERT_TRUE(replace(file("save.ini"), "first"));
    EXPECT_FALSE(fs::exists(file(temporaryOf(ended, 1)))) << "the first save in the folder sweeps it";
    put(file(temporaryOf(ended, 2)), "left later");
    ASSERT_TRUE(replace(file("save.ini"), "second"));
    // The sweep runs at the first save in a folder; later saves in the same run leave new
    // leftovers alone.
    EXPECT_TRUE(fs::exists(file(temporaryOf(ended, 2)))) << "later saves of the run do not walk the folder again";

    // A folder crowded with such names: the save is made, the walk stops early.
    const fs::path crowded = folder / "crowded";
    fs::create_directory(crowded);
    // 3000 leftovers: the save must succeed even though the sweep stops before it has looked at
    // them all.
    constexpr int kPlanted = 3000;
    for (int serial = 0; serial < kPlanted; ++serial) put((crowded / temporaryOf(ended, serial)).string(), "");
    ASSERT_TRUE(replace((crowded / "save.ini").string(), "saved"));
    EXPECT_EQ(contentsOf((crowded / "save.ini").string()), "saved");
    // Less one for save.ini itself; the two checks then bound the removed count strictly between 0
    // and 3000.
    const auto left = std::distance(fs::directory_iterator(crowded), {}) - 1;
    EXPECT_LT(left, kPlanted) << "some were removed";
    EXPECT_GT(left, 0) << "not every name was looked at";
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    // Keeps the setuid, setgid and sticky bits as well as the permissions, and gives 0 when stat
    // fails, so a missing file fails any expected mode.
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The one temporary in the folder while a save is under way.
std::string onlyTemporary(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (name.rfind(".krv-new-", 0) == 0) return name;
    }
    // Empty when no name has the prefix.
    return {};
}

TEST_F(ReplacementFileTest, TheNewContentsAreThePlayersAloneUntilCommitThenTakeTheFilesMode) {
    // A fixed umask of 022 makes a fresh file's expected mode 0666 & ~022 = 0644.
    const mode_t oldMask = umask(022);
    put(file("secret.ini"), "old");
    // The existing file's 0640 must carry over to its replacement.
    chmod(file("secret.ini").c_str(), 0640);
    struct Case {
        std::string target;
        mode_t after;
    };
    for (const Case& c : {Case{"secret.ini", 0640}, Case{"new.ini", 0644}}) {
        platform::ReplacementFile save;
        ASSERT_TRUE(save.begin(file(c.target)));
        ASSERT_TRUE(save.write("new", 3));
        const std::string temporary = onlyTemporary(names());
        ASSERT_FALSE(temporary.empty());
        // The temporary is 0600 whatever the target's mode will be; the mode is applied at commit.
        EXPECT_EQ(modeOf(file(temporary)), 0600u) << c.target << ": no access for others while it is written";
        ASSERT_TRUE(save.commit());
        EXPECT_EQ(modeOf(file(c.target)), c.after) << c.target;
        EXPECT_EQ(contentsOf(file(c.target)), "new");
    }
    umask(oldMask);
}

TEST_F(ReplacementFileTest, NamesTakenInAdvanceBlockNoSave) {
    // Serials 0 to 199 of this process's own pid are taken; this process is running, so the sweep
    // keeps them and the save must find a free name.
    for (int serial = 0; serial < 200; ++serial) put(file(temporaryOf(getpid(), serial)), "taken");
    EXPECT_TRUE(replace(file("save.ini"), "saved"));
    EXPECT_EQ(contentsOf(file("save.ini")), "saved");
    // The 200 taken names plus save.ini.
    EXPECT_EQ(names().size(), 201u) << "the names taken are left alone";
}

TEST_F(ReplacementFileTest, AnotherUsersLinkIsNeverFollowedThePlayersIs) {
    SKIP_WITHOUT_OTHER_USER();
    const fs::path shared = folder / "shared";
    SHARE_FOLDER_OR_SKIP(shared);
    const std::string victim = file("bashrc");
    put(victim, "player's own");
    // The link is made as the other user, so it is theirs; the save through it must fail and leave
    // both the link and the file it points to untouched.
    ASSERT_TRUE(asOtherUser([&] { return symlink(victim.c_str(), (shared / "highscores.ini").c_str()) == 0; }));
    EXPECT_FALSE(replace((shared / "highscores.ini").string(), "planted"));
    EXPECT_EQ(contentsOf(victim), "player's own");
    EXPECT_TRUE(fs::is_symlink(shared / "highscores.ini")) << "the other user's link stays";

    // The player's own link in the same shared folder is followed.
    ASSERT_EQ(symlink(victim.c_str(), (shared / "mine.ini").c_str()), 0);
    EXPECT_TRUE(replace((shared / "mine.ini").string(), "through my link"));
    EXPECT_EQ(contentsOf(victim), "through my link");
    EXPECT_TRUE(fs::is_symlink(shared / "mine.ini"));
}

TEST_F(ReplacementFileTest, TheCleanupLeavesOtherUsersFilesAlone) {
    SKIP_WITHOUT_OTHER_USER();
    const fs::path shared = folder / "shared";
    SHARE_FOLDER_OR_SKIP(shared);
    const pid_t ended = endedProcess();
    // The second name has text before the prefix, so it is not of the temporary form anyway.
    const std::vector<std::string> theirs = {temporaryOf(ended, 1), "thesis" + temporaryOf(ended, 7)};
    ASSERT_TRUE(asOtherUser([&] {
        for (const std::string& name : theirs) put((shared / name).string(), "theirs");
        return true;
    }));
    // The player's own leftover of an ended pid is swept; theirs, made as the other user, stay.
    put((shared / temporaryOf(ended, 2)).string(), "mine, left by a kill");
    EXPECT_TRUE(replace((shared / "save.ini").string(), "saved"));
    for (const std::string& name : theirs) EXPECT_TRUE(fs::exists(shared / name)) << name;
    EXPECT_FALSE(fs::exists(shared / temporaryOf(ended, 2)));
}

// Why a save failed, as its log line names it: a save into a folder the
// player may not write, onto a read-only file system or a full disk.
std::string failureOf(const std::string& target) {
    platform::ReplacementFile file;
    // Returns "saved" on success, so each case compares a single string; otherwise the reason
    // recorded by whichever step failed.
    if (file.begin(target) && file.write("contents", 8) && file.commit()) return "saved";
    return file.failureReason();
}

TEST_F(ReplacementFileTest, AFailedSaveSaysWhy) {
    const fs::path locked = folder / "locked";
    fs::create_directories(locked);
    // 0555 leaves the folder readable but not writable.
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    const std::string intoLocked = (locked / "game.ini").string();
    // Root ignores permission bits, so the save is tried as the player user; the parent folder is
    // opened to 0755 so that user can reach the locked folder.
    if (geteuid() == 0) {
        // Root writes anywhere: a player without its rights meets the locked folder.
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
        EXPECT_TRUE(asUser(kPlayerUser, [&] { return failureOf(intoLocked) == "permission denied"; }));
    } else {
        EXPECT_EQ(failureOf(intoLocked), "permission denied");
    }

    // The simulation applies to saves under this folder; an empty folder name ends it.
    platform::simulateFullDisk(folder.string());
    EXPECT_EQ(failureOf(file("full.ini")), "no space left");
    platform::simulateFullDisk("");
    // Room for 4 bytes, fewer than the 8 that failureOf writes, so the save fails for want of
    // space.
    platform::simulateSmallDisk(folder.string(), 4);
    EXPECT_EQ(failureOf(file("small.ini")), "no space left");
    // An empty folder and 0 bytes end the small disk.
    platform::simulateSmallDisk("", 0);
    EXPECT_EQ(failureOf(file("fine.ini")), "saved");

    const fs::path readOnly = folder / "read-only";
    fs::create_directories(readOnly);
    // Mounting needs root, so this part runs only then; MNT_DETACH unmounts lazily, so TearDown
    // can remove the folder even if the mount is still busy.
    if (geteuid() == 0 && mount("tmpfs", readOnly.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0) {
        EXPECT_EQ(failureOf((readOnly / "game.ini").string()), "read-only file system");
        umount2(readOnly.c_str(), MNT_DETACH);
    }
}

// The small disk's room is what its temporaries take; a failed save gives
// its bytes back.
TEST_F(ReplacementFileTest, TheSmallDiskCountsWhatItsTemporariesHold) {
    // A disk of 100 bytes, all free before any save.
    platform::simulateSmallDisk(folder.string(), 100);
    platform::DiskSpace space;
    ASSERT_TRUE(platform::diskSpace(folder.string(), space));
    EXPECT_EQ(space.totalBytes, 100);
    EXPECT_EQ(space.freeBytes, 100);
    {
        platform::ReplacementFile save;
        ASSERT_TRUE(save.begin(file("a")));
        // 60 bytes leave 100 - 60 = 40 free.
        EXPECT_TRUE(save.write(std::string(60, 'x').data(), 60));
        ASSERT_TRUE(save.space(space));
        EXPECT_EQ(space.freeBytes, 40);
        // 41 bytes exceed the 40 left, so the write fails.
        EXPECT_FALSE(save.write(std::string(41, 'x').data(), 41));
    }
    // The save was destroyed uncommitted at the end of the block above; its temporary is gone and
    // the full 100 bytes are free again.
    ASSERT_TRUE(platform::diskSpace(folder.string(), space));
    EXPECT_EQ(space.freeBytes, 100) << "the discarded temporary gave its room back";
    EXPECT_EQ(names(), std::vector<std::string>{});
    platform::simulateSmallDisk("", 0);

    // After the simulation ends, diskSpace reports the real file system.
    ASSERT_TRUE(platform::diskSpace(folder.string(), space));
    EXPECT_GT(space.totalBytes, 0) << "the real file system";
}

}  // namespace
