/*
 * Tests IniFile and the global INI commands (iniOpen, iniRead, iniWrite, currentIni): parsing,
 * case-blind lookup, edits in place, the saved format, and when a save writes, is refused or
 * fails. Tables come either from memory blocks through IniTest::memoryFile or from files in a
 * TempFolder. contentsOf flattens a table into string pairs so that whole tables compare with
 * EXPECT_EQ, and TearDown calls resetRuntime after each test. Tests that read the error log first
 * point TMPDIR at the temp folder and unset it at the end. TableModel is a small list-based
 * reference that is checked against IniFile under thousands of random writes.
 */
#include "runtime/files/ini_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

#include "runtime/core/runtime_state.h"
#include "runtime/files/resource_archive.h"
#include "runtime/files/error_log.h"
#include "runtime/files/runtime_archives.h"
#include "tests/files/archive_writer.h"
#include "tests/files/full_disk.h"
#include "tests/files/temp_folder.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
using Sections = std::vector<std::pair<std::string, Pairs>>;

// Copies sections and pairs in table order. Keys and values are copied by their explicit lengths
// so that any byte survives, but a section name is read up to its NUL.
Sections contentsOf(const IniFile& ini) {
    Sections out;
    for (int32_t i = 0; i < ini.sections.count; ++i) {
        Pairs pairs;
        const IniSection& section = ini.sections.data[i];
        for (int32_t j = 0; j < section.pairs.count; ++j) {
            pairs.emplace_back(std::string(section.pairs.data[j].key.data, section.pairs.data[j].key.length),
                               std::string(section.pairs.data[j].value.data, section.pairs.data[j].value.length));
        }
        out.emplace_back(section.name.data, pairs);
    }
    return out;
}

class IniTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Holds every registered block for the whole test, because memoryFile returns only the block's
    // name.
    std::vector<MemoryBlock> blocks;

    void TearDown() override { resetRuntime(); }
    RtString memoryFile(const std::string& text) {
        blocks.push_back(registerMemoryBlock(toBytes(text)));
        return RtString(memoryFileName(blocks.back()).c_str());
    }
    // Loads a fresh IniFile from a memory copy of text and returns its flattened contents.
    Sections parse(const std::string& text) {
        IniFile ini;
        ini.load(memoryFile(text));
        return contentsOf(ini);
    }
};

TEST_F(IniTest, ParseRules) {
    struct Case {
        const char* what;
        std::string text;
        Sections sections;
    };
    // Lines without =, and keys whose value is empty or blank, are dropped. Trailing spaces stay,
    // but a trailing tab or control bytes go. A header keeps its first word, and [], [ ] or [=x]
    // reuse the previous name for a new section, so "a" appears three times. A header with no
    // pairs leaves no section. Pairs before any header go into a section with an empty name, and
    // [s] and [S] stay separate.
    const Case cases[] = {
        {"blanks around =", "[s]\r\n  key \t=  value\r\n", {{"s", {{"key", "value"}}}}},
        {"lines without =", "[s]\nkey more text\nkey\nk=v\n", {{"s", {{"k", "v"}}}}},
        {"empty values", "[s]\nkey=\nkey2=   \t\nk=v\n", {{"s", {{"k", "v"}}}}},
        {"value end 0xE9", "[s]\nk=caf\xE9\n", {{"s", {{"k", "caf\xE9"}}}}},
        {"UTF-8 letters at the end", "[s]\nname=Zo\xC3\xAB\r\nn=Jos\xC3\xA9\nzh=\xE4\xB8\xAD\n",
         {{"s", {{"name", "Zo\xC3\xAB"}, {"n", "Jos\xC3\xA9"}, {"zh", "\xE4\xB8\xAD"}}}}},
        {"trailing spaces stay", "[s]\nk=v   \n", {{"s", {{"k", "v   "}}}}},
        {"trailing tab goes", "[s]\nk=v\t\n", {{"s", {{"k", "v"}}}}},
        {"only control bytes", "[s]\nk=a\nj=\x01\x1F\n", {{"s", {{"k", "a"}, {"j", ""}}}}},
        {"inner blanks and ;", "[s]\nk = a b ; c\n", {{"s", {{"k", "a b ; c"}}}}},
        {"comments", "; top\n[s]\n   ;k=v\nk=v\n", {{"s", {{"k", "v"}}}}},
        {"header with blanks", "  [  name  ]\nk=v\n", {{"name", {{"k", "v"}}}}},
        {"two words", "[two words]\nk=v\n", {{"two", {{"k", "v"}}}}},
        {"text after ]", "[name]text\nk=v\n", {{"name]text", {{"k", "v"}}}}},
        {"empty header keeps the name", "[a]\nk=1\n[]\nj=2\n[ ]\n[=x]\ni=3\n",
         {{"a", {{"k", "1"}}}, {"a", {{"j", "2"}}}, {"a", {{"i", "3"}}}}},
        {"section without keys", "[empty]\n[full]\nk=v\n", {{"full", {{"k", "v"}}}}},
        {"keys before a header", "k=v\n[s]\nj=w\n", {{"", {{"k", "v"}}}, {"s", {{"j", "w"}}}}},
        {"empty key", "[s]\n=value\n", {{"s", {{"", "value"}}}}},
        {"repeated section", "[s]\na=1\n[S]\nb=2\n", {{"s", {{"a", "1"}}}, {"S", {{"b", "2"}}}}},
        {"no final line break", "[s]\nk=v", {{"s", {{"k", "v"}}}}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.text), c.sections) << c.what;
}

