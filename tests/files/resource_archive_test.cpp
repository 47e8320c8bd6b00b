#include "runtime/files/resource_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/files/file_stream.h"
#include "runtime/files/packer.h"
#include "tests/files/archive_writer.h"
#include "tests/capped_child.h"
#include "tests/files/temp_folder.h"

namespace {

std::string contentsOf(const std::string& name) {
    FileStream stream;
    if (!stream.openRead(name.c_str())) return "<cannot open>";
    std::string bytes(static_cast<size_t>(stream.size()), '\0');
    stream.read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// Entries from this helper hold plain contents; the override fields set elsewhere store raw packed
// bytes, offsets or sizes instead.
ArchiveEntry entry(const std::string& name, const std::string& contents) {
    ArchiveEntry e;
    e.name = name;
    e.contents = toBytes(contents);
    return e;
}

// Keeps the temporary folder of the runtime inside the test's folder.
class ScopedTmpDir {
public:
    explicit ScopedTmpDir(const std::string& dir) {
        // Remembers whether TMPDIR was set at all, so the destructor can unset it instead of
        // leaving it empty.
        if (const char* old = getenv("TMPDIR")) old_ = old, hadOld_ = true;
        setenv("TMPDIR", dir.c_str(), 1);
    }
    ~ScopedTmpDir() {
        if (hadOld_) setenv("TMPDIR", old_.c_str(), 1);
        else unsetenv("TMPDIR");
    }

private:
    std::string old_;
    bool hadOld_ = false;
};

class ArchiveTest : public ::testing::Test {
protected:
    TempFolder folder;
    // One archive object serves the whole test; reset points it at another file, as each case
    // does.
    ResourceArchive archive;
    std::string out;

    // Writes a program file named game with the entries appended and points the archive at it;
    // offsets picks whether entry offsets count back from the end or from the start of the file.
    void useProgram(const std::vector<ArchiveEntry>& entries, ArchiveOffsets offsets = ArchiveOffsets::FromEnd) {
        archive.reset(programWithArchive(folder.file("game"), entries, offsets).c_str());
    }
};

TEST_F(ArchiveTest, PlainFileWinsOverTheArchive) {
    useProgram({entry("hero.png", "packed hero")});
    std::filesystem::create_directory(folder.path() / "gfx");
    const std::string plain = folder.file("gfx/hero.png");
    writeBytes(plain, "loose hero");
    // A path that exists on disk is found as itself, and out keeps that path, though the archive
    // holds the same base name.
    EXPECT_EQ(archiveFetch(&archive, plain.c_str(), out, 1), 1);
    EXPECT_EQ(out, plain);
}

TEST_F(ArchiveTest, LookupByBaseNameWithoutCase) {
    for (ArchiveOffsets offsets : {ArchiveOffsets::FromEnd, ArchiveOffsets::Absolute}) {
        // Two entries differ only in case; the earlier one, Hero.png, has to win.
        useProgram({entry("Other.txt", "other"), entry("Hero.png", "hero bytes"), entry("hero.png", "second")},
                   offsets);
        struct Case {
            const char* request;
            int found;
        };
        // The base name is what follows the last slash or backslash, and it must equal a whole
        // entry name, so a prefix, a cut extension or the empty base name after a trailing slash
        // is a miss.
        const Case cases[] = {
            {"gfx/hero.png", 1}, {"HERO.PNG", 1}, {"hero.png", 1}, {"gfx\\HeRo.PnG", 1},
            {"gfx/her", 0},      {"hero.pn", 0},  {"hero.png/", 0},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(archiveFetch(&archive, c.request, out, 1), c.found) << c.request;
            if (c.found) {
                EXPECT_EQ(out.rfind("mem://", 0), 0u);
                EXPECT_EQ(contentsOf(out), "hero bytes") << "the first match wins";
            } else {
                EXPECT_EQ(out, "");
            }
        }
        // Misses leave the archive on.
        EXPECT_EQ(archive.enabled, 1);
    }
}

TEST_F(ArchiveTest, ProgramWithoutArchiveDisablesTheLookup) {
    ScopedTmpDir tmp(folder.path().string());
    // The test executable carries no appended archive, so the copy is a program without a trailer.
    std::filesystem::copy_file(platform::executablePath(), folder.file("plain"));
    archive.reset(folder.file("plain").c_str());
    EXPECT_EQ(archiveFetch(&archive, "hero.png", out, 1), 0);
    EXPECT_EQ(archive.enabled, 0);
    EXPECT_EQ(archiveFetch(&archive, "hero.png", out, 1), 0);
    // Once the archive is off, a fetch still returns 0 but leaves the request in out, unlike a
    // miss, which empties it.
    EXPECT_EQ(out, "hero.png");

    // An empty archive name turns the lookup off as well.
    archive.reset("");
    EXPECT_EQ(archiveFetch(&archive, "hero.png", out, 1), 0);
    EXPECT_EQ(archive.enabled, 0) << "no archive name";
}

// A program without an archive says so once; the lookups after it open nothing.
TEST_F(ArchiveTest, AMissingTrailerIsLoggedOnce) {
    ScopedTmpDir tmp(folder.path().string());
    std::filesystem::copy_file(platform::executablePath(), folder.file("plain"));
    archive.reset(folder.file("plain").c_str());
    EXPECT_EQ(archiveFetch(&archive, "hero.png", out, 1), 0);
    EXPECT_EQ(archiveFetch(&archive, "hero.png", out, 1), 0);
    // Only the first fetch finds the trailer missing and logs it; the second finds the archive
    // already off.
    EXPECT_EQ(readBytes(folder.file("ErrorLog.txt")),
              "Resource archive off, no trailer: " + folder.file("plain") + "\r\n");
}

// An archive file that does not open fails that one fetch; once it opens
// again, so do its entries. Gone for a moment, the failure is logged; out of
// descriptors (a program with many sockets), the log line finds none either.
TEST_F(ArchiveTest, AFailedOpenFailsThatFetchOnly) {
    ScopedTmpDir tmp(folder.path().string());
    useProgram({entry("hero.png", "hero bytes")});
    const std::string path = archive.archiveName;
    std::filesystem::rename(path, folder.file("away"));
    // The file is gone, so this fetch fails, but the archive stays on and the failure is logged.
    EXPECT_EQ(archiveFetch(&archive, "hero.png", out, 1), 0);
    EXPECT_EQ(archive.enabled, 1);
    EXPECT_EQ(readBytes(folder.file("ErrorLog.txt")), "Resource archive could not be opened: " + path + "\r\n");
    std::filesystem::rename(folder.file("away"), path);
    // Back under its name, the archive serves its entries again.
    ASSERT_EQ(archiveFetch(&archive, "hero.png", out, 1), 1);
    EXPECT_EQ(contentsOf(out), "hero bytes");

    // passesInCappedChild runs the check apart, so the lowered descriptor limit and the
    // descriptors used up do not reach the rest of the run.
    const bool readsAgain = passesInCappedChild(0, 60, [&] {
        const rlimit few{64, 64};
        if (setrlimit(RLIMIT_NOFILE, &few) != 0) return false;
        std::vector<int> taken;
        // Takes every descriptor left under the limit of 64, so neither the archive nor the log
        // can be opened.
        for (int fd = dup(0); fd >= 0; fd = dup(0)) taken.push_back(fd);
        const bool failed = archiveFetch(&archive, "hero.png", out, 1) == 0 && archive.enabled == 1;
        for (int fd : taken) close(fd);
        // Once the descriptors are freed, the same archive has to read again, which shows the
        // failure did not turn it off.
        return failed && archiveFetch(&archive, "hero.png", out, 1) == 1 && contentsOf(out) == "hero bytes";
    });
    EXPECT_TRUE(readsAgain);
}

TEST_F(ArchiveTest, EmptyAndOverlongNames) {
    useProgram({entry("a", "x")});
    // Set first, so the test sees that a failed fetch empties out.
    out = "junk";
    EXPECT_EQ(archiveFetch(&archive, "", out, 1), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(archiveFetch(&archive, nullptr, out, 1), 0);
    // The base name a is in the archive, yet this request of more than 1100 bytes fails.
    const std::string longName = std::string(1100, 'd') + "/a";
    EXPECT_EQ(archiveFetch(&archive, longName.c_str(), out, 1), 0);
    EXPECT_EQ(out, "");
}

TEST_F(ArchiveTest, NextFetchReleasesTheBlockUnlessAStreamHoldsIt) {
    useProgram({entry("one.txt", "first"), entry("two.txt", "second")});
    ASSERT_EQ(archiveFetch(&archive, "one.txt", out, 1), 1);
    const std::string first = out;
    FileStream holder;
    // The stream opened on the block keeps it alive through the next fetch, which would otherwise
    // release it.
    ASSERT_TRUE(holder.openRead(first.c_str()));
    ASSERT_EQ(archiveFetch(&archive, "two.txt", out, 1), 1);
    char bytes[5] = {};
    ASSERT_TRUE(holder.read(bytes, 5));
    EXPECT_EQ(std::string(bytes, 5), "first");
    holder.close();
    FileStream late;
    // Closing the last holder frees the block along with its name.
    EXPECT_FALSE(late.openRead(first.c_str())) << "the name no longer names a block";
}

TEST_F(ArchiveTest, NegativeDirectoryPositionCountsFromTheEnd) {
    // A 10,000-byte archive file: directory at 9,980, entry data at 9,700.
    Packer packer;
    packer.method = 1;
    const std::string text = "negative offsets";
    packer.pack(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // Filler bytes everywhere else, so a wrong offset would read filler.
    std::vector<uint8_t> file(10000, 0xEE);
    std::copy(packer.output(), packer.output() + packer.outputLength(), file.begin() + 9700);
    // One entry: name length 1, the name n, then offset and packed size as 32-bit little-endian
    // values, then the 0 that ends the directory.
    std::vector<uint8_t> dir = {1, 'n'};
    // The offset -300 counts back from the end: 10,000 - 300 = 9,700, where the packed bytes were
    // copied, just as the trailer's -20 gives 9,980.
    for (int32_t v : {-300, packer.outputLength()})
        for (int i = 0; i < 4; ++i) dir.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    dir.push_back(0);
    std::copy(dir.begin(), dir.end(), file.begin() + 9980);
    const uint8_t trailer[7] = {'s', 'b', 'X', 0xEC, 0xFF, 0xFF, 0xFF};  // -20
    std::copy(trailer, trailer + 7, file.end() - 7);
    // Served from memory, so this hand-built file needs no disk.
    MemoryBlock block = registerMemoryBlock(file);
    archive.reset(memoryFileName(block).c_str());
    // The upper-case N still finds n.
    ASSERT_EQ(archiveFetch(&archive, "N", out, 1), 1);
    EXPECT_EQ(contentsOf(out), text);
}

TEST_F(ArchiveTest, DamagedArchivesFailTheLookup) {
    auto damaged = [](auto change) {
        ArchiveEntry e = entry("d.bin", "some data to pack");
        change(e);
        return e;
    };
    struct Case {
        const char* what;
        ArchiveEntry entry;
    };
    // Each case breaks one field of an otherwise good entry; size below four is shorter than the
    // packed block's four-byte length head.
    const Case cases[] = {
        {"offset past the end", damaged([](ArchiveEntry& e) { e.overrideOffset = true, e.dataOffset = 5; })},
        {"offset before the start",
         damaged([](ArchiveEntry& e) { e.overrideOffset = true, e.dataOffset = -2000000000; })},
        {"size past the end", damaged([](ArchiveEntry& e) { e.overrideSize = true, e.packedSize = 100000; })},
        {"negative size", damaged([](ArchiveEntry& e) { e.overrideSize = true, e.packedSize = -5; })},
        {"size below four", damaged([](ArchiveEntry& e) { e.overrideSize = true, e.packedSize = 3; })},
        {"corrupt data", damaged([](ArchiveEntry& e) { e.packedOverride = {20, 0, 0, 0, 0xFF, 0xFF, 0xFF}; })},
    };
    for (const Case& c : cases) {
        useProgram({c.entry});
        EXPECT_EQ(archiveFetch(&archive, "d.bin", out, 1), 0) << c.what;
        EXPECT_EQ(out, "") << c.what;
        // A failed unpack keeps no block.
        EXPECT_EQ(archive.lastBlock, nullptr) << c.what;
    }
}

TEST_F(ArchiveTest, DamagedDirectoriesFailTheLookup) {
    const std::vector<uint8_t> good = buildArchive({entry("d.bin", "payload")}, ArchiveOffsets::FromEnd, 0);
    // Overwrites the trailer's last four bytes, its directory position, in little-endian order.
    auto withTrailer = [](std::vector<uint8_t> bytes, int32_t position) {
        for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + static_cast<size_t>(i)] =
            static_cast<uint8_t>(static_cast<uint32_t>(position) >> (8 * i));
        return bytes;
    };
    std::vector<uint8_t> nameRunsIntoTrailer = good;
    // The directory for d.bin is 1 + 5 + 8 + 1 = 15 bytes just before the 7-byte trailer, so this
    // byte is the name length; 200 runs the name past the directory into the trailer.
    const size_t directoryAt = good.size() - 7 - (1 + 5 + 8 + 1);
    nameRunsIntoTrailer[directoryAt] = 200;
    std::vector<uint8_t> noEndMark = good;
    // end - 8 is the directory's closing 0, one byte before the trailer; the trailer then points 1
    // + 5 + 8 + 7 = 21 bytes back, to a 14-byte directory that runs into the trailer without an
    // end.
    noEndMark.erase(noEndMark.end() - 8);  // drop the 0 ending the directory
    noEndMark = withTrailer(noEndMark, -static_cast<int32_t>(1 + 5 + 8 + 7));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"directory past the end", withTrailer(good, 1 << 30)},
        {"directory before the start", withTrailer(good, -(1 << 30))},
        {"directory inside the trailer", withTrailer(good, -3)},
        {"name runs into the trailer", nameRunsIntoTrailer},
        {"directory without its end", noEndMark},
    };
    ScopedTmpDir tmp(folder.path().string());
    // Each case fetches twice yet logs once, and the archive stays on.
    for (const Case& c : cases) {
        std::filesystem::remove(folder.file("ErrorLog.txt"));
        MemoryBlock block = registerMemoryBlock(c.bytes);
        archive.reset(memoryFileName(block).c_str());
        EXPECT_EQ(archiveFetch(&archive, "zzz", out, 1), 0) << c.what;
        EXPECT_EQ(archiveFetch(&archive, "zzz", out, 1), 0) << c.what;
        EXPECT_EQ(out, "") << c.what;
        EXPECT_EQ(archive.enabled, 1) << c.what;
        EXPECT_EQ(readBytes(folder.file("ErrorLog.txt")),
                  "Resource archive directory damaged: " + archive.archiveName + "\r\n")
            << c.what;
    }
    // Three bytes cannot hold the seven-byte trailer; unlike a damaged directory, this turns the
    // archive off.
    MemoryBlock shortFile = registerMemoryBlock({'s', 'b', 'X'});
    archive.reset(memoryFileName(shortFile).c_str());
    EXPECT_EQ(archiveFetch(&archive, "zzz", out, 1), 0);
    EXPECT_EQ(archive.enabled, 0) << "too short to hold a trailer";
}

TEST_F(ArchiveTest, TemporaryFileNames) {
    ScopedTmpDir tmp(folder.path().string());
    const std::string base = folder.path().string() + "/";
    // The name follows TMPDIR, a slash and a prefix, with each slash and backslash made _, so
    // ../up and a\b/c stay single names inside the folder.
    EXPECT_EQ(archiveTempFileName("Song.mid", 0x1234, 300), base + "sbxASSong.mid");
    EXPECT_EQ(archiveTempFileName("../up", 0, 0), base + "sbxAA.._up");
    EXPECT_EQ(archiveTempFileName("..", 0, 0), base + "sbxAA..");
    EXPECT_EQ(archiveTempFileName("a\\b/c", 0, 0), base + "sbxAAa_b_c");
}

TEST_F(ArchiveTest, MediaEntriesBecomeTemporaryFilesUntilTheNextFetch) {
    std::filesystem::create_directory(folder.path() / "tmp");
    ScopedTmpDir tmp(folder.file("tmp"));
    useProgram({entry("Song.mid", "music"), entry("../escape", "evil"), entry("two.mid", "more")});
    // With toMemory 0 the entry becomes a temporary file in TMPDIR, its name a five-byte prefix
    // before the stored name.
    ASSERT_EQ(archiveFetch(&archive, "song.mid", out, 0), 1);
    EXPECT_EQ(std::filesystem::path(out).parent_path(), folder.path() / "tmp");
    EXPECT_EQ(std::filesystem::path(out).filename().string().substr(5), "Song.mid");
    EXPECT_EQ(readBytes(out), "music");
    const std::string first = out;

    // The base name of "x/../escape" is "escape", which no entry has; the
    // stored name "../escape" is reached only through its own base name.
    EXPECT_EQ(archiveFetch(&archive, "../escape", out, 0), 0);
    // The miss just above counts as that next fetch.
    EXPECT_FALSE(std::filesystem::exists(first)) << "released by the next fetch";

    ArchiveEntry evil = entry("..\\escape", "evil");
    useProgram({evil});
    // A stored name with a backslash is matched neither by its tail nor by itself, since every
    // request is cut to its base name first.
    ASSERT_EQ(archiveFetch(&archive, "escape", out, 0), 0) << "the base name stops at the backslash";
    ASSERT_EQ(archiveFetch(&archive, "..\\escape", out, 0), 0);
}

TEST_F(ArchiveTest, EntryNamesNeverLeaveTheTemporaryFolder) {
    std::filesystem::create_directory(folder.path() / "tmp");
    ScopedTmpDir tmp(folder.file("tmp"));
    // Stored names with separators cannot be requested by their base name, but
    // a request "sub/..x" asks for "..x"; make the stored name carry the danger.
    useProgram({entry("..", "dots")});
    // The request's base name is .., which matches the stored name; with the prefix it becomes an
    // ordinary name inside tmp.
    ASSERT_EQ(archiveFetch(&archive, "dir/..", out, 0), 1);
    EXPECT_EQ(std::filesystem::path(out).parent_path(), folder.path() / "tmp");
    EXPECT_EQ(readBytes(out), "dots");
    // Releasing deletes the temporary file, leaving tmp empty.
    archive.releaseLastFetch();
    EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "tmp"));
}

