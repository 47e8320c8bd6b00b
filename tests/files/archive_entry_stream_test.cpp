// An archive entry read as a stream while it unpacks: the same bytes as the
// whole unpack in any piece size, seeks forward, back (inside the window and
// beyond it) and to the end, and entries that are cut short or lie.
#include "runtime/files/archive_entry_stream.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "runtime/files/packer.h"
#include "tests/files/archive_writer.h"
#include "tests/files/temp_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Origin = platform::File::Origin;

// Fixed by its seed, so every run packs and compares the same bytes; each byte keeps the low eight
// bits of a draw.
Bytes randomBytes(size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes out(n);
    for (uint8_t& b : out) b = static_cast<uint8_t>(random());
    return out;
}

// Text with short repeats, a block repeated 40000 bytes apart (the far
// copies), noise that does not pack (long literal runs) and a long run of
// one byte (copies that overlap what they make).
Bytes mixedContents() {
    Bytes out;
    for (int i = 0; i < 6000; ++i) {
        // i * 7 % 1000 cycles through the same thousand numbers, so whole lines repeat at short
        // and medium distances.
        const std::string line = "line " + std::to_string(i * 7 % 1000) + " of the movie's sound\n";
        out.insert(out.end(), line.begin(), line.end());
    }
    const Bytes block = randomBytes(40000, 1);
    for (int i = 0; i < 4; ++i) out.insert(out.end(), block.begin(), block.end());
    const Bytes noise = randomBytes(300000, 2);
    out.insert(out.end(), noise.begin(), noise.end());
    out.insert(out.end(), 200000, 'z');
    return out;
}

// The test's own method-1 packing, used as the good form that the damaged cases alter.
Bytes packed(const Bytes& contents) {
    Packer packer;
    packer.method = 1;
    packer.pack(contents.data(), contents.size());
    return Bytes(packer.output(), packer.output() + packer.outputLength());
}