TEST_F(IniTest, GetFindsTheFirstMatchWithoutCase) {
    IniFile ini;
    ini.load(memoryFile("[Video]\nWidth=640\nwidth=800\n[video]\nDepth=32\n"));
    // Names match without case, and the first match wins: Width=640 comes before width=800.
    EXPECT_STREQ(ini.get(RtString("VIDEO"), RtString("WIDTH"), RtString("?")).data, "640");
    EXPECT_STREQ(ini.get(RtString("video"), RtString("depth"), RtString("none")).data, "none")
        << "a later section of the same name is never searched";
    // A section that is not there returns the default as given.
    EXPECT_STREQ(ini.get(RtString("audio"), RtString("x"), RtString("d")).data, "d");
}

TEST_F(IniTest, WriteChangesTheTable) {
    IniFile ini;
    ini.load(memoryFile("[one]\na=1\n[two]\nb=2\n[three]\nc=3\nd=4\ne=5\n"));
    // An empty key removes the whole section. Removing the first section moves the last one,
    // three, into its slot, giving the order three, two, and changed becomes 1.
    ini.write(RtString("ONE"), RtString(""), RtString(""));
    EXPECT_EQ(contentsOf(ini), (Sections{{"three", {{"c", "3"}, {"d", "4"}, {"e", "5"}}}, {"two", {{"b", "2"}}}}));
    EXPECT_EQ(ini.changed, 1);

    // An empty value removes a pair in the same way, and e moves into c's slot.
    ini.write(RtString("three"), RtString("C"), RtString(""));
    EXPECT_EQ(contentsOf(ini)[0].second, (Pairs{{"e", "5"}, {"d", "4"}})) << "the last pair fills the hole";
    ini.write(RtString("three"), RtString("D"), RtString("40"));
    EXPECT_EQ(contentsOf(ini)[0].second, (Pairs{{"e", "5"}, {"d", "40"}})) << "the stored key keeps its case";
    // A write to a missing section appends it at the end, and here it stores even an empty value
    // as a new pair.
    ini.write(RtString("New"), RtString("k"), RtString(""));
    EXPECT_EQ(contentsOf(ini)[2], (std::pair<std::string, Pairs>{"New", {{"k", ""}}}));

    IniFile untouched;
    // Removing a section that does not exist leaves changed at 0.
    untouched.write(RtString("missing"), RtString(""), RtString(""));
    EXPECT_EQ(untouched.changed, 0);
}

TEST_F(IniTest, SaveFormatAndReload) {
    const std::string path = folder.file("settings.ini");
    writeBytes(path, "top=1\n[Video]\nwidth = 640\n[Video]\nx=y\n");
    iniOpen(RtString(path.c_str()));
    // height goes into the first Video section, since lookup stops there; top was read into the
    // section with the empty name.
    iniWrite(RtString("video"), RtString("height"), RtString("480"));
    iniWrite(RtString("Audio"), RtString("gone"), RtString(""));
    iniOpen(RtString(path.c_str()));  // saves, then reloads the same file
    // The saved text uses CR LF, writes a [] header for the unnamed section, drops the blanks
    // around =, keeps both Video sections, and appends Audio with its empty pair.
    EXPECT_EQ(readBytes(path), "[]\r\ntop=1\r\n[Video]\r\nwidth=640\r\nheight=480\r\n[Video]\r\nx=y\r\n"
                               "[Audio]\r\ngone=\r\n");
    // An empty section name reads the unnamed section.
    EXPECT_STREQ(iniRead(RtString(""), RtString("top"), RtString("")).data, "1");
    EXPECT_STREQ(iniRead(RtString("audio"), RtString("gone"), RtString("default")).data, "default")
        << "a pair with an empty value does not survive a reload";
    // After the reload the table counts as unchanged.
    EXPECT_EQ(currentIni().changed, 0);
}