TEST_F(ArchiveTest, FailedTemporaryFileIsNotAFind) {
    ScopedTmpDir tmp(folder.file("missing-folder"));
    useProgram({entry("Song.mid", "music")});
    // TMPDIR names a folder that does not exist, so the temporary file cannot be made, and the
    // fetch fails with no name kept.
    EXPECT_EQ(archiveFetch(&archive, "Song.mid", out, 0), 0);
    EXPECT_EQ(archive.tempFileName, "");
}

TEST_F(ArchiveTest, EmptyEntryIsFound) {
    useProgram({entry("empty.txt", "")});
    // An entry of zero bytes is still a find.
    ASSERT_EQ(archiveFetch(&archive, "empty.txt", out, 1), 1);
    EXPECT_EQ(contentsOf(out), "");
}

TEST_F(ArchiveTest, TheIndexServesWhileTheFileStaysTheSame) {
    // Rename an entry inside the directory and give the file its old time
    // back: same file, size and time, so the fetch still sees the old name.
    useProgram({entry("one.txt", "first"), entry("two.txt", "second")});
    // This first fetch reads the directory that the later fetches reuse.
    ASSERT_EQ(archiveFetch(&archive, "one.txt", out, 1), 1);
    const std::string path = archive.archiveName;
    const auto written = std::filesystem::last_write_time(path);
    std::string bytes = readBytes(path);
    // rfind lands on the directory's copy of the name, near the end of the file.
    const size_t at = bytes.rfind("one.txt");
    bytes.replace(at, 7, "uno.txt");
    {
        // Written in place, so the file and its size are unchanged, and the line after this block
        // restores its time.
        std::fstream inPlace(path, std::ios::binary | std::ios::in | std::ios::out);
        inPlace.seekp(static_cast<std::streamoff>(at));
        inPlace.write("uno.txt", 7);
    }
    std::filesystem::last_write_time(path, written);
    EXPECT_EQ(archiveFetch(&archive, "one.txt", out, 1), 1);
    EXPECT_EQ(contentsOf(out), "first");
    // The directory read before is kept, so the new name is not seen.
    EXPECT_EQ(archiveFetch(&archive, "uno.txt", out, 1), 0);

    // Any change of time, size or file is seen at the next fetch.
    std::filesystem::last_write_time(path, written + std::chrono::seconds(1));
    EXPECT_EQ(archiveFetch(&archive, "uno.txt", out, 1), 1);
    EXPECT_EQ(archiveFetch(&archive, "one.txt", out, 1), 0);
}

