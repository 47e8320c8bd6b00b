// A guest's session that ends without its program ending it says why in the
// log, in one line: the host closed the connection, ended the session,
// dropped the guest, or sent what no session sends. (A host gone silent is
// the outage test's, which can cut a link.)
#include "tests/net/session_fixture.h"

namespace {

// The lines of the log that say why a session ended.
std::vector<std::string> endLines(const std::string& log) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end = log.find("\r\n"); end != std::string::npos; at = end + 2, end = log.find("\r\n", at)) {
        const std::string line = log.substr(at, end - at);
        if (line.find("; the session ended") != std::string::npos) lines.push_back(line);
    }
    return lines;
}

TEST(SessionEndReasons, AGuestLogsWhatItsHostSaidOrHowItsStreamEnded) {
    struct Case {
        const char* what;
        std::vector<uint8_t> last;  // what the host sends before it closes
        const char* line;
    };
    const Case cases[] = {
        {"a close", {}, "Session: the host closed the connection; the session ended"},
        {"the host's program ends", {5, 0, 0, 0, 0, 0xFF, 0xFF},
         "Session: the host program ended the session; the session ended"},
        {"the host drops the guest", {6, 0, 0, 0, 0, 0xFF, 0xFF},
         "Session: the host dropped this guest; the session ended"},
        {"a word of the end, then a message still taken", {5, 0, 0, 0, 0, 0xFF, 0xFF, 3, 2, 0, 102, 0, 7, 0, 'h', 'i'},
         "Session: the host program ended the session; the session ended"},
        {"a length past the limit", {3, 0xFF, 0xFF, 102, 0, 7, 0},
         "Session: the host sent what no session sends; the session ended"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        releaseSocketLayer();
        LogFolder log;
        NetSession session;
        useTestTimings(session);
        RawPeer host;
        ASSERT_EQ(joinPlayedHost(session, host), 102);

        if (!c.last.empty()) host.sendBytes(c.last);
        host.socket().close();
        EXPECT_TRUE(eventually([&] { return session.isRunning() == 0; }));
        if (c.last.size() > 7 && c.last[7] == kNetMessagePlayer) {
            EXPECT_STREQ(session.takeMessage(102).data, "hi");
        }
        session.end();
        EXPECT_EQ(endLines(log.text()), std::vector<std::string>{c.line}) << log.text();
        releaseSocketLayer();
    }
}

// The same with a host of this runtime: one that ends its session, and one
// that drops a guest for registering more players than a connection may hold.
TEST(SessionEndReasons, AGuestOfThisRuntimesHostLogsThatItEndedOrDroppedIt) {
    struct Case {
        const char* what;
        bool hostEnds;
        const char* line;
    };
    const Case cases[] = {
        {"the host ends", true, "Session: the host program ended the session; the session ended"},
        {"the host drops the guest", false, "Session: the host dropped this guest; the session ended"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        releaseSocketLayer();
        LogFolder log;
        NetSession host;
        useTestTimings(host);
        const int32_t port = hostOnFreePort(host);
        ASSERT_NE(port, 0);
        NetSession guest;
        useTestTimings(guest);
        ASSERT_EQ(guest.join("127.0.0.1", port), 1);
        ASSERT_NE(guest.registerPlayer("G", 1), 0);
        if (c.hostEnds) {
            host.end();
        } else {
            // With the query player, one more than the connection may hold.
            for (std::size_t p = 1; p < kNetPlayersPerConnection; ++p) guest.registerPlayer("More", 4);
        }
        EXPECT_TRUE(eventually([&] { return guest.isRunning() == 0; }));
        guest.end();
        host.end();
        EXPECT_EQ(endLines(log.text()), std::vector<std::string>{c.line}) << log.text();
        releaseSocketLayer();
    }
}

}  // namespace