// Values whose written-back text passes through the last byte of a
// buffer's room and then beyond it.
TEST_F(IniTest, WrittenBackTextKeepsLongValuesWhole) {
    // The expected text is 589 bytes: a 4-byte header, then lines of 254, 127 and 204 bytes, each
    // key=value followed by CR LF.
    const std::string a(250, 'a');
    const std::string b(123, 'b');
    const std::string c(200, 'c');
    IniFile ini;
    ini.load(memoryFile("a=" + a + "\nb=" + b + "\nc=" + c + "\n"));
    const RtString text = ini.text();
    EXPECT_EQ(std::string(text.data, text.length), "[]\r\na=" + a + "\r\nb=" + b + "\r\nc=" + c + "\r\n");
}

TEST_F(IniTest, MissingFileKeepsItsNameAndIsCreatedOnSave) {
    const std::string path = folder.file("new.ini");
    iniOpen(RtString(path.c_str()));
    EXPECT_STREQ(currentIni().fileName.data, path.c_str());
    iniWrite(RtString("s"), RtString("k"), RtString("v"));
    // An empty name first saves the changed table, which creates the file; there is no unnamed
    // section, so no [] header is written.
    iniOpen(RtString(""));
    EXPECT_EQ(readBytes(path), "[s]\r\nk=v\r\n");
}

// A table found only in the packed archive is never written back; a save
// with changes says so, to the caller and once to the log, and a loose file
// of the same name, which wins over the packed one, keeps its changes.
TEST_F(IniTest, PackedTablesAreNeverWrittenAndTheSaveSaysSo) {
    ::setenv("TMPDIR", folder.path().c_str(), 1);
    removeErrorLog();
    ArchiveEntry entry;
    entry.name = "game.ini";
    entry.contents = toBytes("[s]\nk=packed\n");
    ResourceArchive& archive = createMainArchive();
    // The main archive is reset from a program file that carries game.ini, so that name can be
    // found with no loose copy present.
    archive.reset(programWithArchive(folder.file("game"), {entry}).c_str());
    const auto previous = std::filesystem::current_path();
    // The working directory becomes the temp folder so that the relative name "game.ini" looks
    // there for a loose file.
    std::filesystem::current_path(folder.path());

    iniOpen(RtString("game.ini"));
    EXPECT_EQ(std::string(currentIni().fileName.data).rfind("mem://", 0), 0u);
    EXPECT_STREQ(iniRead(RtString("s"), RtString("k"), RtString("")).data, "packed");
    EXPECT_TRUE(currentIni().save()) << "nothing changed, nothing to lose";
    iniWrite(RtString("s"), RtString("k"), RtString("changed"));
    // Both saves fail, and the check below shows the log has only one line.
    EXPECT_FALSE(currentIni().save());
    EXPECT_FALSE(currentIni().save());
    const std::string why =
        "INI file not saved: game.ini was read from memory or the packed archive; a loose file of that name keeps "
        "changes\r\n";
    EXPECT_EQ(readBytes(errorLogPath()), why) << "logged once";
    // The save made by iniOpen also writes no loose file and adds no second log line.
    iniOpen(RtString(""));
    EXPECT_FALSE(std::filesystem::exists(folder.file("game.ini")));
    EXPECT_EQ(readBytes(errorLogPath()), why);

    // With a loose file present, iniOpen reads it instead of the packed one, and save rewrites it
    // in place.
    writeBytes(folder.file("game.ini"), "[s]\r\nk=loose\r\n");
    iniOpen(RtString("game.ini"));
    EXPECT_STREQ(iniRead(RtString("s"), RtString("k"), RtString("")).data, "loose");
    iniWrite(RtString("s"), RtString("k"), RtString("changed"));
    EXPECT_TRUE(currentIni().save());
    EXPECT_EQ(readBytes(folder.file("game.ini")), "[s]\r\nk=changed\r\n");
    std::filesystem::current_path(previous);
    ::unsetenv("TMPDIR");
}