TEST_F(ArchiveTest, AChangedArchiveIsReadAgain) {
    struct Case {
        const char* what;
        void (*change)(const std::string& path, const std::string& replacement);
    };
    const Case cases[] = {
        {"replaced by another file",
         [](const std::string& path, const std::string& replacement) {
             std::filesystem::rename(replacement, path);
         }},
        {"rewritten in place, same size",
         [](const std::string& path, const std::string& replacement) {
             const auto written = std::filesystem::last_write_time(path);
             std::fstream inPlace(path, std::ios::binary | std::ios::in | std::ios::out);
             inPlace << readBytes(replacement);
             inPlace.close();
             // The time is moved back, not forward: any difference counts as a change.
             std::filesystem::last_write_time(path, written - std::chrono::seconds(5));
         }},
        {"grown", [](const std::string& path, const std::string&) {
             const auto written = std::filesystem::last_write_time(path);
             // Appending a second archive moves the trailer to the new end; the size changes while
             // the time is restored.
             const std::vector<uint8_t> more = buildArchive({entry("one.txt", "third")}, ArchiveOffsets::FromEnd, 0);
             std::ofstream(path, std::ios::binary | std::ios::app)
                 .write(reinterpret_cast<const char*>(more.data()), static_cast<std::streamsize>(more.size()));
             std::filesystem::last_write_time(path, written);
         }},
    };
    for (const Case& c : cases) {
        useProgram({entry("one.txt", "first")});
        const std::string replacement =
            programWithArchive(folder.file("replacement"), {entry("one.txt", "other")});
        ASSERT_EQ(archiveFetch(&archive, "one.txt", out, 1), 1);
        ASSERT_EQ(contentsOf(out), "first");
        c.change(archive.archiveName, replacement);
        ASSERT_EQ(archiveFetch(&archive, "one.txt", out, 1), 1) << c.what;
        // Either new text, other or third, passes; only the stale first fails.
        EXPECT_NE(contentsOf(out), "first") << c.what;
    }
}

