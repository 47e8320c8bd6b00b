/*
 * Tests the name lookup in the null-terminated table held in systemTables().programFunctions,
 * together with callByName and forwardWin32Message, which are built on it. Each callback counts
 * its calls and returns the new count, so a result of 1.0 shows exactly one call. With a debugger
 * attached, a failed lookup writes a failure line to it. The two runtime callback names are exempt
 * from that line.
 */
#include "runtime/system/program_functions.h"

#include "runtime/core/runtime_state.h"
#include "runtime/system/system_tables.h"
#include "system_test_support.h"

namespace {

int quitCalls = 0;
int messageCalls = 0;
int firstCalls = 0;
int secondCalls = 0;

double onQuit() { return ++quitCalls; }
double onMessage() { return ++messageCalls; }
double first() { return ++firstCalls; }
double second() { return ++secondCalls; }

// The name Twice appears twice, to show that the first match wins and the second is never called.
const ProgramFunction kTable[] = {
    {onQuit, "KRV_ON_QUIT"},
    {first, "Twice"},
    {second, "Twice"},
    {onMessage, "KRV_WIN32_MSG"},
    {nullptr, nullptr},
};
// Holds only the terminating pair, so every lookup misses.
const ProgramFunction kEmptyTable[] = {{nullptr, nullptr}};

class CallByName : public SystemTest {
protected:
    // The counters are globals, so they are reset for each test. The debugger is attached so that
    // failure lines can be captured.
    void SetUp() override {
        SystemTest::SetUp();
        quitCalls = messageCalls = firstCalls = secondCalls = 0;
        attachDebugger(true);
    }
};

TEST_F(CallByName, FindsNamesExactly) {
    systemTables().programFunctions = kTable;
    EXPECT_EQ(findUserFunction(RtString("KRV_ON_QUIT")), &onQuit);
    EXPECT_EQ(findUserFunction(RtString("krv_on_quit")), nullptr);
    EXPECT_EQ(findUserFunction(RtString("KRV_ON_QUIT ")), nullptr);
    EXPECT_EQ(findUserFunction(RtString("")), nullptr);
    // The first of two pairs with one name wins.
    EXPECT_EQ(findUserFunction(RtString("Twice")), &first);
}

TEST_F(CallByName, CallsTheFunctionOnce) {
    systemTables().programFunctions = kTable;
    EXPECT_EQ(callByName(RtString("KRV_ON_QUIT")), 1.0);
    EXPECT_EQ(quitCalls, 1);
    EXPECT_EQ(callByName(RtString("Twice")), 1.0);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(debugger, "");
}

// A null table behaves like an empty one, and every miss returns 0.0. KRV_ON_QUIT and
// KRV_WIN32_MSG miss without writing a line.
TEST_F(CallByName, UnknownNamesWriteTheFailureLine) {
    struct Case {
        const ProgramFunction* table;
        const char* name;
        const char* line;
    };
    const Case cases[] = {
        {kEmptyTable, "", "TXCALLBYNAME \"\" *** failed ***\n"},
        {kEmptyTable, "Missing", "TXCALLBYNAME \"Missing\" *** failed ***\n"},
        {nullptr, "Missing", "TXCALLBYNAME \"Missing\" *** failed ***\n"},
        {kTable, "krv_on_quit", "TXCALLBYNAME \"krv_on_quit\" *** failed ***\n"},
        {kEmptyTable, "KRV_ON_QUIT", ""},
        {kEmptyTable, "KRV_WIN32_MSG", ""},
    };
    for (const Case& c : cases) {
        debugger.clear();
        systemTables().programFunctions = c.table;
        EXPECT_EQ(callByName(RtString(c.name)), 0.0) << c.name;
        EXPECT_EQ(debugger, c.line) << c.name;
    }
}

// Without a debugger, a miss returns 0.0 and writes nothing.
TEST_F(CallByName, SilentWithoutDebugger) {
    attachDebugger(false);
    systemTables().programFunctions = kEmptyTable;
    EXPECT_EQ(callByName(RtString("Missing")), 0.0);
    EXPECT_EQ(debugger, "");
}

// forwardWin32Message looks the callback up on its first call and keeps the result. Later calls
// reach that function even after the table changes.
TEST_F(CallByName, MessageCallbackIsLookedUpOnce) {
    systemTables().programFunctions = kTable;
    forwardWin32Message();
    forwardWin32Message();
    EXPECT_EQ(messageCalls, 2);
    // The entry found first stays, whatever the table says later.
    systemTables().programFunctions = kEmptyTable;
    forwardWin32Message();
    EXPECT_EQ(messageCalls, 3);
}

// A miss is kept as well: once the first call has found nothing, the callback is not called even
// after a table that has it is installed.
TEST_F(CallByName, MissingMessageCallbackIsNotLookedUpAgain) {
    systemTables().programFunctions = kEmptyTable;
    forwardWin32Message();
    systemTables().programFunctions = kTable;
    forwardWin32Message();
    EXPECT_EQ(messageCalls, 0);
    EXPECT_EQ(debugger, "");
}

}  // namespace
