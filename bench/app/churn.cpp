// Benchmark helper: the churn a game makes beside its toolkit, and the heap's figures.
#include "churn.h"

#include <malloc.h>  // Required for: mallinfo2

#include <cstdio>
#include <fstream>
#include <utility>

#include "runtime/render2d/render2d.h"
#include "runtime/sound/sound_commands.h"

namespace {

// Sprites cycle through slots 1000 to 1015 and sounds through 100 to 115, so each new load goes
// over an earlier one.
constexpr int kSpriteSlots = 16;
constexpr int kFirstSprite = 1000;
constexpr int kSoundSlots = 16;
constexpr int kFirstSound = 100;

// Writes the low `bytes` bytes of value, least significant first, as WAV fields are stored.
void writeLittle(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(char((value >> (8 * i)) & 0xFF));
}

}  // namespace

void writeToneWav(const std::string& path, uint32_t frames) {
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size is the file's length minus 8: the 36 header bytes after it plus two bytes a
    // frame.
    writeLittle(out, 36 + frames * 2, 4);
    out.write("WAVEfmt ", 8);
    // fmt chunk: 16 bytes long, PCM (1), one channel, 22050 frames a second, 44100 bytes a second
    // (22050 x 2), 2 bytes a frame, 16 bits a sample.
    writeLittle(out, 16, 4);
    writeLittle(out, 1, 2);
    writeLittle(out, 1, 2);
    writeLittle(out, 22050, 4);
    writeLittle(out, 44100, 4);
    writeLittle(out, 2, 2);
    writeLittle(out, 16, 2);
    out.write("data", 4);
    writeLittle(out, frames * 2, 4);
    // The sample flips every 25 frames, so a full cycle is 50 frames; 0xF000 read as a signed
    // 16-bit sample is -4096, giving a square wave of plus or minus 4096.
    for (uint32_t i = 0; i < frames; ++i) writeLittle(out, (i / 25) % 2 ? 0x1000 : 0xF000, 2);
}

Churn::Churn(std::string picturePath, std::string wav) : picture(std::move(picturePath)), wavPath(std::move(wav)) {
    writeToneWav(wavPath, 2205);  // 0.1 s
}

void Churn::step(int everyNth) {
    // Strings of a few bytes to a few hundred, as names, messages and lines are.
    for (int i = 0; i < 8; ++i) {
        // Each string is "churn " plus 0 to 23 copies of 16 characters, 6 to 374 bytes, and
        // replaces a random one in the pool, freeing what was there.
        RtString made("churn ");
        const int pieces = int(random() % 24);
        for (int k = 0; k < pieces; ++k) made += "0123456789abcdef";
        liveStrings[random() % liveStrings.size()] = made;
    }
    // steps counts every call; with everyNth 10 the loads happen on calls 1, 11, 21 and so on.
    if (steps++ % everyNth != 0) return;
    // round uses steps after the increment: with everyNth 10, call 1 gives 0 and call 11 gives 1,
    // so the slots advance one per load.
    const int64_t round = steps / everyNth;
    loadSprite(RtString(picture.c_str()), kFirstSprite + int32_t(round % kSpriteSlots));
    const int32_t slot = kFirstSound + int32_t(round % kSoundSlots);
    // The sound plays only when loadSound returns 1.
    if (loadSound(RtString(wavPath.c_str()), slot, 1 + int32_t(round % 4)) == 1) {
        playSound(slot, 0.0, 0.5);
    }
}

HeapFigures heapFigures() {
    const struct mallinfo2 info = mallinfo2();
    HeapFigures figures;
    // In use counts allocated heap chunks plus mmapped ones; held counts the non-mapped heap space
    // plus the same mmapped chunks.
    figures.inUse = int64_t(info.uordblks + info.hblkhd);
    figures.held = int64_t(info.arena + info.hblkhd);
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            long kib = 0;
            // The VmRSS number is in KiB; the figure stays 0 when the file cannot be read.
            if (std::sscanf(line, "VmRSS: %ld", &kib) == 1) figures.residentKiB = kib;
        }
        std::fclose(status);
    }
    return figures;
}
