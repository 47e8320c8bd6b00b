// Object sets loaded into a slot: an index, two models and two textures made
// by the test in a folder, and indexes that name what is not there.
#include <GL/gl.h>

#include <string>
#include <vector>

#include "runtime/core/runtime_state.h"
#include "runtime/files/resource_archive.h"
#include "runtime/files/runtime_archives.h"
#include "runtime/render2d/bmp_codec.h"
#include "runtime/render2d/image_source.h"
#include "runtime/render2d/jpeg_codec.h"
#include "runtime/render2d/png_codec.h"
#include "runtime/render3d/commands_3d.h"
#include "runtime/render3d/ddd_file.h"
#include "runtime/render3d/object_set_loader.h"
#include "tests/files/archive_writer.h"
#include "tests/files/temp_folder.h"
#include "tests/render3d/gl_3d_fixture.h"

namespace {

// Fixture for object sets. SetUp writes two models and two textures under the temp folder's data/
// folder. Each test writes the index it needs with writeIndex, and every load goes into the one
// shared slot.
class ObjectSets : public Gl3D {
protected:
    void SetUp() override {
        Gl3D::SetUp();
        // Without a GL context nothing is written, so a test body that needs the files must check
        // contextMissing itself, as the JPEG test does.
        if (contextMissing()) return;
        // The index and every file it names live in data/. The index lists bare names such as
        // wall.png, and the tests expect them to be found beside it.
        std::filesystem::create_directories(folder.path() / "data");
        // one.ddd holds 1 triangle and two.ddd holds 2. Once built, the tests see these as 3 and 6
        // entries in triangles.count.
        writeModel("data/one.ddd", 1);
        writeModel("data/two.ddd", 2);
        // wall exists only as PNG, floor as BMP: each loads in its own turn.
        const std::vector<uint8_t> bgra(4 * 4 * 4, 200);
        // A 4x4 image with every BGRA byte 200, encoded as PNG.
        ASSERT_TRUE(writeImageFile(folder.file("data/wall.png").c_str(), encodePngFromBgra(bgra.data(), 4, 4)));
        const std::vector<uint8_t> bgr(8 * 2 * 3, 90);
        // An 8x2 image with every BGR byte 90, encoded as a 24-bit BMP.
        ASSERT_TRUE(writeImageFile(folder.file("data/floor.bmp").c_str(), encodeBmp24(bgr.data(), 8, 2, 8, 0xFFFFFFFF)));
    }

    // A model of `triangles` triangles in one list.
    void writeModel(const std::string& name, int triangles) {
        MeshObject model;
        model.frames.append(MeshFrame{});
        model.groupKeys.append(0x00336699);
        // Triangle t gets x = t*10, t*10+1 and t*10+2, with y = 0, 0 and 1, so none is degenerate.
        // For t = 1 the corners are (10,0), (11,0) and (12,1).
        for (int t = 0; t < triangles; ++t) {
            for (int k = 0; k < 3; ++k) {
                MeshVertex v;
                v.x = static_cast<float>(t * 10 + k);
                v.y = static_cast<float>(k == 2);
                v.setKeyAndColour(0x00336699);
                model.frames.data[0].vertices.append(v);
            }
        }
        // saveDdd gives 1 on success. An ASSERT inside a void helper only returns from the helper,
        // so SetUp goes on after a failure here.
        ASSERT_EQ(saveDdd(model, folder.file(name).c_str()), 1);
    }

    std::string writeIndex(const std::string& body) {
        const std::string path = folder.file("data/set.ini");
        // Every index starts with the ";DDW" line and goes to the same path, so each call replaces
        // the index written before.
        writeBytes(path, ";DDW\r\n" + body);
        return path;
    }

    // Texture numbers in the index count from 1, and 0 means none. So 1ta=1 becomes textureA 0,
    // 1tb=0 becomes kNoSetTexture, and 2ta=2 and 2tb=2 both become 1, as the first test checks.
    static std::string kGoodIndex() {
        return "[textures]\r\ncount=2\r\n1=wall.png\r\n2=floor.bmp\r\n"
               "[objects]\r\ncount=2\r\n1=one.ddd\r\n1ta=1\r\n1tb=0\r\n2=two.ddd\r\n2ta=2\r\n2tb=2\r\n";
    }

