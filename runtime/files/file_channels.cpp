// files: the file channel commands over FileStream. Errors go to the error
// slot; the fatal ones end the program through the core's fatal path.
#include "runtime/files/file_channels.h"

#include <algorithm>  // Required for: std::min
#include <cstring>    // Required for: memcpy, memset
#include <span>       // Required for: std::span
#include <string>     // Required for: std::string

#include "runtime/core/error_slot.h"
#include "runtime/core/numeric_convert.h"
#include "runtime/core/runtime_state.h"
#include "runtime/files/files_tables.h"
#include "runtime/files/resource_archive.h"
#include "runtime/files/runtime_archives.h"

namespace {

FileStream& checkedChannel(int32_t channel) {
    // The unsigned cast turns a negative channel into a huge value, so one compare rejects both
    // ends: -1 becomes 0xFFFFFFFF. Any out-of-range channel ends the program through fatalError.
    if (static_cast<uint32_t>(channel) >= static_cast<uint32_t>(kFileChannelCount)) fatalError(kErrorOutOfMemory);
    return fileChannels()[static_cast<size_t>(channel)];
}

void setNoSuchFile() { setError(kErrorNoSuchFile); }

// Reads n little-endian bytes into the low bytes of a value preset to 0.
uint64_t readValue(int32_t channel, int32_t n) {
    FileStream& stream = checkedChannel(channel);
    // Zeroed first, so the bytes above n stay 0 in the result; callers pass 1, 2, 4 or 8, which
    // the eight-byte buffer fits.
    uint8_t bytes[8] = {};
    // A short read is fatal and names the stream's file.
    if (!stream.read(bytes, n)) fatalFileError(kErrorNoSuchFile, stream.name());
    uint64_t value = 0;
    // Built from the last byte down, so bytes[0] lands in the lowest byte: 0x34 0x12 with n of 2
    // gives 0x1234.
    for (int32_t i = n - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

void writeValue(int32_t channel, uint64_t value, int32_t n) {
    FileStream& stream = checkedChannel(channel);
    uint8_t bytes[8];
    // Low byte first, and only the low n bytes: 0x1234 with n of 2 writes 0x34 0x12.
    for (int32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    if (!stream.write(bytes, n)) fatalFileError(kErrorNoSuchFile, stream.name());
}

void writeText(int32_t channel, const char* text, uint32_t length) {
    FileStream& stream = checkedChannel(channel);
    // Any failed write is fatal, naming the stream's file.
    if (!stream.write(text, static_cast<int32_t>(length))) fatalFileError(kErrorNoSuchFile, stream.name());
}

void writeLine(int32_t channel, const RtString& text) {
    writeText(channel, text.data, text.length);
    // The terminator is a second write, so a failure on the text ends the program before any CR LF
    // goes out.
    writeText(channel, "\r\n", 2);
}

// One line, terminated, into out; a failed read is fatal.
void readLineInto(int32_t channel, RtString& out) {
    FileStream& stream = checkedChannel(channel);
    // The buffer holds readLine's 1023 bytes and NUL. It is zeroed so the text is terminated
    // whatever readLine leaves.
    char* buffer = out.getBuffer(static_cast<uint32_t>(kLineBufferSize));
    memset(buffer, 0, kLineBufferSize);
    // No cut flag is passed: a line longer than 1023 bytes comes back in pieces, one per call. A
    // read with no byte left is fatal, so reading past the end ends the program.
    if (!stream.readLine(std::span<char, kLineBufferSize>(buffer, kLineBufferSize)))
        fatalFileError(kErrorNoSuchFile, stream.name());
    // The string's length is brought up to date from the text just written into its buffer.
    out.updateLength();
}

}  // namespace

std::array<FileStream, kFileChannelCount>& fileChannels() { return filesTables().channels; }

int32_t openFileChannel(int32_t channel, const RtString& path, int32_t mode) {
    // Cleared first, so the slot shows only this call's outcome.
    clearError();
    FileStream& stream = checkedChannel(channel);
    // Whatever the channel held is closed even when the new open then fails.
    stream.close();
    // A positive mode reads the file that the main archive fetch resolves the path to; 0 opens a
    // new file to write and a negative mode appends.
    if (mode > 0) {
        std::string resolved;
        if (!archiveFetch(mainArchive(), path.data, resolved, 1)) setNoSuchFile();
        return stream.openRead(resolved.c_str()) ? 1 : 0;
    }
    const bool opened = mode == 0 ? stream.openWrite(path.data) : stream.openAppend(path.data);
    if (!opened) setNoSuchFile();
    return opened ? 1 : 0;
}

void closeFileChannel(int32_t channel) {
    FileStream& stream = checkedChannel(channel);
    clearError();
    stream.close();
}

void closeAllFileChannels() {
    // Closes every channel without the checked lookup, since each index is in range.
    for (int32_t channel = kFileChannelCount - 1; channel >= 0; --channel) fileChannels()[static_cast<size_t>(channel)].close();
}

int32_t freeFileChannel() {
    for (int32_t channel = 0; channel < kFileChannelCount; ++channel) {
        // A channel reading a memory block counts as free, since only a disk file makes it busy.
        // The result is -1 only when every channel has a disk file open.
        if (!fileChannels()[static_cast<size_t>(channel)].onDisk()) return channel;
    }
    return -1;
}

int32_t fileChannelAtEnd(int32_t channel) {
    const FileStream& stream = checkedChannel(channel);
    // Compares with the size recorded at open. A channel opened to write or append recorded 0, so
    // it always reports 1. A 10-byte file after 10 bytes read gives 10 <= 10, so 1.
    return stream.recordedSize() <= stream.position() ? 1 : 0;
}

int32_t fileChannelPosition(int32_t channel) { return checkedChannel(channel).position(); }

void seekFileChannel(int32_t channel, int32_t offset, int32_t mode) {
    FileStream& stream = checkedChannel(channel);
    // Mode 0 seeks from the start, a positive mode from the position and a negative mode from the
    // end.
    stream.seek(offset, mode == 0 ? FileStream::Origin::Begin
                        : mode > 0 ? FileStream::Origin::Current
                                   : FileStream::Origin::End);
}

// The casts pick sign or zero extension: a byte 0xFF reads as -1 through Int8 and 255 through
// UInt8.
void channelReadInt8(int32_t channel, int32_t& out) { out = static_cast<int8_t>(readValue(channel, 1)); }
void channelReadUInt8(int32_t channel, int32_t& out) { out = static_cast<uint8_t>(readValue(channel, 1)); }
void channelReadInt16(int32_t channel, int32_t& out) { out = static_cast<int16_t>(readValue(channel, 2)); }
void channelReadUInt16(int32_t channel, int32_t& out) { out = static_cast<uint16_t>(readValue(channel, 2)); }
void channelReadInt32(int32_t channel, int32_t& out) { out = static_cast<int32_t>(readValue(channel, 4)); }
// Stored in an int32, so a value above 0x7FFFFFFF comes back negative.
void channelReadUInt32(int32_t channel, int32_t& out) { out = static_cast<int32_t>(readValue(channel, 4)); }

void channelReadDouble(int32_t channel, double& out) {
    const uint64_t bits = readValue(channel, 8);
    // The eight bytes are the double's bit pattern, copied unchanged.
    memcpy(&out, &bits, sizeof out);
}

void channelReadFloat(int32_t channel, double& out) {
    const auto bits = static_cast<uint32_t>(readValue(channel, 4));
    float value = 0;
    memcpy(&value, &bits, sizeof value);
    // The four bytes are a float's bit pattern, widened to double.
    out = value;
}

void channelReadBytes(int32_t channel, RtString& out, int32_t n) {
    if (n < 1) {
        out.clear();
        return;
    }
    FileStream& stream = checkedChannel(channel);
    // Room only for what the stream can give: a count taken from a file never
    // allocates beyond the file. A memory block hands over what it still has;
    // a disk file cannot give more than its whole size.
    int32_t count = n;
    // Example: a 100-byte block at position 90 asked for 50 gives a count of 10. A disk file keeps
    // the full n.
    if (stream.inMemory()) count = std::min(n, std::max(stream.recordedSize() - stream.position(), 0));
    // A closed channel is fatal. So is a disk read of more bytes than the file's current size.
    if (!stream.isOpen() || (stream.onDisk() && n > stream.size())) fatalFileError(kErrorNoSuchFile, stream.name());
    // The 32 spare bytes, zeroed with the rest, leave NULs after the data.
    char* buffer = out.getBuffer(static_cast<uint32_t>(count) + 32);
    memset(buffer, 0, static_cast<size_t>(count) + 32);
    if (!stream.read(buffer, count)) fatalFileError(kErrorNoSuchFile, stream.name());
    // The length is the count actually read, which for a memory block may be less than n.
    out.length = static_cast<uint32_t>(count);
}

void channelReadLine(int32_t channel, RtString& out) { readLineInto(channel, out); }

void channelReadLineNumber(int32_t channel, double& out) {
    RtString line;
    readLineInto(channel, line);
    // The whole line's text is converted; the line is read as readLineInto does, so a missing line
    // is fatal.
    out = textToDouble(line.data);
}

void channelReadLineInt(int32_t channel, int32_t& out) {
    RtString line;
    readLineInto(channel, line);
    out = textToInt(line.data);
}

// Each write keeps only the low bytes, so signed and unsigned forms write the same: -1 as Int16
// gives FF FF.
void channelWriteInt8(int32_t channel, int32_t value) { writeValue(channel, static_cast<uint32_t>(value), 1); }
void channelWriteUInt8(int32_t channel, int32_t value) { writeValue(channel, static_cast<uint32_t>(value), 1); }
void channelWriteInt16(int32_t channel, int32_t value) { writeValue(channel, static_cast<uint32_t>(value), 2); }
void channelWriteUInt16(int32_t channel, int32_t value) { writeValue(channel, static_cast<uint32_t>(value), 2); }
void channelWriteInt32(int32_t channel, int32_t value) { writeValue(channel, static_cast<uint32_t>(value), 4); }
void channelWriteUInt32(int32_t channel, int32_t value) { writeValue(channel, static_cast<uint32_t>(value), 4); }

void channelWriteDouble(int32_t channel, double value) {
    uint64_t bits = 0;
    memcpy(&bits, &value, sizeof bits);
    writeValue(channel, bits, 8);
}

void channelWriteFloat(int32_t channel, double value) {
    // Narrowed to float first, so precision beyond a float's is lost before the four bytes go out.
    const auto narrow = static_cast<float>(value);
    uint32_t bits = 0;
    memcpy(&bits, &narrow, sizeof bits);
    writeValue(channel, bits, 4);
}

// No terminator, unlike the line writes.
void channelWriteBytes(int32_t channel, const RtString& text) { writeText(channel, text.data, text.length); }
void channelWriteLine(int32_t channel, const RtString& text) { writeLine(channel, text); }
// The number goes out in its RtString text form, then CR LF.
void channelWriteLineNumber(int32_t channel, double value) { writeLine(channel, RtString(value)); }
void channelWriteLineInt(int32_t channel, int32_t value) { writeLine(channel, RtString(value)); }