// Overwrites the first four bytes, little-endian, with a stated length, where repeatedXBlock also
// writes its length.
void putLength(Bytes& packedEntry, uint32_t length) {
    for (int i = 0; i < 4; ++i) packedEntry[static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
}

// An archive of one entry, "e.bin", in a memory block.
class OneEntry {
public:
    // The name is forced to e.bin, so ref() finds it whatever the caller set; members are
    // destroyed in reverse order, so archive_ goes before the block it was opened from.
    explicit OneEntry(ArchiveEntry entry) {
        entry.name = "e.bin";
        block_ = registerMemoryBlock(buildArchive({entry}, ArchiveOffsets::FromEnd, 0));
        archive_.reset(memoryFileName(block_).c_str());
    }
    ArchiveEntryRef ref() {
        std::string name;
        std::optional<ArchiveEntryRef> entry;
        // A failed lookup is reported and a default reference returned, so the test goes on rather
        // than stopping here.
        EXPECT_EQ(archiveLocate(&archive_, "e.bin", name, entry), 1);
        return entry.value_or(ArchiveEntryRef{});
    }

private:
    MemoryBlock block_;
    ResourceArchive archive_;
};

ArchiveEntry withContents(const Bytes& contents) {
    ArchiveEntry e;
    e.contents = contents;
    return e;
}

ArchiveEntry withPacked(const Bytes& bytes) {
    ArchiveEntry e;
    e.packedOverride = bytes;
    return e;
}

// Everything the stream gives in pieces of `piece`, and the last answer.
Bytes readAll(ArchiveEntryStream& stream, size_t piece, int64_t& last) {
    Bytes out;
    Bytes buffer(piece);
    while ((last = stream.read(buffer.data(), piece)) > 0) out.insert(out.end(), buffer.begin(), buffer.begin() + last);
    return out;
}

TEST(ArchiveEntryStream, ReadsTheBytesOfTheWholeUnpackInAnyPieceSize) {
    const Bytes mixed = mixedContents();
    struct Case {
        const char* what;
        Bytes contents;
    } cases[] = {{"mixed", mixed}, {"empty", {}}, {"one byte", {'x'}}, {"noise", randomBytes(70000, 3)}};
    for (const Case& c : cases) {
        OneEntry archive(withContents(c.contents));
        // 7 is odd, so pieces cross every power-of-two boundary; 100003 is longer than the
        // 70000-byte noise entry, which then comes back in one read.
        for (size_t piece : {size_t{1}, size_t{7}, size_t{4096}, size_t{100003}}) {
            if (piece == 1 && c.contents.size() > 100000) continue;  // byte by byte only the small ones
            SCOPED_TRACE(testing::Message() << c.what << ", pieces of " << piece);
            ArchiveEntryStream stream;
            ASSERT_TRUE(stream.open(archive.ref()));
            // The size is known right after open, before any byte is read.
            EXPECT_EQ(stream.size(), static_cast<int64_t>(c.contents.size()));
            int64_t last = 1;
            EXPECT_EQ(readAll(stream, piece, last), c.contents);
            EXPECT_EQ(last, 0);
        }
    }
    // The same entry in an archive file on disk.
    TempFolder folder;
    // The same archive image in a real file, so the stream is checked over disk reading as well as
    // a memory block.
    const std::string onDisk = folder.file("media.pak");
    ArchiveEntry named = withContents(mixed);
    named.name = "e.bin";
    const Bytes archive = buildArchive({named}, ArchiveOffsets::FromEnd, 0);
    writeBytes(onDisk, std::string(archive.begin(), archive.end()));
    ResourceArchive disk;
    disk.reset(onDisk.c_str());
    std::string name;
    std::optional<ArchiveEntryRef> entry;
    ASSERT_EQ(archiveLocate(&disk, "e.bin", name, entry), 1);
    ASSERT_TRUE(entry.has_value());
    ArchiveEntryStream stream;
    ASSERT_TRUE(stream.open(*entry));
    int64_t last = 1;
    EXPECT_EQ(readAll(stream, 65536, last), mixed);
    EXPECT_EQ(last, 0);
}

TEST(ArchiveEntryStream, SeeksForwardBackAndToTheEndReadWhatLiesThere) {
    const Bytes mixed = mixedContents();
    const auto size = static_cast<int64_t>(mixed.size());
    OneEntry archive(withContents(mixed));
    ArchiveEntryStream stream;
    ASSERT_TRUE(stream.open(archive.ref()));
    struct Step {
        const char* what;
        int64_t offset;
        Origin origin;
        int64_t position;  // the answer of the seek; -1 keeps the position
        size_t read;
    } steps[] = {
        {"the start", 0, Origin::Begin, 0, 1000},
        {"far ahead, passing over what lies between", 500000, Origin::Begin, 500000, 5000},
        {"a step back inside the window", 490000, Origin::Begin, 490000, 20000},
        {"back beyond the window: unpacked again", 10, Origin::Begin, 10, 100},
        {"on from the current position", 300000, Origin::Current, 300110, 64},
        {"seven before the end", -7, Origin::End, size - 7, 100},
        {"back three from there", -3, Origin::Current, size - 3, 10},
        {"before the start", -1, Origin::Begin, -1, 2},
        {"past the end", 100, Origin::End, size + 100, 10},
        {"back to the start after the end", 0, Origin::Begin, 0, 3},
    };
    // position follows where the stream should be: after 100 bytes read from 10 it is 110, so the
    // Current step of 300000 lands at 300110. "Back three" reads its last 3 bytes and leaves it at
    // size; the refused seek keeps it there, so that read gives 0.
    int64_t position = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(stream.seek(s.offset, s.origin), s.position);
        if (s.position >= 0) position = s.position;
        Bytes got(s.read);
        const int64_t n = stream.read(got.data(), got.size());
        // The bytes left from position, capped at the request, and 0 at or past the end.
        const int64_t expected = std::max<int64_t>(0, std::min<int64_t>(static_cast<int64_t>(s.read), size - position));
        ASSERT_EQ(n, expected);
        // min keeps the compare iterator inside mixed when the position is past the end, where n
        // is 0.
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + n, mixed.begin() + std::min(position, size)));
        position += n;
    }
}