TEST_F(IniTest, MemoryFileTablesAreNeverWritten) {
    ::setenv("TMPDIR", folder.path().c_str(), 1);
    removeErrorLog();
    const RtString name = memoryFile("[s]\nk=v\n");
    iniOpen(name);
    iniWrite(RtString("s"), RtString("k"), RtString("changed"));
    EXPECT_FALSE(currentIni().save());
    // The log line names the memory file.
    EXPECT_NE(readBytes(errorLogPath()).find(name.data), std::string::npos);
    ::unsetenv("TMPDIR");
}

TEST_F(IniTest, FailedSaveLosesNothing) {
    const std::string path = folder.file("big.ini");
    writeBytes(path, "[s]\nk=v\n");
    iniOpen(RtString(path.c_str()));
    // 21 values of 900 bytes make the saved text far larger than the 4096-byte file size limit set
    // below.
    iniWrite(RtString("s"), RtString("long"), RtString(std::string(900, 'x').c_str()));
    for (int i = 0; i < 20; ++i) iniWrite(RtString("s"), RtString(std::to_string(i).c_str()), RtString(std::string(900, 'y').c_str()));
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored so that going over RLIMIT_FSIZE makes the write fail instead of ending
    // the process; both the limit and the handler are put back right after the save.
    auto oldSignal = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    currentIni().save();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldSignal);
    // The old file keeps its contents.
    EXPECT_EQ(readBytes(path), "[s]\nk=v\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no temporary file is left";
}

TEST_F(IniTest, SaveOnAFullDiskIsLoggedAndKeepsTheOldFileAndTheChange) {
    ::setenv("TMPDIR", folder.path().c_str(), 1);
    FullDisk disk(folder.path() / "disk");
    const std::string path = disk.file("game.ini");
    writeBytes(path, "[s]\r\nk=old\r\n");
    iniOpen(RtString(path.c_str()));
    iniWrite(RtString("s"), RtString("k"), RtString("new"));
    // The disk is filled only after the write, so only the save meets the lack of space.
    disk.fill();
    EXPECT_FALSE(currentIni().save());
    EXPECT_EQ(readBytes(path), "[s]\r\nk=old\r\n");
    EXPECT_EQ(readBytes(errorLogPath()), "INI file not saved: " + path + " (no space left)\r\n");
    disk.free();
    EXPECT_TRUE(currentIni().save()) << "the change is still there to save";
    EXPECT_EQ(readBytes(path), "[s]\r\nk=new\r\n");
    // Only game.ini is left in the disk folder, with no temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path() / "disk"), {}), 1);
    ::unsetenv("TMPDIR");
}

