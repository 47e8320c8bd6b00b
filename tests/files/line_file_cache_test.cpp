/*
 * Drives the shared line-file cache through its public calls and checks what each returns, the
 * error code left in runtimeState, and what ends up on disk or in the error log. Lines are
 * numbered 0 to 255; a read gives a line's text or one of the markers NO_DATA and NO_FILE, and a
 * put marks the cache dirty. A dirty cache is written back with CRLF line ends when a call turns
 * it to another file, or when lineFileLoad is given no name; a write-back that fails keeps its
 * changes pending. The cache and the error state outlive a test, so TearDown resets the runtime
 * after each one.
 */
#include "runtime/files/line_file_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/core/runtime_state.h"
#include "runtime/files/error_log.h"
#include "tests/files/full_disk.h"
#include "tests/files/temp_folder.h"

namespace {

class LineCacheTest : public ::testing::Test {
protected:
    TempFolder folder;

    // The cache is global, so without this reset one test's file, dirty lines or error code would
    // reach the next test.
    void TearDown() override { resetRuntime(); }
    // Writes the bytes, then returns the full path, which the cache calls take as the file's name.
    std::string file(const std::string& name, const std::string& contents) {
        writeBytes(folder.file(name), contents);
        return folder.file(name);
    }
    // Line numbers go in as doubles, as the runtime calls take them; the result is the line's text
    // or a marker string.
    std::string get(const std::string& name, double line) {
        RtString out;
        lineFileGetString(RtString(name.c_str()), line, out);
        return out.data;
    }
};

TEST_F(LineCacheTest, GetRules) {
    const std::string text = file("text.txt", "first\r\n\t\t\nlast \xE9\x80\n" + std::string(63, 'x') + "\r\nend\n\xE4\xB8\xAD");
    struct Case {
        double line;
        const char* expected;
        int32_t error;
    };
    // Inside 0 to 255, a missing line is NO_DATA with error 0; only numbers outside that range
    // after truncation, such as 256, -1 or 1e10, set error 7.
    const Case cases[] = {
        {0, "first", 0},
        {1, "NO_DATA", 0},  // only control bytes
        {2, "last \xE9\x80", 0},  // bytes from 0x80 up are letters, not controls
        {3, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 0},
        {4, "end", 0},
        {4.9, "end", 0},    // line numbers are truncated
        {5, "\xE4\xB8\xAD", 0},  // one UTF-8 character, the last line, without a line break
        {6, "NO_DATA", 0},  // beyond the last line
        {255, "NO_DATA", 0},
        {256, "NO_DATA", 7},
        {-1, "NO_DATA", 7},
        {1e10, "NO_DATA", 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(get(text, c.line), c.expected) << c.line;
        // Checked after every call: a successful read puts the code back to 0, so each case sees
        // only its own error.
        EXPECT_EQ(runtimeState().errorCode, c.error) << c.line;
    }
}

TEST_F(LineCacheTest, NumbersFromLines) {
    const std::string text = file("n.txt", "12.5\n-7 items\nword\n");
    // Both start at -1, so a call that left its output alone could not pass as 0.
    double number = -1;
    int32_t integer = -1;
    lineFileGetNumber(RtString(text.c_str()), 0, number);
    EXPECT_EQ(number, 12.5);
    // Only the leading number of "-7 items" is taken, and the rest of the line is ignored.
    lineFileGetInt(RtString(text.c_str()), 1, integer);
    EXPECT_EQ(integer, -7);
    // A line that starts with no number, like "word", reads as 0.
    lineFileGetNumber(RtString(text.c_str()), 2, number);
    EXPECT_EQ(number, 0);
    lineFileGetInt(RtString(text.c_str()), 9, integer);
    EXPECT_EQ(integer, 0) << "NO_DATA reads as 0";
}

TEST_F(LineCacheTest, EmptyFileAndSingleLineFeed) {
    EXPECT_EQ(get(file("empty.txt", ""), 0), "NO_DATA");
    EXPECT_EQ(runtimeState().errorCode, 0);
    const std::string lf = file("lf.txt", "\n");
    EXPECT_EQ(get(lf, 0), "NO_DATA");
    EXPECT_EQ(lineFileCache().highestLine, 0);
}

TEST_F(LineCacheTest, MissingFileOnceThenEmpty) {
    const std::string missing = folder.file("missing.txt");
    runtimeState().currentLine = 31;
    // The failed load raises error 3, and errorLine comes from the program line set just above.
    EXPECT_EQ(get(missing, 0), "NO_FILE");
    EXPECT_EQ(runtimeState().errorCode, 3);
    EXPECT_EQ(runtimeState().errorLine, 31);
    // The cache now holds this name as an empty file, so the second read is plain NO_DATA with the
    // error cleared: a missing file is reported once.
    EXPECT_EQ(get(missing, 0), "NO_DATA");
    EXPECT_EQ(runtimeState().errorCode, 0);
}

TEST_F(LineCacheTest, PutIntoANewFileCreatesItOnWriteBack) {
    const std::string fresh = folder.file("fresh.txt");
    lineFilePutString(RtString(fresh.c_str()), 10, RtString("ten"));
    // A missing file still takes puts: the line is stored, and the file is made when the cache is
    // written back.
    EXPECT_EQ(runtimeState().errorCode, 3) << "the load failed, the put still counts";
    EXPECT_EQ(get(fresh, 10), "ten");
    lineFilePutNumber(RtString(fresh.c_str()), 2, 0.5);
    // Given no name, the load writes the dirty cache back and leaves its file.
    lineFileLoad(lineFileCache(), nullptr);
    EXPECT_EQ(readBytes(fresh), "\r\n\r\n0.5\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nten\r\n");
}

TEST_F(LineCacheTest, WriteBackKeepsAtMost256Lines) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + "\n";
    const std::string big = file("big.txt", text);
    lineFilePutString(RtString(big.c_str()), 5, RtString("five"));
    // Turning to another file writes the dirty one back first, even though the new file is
    // missing.
    EXPECT_EQ(get(folder.file("other.txt"), 0), "NO_FILE");  // switching writes back
    std::string expected;
    for (int i = 0; i < 256; ++i) expected += (i == 5 ? std::string("five") : "line " + std::to_string(i)) + "\r\n";
    EXPECT_EQ(readBytes(big), expected);
}

TEST_F(LineCacheTest, NamesDifferingInCaseAreDifferentFiles) {
    const std::string lower = file("case.txt", "lower\n");
    std::string upper = folder.file("CASE.txt");
    writeBytes(upper, "upper\n");
    lineFilePutString(RtString(lower.c_str()), 0, RtString("changed"));
    // On a case-sensitive file system these are two files; reading the upper-case one writes the
    // changed lower-case one back.
    EXPECT_EQ(get(upper, 0), "upper");
    EXPECT_EQ(get(lower, 0), "changed") << "written back and read again";
    EXPECT_EQ(readBytes(lower), "changed\r\n");
}

TEST_F(LineCacheTest, ReadingNeverWritesBack) {
    const std::string text = file("ro.txt", "a\nb");
    EXPECT_EQ(get(text, 1), "b");
    // Nothing was put, so this flush leaves the LF ends and the missing last break as they were.
    lineFileLoad(lineFileCache(), nullptr);
    EXPECT_EQ(readBytes(text), "a\nb");
}

TEST_F(LineCacheTest, UnreadableExistingFileIsNeverOverwritten) {
    const std::string folderName = folder.file("looks_like_a_file");
    std::filesystem::create_directory(folderName);
    // A name that exists but cannot be read as a file fails the load with error 3; unlike a
    // missing file, it is not replaced on write-back.
    lineFilePutString(RtString(folderName.c_str()), 0, RtString("x"));
    EXPECT_EQ(runtimeState().errorCode, 3);
    lineFileLoad(lineFileCache(), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(folderName));
}

TEST_F(LineCacheTest, MemoryFilesAreNeverWrittenBack) {
    // A registered memory block is opened by its special name; puts change the cache but never the
    // block's bytes.
    MemoryBlock block = registerMemoryBlock(toBytes("m0\nm1\n"));
    const std::string name = memoryFileName(block);
    EXPECT_EQ(get(name, 1), "m1");
    lineFilePutString(RtString(name.c_str()), 0, RtString("changed"));
    lineFileLoad(lineFileCache(), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block->bytes.data()), block->bytes.size()), "m0\nm1\n");
}