    TempFolder folder;
    // Reused by each load within a test. The damaged-index cases expect every loadObjectSet to
    // leave only the new set's counts in it.
    ObjectSlot slot;
};

TEST_F(ObjectSets, ASetFillsOneSlotWithItsModelsAndTextures) {
    ASSERT_EQ(loadObjectSet(writeIndex(kGoodIndex()).c_str(), slot, r().sprites().colourKey()), 1);
    EXPECT_EQ(slot.used, 1);
    EXPECT_EQ(slot.isSet, 1);
    ASSERT_EQ(slot.textures.count, 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(glIsTexture(slot.textures.data[i]), GL_TRUE) << "texture " << i;
    ASSERT_EQ(slot.meshes.count, 2);
    EXPECT_EQ(slot.meshes.data[0].frames.data[0].triangles.count, 3) << "built for drawing";
    EXPECT_EQ(slot.meshes.data[1].frames.data[0].triangles.count, 6);
    EXPECT_GT(slot.meshes.data[1].frames.data[0].boundRadius, 0.0f);
    EXPECT_EQ(slot.meshes.data[0].textureA, 0u);
    EXPECT_EQ(slot.meshes.data[0].textureB, kNoSetTexture) << "texture number 0 is none";
    EXPECT_EQ(slot.meshes.data[1].textureA, 1u);
    EXPECT_EQ(slot.meshes.data[1].textureB, 1u);
    const uint32_t wall = slot.textures.data[0];
    // clear deletes the slot's GL textures, so the saved name must no longer be a texture
    // afterwards.
    slot.clear();
    EXPECT_EQ(glIsTexture(wall), GL_FALSE) << "the slot gives its textures back";
}

// A program whose models, set index and textures exist only in its
// resource archive: each packed name is unpacked once and read from memory.
TEST_F(ObjectSets, APackedSetAndAPackedModelLoadThroughTheCommands) {
    // Entry 0 is the index, and entries 1 to 4 are the bytes SetUp wrote. The data folder is then
    // removed, so each load can only be served from the archive.
    std::vector<ArchiveEntry> entries(5);
    entries[0].name = "set.ini";
    entries[0].contents = toBytes(";DDW\r\n" + kGoodIndex());
    const char* packed[] = {"one.ddd", "two.ddd", "wall.png", "floor.bmp"};
    for (size_t i = 0; i < 4; ++i) {
        entries[i + 1].name = packed[i];
        entries[i + 1].contents = toBytes(readBytes(folder.file(std::string("data/") + packed[i])));
    }
    ResourceArchive& archive = createMainArchive();
    archive.reset(programWithArchive(folder.file("game"), entries).c_str());
    std::filesystem::remove_all(folder.path() / "data");

    // The set is asked for under data/ while it is packed as plain set.ini, and the test expects
    // it to be found.
    loadObject3D(RtString("data/set.ini"), 3);
    loadObject3D(RtString("one.ddd"), 4);
    // Goes to slot 5, which must stay unused.
    loadObject3D(RtString("nowhere.ddd"), 5);
    // The archive is destroyed before the slots are read, so what was loaded must stay in the
    // slots without it.
    runtimeState().engines.destroy(EngineSlot::MainArchive);

    const ObjectSlot& set = engine->objects.data[3];
    EXPECT_EQ(set.used, 1);
    EXPECT_EQ(set.isSet, 1);
    ASSERT_EQ(set.textures.count, 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(glIsTexture(set.textures.data[i]), GL_TRUE) << "texture " << i;
    ASSERT_EQ(set.meshes.count, 2);
    ASSERT_EQ(set.meshes.data[0].frames.count, 1);
    EXPECT_EQ(set.meshes.data[0].frames.data[0].triangles.count, 3);
    ASSERT_EQ(set.meshes.data[1].frames.count, 1);
    EXPECT_EQ(set.meshes.data[1].frames.data[0].triangles.count, 6);

    const ObjectSlot& model = engine->objects.data[4];
    EXPECT_EQ(model.used, 1);
    EXPECT_EQ(model.isSet, 0);
    ASSERT_EQ(model.meshes.count, 1);
    ASSERT_EQ(model.meshes.data[0].frames.count, 1);
    EXPECT_EQ(model.meshes.data[0].frames.data[0].triangles.count, 3);
    EXPECT_EQ(engine->objects.data[5].used, 0) << "a name found nowhere loads nothing";
}

TEST_F(ObjectSets, TexturesAreReadAsBmpOrPngByTheirContentAndNeverAsJpeg) {
    if (contextMissing()) return;
    const std::vector<uint8_t> bgra(4 * 4 * 4, 200);
    // PNG bytes under a .bmp name: the loader has to pick the decoder by content, not by
    // extension.
    ASSERT_TRUE(writeImageFile(folder.file("data/png_named.bmp").c_str(), encodePngFromBgra(bgra.data(), 4, 4)));
    const std::string jpeg = folder.file("data/stone.jpg");
    ASSERT_TRUE(writeImageFile(jpeg.c_str(), encodeJpegFromBgra(bgra.data(), 4, 4, 80)));
    ASSERT_EQ(loadObjectSet(writeIndex("[textures]\r\ncount=2\r\n1=png_named.bmp\r\n2=stone.jpg\r\n"
                                       "[objects]\r\ncount=1\r\n1=one.ddd\r\n1ta=1\r\n1tb=2\r\n")
                                .c_str(),
                            slot, r().sprites().colourKey()),
              1);
    ASSERT_EQ(slot.textures.count, 2);
    EXPECT_EQ(glIsTexture(slot.textures.data[0]), GL_TRUE) << "a PNG under a BMP name";
    // The JPEG texture is not loaded but still keeps its place in the list, as texture 0.
    EXPECT_EQ(slot.textures.data[1], 0u) << "a JPEG";
    // The same JPEG is a picture a sprite may be.
    EXPECT_TRUE(r().loadSprite(7, jpeg.c_str(), r().sprites().colourKey(), false));
}

TEST_F(ObjectSets, EmptyAndDamagedIndexesAndModelsThatDoNotRead) {
    struct Case {
        const char* name;
        std::string body;
        int32_t meshes, textures;
        int32_t meshesWithTriangles;
    };
    // The set loads whatever it can and gives 1: a name that does not read
    // leaves its texture 0 or its mesh empty.
    const Case cases[] = {
        {"both counts 0", "[textures]\r\ncount=0\r\n[objects]\r\ncount=0\r\n", 0, 0, 0},
        {"no sections", "", 0, 0, 0},
        {"a missing image", "[textures]\r\ncount=1\r\n1=none.png\r\n[objects]\r\ncount=1\r\n1=one.ddd\r\n1ta=1\r\n", 1, 1, 1},
        {"a missing model", "[textures]\r\ncount=1\r\n1=wall.png\r\n[objects]\r\ncount=3\r\n1=one.ddd\r\n2=gone.ddd\r\n3=two.ddd\r\n", 3, 1, 2},
        {"a count beyond the keys", "[objects]\r\ncount=40000000\r\n1=one.ddd\r\n", 2, 0, 1},
        {"a model that is not one", "[objects]\r\ncount=2\r\n1=wall.png\r\n2=two.ddd\r\n", 2, 0, 1},
    };
    // Each case loads into the same slot. withTriangles counts meshes whose first frame holds
    // triangles, so an unreadable model shows up as a mesh without them.
    for (const Case& c : cases) {
        EXPECT_EQ(loadObjectSet(writeIndex(c.body).c_str(), slot, r().sprites().colourKey()), 1) << c.name;
        EXPECT_EQ(slot.used, 1) << c.name;
        EXPECT_EQ(slot.meshes.count, c.meshes) << c.name;
        EXPECT_EQ(slot.textures.count, c.textures) << c.name;
        int32_t withTriangles = 0;
        for (int32_t i = 0; i < slot.meshes.count; ++i) {
            const MeshObjectX& mesh = slot.meshes.data[i];
            if (mesh.frames.count > 0 && mesh.frames.data[0].triangles.count > 0) ++withTriangles;
        }
        EXPECT_EQ(withTriangles, c.meshesWithTriangles) << c.name;
    }
    // The missing image's texture is 0: drawn untextured.
    loadObjectSet(writeIndex(cases[2].body).c_str(), slot, r().sprites().colourKey());
    EXPECT_EQ(slot.textures.data[0], 0u);
    // The model after the missing one is there, with its own triangles.
    loadObjectSet(writeIndex(cases[3].body).c_str(), slot, r().sprites().colourKey());
    // The missing gone.ddd keeps its place as mesh 1 with no frames, so two.ddd stays at index 2
    // with its 6 entries.
    EXPECT_EQ(slot.meshes.data[1].frames.count, 0);
    EXPECT_EQ(slot.meshes.data[2].frames.data[0].triangles.count, 6);
}

}  // namespace
