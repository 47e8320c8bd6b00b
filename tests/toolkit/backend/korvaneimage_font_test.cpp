/*
 * Tests the image loader, images, fonts and list model against a recording runtime that pretends
 * which files exist and what sizes they have, and logs the calls made on it. Images take the
 * lowest free sprite number and give it back when freed. A missing image file throws a toolkit
 * exception, while a missing font falls back to the built-in font. The list model answers from its
 * count and array, with placeholders out of range.
 */
#include <gtest/gtest.h>

#include <memory>

#include "debug_capture.h"
#include "recording_runtime.h"
#include "toolkit/backend/korvanefont.h"
#include "toolkit/backend/korvaneimage.h"
#include "toolkit/backend/korvaneimageloader.h"
#include "toolkit/backend/korvanelistmodel.h"
#include "toolkit/exception.h"

// Only files listed in existingFiles can load, and pictureSizes supplies their width and height.
TEST(KorvaneImageLoader, LoadsIntoTheLowestFreeSprite) {
    RecordingRuntime runtime;
    runtime.existingFiles = {"a.png", "b.png"};
    runtime.pictureSizes = {{"a.png", {32, 16}}, {"b.png", {8, 8}}};
    lmt::KorvaneImageLoader loader;
    std::unique_ptr<lmt::Image> a(loader.load(RtString("a.png"), false));
    std::unique_ptr<lmt::Image> b(loader.load(RtString("b.png"), false));
    EXPECT_EQ(a->getSpriteNumber(), 0);
    EXPECT_EQ(b->getSpriteNumber(), 1);
    EXPECT_EQ(a->getWidth(), 32);
    EXPECT_EQ(a->getHeight(), 16);
    // Freeing gives sprite 0 back and marks the image with -1, so the next load takes 0 again.
    a->free();
    EXPECT_EQ(a->getSpriteNumber(), -1);
    std::unique_ptr<lmt::Image> again(loader.load(RtString("b.png"), false));
    EXPECT_EQ(again->getSpriteNumber(), 0);
}

// The file is absent from existingFiles, so the loader throws instead of loading.
TEST(KorvaneImageLoader, MissingFileThrowsFileNotFound) {
    RecordingRuntime runtime;
    lmt::KorvaneImageLoader loader;
    try {
        loader.load(RtString("only-in-archive.png"), false);
        FAIL() << "no exception";
    } catch (const lmt::Exception& e) {
        EXPECT_STREQ(e.getMessage().data, "File not found");
        EXPECT_STREQ(e.getFunction().data, "?");
        EXPECT_STREQ(e.getFilename().data, "korvaneimageloader");
        EXPECT_EQ(e.getLine(), 41);
    }
}

TEST(KorvaneImage, FreeWithoutASpriteDoesNothing) {
    RecordingRuntime runtime;
    // -1 means no sprite, so freeing it does nothing. Across both images and three frees, only one
    // runtime call is recorded.
    lmt::KorvaneImage image(-1, 0, 0);
    image.free();
    lmt::KorvaneImage held(5, 1, 1);
    held.free();
    held.free();
    EXPECT_EQ(runtime.calls, (std::vector<std::string>{"load sprite  5"}));
}

TEST(KorvaneFont, MeasuresByTheRuntimeFontCell) {
    RecordingRuntime runtime;
    runtime.existingFiles = {"font.png"};
    runtime.fontCells = {{"font.png", {8, 12}}};
    lmt::test::DebugCapture debug;
    // The font takes number 1, and width is the cell width times the count: 6 cells of 8 gives 48
    // for "Button".
    lmt::KorvaneFont font(RtString("font.png"));
    EXPECT_EQ(font.getFontNumber(), 1);
    EXPECT_EQ(font.getWidth(RtString("Button")), 48);
    EXPECT_EQ(font.getWidth(RtString("J\xC3\xBCrgen")), 48);  // a cell a character, as the text is drawn
    EXPECT_EQ(font.getWidth(RtString("J\xFCrgen")), 48);      // and a cell a byte of 8-bit text
    EXPECT_EQ(font.getHeight(), 12);
    EXPECT_EQ(debug.text(), "") << "loading a font writes nothing to the debugger";
}

TEST(KorvaneFont, MissingFileKeepsTheBuiltInFont) {
    RecordingRuntime runtime;
    // With no file, the font stays number 0, is 8 high, and the only runtime call selects font 0.
    lmt::KorvaneFont font(RtString("nowhere.png"));
    EXPECT_EQ(font.getFontNumber(), 0);
    EXPECT_EQ(font.getHeight(), 8);
    EXPECT_EQ(runtime.calls, (std::vector<std::string>{"font 0"}));
}

// Before any dim, index 0 gives an empty string. After that, indexes outside 0 to count-1 give
// "?".
TEST(KorvaneListModel, AnswersByCountAndArraySize) {
    KorvaneListModel model;
    EXPECT_STREQ(model.getElementAt(0).data, "");
    model.items.dim(3);
    model.items.at(0) = RtString("one");
    model.items.at(1) = RtString("two");
    model.items.at(2) = RtString("three");
    model.count = 3;
    EXPECT_EQ(model.getNumberOfElements(), 3);
    EXPECT_STREQ(model.getElementAt(1).data, "two");
    EXPECT_STREQ(model.getElementAt(3).data, "?");
    EXPECT_STREQ(model.getElementAt(-1).data, "?");
}
