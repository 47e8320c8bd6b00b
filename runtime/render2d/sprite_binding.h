// render2d: what the render object's last bind left on the texture units: the
// sprite on unit 0, the second sprite on unit 1, whether their mip textures
// were taken, and whether the textures drawn are smoothed. Its copy lets the
// render object and the 3D engine skip binds that would change nothing.
#pragma once

#include <cstdint>  // Required for: fixed-width fields

class SpriteBinding {
public:
    int32_t sprite() const { return boundSprite; }        // -1: untextured
    int32_t secondSprite() const { return boundSecond; }  // -1: unit 1 off
    bool usesMipTexture() const { return mipTexture; }
    uint8_t smoothing() const { return smooth; }  // 1 linear filtering, 0 nearest

    void recordBind(int32_t sprite, int32_t secondSprite, bool useMipTexture) {
        boundSprite = sprite;
        boundSecond = secondSprite;
        mipTexture = useMipTexture;
    }
    void setSmoothing(uint8_t flag) { smooth = flag != 0 ? 1 : 0; }

private:
    int32_t boundSprite = -1;
    int32_t boundSecond = -1;
    bool mipTexture = false;
    uint8_t smooth = 1;
};
