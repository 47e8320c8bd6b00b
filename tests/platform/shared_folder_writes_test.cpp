// Opening files to write in a folder that another user may write in too:
// their links and files must not lead the player's writes astray.
#include "runtime/platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/other_user.h"

namespace {

namespace fs = std::filesystem;
using Mode = platform::File::Mode;

// victim stands for a file of the player's outside the shared folder; each test checks it is never
// written through the other user's names.
class SharedFolderWrites : public ::testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("krv_shared_writes_" + std::to_string(getpid()));
    fs::path shared = folder / "shared";
    std::string victim = (folder / "bashrc").string();

    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(shared);
        // Made afresh for every test, so each one starts with the same victim contents.
        std::ofstream(victim) << "player's own";
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string sharedFile(const std::string& name) const { return (shared / name).string(); }
};

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True only if the open succeeds and all seven bytes are written; the refusals the tests expect
// happen at the open.
bool writeThrough(const std::string& path, Mode mode) {
    platform::File file = platform::File::open(path, mode);
    return file.isOpen() && file.write("written", 7);
}

// Every mode that writes, so each refusal is checked in all of them.
const std::vector<Mode> kWritingModes = {Mode::ReadWriteNew, Mode::Append, Mode::AppendPrivate};

TEST_F(SharedFolderWrites, AnotherUsersLinkOrFileIsRefusedInEveryWritingMode) {
    SKIP_WITHOUT_OTHER_USER();
    SHARE_FOLDER_OR_SKIP(shared);
    ASSERT_TRUE(asOtherUser([&] {
        std::ofstream(sharedFile("theirs.txt")) << "theirs";
        // 0666 means plain permissions would let the player write, so the refusal has to rest on
        // who owns the file.
        chmod(sharedFile("theirs.txt").c_str(), 0666);
        return symlink(victim.c_str(), sharedFile("link.txt").c_str()) == 0;
    }));
    for (Mode mode : kWritingModes) {
        // The mode is cast to int only to name it in the failure message.
        EXPECT_FALSE(writeThrough(sharedFile("link.txt"), mode)) << static_cast<int>(mode);
        EXPECT_FALSE(writeThrough(sharedFile("theirs.txt"), mode)) << static_cast<int>(mode);
    }
    EXPECT_EQ(contentsOf(victim), "player's own");
    EXPECT_EQ(contentsOf(sharedFile("theirs.txt")), "theirs");
}

bool replace(const std::string& target, const std::string& contents) {
    platform::ReplacementFile file;
    return file.begin(target) && file.write(contents.data(), contents.size()) && file.commit();
}

TEST_F(SharedFolderWrites, AnotherUsersLinkInAFolderOfThePathIsRefused) {
    SKIP_WITHOUT_OTHER_USER();
    SHARE_FOLDER_OR_SKIP(shared);
    const fs::path home = folder / "home";
    fs::create_directories(home / "game");
    const std::string save = (home / "save.ini").string();
    std::ofstream(save) << "player's own";
    ASSERT_TRUE(asOtherUser([&] {
        // "again" is a relative link to their "game" link, and "deep" is their link inside a
        // folder of theirs, so the link to refuse sits at different depths of each path.
        return symlink(home.c_str(), sharedFile("game").c_str()) == 0 &&
               symlink("game", sharedFile("again").c_str()) == 0 && mkdir(sharedFile("theirs").c_str(), 0777) == 0 &&
               symlink(home.c_str(), sharedFile("theirs/deep").c_str()) == 0;
    }));
    // The fourth path passes the player's own link first and only then the other user's "game"
    // link; it must be refused all the same.
    ASSERT_EQ(symlink(shared.c_str(), (home / "game" / "up").c_str()), 0);  // the player's own link on the way
    const std::vector<std::string> paths = {sharedFile("game/save.ini"), sharedFile("again/save.ini"),
                                            sharedFile("theirs/deep/save.ini"),
                                            (home / "game" / "up" / "game" / "save.ini").string()};
    for (const std::string& path : paths) {
        EXPECT_FALSE(replace(path, "planted")) << path;
        for (Mode mode : kWritingModes) EXPECT_FALSE(writeThrough(path, mode)) << path << " " << static_cast<int>(mode);
    }
    EXPECT_EQ(contentsOf(save), "player's own");

    // A path whose only links are the player's own reaches the save.
    ASSERT_EQ(symlink(home.c_str(), sharedFile("mine").c_str()), 0);
    EXPECT_TRUE(replace(sharedFile("mine/save.ini"), "through my link"));
    EXPECT_EQ(contentsOf(save), "through my link");
    // "up" and "mine" are both the player's links, so Append follows them and adds after the
    // replaced contents.
    EXPECT_TRUE(writeThrough((home / "game" / "up" / "mine" / "save.ini").string(), Mode::Append));
    EXPECT_EQ(contentsOf(save), "through my linkwritten");
}