// What the file form cannot hold is refused at write: error code 3, a log
// line, the table as it was; what it can hold reads back after a restart.
TEST_F(IniTest, AWriteTheFileCannotHoldIsRefusedAndChangesNothing) {
    ::setenv("TMPDIR", folder.path().c_str(), 1);
    removeErrorLog();
    const std::string path = folder.file("save.ini");
    writeBytes(path, "[Player]\r\nname=Ann\r\n");
    iniOpen(RtString(path.c_str()));
    struct Case {
        const char* what;
        std::string section;
        std::string key;
        std::string value;
        const char* part;
    };
    // Each write here would not read back as written. A line break or NUL in a value would split
    // or end its line, and a leading blank, trailing tab or trailing CR would be stripped. A
    // 1019-byte value puts "name=" plus the value at 1024 bytes, one past the 1023-byte line. An
    // =, blank, ; or [ would change how a key or section name is read, and an empty section name
    // is allowed only for the first section.
    const Case cases[] = {
        {"a line break in a value", "Player", "name", "x\r\n[Cheat]\r\ngold=999", "value"},
        {"a bare line feed", "Player", "name", "x\ny", "value"},
        {"a NUL in a value", "Player", "name", std::string("x\0y", 3), "value"},
        {"a leading blank", "Player", "name", " Ann", "value"},
        {"a trailing tab", "Player", "name", "Ann\t", "value"},
        {"a trailing CR", "Player", "name", "Ann\r", "value"},
        {"a line past the reader's", "Player", "name", std::string(1019, 'v'), "value"},
        {"= in a key", "Scores", "x=y", "100", "key"},
        {"a blank in a key", "Scores", "a b", "1", "key"},
        {"a key read as a comment", "Scores", ";k", "1", "key"},
        {"a key read as a header", "Scores", "[k", "1", "key"},
        {"= in a section name", "a=b", "k", "1", "section name"},
        {"a blank in a section name", "My Game", "k", "1", "section name"},
        {"an empty name after other sections", "", "k", "1", "section name"},
    };
    // The table as loaded, which every refused write has to leave the same.
    const Sections before = contentsOf(currentIni());
    for (const Case& c : cases) {
        iniWrite(RtString(c.section.data(), static_cast<uint32_t>(c.section.size())),
                 RtString(c.key.data(), static_cast<uint32_t>(c.key.size())),
                 RtString(c.value.data(), static_cast<uint32_t>(c.value.size())));
        // Each refused write sets errorCode to 3, leaves changed at 0, and logs the part it
        // refused.
        EXPECT_EQ(runtimeState().errorCode, 3) << c.what;
        EXPECT_EQ(contentsOf(currentIni()), before) << c.what;
        EXPECT_EQ(currentIni().changed, 0) << c.what;
        const std::string line =
            std::string("INI write refused, the file cannot hold its ") + c.part + ": [" + c.section + "] " + c.key;
        EXPECT_NE(readBytes(errorLogPath()).find(line), std::string::npos) << c.what;
    }
    iniWrite(RtString("Player"), RtString("name"), RtString("Bo"));
    EXPECT_EQ(runtimeState().errorCode, 0) << "a write that holds clears the code";
    ::unsetenv("TMPDIR");
}

TEST_F(IniTest, EverythingAWriteAcceptsReadsBackAfterARestart) {
    const std::string path = folder.file("save.ini");
    iniOpen(RtString(path.c_str()));
    // Each of these reads back: = and ; inside values, trailing spaces, an inner tab and CR,
    // UTF-8, a ] in a section name, and a 1015-byte value whose line "longest=" plus value is
    // exactly 1023 bytes.
    const std::vector<std::array<std::string, 3>> writes = {
        {"", "top", "first section, empty name"},
        {"Player", "name", "x=y"},
        {"Player", "motto", "a ; b = c"},
        {"Player", "padded", "trailing spaces   "},
        {"Player", "inner", "tab\tand CR\rinside"},
        {"Player", "letters", "Jos\xC3\xA9"},
        {"Level]2", "k", "bracket in the name"},
        {"Player", "longest", std::string(1023 - 8, 'v')},
        {"Player", "", ""},  // removes nothing else: the section is gone
        {"Player", "again", "the section anew"},
        {"Player", "later", "a key written after the others"},
    };
    for (const auto& [section, key, value] : writes) {
        iniWrite(RtString(section.c_str()), RtString(key.c_str()), RtString(value.c_str()));
        EXPECT_EQ(runtimeState().errorCode, 0) << section << " " << key;
    }
    const Sections written = contentsOf(currentIni());
    EXPECT_TRUE(currentIni().save());
    iniOpen(RtString(path.c_str()));
    // The table read back from the file equals the one that was saved.
    EXPECT_EQ(contentsOf(currentIni()), written);
}

// A table changed past the commands (its fields are public) that would not
// read back is not saved: the file stays, and the save says so.
TEST_F(IniTest, ASaveThatWouldNotReadBackIsRefused) {
    ::setenv("TMPDIR", folder.path().c_str(), 1);
    removeErrorLog();
    const std::string path = folder.file("save.ini");
    writeBytes(path, "[s]\r\nk=v\r\nj=w\r\n");
    iniOpen(RtString(path.c_str()));
    // Setting the fields directly skips iniWrite's checks, so only the save's own read-back check
    // keeps this value out of the file.
    currentIni().sections.data[0].pairs.data[0].value = RtString("v\r\n[t]");
    // changed is set so that save does not skip the table as unchanged.
    currentIni().changed = 1;
    EXPECT_FALSE(currentIni().save());
    EXPECT_EQ(readBytes(path), "[s]\r\nk=v\r\nj=w\r\n");
    EXPECT_EQ(readBytes(errorLogPath()), "INI file not saved: " + path + " (it would not read back as it is)\r\n");
    ::unsetenv("TMPDIR");
}

}  // namespace

