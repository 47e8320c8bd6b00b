/*
 * Tests FileStream over disk files and over registered memory blocks reached by memoryFileName,
 * covering opening for read, write and append, reads at and past the ends, seeking, line reading
 * and moves. Each FileStreamTest gets a fresh TempFolder and a 26-byte alphabet block.
 * ReadLineTest runs every case twice, with the contents on disk and in memory, through the
 * DiskOrMemoryTest parameter. Together the checks fix the visible contract: a read that crosses
 * the end returns what is there, a read past the end or before the start fails, and the writers
 * refuse memory names.
 */
#include "runtime/files/file_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/files/disk_or_memory.h"
#include "tests/files/temp_folder.h"
#include "tests/other_user.h"

namespace {

class FileStreamTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Its 26 bytes set the numbers used below: offset 20 leaves 6 bytes, and 26 is both the size
    // and the end position.
    MemoryBlock alphabet = registerMemoryBlock(toBytes("abcdefghijklmnopqrstuvwxyz"));
    // The name openRead uses to find the block; CapitalPrefixIsTriedAsADiskPath rewrites its first
    // six characters.
    std::string alphabetName = memoryFileName(alphabet);
};

TEST_F(FileStreamTest, MemoryReadsAtTheEdges) {
    FileStream stream;
    ASSERT_TRUE(stream.openRead(alphabetName.c_str()));
    EXPECT_EQ(stream.size(), 26);
    EXPECT_EQ(stream.position(), 0);

    char buffer[16] = {};
    // From offset 20 a 10-byte request gets only the 6 bytes left, yet read still reports success
    // and the position stops at 26.
    stream.seek(20, false);
    EXPECT_TRUE(stream.read(buffer, 10));
    EXPECT_EQ(std::string(buffer, 6), "uvwxyz");
    EXPECT_EQ(stream.position(), 26);
    EXPECT_TRUE(stream.read(buffer, 5)) << "at the end a read succeeds with nothing";
    EXPECT_EQ(stream.position(), 26);

    // seek accepts 27, one past the end, but a read from there fails.
    stream.seek(27, false);
    EXPECT_FALSE(stream.read(buffer, 1));
    // With true the offset counts from the end, so 26 - 30 = -4, and position reports that
    // negative value as it is.
    stream.seek(-30, true);
    EXPECT_EQ(stream.position(), -4);
    EXPECT_FALSE(stream.read(buffer, 1)) << "a position before the block";
}

TEST_F(FileStreamTest, DiskReadAtTheEndFailsAndStillAdvances) {
    writeBytes(folder.file("five"), "12345");
    FileStream stream;
    ASSERT_TRUE(stream.openRead(folder.file("five").c_str()));
    int32_t value = 0;
    // The bytes '1' to '4' (0x31 to 0x34), read little-endian, give 0x34333231.
    EXPECT_TRUE(stream.readInt(value));
    EXPECT_EQ(value, 0x34333231);
    // Only '5' is left, so this disk read fails, yet the position still moves by the full 4 bytes
    // to 8, past the 5-byte size.
    EXPECT_FALSE(stream.readInt(value));
    EXPECT_EQ(stream.position(), 8);
}

TEST_F(FileStreamTest, ShortMemoryReadIntKeepsTheBytesItDidNotGet) {
    MemoryBlock block = registerMemoryBlock({0x01, 0x02, 0x03, 0x04, 0x05});
    FileStream stream;
    ASSERT_TRUE(stream.openRead(memoryFileName(block).c_str()));
    int32_t value = 0;
    // The first four bytes, read little-endian, give 0x04030201.
    EXPECT_TRUE(stream.readInt(value));
    EXPECT_EQ(value, 0x04030201);
    // value is zeroed first because a short memory read only fills the bytes it got: the lone 0x05
    // lands in the low byte and the upper bytes stay zero, and unlike on disk this read reports
    // success.
    value = 0;
    EXPECT_TRUE(stream.readInt(value));
    EXPECT_EQ(value, 0x05);
}

