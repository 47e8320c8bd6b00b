// The 3D commands through the runtime's engine: what each hands the engine,
// read back from its state and from GL, and projections against the pixel
// actually drawn.
#include <filesystem>

#include "runtime/core/error_slot.h"
#include "runtime/core/runtime_state.h"
#include "runtime/platform/debugger.h"
#include "runtime/render3d/commands_3d.h"
#include "runtime/render3d/ddd_file.h"
#include "runtime/render3d/render3d_tables.h"
#include "tests/files/temp_folder.h"
#include "tests/render3d/frame_artefact.h"
#include "tests/render3d/gl_3d_fixture.h"
#include "tests/render3d/matrix_expect.h"
#include "tests/render3d/model_fixtures.h"
#include "tests/render3d/scene_pixels.h"
#include "tests/render3d/shadow_mesh.h"

namespace {

// Each test drives the command functions against the fixture's engine and GL context, and starts
// with the debug flag cleared, so collision commands draw no debug shapes unless a test turns it
// on.
class Commands3D : public Gl3D {
protected:
    void SetUp() override {
        Gl3D::SetUp();
        // When no GL context could be made, the rest of setup is skipped.
        if (contextMissing()) return;
        runtimeState().debugFlag = 0;
    }
    void TearDown() override {
        // Cleared again so a test that turned debugging on does not leave it on for the next test.
        runtimeState().debugFlag = 0;
        Gl3D::TearDown();
    }
    // Slot n holding the box between lo and hi in one colour, ready to draw.
    void putBox(int n, const float lo[3], const float hi[3], uint32_t colour) {
        // Reserves and counts exactly one mesh before filling it, and marks the slot used only
        // after the mesh is prepared, so drawing and collision commands see a complete object.
        ObjectSlot* s = engine->slot(n);
        s->meshes.reserve(1);
        s->meshes.count = 1;
        addBox(s->meshes.data[0], lo, hi);
        prepareForDrawing(s->meshes.data[0], colour);
        s->used = 1;
    }
    void putBox(int n) {
        // A 20-unit white cube centred on the origin, reaching to 10 on every axis.
        const float lo[3] = {-10, -10, -10}, hi[3] = {10, 10, 10};
        putBox(n, lo, hi, 0xFFFFFF);
    }
};

TEST_F(Commands3D, ViewAndModeCommandsSetTheEngine) {
    struct CullCase {
        double value;
        int8_t mode;
        bool culling;
    };
    // The cull value counts by its sign alone: -0.5 gives -1, 0 gives 0 and 3 gives 1; any
    // non-zero mode turns on GL face culling, and the shadow table copies the mode.
    for (const CullCase c : {CullCase{-0.5, -1, true}, CullCase{0, 0, false}, CullCase{3, 1, true}}) {
        setCullMode3D(c.value);
        EXPECT_EQ(engine->cullMode, c.mode) << c.value;
        EXPECT_EQ(render3DTables().cullModeShadow3D, c.mode);
        EXPECT_EQ(enabled(GL_CULL_FACE), c.culling) << c.value;
    }
    // The normal mode is clamped to -1..2, so 5 becomes 2 and -4 becomes -1.
    setNormalMode3D(5);
    EXPECT_EQ(engine->normalMode, 2);
    setNormalMode3D(-4);
    EXPECT_EQ(engine->normalMode, -1);
    // A fraction still turns sphere mapping on: 0.25 becomes 1, not 0.
    setSphereMapping3D(0.25);
    EXPECT_EQ(engine->sphereMap, 1);
    // The up vector set before the camera survives setCamera3D.
    setCameraUp3D(1, 0, 0);
    setCamera3D(1.5, 2, 3, 4, 5, 6.5);
    EXPECT_EQ(engine->eye[0], 1.5f);
    EXPECT_EQ(engine->target[2], 6.5f);
    EXPECT_EQ(engine->cameraUp[0], 1.0f);
}

TEST_F(Commands3D, StartAndEndOfA3DFrame) {
    // The sprite number is truncated, so 3.7 binds sprite 3.
    setTextures3D(3.7, -1);
    EXPECT_EQ(r().binding().sprite(), 3);
    EXPECT_EQ(render3DTables().textureFirst3D, 3);
    engine->textureOffsetU = 0.5f;
    engine->lightMask = 4;
    setCullMode3D(1);
    // Forced on here so that start3D's reset of the shadow pass can be seen.
    engine->setShadowPass(1);
    start3D(2, 500, 45);
    EXPECT_EQ(engine->shadowPass, 0);
    EXPECT_EQ(engine->nearPlane, 2.0f);
    EXPECT_EQ(engine->farPlane, 500.0f);
    EXPECT_EQ(engine->cullMode, 0);
    EXPECT_EQ(engine->lightMask, 0);
    EXPECT_EQ(engine->textureOffsetU, 0.0f);
    EXPECT_EQ(render3DTables().textureFirst3D, -1);
    EXPECT_EQ(render3DTables().textureSecond3D, -1);
    EXPECT_EQ(r().binding().sprite(), -1);
    engine->setShadowPass(1);
    end3D();
    EXPECT_EQ(engine->shadowPass, 0);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_FALSE(enabled(GL_DEPTH_TEST)) << "the 2D state again";
}

TEST_F(Commands3D, LightAndFogColoursKeepTheirBits) {
    // Red is the low byte and blue is bits 16-23: 0x00FF8000 gives green 0x80 = 128/255 and blue
    // 0xFF = 1.0. With the other arguments zero, the fog spans the near and far planes.
    setFog3D(0x00FF8000, 0, 0, 0);
    EXPECT_TRUE(enabled(GL_FOG));
    GLfloat fog[4];
    glGetFloatv(GL_FOG_COLOR, fog);
    EXPECT_FLOAT_EQ(fog[1], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(fog[2], 1.0f);
    GLfloat start = -1, end = -1;
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    EXPECT_EQ(start, engine->nearPlane);
    EXPECT_EQ(end, engine->farPlane);
    setFog3D(4294967295.0, 0, 1, 2);
    EXPECT_FALSE(enabled(GL_FOG)) << "colour 0xFFFFFFFF turns fog off";

    setLight3D(10, 0x00204080, 0, 0, 0, 1, -1, 0, 180);  // light 10 & 7 = GL light 2
    // Light 2 sets bit 2 of the mask, giving 4; its colour 0x00204080 gives red 0x80 and blue
    // 0x20.
    EXPECT_EQ(engine->lightMask, 4);
    const auto diffuse = lightValue(GL_LIGHT2, GL_DIFFUSE);
    EXPECT_FLOAT_EQ(diffuse[0], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(diffuse[2], 32.0f / 255.0f);
    // Light number -3 starts the shadow pass, and endShadows3D ends it.
    setLight3D(-3, 0xFFFFFF, 0, 100, 0, 0, 0, 0, 1);
    EXPECT_EQ(engine->shadowPass, 1);
    endShadows3D();
    EXPECT_EQ(engine->shadowPass, 0);
}

TEST_F(Commands3D, MovementCommandsIgnoreWhatDoesNotFit) {
    // Only 16 rotations fit, so the 17th is dropped; setting the position then clears the rotation
    // list.
    for (int i = 0; i < 17; ++i) rotateMovement3D(10, 0, 0, 1);
    EXPECT_EQ(engine->currentMovement().rotationCount, 16);
    setMovementPosition3D(1, 2, 3);
    EXPECT_EQ(engine->currentMovement().rotationCount, 0);
    // After the pop, the rebuilt matrix is the identity, so the position just set no longer
    // applies.
    popMovement3D();
    engine->updateMovementMatrix();
    expectMatrixNear(engine->currentMovement().matrix, kIdentity4);
    // Pushes stop at level 15.
    for (int i = 0; i < 20; ++i) pushMovement3D();
    EXPECT_EQ(engine->movementLevel, 15);

    RtArray<double> m;
    m.dim(15);
    // Only a one-dimensional array of exactly 16 elements is queued as a matrix.
    multMatrix3D(m);
    m.dim(4, 4);
    multMatrix3D(m);
    EXPECT_EQ(engine->currentMovement().queuedCount, 0) << "15 elements or two dimensions: nothing";
    m.dim(16);
    for (int i = 0; i < 16; ++i) m.at(i) = kIdentity4[static_cast<size_t>(i)];
    // Element 12 is kept as element 12 of the queued matrix, not transposed.
    m.at(12) = 7;
    multMatrix3D(m);
    EXPECT_EQ(engine->currentMovement().queuedCount, 1);
    EXPECT_EQ(engine->currentMovement().queued[0][12], 7.0f);
}

TEST_F(Commands3D, Project3DFindsThePixelDrawnThere) {
    setCamera3D(20, 30, 80, 0, 0, 0);
    // The origin and two points on either side of it, seen from an eye off every axis.
    const double points[][3] = {{0, 0, 0}, {25, -10, 5}, {-30, 15, -20}};
    for (const auto& p : points) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawPoint3D(p[0], p[1], p[2], 1, 0xFFFFFF);
        double sx = -1, sy = -1, sz = -1;
        project3D(p[0], p[1], p[2], sx, sy, sz);
        // The projected x and y, truncated, land on the pixel the point lit, and the depth lies
        // strictly between 0 and 1.
        EXPECT_EQ(r().readPixel(static_cast<int>(sx), static_cast<int>(sy)), 0xFFFFFFu) << p[0] << "," << p[1];
        EXPECT_GT(sz, 0.0);
        EXPECT_LT(sz, 1.0);
        // And back from the row counted from the top, which unproject3D takes
        // as the window's row height - 1 - y: one row off, a fraction of a unit here.
        double x = 0, y = 0, z = 0;
        unproject3D(sx, sy, sz, x, y, z);
        EXPECT_NEAR(x, p[0], 0.3);
        EXPECT_NEAR(y, p[1], 0.3);
        EXPECT_NEAR(z, p[2], 0.3);
    }
    saveFrameArtefact(r(), "project3d_point");
    // The eye's own plane has no projection: the outputs stay.
    double sx = 7, sy = 8, sz = 9;
    // With the eye at the origin looking down -z, a point at z = 0 lies in the eye's plane.
    setCamera3D(0, 0, 0, 0, 0, -1);
    project3D(5, 5, 0, sx, sy, sz);
    EXPECT_EQ(sx, 7.0);
    EXPECT_EQ(sz, 9.0);
}

TEST_F(Commands3D, CollisionsCheckTheObjectNumberAndDrawTheirShapesWhenDebugging) {
    putBox(4095);
    struct Case {
        double object, x;
        int32_t hit;
    };
    // Slot 4095 is the highest that counts: 4096, -1 and 1e12 never hit. A sphere of radius 5 at x
    // = 12 is 2 from the cube's face at 10, so it hits; at x = 30 the gap is 20.
    for (const Case c : {Case{4095, 12, 1}, Case{4095, 30, 0}, Case{4096, 12, 0}, Case{-1, 12, 0}, Case{1e12, 12, 0}}) {
        EXPECT_EQ(collideSphere3D(c.object, 0, 5, c.x, 0, 0), c.hit) << c.object << " at " << c.x;
        EXPECT_EQ(collideBox3D(c.object, 0, c.x, 0, 0, 10, 10, 10), c.hit) << c.object << " at " << c.x;
    }
    // A ray from x = 50 along -x meets the face at x = 10 after 40 units; for an object number
    // with no slot it returns 0.
    EXPECT_NEAR(collideRay3D(4095, 0, 50, 0, 0, -1, 0, 0), 40.0, 1e-4);
    EXPECT_EQ(collideRay3D(5000, 0, 50, 0, 0, -1, 0, 0), 0.0);
    // Sizes are full widths, so 20 reaches to 10: a sphere of radius 3 at x = 12 is 2 away and
    // hits, while at x = 14 it is 4 away and misses.
    EXPECT_EQ(collideSphereBox3D(12, 0, 0, 3, 20, 20, 20), 1);
    EXPECT_EQ(collideSphereBox3D(14, 0, 0, 3, 20, 20, 20), 0);

    runtimeState().debugFlag = 1;
    setCamera3D(0, 0, 100, 0, 0, 0);
    EXPECT_EQ(collideSphere3D(4095, 0, 5, 12, 0, 0), 1);
    EXPECT_EQ(collideSphere3D(4095, 0, 5, -40, 0, 0), 0);
    saveFrameArtefact(r(), "collision_debug_spheres");
    // The screen points of each sphere's top, 5 above its centre, where the debug outline is
    // drawn.
    const ScreenPoint hitTop = screenOf(12, 5, 0, 480), missTop = screenOf(-40, 5, 0, 480);
    // Colours are stored red in the low byte, so 0x0000FF is red.
    EXPECT_TRUE(colourNear(r(), hitTop.x, hitTop.y, 3, 0x0000FF)) << "a hit is red";
    EXPECT_TRUE(colourNear(r(), missTop.x, missTop.y, 2, 0x00FF00)) << "a miss is green";
}

// A wall made of one 2 x 2 x 2 box stretched 10 times along x, then turned
// a quarter about y: the scale acts along the box's own axes, then the turn
// takes its x axis to the world's -z.
TEST_F(Commands3D, CollisionsMeetAStretchedAndTurnedBoxWhereItIsDrawn) {
    const float lo[3] = {-1, -1, -1}, hi[3] = {1, 1, 1};
    putBox(7, lo, hi, 0xFFFFFF);
    // The 2-unit box stretched 10 times spans x from -10 to 10, so a sphere of radius 0.6 at 10.59
    // is 0.59 away and hits, and a ray from x = 20 meets it after 10.
    setMovementScale3D(10, 1, 1);
    for (double clear : {0.9, 3.4, 4.9}) EXPECT_EQ(collideSphere3D(7, 0, 0.6, 10.6 + clear, 0, 0), 0) << clear;
    EXPECT_EQ(collideSphere3D(7, 0, 0.6, 10.59, 0, 0), 1);
    EXPECT_NEAR(collideRay3D(7, 0, 20, 0, 0, -1, 0, 0), 10.0, 1e-4);

    setMovementScale3D(10, 1, 1);  // a new placement: a turn added to a used one would apply it all again
    rotateMovement3D(90, 0, 1, 0);
    // Turned, the wall spans z from -10 to 10 and x from -1 to 1: x = 1.59 now hits, and z =
    // ±10.61 misses by 0.01.
    EXPECT_EQ(collideSphere3D(7, 0, 0.6, 10.59, 0, 0), 0);
    EXPECT_EQ(collideSphere3D(7, 0, 0.6, 1.59, 0, 0), 1);
    EXPECT_EQ(collideSphere3D(7, 0, 0.6, 0, 0, -10.59), 1);
    EXPECT_EQ(collideSphere3D(7, 0, 0.6, 0, 0, -10.61), 0);
    EXPECT_EQ(collideSphere3D(7, 0, 0.6, 0, 0, 10.61), 0);
    // A box of width 0.6 reaches 0.3 from its centre, so -10.29 overlaps the wall's end at -10 and
    // -10.31 does not.
    EXPECT_EQ(collideBox3D(7, 0, 0, 0, -10.29, 0.6, 0.6, 0.6), 1);
    EXPECT_EQ(collideBox3D(7, 0, 0, 0, -10.31, 0.6, 0.6, 0.6), 0);
    // A 2 x 2 x 2 box given here also takes the current scale and turn, so it too reaches z = -10.
    EXPECT_EQ(collideSphereBox3D(0, 0, -10.59, 0.6, 2, 2, 2), 1);
    EXPECT_EQ(collideSphereBox3D(0, 0, -10.61, 0.6, 2, 2, 2), 0);
    EXPECT_EQ(collideSphereBox3D(1.61, 0, 0, 0.6, 2, 2, 2), 0);
}

// A box of 6 x 2 x 2 moved to x = 10 and turned a quarter about z lies along
// world y, its end at y = 3: a sphere of radius 0.5 at y = 3.5 just touches it.
TEST_F(Commands3D, ASphereJustTouchingATurnedBoxHitsIt) {
    setMovementPosition3D(10, 0, 0);
    rotateMovement3D(90, 0, 0, 1);
    // The sphere at y = 3.5 meets the end at exactly its radius, so touching counts as a hit; at y
    // = 4 the gap is 0.5.
    EXPECT_EQ(collideSphereBox3D(10, 3.5, 0, 0.5, 6, 2, 2), 1);
    EXPECT_EQ(collideSphereBox3D(10, 4, 0, 0.5, 6, 2, 2), 0);
    // Across the turned box its half width is 1, so x = 13.5 is 2.5 clear.
    EXPECT_EQ(collideSphereBox3D(13.5, 0, 0, 0.5, 6, 2, 2), 0) << "the box no longer lies along x";
}

TEST_F(Commands3D, BuilderCommandsMakeAnObjectThatDrawObject3DDraws) {
    start3D(1, 1000, 60);
    setCamera3D(0, 0, 100, 0, 0, 0);
    endObject3D();  // nothing open: nothing happens
    startPrimitive3D();
    addVertex3D(0, 0, 0, 0, 0, 0xFFFFFF);
    // 4096 has no slot, so no object is opened.
    beginObject3D(4096);
    EXPECT_EQ(engine->builderObject, -1) << "no slot 4096";
    beginObject3D(3);
    // One strip: a square 40 wide around the origin, green.
    addVertex3D(-20, -20, 0, 0, 0.25, 0x00FF00);
    addVertex3D(20, -20, 0, 1, 0.25, 0x00FF00);
    addVertex3D(-20, 20, 0, 0, 1, 0x00FF00);
    addVertex3D(20, 20, 0, 1, 1, 0x00FF00);
    endObject3D();
    EXPECT_EQ(engine->builderObject, -1);
    EXPECT_EQ(engine->slot(3)->used, 1);
    EXPECT_EQ(objectFaceCount3D(3), 2);
    RtArray<double> face;
    getFace3D(3, 0, 0, face);
    EXPECT_EQ(face.at(0, 7), -0.25) << "texture v is stored negated";
    drawObject3D(3, 0);
    drawObject3D(-3, 0);
    saveFrameArtefact(r(), "built_square");
    // The centre pixel is the square's green, stored red-low as 0x00FF00.
    EXPECT_EQ(r().readPixel(320, 240), 0x00FF00u);
    EXPECT_EQ(r().readPixel(320, 100), 0u) << "above the square";
}

TEST_F(Commands3D, LoadObject3DTakesModelsAndObjectSetsAndSkipsWhatDoesNotResolve) {
    TempFolder folder;
    MeshObjectX model;
    const float lo[3] = {-1, -1, -1}, hi[3] = {1, 1, 1};
    addBox(model, lo, hi);
    prepareForDrawing(model, 0x123456);
    ASSERT_EQ(saveDdd(model, folder.file("box.ddd").c_str()), 1);
    // An object set listing the same model twice.
    writeBytes(folder.file("set.ini"), ";DDW\r\n[textures]\r\ncount=0\r\n[objects]\r\ncount=2\r\n1=box.ddd\r\n2=box.ddd\r\n");

    loadObject3D(RtString(folder.file("box.ddd").c_str()), 8);
    EXPECT_EQ(engine->slot(8)->used, 1);
    EXPECT_EQ(objectFaceCount3D(8), 12);
    loadObject3D(RtString(folder.file("set.ini").c_str()), 9);
    EXPECT_EQ(engine->slot(9)->isSet, 1);
    EXPECT_EQ(objectFaceCount3D(9), 24) << "two boxes";
    loadObject3D(RtString(folder.file("missing.ddd").c_str()), 8);
    EXPECT_EQ(engine->slot(8)->used, 1) << "a name that does not resolve changes nothing";
    // A name of 1100 characters loads nothing and keeps the slot as it was.
    loadObject3D(RtString(std::string(1100, 'x').c_str()), 8);
    EXPECT_EQ(engine->slot(8)->used, 1);
}

// The error code tells nothing about a model: loadObject3D leaves it as it
// was. What a program has instead is the object's face count and the log.
TEST_F(Commands3D, LoadObject3DLeavesTheErrorCodeAndTellsByFacesAndTheLog) {
    ErrorLogCapture log;
    const TempFolder& folder = log.folder;
    MeshObjectX model;
    const float lo[3] = {-1, -1, -1}, hi[3] = {1, 1, 1};
    addBox(model, lo, hi);
    prepareForDrawing(model, 0x123456);
    const std::string good = folder.file("box.ddd"), cut = folder.file("cut.ddd");
    ASSERT_EQ(saveDdd(model, good.c_str()), 1);
    // Only the first 40 bytes: too short to be read as a model.
    writeBytes(cut, readBytes(good).substr(0, 40));

    // kErrorNoSuchFile is set in advance so the test can show that a good load leaves the code as
    // it was.
    setError(kErrorNoSuchFile);
    loadObject3D(RtString(good.c_str()), 8);
    EXPECT_EQ(objectFaceCount3D(8), 12);
    EXPECT_EQ(runtimeState().errorCode, 3) << "left over from before a good load";

    clearError();
    loadObject3D(RtString(folder.file("missing.ddd").c_str()), 9);
    EXPECT_EQ(objectFaceCount3D(9), 0) << "an empty object stays empty";
    loadObject3D(RtString(folder.file("missing.ddd").c_str()), 8);
    EXPECT_EQ(objectFaceCount3D(8), 12) << "a name found nowhere keeps the model";
    EXPECT_EQ(runtimeState().errorCode, 0);
    EXPECT_TRUE(log.lines().empty()) << "nothing logged for a missing file";

    loadObject3D(RtString(cut.c_str()), 8);
    EXPECT_EQ(objectFaceCount3D(8), 0) << "a file that is no model empties the object";
    EXPECT_EQ(runtimeState().errorCode, 0);
    // A read failure logs a header line and then the file's path.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"# read error", cut}));
}

TEST_F(Commands3D, ShadowOfADrawnObjectThroughTheCommands) {
    start3D(1, 1000, 60);
    setCamera3D(0, 60, 60, 0, 0, 0);
    // The line from the light at (-60, 100, 0) to the floor point (30, 0, 0) passes x = 3 at y =
    // 30, inside the box's top face, so that point falls in the shadow.
    const ScreenPoint shadowed = screenOf(30, 0, 0, 480), lit = screenOf(-40, 0, 30, 480);
    const ScreenPoint top = screenOf(0, 30, 0, 480);
    const float floorLo[3] = {-200, -1, -200}, floorHi[3] = {200, 0, 200};
    const float boxLo[3] = {-10, 10, -10}, boxHi[3] = {10, 30, 10};
    // The floor's top is at y = 0 and the box floats from y = 10 to 30, so the box casts its
    // shadow onto the floor.
    putBox(1, floorLo, floorHi, grey(150));
    putBox(2, boxLo, boxHi, grey(230));
    drawObject3D(1, 0);
    drawObject3D(2, 0);
    setLight3D(-3, 0xFFFFFF, -60, 100, 0, 0, 0, 0, 1);
    // Drawn again once the shadow light is on, this time for its shadow; end3D then finishes the
    // pass and darkens what lies in the shadow.
    drawObject3D(2, 0);
    end3D();
    saveFrameArtefact(r(), "shadow_through_commands");
    const uint32_t floorShade = r().readPixel(shadowed.x, shadowed.y) & 255;
    // Only the low byte is compared: the shadow halves 150 to about 75.
    EXPECT_NEAR(floorShade, 75, 2) << "the floor in the shadow is halved";
    EXPECT_EQ(r().readPixel(lit.x, lit.y), grey(150));
    EXPECT_EQ(r().readPixel(top.x, top.y), grey(230)) << "the box's lit top";
}

TEST_F(Commands3D, ShaderMessagesReachTheDebuggerOnlyWhenDebugging) {
    std::string written;
    // The first hook reports true; the second collects every text written.
    platform::setDebuggerHooks({[] { return true; }, [&](std::string_view text) { written += text; }});
    shaderErrorPrinter("compile failed");
    EXPECT_EQ(written, "");
    runtimeState().debugFlag = 1;
    // Only with the debug flag set is the message written, prefixed and ended with a newline.
    shaderErrorPrinter("compile failed");
    EXPECT_EQ(written, "TXShader: compile failed\n");
    platform::setDebuggerHooks({});
    EXPECT_EQ(stub3D(), 0);
}

}  // namespace
