// Test helper: the same bytes as a disk file or as a memory block, so that a
// reader's rules are checked over both of FileStream's ways of reading.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/files/file_stream.h"
#include "tests/files/temp_folder.h"

class DiskOrMemoryTest : public ::testing::TestWithParam<bool> {
protected:
    TempFolder folder;
    MemoryBlock block;

    // Opens the contents for reading: a memory block when the parameter is
    // true, else the file "lines.txt" in the test's folder.
    void openContents(FileStream& stream, const std::string& contents) {
        std::string name;
        if (GetParam()) {
            block = registerMemoryBlock(toBytes(contents));
            name = memoryFileName(block);
        } else {
            name = folder.file("lines.txt");
            writeBytes(name, contents);
        }
        EXPECT_TRUE(stream.openRead(name.c_str()));
    }
};