TEST_F(LineCacheTest, OutOfRangePutStoresNothing) {
    const std::string text = file("t.txt", "a\n");
    lineFilePutString(RtString(text.c_str()), 256, RtString("x"));
    EXPECT_EQ(runtimeState().errorCode, 7);
    // The rejected put leaves the cache clean, so a later switch has nothing to write.
    EXPECT_FALSE(lineFileCache().dirty);
}

TEST_F(LineCacheTest, OverLongTextAndNames) {
    const std::string text = file("long.txt", "");
    lineFilePutString(RtString(text.c_str()), 0, RtString(std::string(2000, 'q').c_str()));
    // Text longer than a slot keeps its first 1023 bytes.
    EXPECT_EQ(get(text, 0), std::string(1023, 'q'));

    const std::string longName = folder.file(std::string(1100, 'n'));
    EXPECT_EQ(get(longName, 0), "NO_FILE");
    EXPECT_EQ(runtimeState().errorCode, 3);
    // A name too long to open fails with NO_FILE and error 3, but the cache stays on its file, so
    // the 1023 q's are still loaded.
    EXPECT_STREQ(lineFileCache().fileName, text.c_str()) << "the cache stays on its file";
    lineFilePutString(RtString(longName.c_str()), 0, RtString("x"));
    // The put to the overlong name is dropped as well; the earlier file's text is still served.
    EXPECT_EQ(get(text, 0), std::string(1023, 'q'));
}