TEST_F(SharedFolderWrites, AHardLinkToThePlayersFileIsRefused) {
    // Where the kernel lets users link others' files, anyone could make this one.
    ASSERT_EQ(link(victim.c_str(), sharedFile("save.txt").c_str()), 0);
    for (Mode mode : kWritingModes) EXPECT_FALSE(writeThrough(sharedFile("save.txt"), mode)) << static_cast<int>(mode);
    EXPECT_EQ(contentsOf(victim), "player's own");
}

TEST_F(SharedFolderWrites, ThePlayersOwnLinkIsFollowedExceptByThePrivateAppend) {
    ASSERT_EQ(symlink(victim.c_str(), sharedFile("mine.txt").c_str()), 0);
    // AppendPrivate refuses any link, even the player's own.
    EXPECT_FALSE(writeThrough(sharedFile("mine.txt"), Mode::AppendPrivate));
    EXPECT_EQ(contentsOf(victim), "player's own");
    EXPECT_TRUE(writeThrough(sharedFile("mine.txt"), Mode::Append));
    EXPECT_EQ(contentsOf(victim), "player's ownwritten");
    // ReadWriteNew truncates, so only the new seven bytes remain.
    EXPECT_TRUE(writeThrough(sharedFile("mine.txt"), Mode::ReadWriteNew));
    EXPECT_EQ(contentsOf(victim), "written");
}

TEST_F(SharedFolderWrites, APrivateAppendMakesAFileOnlyThePlayerCanRead) {
    ASSERT_TRUE(writeThrough(sharedFile("log.txt"), Mode::AppendPrivate));
    // The second private append opens the file the first one made and adds to it.
    ASSERT_TRUE(writeThrough(sharedFile("log.txt"), Mode::AppendPrivate));
    EXPECT_EQ(contentsOf(sharedFile("log.txt")), "writtenwritten");
    struct stat st {};
    ASSERT_EQ(stat(sharedFile("log.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SharedFolderWrites, ThePrivateFolderIsThePlayersAloneOrNone) {
    const char* old = getenv("TMPDIR");
    const std::string oldTmp = old ? old : "";
    // TMPDIR is saved above and restored at the end, since privateFolderName builds its name from
    // it.
    setenv("TMPDIR", folder.c_str(), 1);
    const std::string name = platform::privateFolderName();
    // The folder is TMPDIR, "krv-", the effective uid and a trailing slash; privateFolder makes it
    // 0700 and returns the same name.
    EXPECT_EQ(name, (folder / ("krv-" + std::to_string(geteuid()))).string() + "/");
    EXPECT_EQ(platform::privateFolder(), name);
    struct stat st {};
    ASSERT_EQ(lstat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    fs::remove(name);
    fs::create_directory(name);
    chmod(name.c_str(), 0777);
    EXPECT_EQ(platform::privateFolder(), "") << "a folder others may write in";
    fs::remove(name);
    // The trailing slash is dropped so the link itself is made under the folder's name.
    fs::create_symlink(shared, name.substr(0, name.size() - 1));
    EXPECT_EQ(platform::privateFolder(), "") << "a link";
    if (oldTmp.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", oldTmp.c_str(), 1);
}

}  // namespace