TEST_F(FileStreamTest, CapitalPrefixIsTriedAsADiskPath) {
    std::string upper = alphabetName;
    // Only the lowercase prefix marks a memory name, so the edited name is looked up as a disk
    // path and no such file exists.
    upper.replace(0, 6, "MEM://");
    FileStream stream;
    EXPECT_FALSE(stream.openRead(upper.c_str()));
}

TEST_F(FileStreamTest, WritersRefuseMemoryNamesAndLeaveNoFile) {
    const auto previous = std::filesystem::current_path();
    // Moving into the empty folder means any file created under a memory name taken as a relative
    // path would show up there and make is_empty fail.
    std::filesystem::current_path(folder.path());
    FileStream stream;
    EXPECT_FALSE(stream.openWrite(alphabetName.c_str()));
    EXPECT_FALSE(stream.openAppend(alphabetName.c_str()));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    std::filesystem::current_path(previous);
}

TEST_F(FileStreamTest, AppendWritesAfterTheEndWithPositionAndSizeZero) {
    std::string path = folder.file("log");
    writeBytes(path, std::string(100, 'a'));
    FileStream stream;
    ASSERT_TRUE(stream.openAppend(path.c_str()));
    // The file already holds 100 bytes, yet position and recordedSize both start at 0, and the
    // write still lands after the old bytes.
    EXPECT_EQ(stream.position(), 0);
    EXPECT_EQ(stream.recordedSize(), 0);
    EXPECT_TRUE(stream.write("xyz", 3));
    stream.close();
    EXPECT_EQ(readBytes(path), std::string(100, 'a') + "xyz");
}

TEST_F(FileStreamTest, OpenWriteReplacesTheFileButNotAWriteProtectedOne) {
    std::string path = folder.file("out");
    writeBytes(path, "old contents");
    FileStream stream;
    ASSERT_TRUE(stream.openWrite(path.c_str()));
    EXPECT_TRUE(stream.write("new", 3));
    stream.close();
    EXPECT_EQ(readBytes(path), "new");

    // With only owner_read set, both writers fail and the contents written just before are kept.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    EXPECT_FALSE(stream.openWrite(path.c_str()));
    EXPECT_FALSE(stream.openAppend(path.c_str()));
    EXPECT_EQ(readBytes(path), "new");
}

// In a shared folder the player (not root here: root may delete anything)
// can remove another user's names only where the folder is not sticky; a
// write there makes a new file of the player's own, and elsewhere it fails
// rather than go through their link or into their file.
TEST_F(FileStreamTest, WritersNeverGoThroughAnotherUsersLinkOrFile) {
    // The test is skipped when no second user account is available.
    SKIP_WITHOUT_OTHER_USER();
    const std::filesystem::path shared = folder.path() / "shared";
    // The shared folder must be writable by both users, and the test is skipped when it cannot be
    // set up.
    SHARE_FOLDER_OR_SKIP(shared);
    const std::string victim = folder.file("bashrc");
    const std::string link = (shared / "sbxAAsong.mid").string();
    const std::string theirs = (shared / "theirs.txt").string();
    // Each round makes the folder world-writable, first without and then with the sticky bit
    // (01777).
    for (bool sticky : {false, true}) {
        SCOPED_TRACE(sticky ? "sticky" : "not sticky");
        ASSERT_EQ(chmod(shared.c_str(), sticky ? 01777 : 0777), 0);
        // The victim file is restored and given back to the player each round, and then the other
        // user plants a symlink to it and a world-writable file of their own.
        writeBytes(victim, "player's own");
        ASSERT_EQ(chown(victim.c_str(), kPlayerUser, kPlayerUser), 0);
        ASSERT_TRUE(asOtherUser([&] {
            writeBytes(theirs, "theirs");
            return chmod(theirs.c_str(), 0666) == 0 && symlink(victim.c_str(), link.c_str()) == 0;
        }));
        EXPECT_TRUE(asUser(kPlayerUser, [&] {
            FileStream stream;
            // Appending through their link or into their file has to fail in both rounds.
            const bool appendsRefused = !stream.openAppend(link.c_str()) && !stream.openAppend(theirs.c_str());
            const bool writes = stream.openWrite(link.c_str()) && stream.write("music", 5);
            stream.close();
            // openWrite through the link, and onto their file, succeeds only when the folder is
            // not sticky, where the player may replace those names with a file of their own.
            return appendsRefused && writes == !sticky && stream.openWrite(theirs.c_str()) == !sticky;
        }));
        // In both rounds the link's target keeps its text.
        EXPECT_EQ(readBytes(victim), "player's own");
        if (sticky) {
            EXPECT_EQ(readBytes(theirs), "theirs");
        }
        // The names are removed so that the next round's symlink call, which fails if the name
        // exists, can create the link again.
        std::filesystem::remove(link);
        std::filesystem::remove(theirs);
    }
}

