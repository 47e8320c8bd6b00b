// A stand-in for the runtime's commands: records every drawing call as a line
// of text and answers input and sprite queries from scripted state.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "toolkit/backend/runtimecommands.h"

class RecordingRuntime : public lmt::RuntimeCommands {
public:
    RecordingRuntime();
    ~RecordingRuntime() override;

    void setViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void beginBatch2D() override;
    void setBatchClip(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void endBatch2D() override;
    void fillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) override;
    void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) override;
    void drawSprite(int32_t sprite, int32_t x, int32_t y) override;
    void drawSpriteStretched(int32_t sprite, int32_t x, int32_t y, int32_t width, int32_t height) override;
    void printText(const RtString& text, double x, double y) override;
    void selectRenderTarget(int32_t target) override;
    bool createRenderTarget(int32_t target, int32_t sprite, int32_t width, int32_t height) override;
    void getScreenSize(int32_t& width, int32_t& height) override;
    void loadSprite(const RtString& path, int32_t sprite) override;
    void getSpriteSize(int32_t sprite, int32_t& width, int32_t& height) override;
    int32_t firstFreeSprite() override;
    void loadFont(const RtString& path, int32_t font) override;
    void setFont(int32_t font) override;
    void getFontSize(int32_t& width, int32_t& height) override;
    int32_t firstFreeFont() override;
    bool fileExists(const RtString& path) override;
    bool keyDown(int32_t scanCode) override;
    void mouseState(int32_t& x, int32_t& y, int32_t& left, int32_t& right) override;
    int32_t mouseAxis(int32_t axis) override;
    double elapsedMillis() override;
    // The strokes queued, oldest first; when none is left, what changed in
    // keysDown since the last look: presses and releases in ascending code
    // order, with the modifiers and the text of a US layout as keysDown holds
    // them then.
    bool takeKeyStroke(KeyStroke& stroke) override;
    int32_t takeWheelSteps() override;
    uint32_t windowFocusLosses() override;
    // The window loses the focus as the platform sees it: every key down is
    // let go elsewhere (its release queued so marked), every button reads up.
    void loseFocus();

    std::vector<std::string> calls;

    // Scripted answers.
    std::set<std::string> existingFiles;
    std::map<std::string, std::pair<int32_t, int32_t>> pictureSizes;  // by file name
    std::map<int32_t, std::pair<int32_t, int32_t>> spriteSizes;       // loaded sprites
    std::map<std::string, std::pair<int32_t, int32_t>> fontCells;     // by file name
    std::set<int32_t> keysDown;
    std::deque<KeyStroke> strokes;
    int32_t mouseX = 0, mouseY = 0, left = 0, right = 0, middle = 0, wheel = 0;
    int32_t wheelSteps = 0;  // notches not yet taken
    double clock = 0.0;  // milliseconds
    uint32_t focusLosses = 0;
    int32_t screenWidth = 640, screenHeight = 480;
    bool renderTargetsWork = true;

private:
    // Presses and releases for what changed in keysDown since the last look.
    void queueKeyChanges();

    std::map<int32_t, std::pair<int32_t, int32_t>> fontSlots;  // loaded fonts' cells
    std::set<int32_t> keysSeen;  // keysDown at the last look
    int32_t currentFont = 0;
    lmt::RuntimeCommands* previous = nullptr;
};