namespace {

// After a successful save the table equals its file: nothing is written again
// (by iniOpen of any file or at the program's end, which saves as
// currentIni().save() does) until a write changes it. A failed save keeps the
// change for the next one.
TEST_F(IniTest, ASavedTableIsWrittenAgainOnlyAfterItChanges) {
    ::setenv("TMPDIR", folder.path().c_str(), 1);
    // Quickload: the slot read again without saving what changed (IniFile::load).
    enum class Step { Write, WriteAgain, RemoveSection, Save, SaveOnFullDisk, DeleteSlot, TemplateOverSlot, OpenMod,
                      OpenSlot, Quickload, End };
    using enum Step;
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::optional<std::string> slot;  // what the slot holds at the end; none: no file
    };
    const std::string initial = "[player]\r\ngold=0\r\n";
    const std::string tmpl = "[player]\r\ngold=100\r\n";  // a "new game" template
    const std::string firstWrite = "[player]\r\ngold=1\r\n";
    // Once a save succeeds, changed is 0, and neither iniOpen of another file nor End writes
    // again, so a deleted slot stays deleted and a copied template survives. A write after the
    // save, or a failed save, leaves changed at 1, and the next iniOpen or End writes the table.
    // Quickload reloads from disk and drops the pending change, and removing the only section
    // saves an empty file.
    const Case cases[] = {
        {"saved, deleted, another file opened, the end", {Write, Save, DeleteSlot, OpenMod, End}, std::nullopt},
        {"saved, deleted, the end", {Write, Save, DeleteSlot, End}, std::nullopt},
        {"saved twice, deleted, the end", {Write, Save, Save, DeleteSlot, End}, std::nullopt},
        {"saved, a template copied over, another file opened", {Write, Save, TemplateOverSlot, OpenMod, End}, tmpl},
        {"saved, a template copied over, the slot opened again", {Write, Save, TemplateOverSlot, OpenSlot, End}, tmpl},
        {"changed after the save", {Write, Save, WriteAgain, DeleteSlot, OpenMod}, "[player]\r\ngold=2\r\n"},
        {"a section removed after the save", {Write, Save, RemoveSection, DeleteSlot, End}, ""},
        {"a failed save keeps the change for iniOpen", {Write, SaveOnFullDisk, OpenMod}, firstWrite},
        {"a failed save keeps the change for the end", {Write, SaveOnFullDisk, End}, firstWrite},
        {"a failed save, then a good one", {Write, SaveOnFullDisk, Save, DeleteSlot, End}, std::nullopt},
        {"changed and never saved: iniOpen saves", {Write, DeleteSlot, OpenMod, End}, firstWrite},
        {"changed and never saved: the end saves", {Write, TemplateOverSlot, End}, firstWrite},
        {"changed, then reopened: iniOpen saves first", {Write, Save, WriteAgain, OpenSlot, End}, "[player]\r\ngold=2\r\n"},
        {"changed, then quickloaded: the change is gone", {Write, Save, WriteAgain, Quickload, End}, firstWrite},
        {"never changed", {DeleteSlot, OpenMod, End}, std::nullopt},
        {"never changed, a template copied over", {TemplateOverSlot, OpenSlot, End}, tmpl},
    };
    // The slot lives on a disk that can be filled, so that SaveOnFullDisk can make the save fail.
    FullDisk disk(folder.path() / "saves");
    const std::string slot = disk.file("slot1.ini");
    const std::string mod = folder.file("items.ini");
    writeBytes(mod, "[items]\r\nitem1=Sword\r\n");
    for (const Case& c : cases) {
        // Each case starts from a slot holding gold=0, opened fresh.
        writeBytes(slot, initial);
        iniOpen(RtString(slot.c_str()));
        for (Step step : c.steps) {
            switch (step) {
                case Write: iniWrite(RtString("player"), RtString("gold"), RtString("1")); break;
                case WriteAgain: iniWrite(RtString("player"), RtString("gold"), RtString("2")); break;
                case RemoveSection: iniWrite(RtString("player"), RtString(""), RtString("")); break;
                case Save:
                    EXPECT_TRUE(currentIni().save()) << c.what;
                    EXPECT_EQ(currentIni().changed, 0) << c.what;
                    break;
                case SaveOnFullDisk:
                    disk.fill();
                    EXPECT_FALSE(currentIni().save()) << c.what;
                    disk.free();
                    EXPECT_EQ(currentIni().changed, 1) << c.what;
                    break;
                case DeleteSlot: std::filesystem::remove(slot); break;
                case TemplateOverSlot: writeBytes(slot, tmpl); break;
                case OpenMod: iniOpen(RtString(mod.c_str())); break;
                case OpenSlot: iniOpen(RtString(slot.c_str())); break;
                case Quickload:
                    currentIni().load(RtString(slot.c_str()));
                    EXPECT_EQ(currentIni().changed, 0) << c.what;
                    break;
                // End saves as the program's end does, with the result ignored.
                case End: currentIni().save(); break;
            }
        }
        const std::optional<std::string> found =
            std::filesystem::exists(slot) ? std::optional<std::string>(readBytes(slot)) : std::nullopt;
        EXPECT_EQ(found, c.slot) << c.what;
        EXPECT_EQ(readBytes(mod), "[items]\r\nitem1=Sword\r\n") << c.what << ": the mod file is never written";
        // An empty name saves if anything changed and leaves no table of this case for the next
        // one.
        iniOpen(RtString(""));
    }
    ::unsetenv("TMPDIR");
}