TEST_F(FileStreamTest, BackslashesSeparateFolders) {
    std::filesystem::create_directory(folder.path() / "sub");
    writeBytes(folder.file("sub/data.bin"), "xy");
    // The backslash joins the folder and the file name, and openRead takes it as a separator.
    std::string name = folder.file("sub") + "\\data.bin";
    FileStream stream;
    ASSERT_TRUE(stream.openRead(name.c_str()));
    EXPECT_EQ(stream.size(), 2);
}

TEST_F(FileStreamTest, RefusedNames) {
    FileStream stream;
    EXPECT_FALSE(stream.openRead(folder.path().c_str())) << "a folder is not a file";
    EXPECT_FALSE(stream.openRead(""));
    EXPECT_FALSE(stream.openRead(nullptr));
    // A name more than 1100 characters long is refused by openWrite, and afterwards the stream is
    // still closed after all these failed opens.
    std::string tooLong = folder.file(std::string(1100, 'n'));
    EXPECT_FALSE(stream.openWrite(tooLong.c_str()));
    EXPECT_FALSE(stream.isOpen());
}

TEST_F(FileStreamTest, WritingNeedsAnOpenDiskFile) {
    FileStream stream;
    // write fails both with no file open and with a memory block open for reading.
    EXPECT_FALSE(stream.write("a", 1));
    ASSERT_TRUE(stream.openRead(alphabetName.c_str()));
    EXPECT_FALSE(stream.write("a", 1));
}

TEST_F(FileStreamTest, AStreamKeepsItsBlockAlive) {
    MemoryBlock block = registerMemoryBlock(toBytes("kept"));
    FileStream stream;
    ASSERT_TRUE(stream.openRead(memoryFileName(block).c_str()));
    // Only the stream still refers to the block now, and the read below shows its four bytes are
    // still there.
    block.reset();
    char buffer[4] = {};
    ASSERT_TRUE(stream.read(buffer, 4));
    EXPECT_EQ(std::string(buffer, 4), "kept");
}

TEST_F(FileStreamTest, SeekFromTheEndAndFromHere) {
    writeBytes(folder.file("ten"), "0123456789");
    FileStream stream;
    ASSERT_TRUE(stream.openRead(folder.file("ten").c_str()));
    char c = 0;
    // From the end of 10 bytes, -3 gives 7; reading '7' moves to 8, and -2 from there gives 6.
    stream.seek(-3, true);
    EXPECT_EQ(stream.position(), 7);
    ASSERT_TRUE(stream.read(&c, 1));
    EXPECT_EQ(c, '7');
    stream.seek(-2, FileStream::Origin::Current);
    ASSERT_TRUE(stream.read(&c, 1));
    EXPECT_EQ(c, '6');
}

