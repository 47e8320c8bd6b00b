// net: fetching one resource with a plain HTTP/1.0 GET. No HTTPS, redirects
// or chunked bodies; an error status is not a failure, its body is the
// result. A transfer counts only when the server closed the connection after
// it and delivered the whole body its header announced. A header of more
// than 64 KiB, or one that takes longer than headerMs, fails the transfer;
// so does a whole transfer that takes longer than totalMs.
#pragma once

#include <cstdint>  // Required for: int32_t, int64_t

#include "runtime/core/rt_string.h"

struct HttpTimeouts {
    int connectMs = 10000;
    int readMs = 30000;  // the longest pause between two pieces
    // A transfer that delivers fewer than lowSpeedBytes in lowSpeedMs fails.
    int lowSpeedMs = 30000;
    int lowSpeedBytes = 1024;
    int headerMs = 30000;  // the longest the whole header may take to arrive
    // The longest one whole transfer may take: an hour, which a download of
    // a game's size (2 GB at 1 MB/s takes 35 minutes) never needs, and past
    // which a server trickling just over the low-speed rule is given up.
    int totalMs = 3600000;
};

// What a download may take of the disk, besides the reserve it always
// leaves free (downloadReserve).
struct HttpFileLimits {
    int64_t maxBytes = 0;  // the most body bytes the target may get; 0 for no limit of the program's own
};

// The free space a download leaves its file system: a twentieth of the file
// system, at most 64 MiB, so that the player's disk is never filled.
int64_t downloadReserve(int64_t fileSystemBytes);

// 1 when the body is in the target file, 0 on any failure (the file as it
// was stays). Port 0 means 80; "mem://" targets are refused. The body goes
// to a temporary made exclusively beside the target, which replaces the
// target when the transfer is complete (the target as a safe save would).
// A body past limits.maxBytes, or one that would leave less than the
// reserve free, fails the transfer; so does a header that announces one.
int32_t httpGetToFile(const RtString& server, const RtString& path, int32_t port, const RtString& target,
                      const HttpTimeouts& timeouts = {}, const HttpFileLimits& limits = {});

// The body, "" on failure. At the first piece that does not fit the room of
// `maximum` bytes the transfer stops: the text is the body's start up to
// that piece, never a body with a gap.
RtString httpGetToString(const RtString& server, const RtString& path, int32_t port, int32_t maximum,
                         const HttpTimeouts& timeouts = {});