// Mod files as an editor saves them: a byte-order mark and CR LF, and lines
// too long for the reader, whose rest is never read as a key of its own.
TEST_F(IniTest, ModFilesWithAByteOrderMarkAndLongLinesReadKeyByKey) {
    ::setenv("TMPDIR", folder.path().c_str(), 1);
    removeErrorLog();
    const std::string description(1018, 'd');  // "desc=" and it fill 1023 bytes
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::array<std::string, 3>> reads;  // section, key, value ("-" for missing)
        std::string log;
    };
    // The mark before the first line is skipped, so [items] and top= read as usual. A line over
    // 1023 bytes keeps its first 1023 and skips the rest up to the line break. So "item1=Cursed"
    // at the end of desc never becomes a key, the x value is cut to 1021 bytes after "k=", and [b]
    // is skipped too, which puts j in [a].
    const Case cases[] = {
        {"a byte-order mark and CR LF",
         "\xEF\xBB\xBF[items]\r\nitem1=Sword\r\nitem2=Shield\r\n[npc]\r\nname=Ada\r\n",
         {{"items", "item1", "Sword"}, {"ITEMS", "Item2", "Shield"}, {"npc", "name", "Ada"},
          {"\xEF\xBB\xBF[items]", "item1", "-"}},
         ""},
        {"a key written after a mark, before any header", "\xEF\xBB\xBFtop=1\r\n[s]\r\nk=v\r\n",
         {{"", "top", "1"}, {"s", "k", "v"}}, ""},
        {"a tail that looks like a key", "[items]\r\ndesc=" + description + "item1=Cursed\r\nitem1=Sword\r\n",
         {{"items", "item1", "Sword"}, {"items", "desc", description}}, "long.ini (1 from line 2)"},
        {"100 KB in a line, then keys", "[a]\r\nk=" + std::string(100000, 'x') + "[b]\r\nj=2\r\n[c]\r\ni=3\r\n",
         {{"a", "k", std::string(1021, 'x')}, {"a", "j", "2"}, {"b", "j", "-"}, {"c", "i", "3"}},
         "long.ini (1 from line 2)"},
        {"two long lines, one log line", std::string(2000, ';') + "\n[s]\nk=" + std::string(3000, 'v') + "\nj=1\n",
         {{"s", "k", std::string(1021, 'v')}, {"s", "j", "1"}}, "long.ini (2 from line 1)"},
    };
    for (const Case& c : cases) {
        // Cases that log get their own file name, so the log line below can name it.
        const std::string name = c.log.empty() ? "mod.ini" : "long.ini";
        writeBytes(folder.file(name), c.file);
        iniOpen(RtString(folder.file(name).c_str()));
        for (const auto& [section, key, value] : c.reads) {
            EXPECT_EQ(std::string(iniRead(RtString(section.c_str()), RtString(key.c_str()), RtString("-")).data), value)
                << c.what << ": [" << section << "] " << key;
        }
        const std::string expectedLog =
            c.log.empty() ? ""
                          : "INI file lines over 1023 bytes cut, the rest of each skipped: " + folder.file(c.log) + "\r\n";
        // When nothing is expected, the log file must be either absent or empty.
        EXPECT_EQ(std::filesystem::exists(errorLogPath()) ? readBytes(errorLogPath()) : "", expectedLog) << c.what;
        EXPECT_EQ(currentIni().changed, 0) << c.what << ": reading changes nothing";
        // The log is cleared so each case checks only its own lines.
        removeErrorLog();
    }
    ::unsetenv("TMPDIR");
}