// A text file as an editor saves it: its byte-order mark is not the first
// line's text, and a line too long for a slot keeps its first 1023 bytes
// while the lines after it keep their numbers. The log names the file once.
TEST_F(LineCacheTest, AByteOrderMarkIsSkippedAndLongLinesKeepTheLineNumbers) {
    ::setenv("TMPDIR", folder.path().c_str(), 1);
    // Removed first, so the log holds only this test's line.
    removeErrorLog();
    // Lines: the byte-order mark and first, 1500 L's, third, 100000 M's ended by LF, then fifth
    // with no break.
    const std::string text = file("lines.txt", "\xEF\xBB\xBF" "first\r\n" + std::string(1500, 'L') + "\r\nthird\r\n" +
                                                   std::string(100000, 'M') + "\nfifth");
    const std::pair<double, std::string> cases[] = {
        {0, "first"}, {1, std::string(1023, 'L')}, {2, "third"}, {3, std::string(1023, 'M')}, {4, "fifth"}, {5, "NO_DATA"},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(get(text, line), expected) << line;
    // Each cut line still takes one number, so five lines make 4 the highest.
    EXPECT_EQ(lineFileCache().highestLine, 4);
    // A single log line for the file: the count of cut lines and the first of them, index 1
    // counted from one.
    EXPECT_EQ(readBytes(errorLogPath()),
              "Text file lines over 1023 bytes cut, the rest of each skipped: " + text + " (2 from line 2)\r\n");
    ::unsetenv("TMPDIR");
}

TEST_F(LineCacheTest, ChangesThatCannotBeWrittenStayPendingWhileOtherFilesAreServed) {
    ::setenv("TMPDIR", folder.path().c_str(), 1);
    FullDisk disk(folder.path() / "disk");
    const std::string changed = disk.file("a.txt");
    writeBytes(changed, "old\r\n");
    const std::string other = file("b.txt", "b\r\n");
    lineFilePutString(RtString(changed.c_str()), 1, RtString("added"));
    disk.fill();

    // Turning away from the changed file tries its write-back, which fails on the full disk and is
    // logged as pending; the other file still loads with no error.
    EXPECT_EQ(get(other, 0), "b");
    EXPECT_EQ(runtimeState().errorCode, 0);
    // Turning back serves the pending change, not the file's old text.
    EXPECT_EQ(get(changed, 1), "added") << "the pending change, not the disk's old text";
    // Turning to the other file again tries the write-back once more and fails, which makes the
    // log's second pending line.
    lineFilePutString(RtString(other.c_str()), 1, RtString("kept"));
    EXPECT_EQ(readBytes(changed), "old\r\n") << "the file that could not be written is untouched";
    disk.free();
    // With space back, this flush writes both the put on the other file and the pending change,
    // and logs the success.
    lineFileLoad(lineFileCache(), nullptr);
    EXPECT_EQ(readBytes(other), "b\r\nkept\r\n") << "the next file's line is not lost";
    EXPECT_EQ(readBytes(changed), "old\r\nadded\r\n") << "written at the next chance";
    const std::string pending =
        "Text file not written back, its changes are pending: " + changed + " (no space left)\r\n";
    EXPECT_EQ(readBytes(errorLogPath()), pending + pending + "Text file written back: " + changed + "\r\n");
    ::unsetenv("TMPDIR");
}

TEST_F(LineCacheTest, ChangesStillPendingAtTheEndAreLoggedAsLost) {
    ::setenv("TMPDIR", folder.path().c_str(), 1);
    FullDisk disk(folder.path() / "disk");
    const std::string changed = disk.file("a.txt");
    writeBytes(changed, "old\r\n");
    lineFilePutString(RtString(changed.c_str()), 0, RtString("new"));
    disk.fill();
    // This switch leaves a.txt's change pending, as the full disk cannot take it.
    EXPECT_EQ(get(file("b.txt", "b\r\n"), 0), "b");
    // The disk is still full at the final flush, so the change is logged as lost and dropped,
    // never written.
    lineFileLoad(lineFileCache(), nullptr);
    EXPECT_EQ(readBytes(errorLogPath()), "Text file not written back, its changes are pending: " + changed +
                                             " (no space left)\r\n" +
                                             "Text file not written back, changes lost: " + changed + "\r\n");
    EXPECT_TRUE(lineFileCache().pending.empty());
    disk.free();
    EXPECT_EQ(readBytes(changed), "old\r\n");
    ::unsetenv("TMPDIR");
}

}  // namespace
