/*
 * Tests for the pack tool's library calls: gathering input files and folders into named entries,
 * writing an archive on its own or appended to a program, and listing an archive. Each test builds
 * files in a fresh temporary folder with put and gathers them with gatherPackInputs. It then
 * checks either the gathered names or the error text, or writes the archive and reads it back
 * through the runtime's own ResourceArchive and archiveFetch. Several tests check that a refused
 * write leaves every file and the folder's contents as they were. Others check that links, files
 * swapped after the check, oversized inputs and control bytes in names each get their own message.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>  // Required for: mkfifo

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/files/file_stream.h"
#include "runtime/files/packer.h"
#include "runtime/files/resource_archive.h"
#include "runtime/platform/files.h"
#include "tests/files/archive_writer.h"
#include "tests/files/temp_folder.h"
#include "tools/pack/archive_building.h"
#include "tools/pack/archive_listing.h"
#include "tools/pack/pack_inputs.h"

namespace fs = std::filesystem;

namespace {

// Fixture with a fresh temporary folder and one error string that every call under test is given;
// a test reads error after a call returns false.
class PackTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Shared by all helpers and tests, so tests search it for a phrase with find rather than
    // comparing it whole.
    std::string error;

    // Writes the bytes at name inside the temporary folder, creating any parent folders first, and
    // returns the full path so it can be passed on as an input, program or archive path.
    std::string put(const std::string& name, const std::string& bytes) {
        const std::string path = folder.file(name);
        fs::create_directories(fs::path(path).parent_path());
        writeBytes(path, bytes);
        return path;
    }
    // A refused gathering fails the test without stopping it, so the result can be passed straight
    // on; leaveOut names a path, the archive or program being written, that must not become an
    // entry.
    std::vector<PackInput> gather(const std::vector<std::string>& paths, const std::string& leaveOut = "") {
        std::vector<PackInput> inputs;
        EXPECT_TRUE(gatherPackInputs(paths, leaveOut, inputs, error)) << error;
        return inputs;
    }
    // What the runtime fetches from the archive under that name.
    static std::string fetched(const std::string& archivePath, const char* name) {
        // Opens the archive as the runtime does and asks for the entry by name; the two marker
        // strings let a test tell a missing entry from one whose result cannot be opened.
        ResourceArchive archive;
        archive.reset(archivePath.c_str());
        std::string out;
        if (!archiveFetch(&archive, name, out, 1)) return "<not found>";
        FileStream stream;
        if (!stream.openRead(out.c_str())) return "<cannot open>";
        // Sized from the stream before reading, so an empty entry reads back as an empty string.
        std::string bytes(static_cast<size_t>(stream.size()), '\0');
        stream.read(bytes.data(), static_cast<int32_t>(bytes.size()));
        return bytes;
    }
    // Packed size of these bytes with method 1, used to predict the packed column of a listing;
    // the listing test expects the sizes writeArchiveFile records to equal it.
    static int32_t packedSize(const std::string& bytes) {
        Packer packer;
        packer.method = 1;
        return static_cast<int32_t>(packer.pack(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
    // The whole listing of the archive at path, into listing.
    bool list(const std::string& path, std::string& listing) {
        listing.clear();
        // listArchive hands the listing out in pieces through the callback; they are joined so a
        // test can search or compare the whole text.
        return listArchive(path, [&listing](std::string_view piece) { listing += piece; }, error);
    }
    // Sorted base names at the top of the temporary folder, used to show that a failed write left
    // no extra file, such as a temporary, behind.
    std::vector<std::string> folderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Each input becomes an entry named by its base name alone, whether given directly or found inside
// a folder.
TEST_F(PackTest, FilesAndFoldersBecomeEntriesUnderTheirBaseNames) {
    const std::string loose = put("loose/readme.txt", "read me");
    put("media/gfx/b.png", "b");
    put("media/gfx/a.png", "a");
    put("media/sfx/deep/z.wav", "z");
    const std::string archive = put("media/old.pak", "the archive being replaced");
    // old.pak lies inside media but is the path to leave out, so it must not appear among the
    // entries.
    const std::vector<PackInput> inputs = gather({loose, folder.file("media")}, archive);
    std::vector<std::string> names;
    for (const PackInput& input : inputs) names.push_back(input.entryName);
    // Inputs keep their command-line order; the files of media come out as a.png, b.png, z.wav
    // with their folders dropped from the names.
    EXPECT_EQ(names, (std::vector<std::string>{"readme.txt", "a.png", "b.png", "z.wav"}));
    // The entry still records the full path it will be read from.
    EXPECT_EQ(inputs[1].path, folder.file("media/gfx/a.png"));
}

// Each case is a set of input paths that gathering must refuse, with a phrase its error must
// contain.
TEST_F(PackTest, InputsThatCannotBeEntriesAreRefused) {
    // Button.png and button.PNG differ only in case, which the runtime's lookup does not tell
    // apart, so the two would be one entry.
    put("clash/hud/Button.png", "hud");
    put("clash/ui/button.PNG", "ui");
    put("slash/back\\slash.png", "x");
    fs::create_directories(folder.file("fifo"));
    // A named pipe: found inside a folder it is refused as not a regular file, and given directly
    // as not a regular file or folder.
    ASSERT_EQ(mkfifo(folder.file("fifo/pipe").c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> paths;
        std::string says;
    };
    // The same file given twice clashes with itself, just as two names differing in case do; the
    // first case shows the message names both paths.
    const Case cases[] = {
        {{folder.file("clash")}, "two files would be one entry: " + folder.file("clash/hud/Button.png") + " and " +
                                     folder.file("clash/ui/button.PNG")},
        {{folder.file("clash/hud/Button.png"), folder.file("clash/hud/Button.png")}, "two files would be one entry"},
        {{folder.file("slash")}, "could never be looked up"},
        {{folder.file("fifo")}, "pipe: not a regular file"},
        {{folder.file("fifo/pipe")}, "not a regular file or folder"},
        {{folder.file("absent")}, "absent: no such file or folder"},
    };
    // Every case must return false and leave its phrase in error.
    for (const Case& c : cases) {
        std::vector<PackInput> inputs;
        EXPECT_FALSE(gatherPackInputs(c.paths, "", inputs, error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// A mod folder (or a tarball unpacked in the developer's home) holding a
// link to a private file outside it must not carry that file into the archive.
TEST_F(PackTest, LinksToFilesOutsideTheFolderAreRefusedInsideFollowed) {
    const std::string secret = put("home/secret_id", "private key");
    put("mod/gfx/real.png", "real");
    // A relative link whose target lies inside mod is followed and packed under the link's own
    // name.
    fs::create_symlink("gfx/real.png", folder.file("mod/alias.png"));
    fs::create_directories(folder.file("mod/elsewhere"));
    // A link to a folder, even one outside mod, is not entered, so its files are neither packed
    // nor refused.
    fs::create_directory_symlink(folder.file("home"), folder.file("mod/elsewhere/home"));
    const std::vector<PackInput> inside = gather({folder.file("mod")});
    std::vector<std::string> names;
    for (const PackInput& input : inside) names.push_back(input.entryName);
    EXPECT_EQ(names, (std::vector<std::string>{"alias.png", "real.png"})) << "a link to a folder is not entered";

    struct Case {
        const char* link;
        std::string target;
    };
    // Each link reaches outside mod by a different route: an absolute path, climbing with ..,
    // climbing through mod and back out, and a target that does not exist.
    const Case cases[] = {
        {"mod/tiles.png", secret},
        {"mod/gfx/up.png", "../../home/secret_id"},
        {"mod/gfx/chain.png", "../../mod/../home/secret_id"},
        {"mod/dangling.png", folder.file("home/missing")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // One bad link at a time, removed after, so the error comes from that link alone.
        fs::create_symlink(c.target, folder.file(c.link));
        std::vector<PackInput> inputs;
        EXPECT_FALSE(gatherPackInputs({folder.file("mod")}, "", inputs, error));
        EXPECT_NE(error.find(": a link to a file outside"), std::string::npos) << error;
        // The error names the link itself.
        EXPECT_NE(error.find(fs::path(c.link).filename().string()), std::string::npos) << error;
        fs::remove(folder.file(c.link));
    }
}

// Round trip: entries written by writeArchiveFile must come back unchanged through the runtime's
// fetch.
TEST_F(PackTest, TheRuntimeReadsWhatThePackerWrites) {
    // 1 MiB of varying bytes, which the listing shows as 1048576 unpacked.
    std::string big(1 << 20, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919) >> 5);
    put("media/Hero.png", "hero");
    put("media/empty.txt", "");
    put("media/big.bin", big);
    const std::string archive = folder.file("game.pak");
    ASSERT_TRUE(writeArchiveFile(archive, gather({folder.file("media")}), error)) << error;
    // The runtime's lookup ignores case and a folder prefix in the name asked for, so Hero.png is
    // found as gfx/HERO.PNG.
    EXPECT_EQ(fetched(archive, "gfx/HERO.PNG"), "hero");
    EXPECT_EQ(fetched(archive, "empty.txt"), "");
    EXPECT_EQ(fetched(archive, "big.bin"), big);
    // The folder given as input does not become an entry.
    EXPECT_EQ(fetched(archive, "media"), "<not found>");

    // Written again over the old archive.
    put("media/Hero.png", "new hero");
    // Writing over an existing archive replaces it; the new contents of Hero.png come back.
    ASSERT_TRUE(writeArchiveFile(archive, gather({folder.file("media")}), error)) << error;
    EXPECT_EQ(fetched(archive, "hero.png"), "new hero");

    std::string listing;
    ASSERT_TRUE(list(archive, listing)) << error;
    // Entries are listed as Hero.png, big.bin, empty.txt because names are ordered by byte value
    // and an upper-case H sorts below lower-case letters; packed sizes come from packedSize.
    char expected[200];
    std::snprintf(expected, sizeof expected,
                  "    unpacked       packed  name\n"
                  "           8 %12d  Hero.png\n"
                  "     1048576 %12d  big.bin\n"
                  "           0 %12d  empty.txt\n"
                  "3 entries\n",
                  packedSize("new hero"), packedSize(big), packedSize(""));
    EXPECT_EQ(listing, expected);
}

// The archive is appended after the program's bytes; the bytes, the permission bits and the
// program's own absence among the entries are all checked.
TEST_F(PackTest, AppendingKeepsTheProgramAndAddsTheArchive) {
    const std::string program = put("bin/game", std::string(5000, 'P'));
    // Permission bits unlike the usual defaults, so the check below can see that they were kept.
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    put("media/ball.png", "ball");
    // bin holds the program itself, passed as the path to leave out.
    ASSERT_TRUE(appendArchiveToProgram(program, gather({folder.file("media"), folder.file("bin")}, program), error))
        << error;
    EXPECT_EQ(readBytes(program).substr(0, 5000), std::string(5000, 'P'));
    EXPECT_EQ(fs::status(program).permissions(),
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // The same reader finds the entries at the end of the program.
    EXPECT_EQ(fetched(program, "ball.png"), "ball");
    EXPECT_EQ(fetched(program, "game"), "<not found>") << "the program does not pack itself";

    const std::string before = readBytes(program);
    // A second append is refused because the program already ends in an archive, and its bytes
    // stay exactly as before.
    EXPECT_FALSE(appendArchiveToProgram(program, gather({folder.file("media")}), error));
    EXPECT_NE(error.find("already ends in an archive"), std::string::npos) << error;
    EXPECT_EQ(readBytes(program), before);
}

// Both ways of writing must fail while writes under the folder fail, leaving the program, the old
// archive and the folder's names as they were.
TEST_F(PackTest, AFailedWriteLeavesEveryFileAsItWas) {
    const std::string program = put("game", std::string(3000, 'P'));
    const std::string archive = put("game.pak", "old archive");
    put("media/ball.png", "ball");
    const std::vector<PackInput> inputs = gather({folder.file("media")});
    // Writes under this folder fail from here until the call with an empty path below.
    platform::simulateFullDisk(folder.path().string());
    EXPECT_FALSE(appendArchiveToProgram(program, inputs, error));
    EXPECT_FALSE(writeArchiveFile(archive, inputs, error));
    platform::simulateFullDisk("");
    EXPECT_EQ(readBytes(program), std::string(3000, 'P'));
    EXPECT_EQ(readBytes(archive), "old archive");
    // Only the three names put there; a temporary left by either failed write would show as a
    // fourth.
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"game", "game.pak", "media"})) << "no temporary is left";
}

// Both output paths are links to victim; writing through either would overwrite a file the tool
// was not asked to write.
TEST_F(PackTest, LinksAreNeverWrittenThrough) {
    const std::string victim = put("victim", "someone else's file");
    fs::create_symlink(victim, folder.file("link.pak"));
    fs::create_symlink(victim, folder.file("link-program"));
    put("media/ball.png", "ball");
    const std::vector<PackInput> inputs = gather({folder.file("media")});
    EXPECT_FALSE(writeArchiveFile(folder.file("link.pak"), inputs, error));
    EXPECT_NE(error.find("a link"), std::string::npos) << error;
    EXPECT_FALSE(appendArchiveToProgram(folder.file("link-program"), inputs, error));
    EXPECT_EQ(readBytes(victim), "someone else's file");
    // The link is still a link, so it was neither followed nor replaced by a file.
    EXPECT_TRUE(fs::is_symlink(folder.file("link.pak")));
}

TEST_F(PackTest, FilesOf2GiBAreRefusedBeforeAnythingIsWritten) {
    // Sparse files: nothing of their size is written or read.
    const std::string program = put("game", "");
    // 1 << 31 is 2147483648, 2 GiB; 20 bytes under it leaves the program itself below the limit,
    // so it is the appended archive that would reach it.
    fs::resize_file(program, (uint64_t{1} << 31) - 20);
    put("small/a.txt", "a");

    EXPECT_FALSE(appendArchiveToProgram(program, gather({folder.file("small")}), error));
    EXPECT_NE(error.find("2 GiB or more"), std::string::npos) << error;
    // The size is unchanged, so nothing was appended before the refusal.
    EXPECT_EQ(fs::file_size(program), (uint64_t{1} << 31) - 20);

    // A file the runtime would not unpack is not packed either.
    for (const uint64_t size : {uint64_t{kLargestArchiveEntry} + 1, uint64_t{1} << 31}) {
        const std::string huge = put("media/huge.bin", "");
        fs::resize_file(huge, size);
        EXPECT_FALSE(writeArchiveFile(folder.file("huge.pak"), gather({folder.file("media")}), error)) << size;
        EXPECT_NE(error.find("files over 256 MiB cannot be packed"), std::string::npos) << error;
        // No huge.pak among the names, so the refused write created no archive.
        EXPECT_EQ(folderNames(), (std::vector<std::string>{"game", "media", "small"}));
    }
}

// Another account owns the folder packed: after the gathering checked its
// files it swaps one, or a folder on its path, for a link to a private file.
// What is read is the file that was checked, or nothing.
TEST_F(PackTest, AFileSwappedForALinkAfterTheCheckIsNotPacked) {
    put("home/keys/secret.png", "private key");
    put("home/secret.png", "private key");
    struct Case {
        const char* swapped;  // what becomes a link to the private one
        std::string target;
    };
    // The file itself, or the folder holding it, becomes a link to a private file of the same
    // name.
    const Case cases[] = {
        {"mod/gfx/secret.png", folder.file("home/secret.png")},
        {"mod/gfx", folder.file("home/keys")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swapped);
        // Each case starts from a fresh mod, so the previous case's link is gone.
        fs::remove_all(folder.file("mod"));
        put("mod/gfx/secret.png", "a picture");
        put("mod/a.png", "a");
        const std::vector<PackInput> inputs = gather({folder.file("mod")});
        // Gathering saw two ordinary files inside mod; the swap below happens after that check
        // passed.
        ASSERT_EQ(inputs.size(), 2u);
        fs::remove_all(folder.file(c.swapped));
        fs::create_symlink(c.target, folder.file(c.swapped));
        // The write must read only the file that was checked, so it refuses the swapped path and
        // creates no mod.pak.
        EXPECT_FALSE(writeArchiveFile(folder.file("mod.pak"), inputs, error));
        EXPECT_NE(error.find("secret.png: no longer a file inside"), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(folder.file("mod.pak")));
    }
    // A link inside the folder that was approved stays readable.
    fs::remove_all(folder.file("mod"));
    put("mod/gfx/real.png", "real");
    fs::create_symlink("gfx/real.png", folder.file("mod/alias.png"));
    // Links as such are not refused: a link approved at gathering whose target is inside mod still
    // packs, read as the file it points at.
    ASSERT_TRUE(writeArchiveFile(folder.file("mod.pak"), gather({folder.file("mod")}), error)) << error;
    EXPECT_EQ(fetched(folder.file("mod.pak"), "alias.png"), "real");
}

// A link loop is named as one, and the packer's messages, like `list`,
// print the control bytes of names escaped.
TEST_F(PackTest, MessagesSayWhatALinkIsAndEscapeNames) {
    put("mod/a.png", "a");
    // Two links pointing at each other; the error must call this a link loop and not a link
    // outside.
    fs::create_symlink("loop2.png", folder.file("mod/loop1.png"));
    fs::create_symlink("loop1.png", folder.file("mod/loop2.png"));
    std::vector<PackInput> inputs;
    EXPECT_FALSE(gatherPackInputs({folder.file("mod")}, "", inputs, error));
    EXPECT_NE(error.find(".png: a link loop"), std::string::npos) << error;
    EXPECT_EQ(error.find("outside"), std::string::npos) << error;
    fs::remove_all(folder.file("mod"));

    // A name holding control bytes and a newline, each of which must be printed as a backslash, x
    // and two hex digits.
    const std::string hostile = "mod/a\x1B]0;owned\x07\nb.png";
    put("secret", "private key");
    fs::create_directories(folder.file("mod"));
    // As a link to a file outside mod, the name appears in the gathering error.
    fs::create_symlink(folder.file("secret"), folder.file(hostile));
    EXPECT_FALSE(gatherPackInputs({folder.file("mod")}, "", inputs, error));
    EXPECT_NE(error.find("a\\x1B]0;owned\\x07\\x0Ab.png: a link to a file outside"), std::string::npos) << error;
    fs::remove(folder.file(hostile));

    // As a plain file it is gathered, then removed before writing, so the write reports it as
    // unreadable with its name escaped.
    put(hostile, "gone soon");
    inputs = gather({folder.file("mod")});
    fs::remove(folder.file(hostile));
    EXPECT_FALSE(writeArchiveFile(folder.file("mod.pak"), inputs, error));
    EXPECT_NE(error.find("a\\x1B]0;owned\\x07\\x0Ab.png: cannot be read"), std::string::npos) << error;
    // No byte of the message is below 0x20, so no control byte reaches a terminal.
    for (const char c : error) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << error;
}

// A hostile archive's names cannot drive the terminal the listing goes to.
TEST_F(PackTest, ListingsPrintControlBytesOfNamesEscaped) {
    // Built directly by the test archive writer, since the packer would never write such a name;
    // the name includes the bytes 0xC2 0x9B.
    ArchiveEntry hostile{"a\x1B]0;owned\x07\nb\xC2\x9B" "2J.png", toBytes("x"), {}, false, 0, false, 0};
    const std::vector<uint8_t> bytes = buildArchive({hostile}, ArchiveOffsets::FromEnd, 0);
    std::string listing;
    ASSERT_TRUE(list(put("hostile.pak", std::string(bytes.begin(), bytes.end())), listing)) << error;
    // Bytes of 0x80 and above are escaped too: 0xC2 0x9B shows as \xC2\x9B, while the printable 2J
    // stays as it is.
    EXPECT_NE(listing.find("  a\\x1B]0;owned\\x07\\x0Ab\\xC2\\x9B2J.png\n"), std::string::npos) << listing;
    for (const char raw : {'\x1B', '\x07'}) EXPECT_EQ(listing.find(raw), std::string::npos);
    // The newline inside the name is escaped, so the listing has exactly three line ends.
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 3) << "a header, the entry and the count";
}

TEST_F(PackTest, ListingsSayWhatTheRuntimeWillFind) {
    // Names differing only in case: the runtime finds the first, so the listing marks the second
    // as hidden and not the first.
    ArchiveEntry first{"Twin.png", toBytes("first"), {}, false, 0, false, 0};
    ArchiveEntry second{"twin.PNG", toBytes("second"), {}, false, 0, false, 0};
    const std::vector<uint8_t> bytes = buildArchive({first, second}, ArchiveOffsets::FromEnd, 0);
    const std::string twins = put("twins.pak", std::string(bytes.begin(), bytes.end()));
    std::string listing;
    ASSERT_TRUE(list(twins, listing)) << error;
    EXPECT_NE(listing.find("twin.PNG  (hidden by an earlier entry of that name)\n"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("Twin.png  (hidden"), std::string::npos) << listing;

    std::string cut(bytes.begin(), bytes.end());
    cut[cut.size() - 8] = 9;  // the end mark becomes a name running into the trailer
    struct Case {
        std::string path;
        std::string says;
    };
    // A file with no archive at its end, a damaged archive and a missing path are each refused
    // with their own message.
    const Case cases[] = {
        {put("plain", "no archive here"), "no archive at its end"},
        {put("cut.pak", cut), "damaged after its last entry listed"},
        {folder.file("absent.pak"), "cannot be read"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(list(c.path, listing)) << c.path;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