// readLine is the same over a disk file and a memory block.
class ReadLineTest : public DiskOrMemoryTest {
protected:
    // Reads lines until readLine returns false, keeping each as the bytes before its NUL; a buffer
    // with no NUL fails the EXPECT.
    std::vector<std::string> linesOf(const std::string& contents) {
        FileStream stream;
        openContents(stream, contents);
        std::vector<std::string> lines;
        std::array<char, kLineBufferSize> buffer{};
        while (stream.readLine(buffer)) {
            size_t length = strnlen(buffer.data(), buffer.size());
            EXPECT_LT(length, buffer.size()) << "every line is terminated";
            lines.emplace_back(buffer.data(), length);
        }
        return lines;
    }
};

TEST_P(ReadLineTest, LineRules) {
    using Lines = std::vector<std::string>;
    const std::string sixtyThree(63, 'x');
    const std::string sixtyFour(64, 'y');
    struct Case {
        std::string contents;
        Lines lines;
    };
    // The long cases show the buffer holds 1023 characters: 1500 bytes split into 1023 and 477,
    // and 1024 into 1023 and one. A CR alone at the end counts as a line break, an empty input
    // gives no lines, and a single LF gives one empty line.
    const Case cases[] = {
        {"", {}},
        {"\n", {""}},
        {"one\r\ntwo\nthree", {"one", "two", "three"}},
        {sixtyThree + "\r\n" + "next", {sixtyThree, "next"}},  // CR is byte 64, LF byte 65
        {sixtyFour, {sixtyFour}},
        {sixtyFour + sixtyFour + "\n", {sixtyFour + sixtyFour}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"tab\t\r\n", {"tab\t"}},
        {std::string(1023, 'L') + "\r\n" + "z", {std::string(1023, 'L'), "z"}},
        {std::string(1500, 'L') + "\n", {std::string(1023, 'L'), std::string(477, 'L')}},
        {std::string(1024, 'L'), {std::string(1023, 'L'), "L"}},
        {"last\r", {"last"}},  // the end of the data ends the line as a LF does
        {"a\r\nb\r", {"a", "b"}},
        {"\r", {""}},
        {sixtyThree + "\r", {sixtyThree}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linesOf(c.contents), c.lines) << "contents of " << c.contents.size() << " bytes";
    }
}

TEST_P(ReadLineTest, PositionFollowsTheConsumedBytes) {
    FileStream stream;
    std::string name;
    // true selects memory; otherwise the same nine bytes go to a disk file.
    if (GetParam()) {
        block = registerMemoryBlock(toBytes("ab\r\ncd\nef"));
        name = memoryFileName(block);
    } else {
        name = folder.file("pos.txt");
        writeBytes(name, "ab\r\ncd\nef");
    }
    ASSERT_TRUE(stream.openRead(name.c_str()));
    std::array<char, kLineBufferSize> buffer{};
    // The first line takes 'ab' and its CR LF, so the position is 4 and the next single-byte read
    // returns 'c'.
    ASSERT_TRUE(stream.readLine(buffer));
    EXPECT_EQ(stream.position(), 4);
    char c = 0;
    ASSERT_TRUE(stream.read(&c, 1));
    EXPECT_EQ(c, 'c');
}

// The suffixes "Disk" and "Memory" name the two runs of each case.
INSTANTIATE_TEST_SUITE_P(DiskAndMemory, ReadLineTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Memory" : "Disk"; });

}  // namespace

namespace {

TEST(FileStreamMove, TheMovedFromStreamIsClosed) {
    MemoryBlock block = registerMemoryBlock(toBytes("moved"));
    FileStream first;
    ASSERT_TRUE(first.openRead(memoryFileName(block).c_str()));
    // Only the stream now refers to the block, so the move has to carry the block along.
    block.reset();
    FileStream second = std::move(first);
    // The moved-from stream reports closed and refuses reads.
    EXPECT_FALSE(first.isOpen());
    char c = 0;
    EXPECT_FALSE(first.read(&c, 1));
    second.close();
    FileStream third;
    // Move-assigning from a stream already closed leaves the target closed.
    third = std::move(second);
    EXPECT_FALSE(third.isOpen());
}

}  // namespace
