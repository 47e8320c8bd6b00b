// system: answers about the platform by key (upper-cased before the test).
#pragma once

#include "runtime/core/rt_string.h"

// "" "WIN32", "DEVICE" "DESKTOP", "ID" eight hex digits of the machine,
// "TIME" "YYYY-MM-DD HH:MM:SS", "BATTERY" percent or 255, "COMPILED" and
// "HOSTID" from the project, "LOCALE" a two-letter code, "DOCUMENTS" a folder,
// "GLEXT:name" "1" when the current OpenGL context offers the entry point
// (always "0" without a context); anything else "NO_DATA".
RtString platformInfo(const RtString& key);
