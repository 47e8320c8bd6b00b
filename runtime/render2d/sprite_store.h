// render2d: the render object's sprite store: the records of the sprites and
// fonts, the alpha copies the collision tests read, and the key colour sprites
// are loaded with. The render object's sprite commands fill and empty it.
#pragma once

#include <array>    // Required for: the copies' table
#include <cstddef>  // Required for: size_t
#include <cstdint>  // Required for: fixed-width fields
#include <memory>   // Required for: std::unique_ptr

#include "runtime/render2d/sprite_record.h"

class SpriteStore {
public:
    // n must be a sprite number (isSpriteNumber).
    SpriteRecord& record(int n) { return records[static_cast<size_t>(n)]; }
    const SpriteRecord& record(int n) const { return records[static_cast<size_t>(n)]; }
    // Sprite n's alpha copy, empty until a collision test makes it.
    std::unique_ptr<uint8_t[]>& pixelCopy(int n) { return pixelCopies[static_cast<size_t>(n)]; }

    uint32_t colourKey() const { return spriteKey; }
    void setColourKey(uint32_t key) { spriteKey = key; }

private:
    std::unique_ptr<SpriteRecord[]> records = std::make_unique<SpriteRecord[]>(kSpriteCount);
    std::array<std::unique_ptr<uint8_t[]>, kSpriteCount> pixelCopies{};
    uint32_t spriteKey = 0x8000FF;
};