// The table's rules over plain lists.
struct TableModel {
    Sections sections;
    // Case folding is ASCII-only, through tolower on unsigned char, and both lengths must match.
    static bool same(const std::string& a, const std::string& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    }
    template <class List>
    static int find(const List& list, const std::string& name) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (same(list[i].first, name)) return static_cast<int>(i);
        }
        return -1;
    }
    template <class List>
    static void removeByMovingLast(List& list, int i) {
        list[static_cast<size_t>(i)] = list.back();
        list.pop_back();
    }
    // "-" marks a missing section or key, matching the default the test passes to get.
    std::string get(const std::string& section, const std::string& key) const {
        const int s = find(sections, section);
        if (s < 0) return "-";
        const int k = find(sections[static_cast<size_t>(s)].second, key);
        return k < 0 ? "-" : sections[static_cast<size_t>(s)].second[static_cast<size_t>(k)].second;
    }
    // An empty key removes the first matching section, or does nothing. Otherwise a missing
    // section is appended, and then a missing key is appended even with an empty value, a present
    // key with a value is overwritten, and a present key with an empty value is removed.
    void write(const std::string& section, const std::string& key, const std::string& value) {
        int s = find(sections, section);
        if (key.empty()) {
            if (s >= 0) removeByMovingLast(sections, s);
            return;
        }
        if (s < 0) {
            sections.push_back({section, {}});
            s = static_cast<int>(sections.size()) - 1;
        }
        Pairs& pairs = sections[static_cast<size_t>(s)].second;
        const int k = find(pairs, key);
        if (k < 0) {
            pairs.push_back({key, value});
        } else if (!value.empty()) {
            pairs[static_cast<size_t>(k)].second = value;
        } else {
            removeByMovingLast(pairs, k);
        }
    }
};

// Every lookup answers as a walk of the table from its start would (the first
// section of the name, in it the first key, ASCII case ignored), whatever
// mix of writes, removals and repeated names came before; the table keeps the
// order the writes and removals give it.
TEST_F(IniTest, LookupsAnswerAsAWalkOfTheTable) {
    // Few names in two cases each, so that names repeat and collide often.
    const char* names[] = {"a", "A", "b", "B", "c", "longName", "LONGNAME", ""};
    // The starting file already holds sections and keys that repeat and collide by case.
    const std::string file = "[a]\nx=1\nX=2\nb=3\n[A]\nx=4\n[b]\na=5\na=6\n[a]\nc=7\n";
    IniFile ini;
    ini.load(memoryFile(file));
    // The model starts from IniFile's own parse of the same file, so both begin equal.
    TableModel model{parse(file)};
    // The fixed seed makes the 4000 writes the same on every run.
    std::mt19937 random(67);
    // pick(0) can return any of the eight names, including the empty one at index 7.
    auto pick = [&](int from) { return std::string(names[std::uniform_int_distribution<int>(from, 7)(random)]); };
    for (int op = 0; op < 4000; ++op) {
        const std::string section = pick(0);
        // kind 0 removes a section, kinds 1 and 2 write an empty value, and 3 to 9 write a value.
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        // Section names stay non-empty: an empty name may only come first.
        const std::string sectionName = section.empty() ? "c" : section;
        const std::string key = kind == 0 ? "" : pick(0);
        const std::string value = kind <= 2 ? "" : "v" + std::to_string(op);
        // A pick that gives an empty key for any other kind is skipped, so an empty key only ever
        // means a removal.
        if (key.empty() && kind != 0) continue;  // an empty key removes; only kind 0 means it
        ini.write(RtString(sectionName.c_str()), RtString(key.c_str()), RtString(value.c_str()));
        model.write(sectionName, key, value);
        // The whole table is compared after every write, and then all 64 lookups of the eight
        // names.
        ASSERT_EQ(contentsOf(ini), model.sections) << "after write " << op;
        for (const char* s : names) {
            for (const char* k : names) {
                ASSERT_EQ(std::string(ini.get(RtString(s), RtString(k), RtString("-")).data), model.get(s, k))
                    << "after write " << op << ": [" << s << "] " << k;
            }
        }
    }
}

}  // namespace