// Every damaged entry still opens; its reads end in -1, never 0, and what came before must be a
// prefix of the true contents.
TEST(ArchiveEntryStream, DamagedEntriesGiveTheirGoodBytesThenAnError) {
    const Bytes contents = mixedContents();
    const Bytes good = packed(contents);
    // Copies the good packing before one change, so good stays whole for the next case.
    auto changed = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    struct Case {
        const char* what;
        ArchiveEntry entry;
        Bytes makes;  // what the good bytes are the start of
    } cases[] = {
        {"cut short", withPacked(Bytes(good.begin(), good.begin() + static_cast<ptrdiff_t>(good.size() / 2))), contents},
        {"states a byte more than it makes",
         withPacked(changed([&](Bytes& b) { putLength(b, static_cast<uint32_t>(contents.size() + 1)); })), contents},
        {"states a byte less than it makes",
         withPacked(changed([&](Bytes& b) { putLength(b, static_cast<uint32_t>(contents.size() - 1)); })), contents},
        {"bytes after its end mark", withPacked(changed([](Bytes& b) { b.push_back(0); })), contents},
        {"an instruction torn in two at its end", withPacked(changed([](Bytes& b) { b.pop_back(); })), contents},
        // One literal, then a copy from 2041 bytes back.
        {"copies from before its start", withPacked({10, 0, 0, 0, 18, 'A', 0x40, 0xFF, 0x11, 0, 0}), {'A'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OneEntry archive(c.entry);
        ArchiveEntryStream stream;
        ASSERT_TRUE(stream.open(archive.ref()));
        int64_t last = 0;
        const Bytes got = readAll(stream, 50000, last);
        // -1, not 0: a damaged entry never looks like a clean end.
        EXPECT_EQ(last, -1);
        // The stated-more case must not give more than the real contents, and every case gives
        // only a prefix of them.
        ASSERT_LE(got.size(), c.makes.size());
        EXPECT_TRUE(std::equal(got.begin(), got.end(), c.makes.begin()));
        // The error stays, and a seek back does not hide it.
        Bytes again(10);
        EXPECT_EQ(stream.read(again.data(), again.size()), -1);
        stream.seek(0, Origin::Begin);
        EXPECT_EQ(stream.read(again.data(), again.size()), -1);
    }
}

TEST(ArchiveEntryStream, EntriesThatCannotBeStreamedDoNotOpen) {
    const Bytes good = packed({'a', 'b', 'c'});
    ArchiveEntry tooShort = withPacked(good);
    tooShort.overrideSize = true;
    tooShort.packedSize = 3;
    ArchiveEntry negative = withPacked(good);
    negative.overrideSize = true;
    negative.packedSize = -40;
    ArchiveEntry outside = withPacked(good);
    outside.overrideOffset = true;
    // Offsets count back from the archive's end, and this archive is 33 bytes (11 packed, 14 of
    // directory line, 8 of terminator and trailer), so the entry would start far before the file.
    outside.dataOffset = -100000;
    Bytes boasts = good;
    putLength(boasts, 0x7FFFFFFF);  // far more than 11 packed bytes can make
    struct Case {
        const char* what;
        ArchiveEntry entry;
    } cases[] = {{"shorter than its length", tooShort},
                 {"a negative size", negative},
                 {"outside the archive", outside},
                 {"a length its bytes cannot make", withPacked(boasts)}};
    // Each case must be refused at open, not later at read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OneEntry archive(c.entry);
        ArchiveEntryStream stream;
        EXPECT_FALSE(stream.open(archive.ref()));
        uint8_t byte = 0;
        // A stream whose open failed answers every read with -1.
        EXPECT_EQ(stream.read(&byte, 1), -1);
    }
    ArchiveEntryStream missing;
    // A reference made by hand, not found through archiveLocate, is refused as well.
    EXPECT_FALSE(missing.open(ArchiveEntryRef{"mem://00000010.00000000", 0, 8}));
}

}  // namespace
