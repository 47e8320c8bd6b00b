/*
 * Builds packed resource archive images for tests: each entry's bytes, packed with method 1 unless
 * raw bytes are given, laid end to end, then a directory and a trailer. The directory gives each
 * entry a one-byte name length, the name, and its data offset and packed size as little-endian
 * 32-bit values, closed by a zero byte; the trailer is a three-byte signature and the directory's
 * offset. Offsets are either absolute from a base or negative counts back from the archive's end.
 */
#include "tests/files/archive_writer.h"

#include <filesystem>
#include <fstream>

#include "runtime/files/packer.h"
#include "runtime/platform/files.h"

namespace {

// Going through uint32_t writes a negative value's two's-complement bytes, which the from-end
// offsets need.
void putI32(std::vector<uint8_t>& out, int32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> repeatedXBlock(uint32_t length) {
    std::vector<uint8_t> block;
    putI32(block, static_cast<int32_t>(length));
    block.push_back(17 + 1);  // one literal first
    block.push_back('x');
    // A match of count 33 + zeros * 255 + last, its count carried in zero bytes.
    const uint32_t beyond = length - 1 - 33;
    // Subtracting 1 first keeps the last count byte in 1..255, so it is never read as one more
    // zero; beyond 255 gives no zeros and a last byte of 255.
    const uint32_t zeros = (beyond - 1) / 255;
    block.push_back(0x20);
    block.insert(block.end(), zeros, 0);
    block.push_back(static_cast<uint8_t>(beyond - zeros * 255));
    block.push_back(0);  // distance 1
    block.push_back(0);
    for (uint8_t end : {0x11, 0x00, 0x00}) block.push_back(end);
    return block;
}

std::vector<uint8_t> buildArchive(const std::vector<ArchiveEntry>& entries, ArchiveOffsets offsets, int64_t base) {
    std::vector<uint8_t> data;
    std::vector<int64_t> starts;
    std::vector<int32_t> sizes;
    for (const ArchiveEntry& entry : entries) {
        // Only an empty override falls back to packing contents, so an entry cannot be given zero
        // raw bytes.
        std::vector<uint8_t> packed = entry.packedOverride;
        if (packed.empty()) {
            Packer packer;
            packer.method = 1;
            packer.pack(entry.contents.data(), entry.contents.size());
            packed.assign(packer.output(), packer.output() + packer.outputLength());
        }
        starts.push_back(static_cast<int64_t>(data.size()));
        sizes.push_back(static_cast<int32_t>(packed.size()));
        data.insert(data.end(), packed.begin(), packed.end());
    }
    // Offsets counted back from the end of the finished file need its total.
    int64_t total = 1 + 7 + static_cast<int64_t>(data.size());
    for (const ArchiveEntry& e : entries) total += 1 + static_cast<int64_t>(e.name.size()) + 8;
    std::vector<uint8_t> directory;
    for (size_t i = 0; i < entries.size(); ++i) {
        directory.push_back(static_cast<uint8_t>(entries[i].name.size()));
        directory.insert(directory.end(), entries[i].name.begin(), entries[i].name.end());
        const int64_t offset = offsets == ArchiveOffsets::Absolute ? base + starts[i] : starts[i] - total;
        putI32(directory, entries[i].overrideOffset ? entries[i].dataOffset : static_cast<int32_t>(offset));
        putI32(directory, entries[i].overrideSize ? entries[i].packedSize : sizes[i]);
    }
    directory.push_back(0);
    std::vector<uint8_t> archive = data;
    const int64_t directoryAt = static_cast<int64_t>(data.size());
    archive.insert(archive.end(), directory.begin(), directory.end());
    archive.insert(archive.end(), {'s', 'b', 'X'});
    putI32(archive, static_cast<int32_t>(offsets == ArchiveOffsets::Absolute ? base + directoryAt
                                                                              : directoryAt - total));
    return archive;
}

std::string programWithArchive(const std::string& path, const std::vector<ArchiveEntry>& entries,
                               ArchiveOffsets offsets) {
    // base is the copy's size before appending, so absolute offsets point into the combined file,
    // whose archive is written after the program's own bytes.
    std::filesystem::copy_file(platform::executablePath(), path, std::filesystem::copy_options::overwrite_existing);
    const auto base = static_cast<int64_t>(std::filesystem::file_size(path));
    const std::vector<uint8_t> archive = buildArchive(entries, offsets, base);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
    return path;
}