TEST_F(ArchiveTest, AHundredThousandEntries) {
    // The entries fetched hold their own numbers; the others share one packed
    // block, so that building the archive stays quick.
    constexpr int kEntries = 100000;
    // The first, the last and a few between, to reach both ends of the directory.
    const int fetched[] = {0, 1, 7, 4242, 50000, 99998, kEntries - 1};
    Packer packer;
    packer.method = 1;
    packer.pack(reinterpret_cast<const uint8_t*>("filler"), 6);
    const std::vector<uint8_t> packedFiller(packer.output(), packer.output() + packer.outputLength());
    std::vector<ArchiveEntry> entries(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        ArchiveEntry& e = entries[static_cast<size_t>(i)];
        e.name = "Entry_" + std::to_string(i) + ".dat";
        if (std::find(std::begin(fetched), std::end(fetched), i) != std::end(fetched)) {
            e.contents = toBytes(std::to_string(i));
        } else {
            e.packedOverride = packedFiller;
        }
    }
    // A duplicate in other case at the very end; the earlier Entry_7.dat has to win.
    entries.push_back(entry("entry_7.DAT", "a second entry_7.dat"));
    useProgram(entries);
    for (int i : fetched) {
        // The folder part and the upper case both fall away in the match.
        const std::string name = "gfx/ENTRY_" + std::to_string(i) + ".dat";
        ASSERT_EQ(archiveFetch(&archive, name.c_str(), out, 1), 1) << name;
        EXPECT_EQ(contentsOf(out), std::to_string(i));
    }
    // Every filler entry shares one block that unpacks to filler.
    ASSERT_EQ(archiveFetch(&archive, "entry_12345.dat", out, 1), 1);
    EXPECT_EQ(contentsOf(out), "filler");
    EXPECT_EQ(archiveFetch(&archive, "entry_100000.dat", out, 1), 0);
    EXPECT_EQ(out, "");
}

TEST_F(ArchiveTest, FilesOf2GiBAreRefusedWithAWord) {
    // Sparse files: the archive sits at the end of a file of the given size.
    ScopedTmpDir tmp(folder.path().string());
    const std::vector<uint8_t> bytes = buildArchive({entry("far.txt", "far away")}, ArchiveOffsets::FromEnd, 0);
    struct Case {
        int64_t fileSize;
        int found;
    };
    // 0x7FFFFFFF bytes is the largest size read; 2^31 and 5 x 2^30 are refused, which turns the
    // archive off and writes the log line.
    for (const Case& c : {Case{0x7FFFFFFF, 1}, Case{int64_t{1} << 31, 0}, Case{int64_t{5} << 30, 0}}) {
        const std::string path = folder.file("big");
        std::filesystem::remove(path);
        std::filesystem::remove(folder.file("ErrorLog.txt"));
        writeBytes(path, "");
        // Growing the empty file first and appending the archive afterwards puts the trailer at
        // the end, while the rest stays sparse.
        std::filesystem::resize_file(path, static_cast<uintmax_t>(c.fileSize) - bytes.size());
        std::ofstream(path, std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_EQ(std::filesystem::file_size(path), static_cast<uintmax_t>(c.fileSize));
        archive.reset(path.c_str());
        EXPECT_EQ(archiveFetch(&archive, "far.txt", out, 1), c.found) << c.fileSize;
        if (c.found) {
            EXPECT_EQ(contentsOf(out), "far away");
            EXPECT_FALSE(std::filesystem::exists(folder.file("ErrorLog.txt")));
        } else {
            EXPECT_EQ(archive.enabled, 0);
            EXPECT_NE(readBytes(folder.file("ErrorLog.txt")).find("2 GiB or more, not read: " + path), std::string::npos);
        }
    }
}

ArchiveEntry repeatedXEntry(const std::string& name, uint32_t length) {
    ArchiveEntry e;
    e.name = name;
    // repeatedXBlock(length) is a packed block that unpacks to length bytes of x, as the check on
    // contents below confirms.
    e.packedOverride = repeatedXBlock(length);
    return e;
}

// An entry that truly unpacks to more than one entry may take is refused
// before room is made for it, for every reader, and the log names it.
TEST_F(ArchiveTest, AnEntryOverTheBoundIsNotUnpacked) {
    ScopedTmpDir tmp(folder.path().string());
    struct Case {
        uint32_t length;
        int found;
    };
    // 1000 fits; one past kLargestArchiveEntry and the largest 32-bit claim have to be refused
    // before room is made.
    for (const Case& c : {Case{1000, 1}, Case{kLargestArchiveEntry + 1, 0}, Case{0xFFFFFFFF, 0}}) {
        std::filesystem::remove(folder.file("ErrorLog.txt"));
        useProgram({repeatedXEntry("Big.bin", c.length)});
        // Both to memory and to a temporary file.
        for (int toMemory : {1, 0}) {
            EXPECT_EQ(archiveFetch(&archive, "big.bin", out, toMemory), c.found) << c.length;
            if (c.found) {
                EXPECT_EQ(contentsOf(out), std::string(c.length, 'x'));
            }
        }
        std::optional<ArchiveEntryRef> ref;
        // Locating still finds the entry; only the unpacking refuses it.
        ASSERT_EQ(archiveLocate(&archive, "big.bin", out, ref), 1);
        const MemoryBlock block = unpackArchiveEntry(*ref);
        EXPECT_EQ(block ? block->bytes.size() : 0u, c.found ? c.length : 0u);
        const std::string log = readBytes(folder.file("ErrorLog.txt"));
        // The MiB line appears only for a refused entry.
        EXPECT_EQ(log.find("MiB, not unpacked: Big.bin") != std::string::npos, c.found == 0) << log;
    }
}

// Short of memory, an entry within the bound is a failed fetch with a line
// in the log, on every path, and nothing is thrown to the caller.
TEST_F(ArchiveTest, NoRoomForAnEntryIsAFailedFetch) {
#ifdef KRV_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer cannot run under an address space cap";
#endif
    ScopedTmpDir tmp(folder.path().string());
    // 96 MiB is within the bound, but the child may map only 32 MiB.
    useProgram({repeatedXEntry("Big.bin", 96u << 20)});
    EXPECT_TRUE(passesInCappedChild(32u << 20, 20, [&] {
        std::optional<ArchiveEntryRef> ref;
        // Every path has to fail and leave out empty, and none may throw.
        return archiveFetch(&archive, "big.bin", out, 1) == 0 && out.empty() &&
               archiveFetch(&archive, "big.bin", out, 0) == 0 && out.empty() &&
               archiveLocate(&archive, "big.bin", out, ref) == 1 && !unpackArchiveEntry(*ref);
    }));
    EXPECT_NE(readBytes(folder.file("ErrorLog.txt")).find("Out of memory unpacking archive entry: Big.bin"),
              std::string::npos);
}

// The lookup by the archive's name alone (for another thread) finds what the
// archive's own lookup finds.
TEST_F(ArchiveTest, ALookupByTheArchivesNameFindsWhatTheArchiveFinds) {
    useProgram({entry("Music/Song.OGG", "song"), entry("clip.avi", "clip")});
    const std::string loose = folder.file("loose.wav");
    std::ofstream(loose) << "loose";
    // A stored name with a folder part, a request with a folder part, a loose file, a miss and an
    // empty name.
    for (const std::string& name : {std::string("song.ogg"), std::string("data/CLIP.AVI"), loose, std::string("none.ogg"),
                                    std::string()}) {
        SCOPED_TRACE(name);
        std::optional<ArchiveEntryRef> expected, got;
        const int found = archiveLocate(&archive, name.c_str(), out, expected);
        // The found flag, the entry's start and its packed size all have to agree.
        EXPECT_EQ(archiveLocateIn(archive.archiveName, name.c_str(), got), found);
        ASSERT_EQ(got.has_value(), expected.has_value());
        if (got) {
            EXPECT_EQ(got->start, expected->start);
            EXPECT_EQ(got->packedSize, expected->packedSize);
        }
    }
    std::optional<ArchiveEntryRef> none;
    EXPECT_EQ(archiveLocateIn("", "song.ogg", none), 0);  // no archive: files only
    EXPECT_EQ(archiveLocateIn(loose, "song.ogg", none), 0);  // a file that is no archive
}

}  // namespace
