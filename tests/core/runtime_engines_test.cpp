// The owner of the runtime's engines: the newest goes first, a slot taken
// again destroys what it held, and an engine may look at the others while it
// goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/core/runtime_engines.h"
#include "runtime/core/runtime_state.h"

namespace {

// Writes its name into the log when destroyed, with whether the slot it
// watches still held an engine at that moment.
struct Logged {
    // engines and watched are optional: with no owner given, the destructor logs the bare name and
    // watched is never looked at.
    Logged(std::vector<std::string>& log, std::string name, const RuntimeEngines* engines = nullptr,
           EngineSlot watched = EngineSlot::Count)
        : log(log), name(std::move(name)), engines(engines), watched(watched) {}
    // Runs while the owner is tearing down, so the line records what the owner still held at that
    // moment, which is what the order tests compare.
    ~Logged() {
        std::string line = name;
        if (engines != nullptr) line += engines->engine(watched) != nullptr ? " sees" : " sees none";
        log.push_back(line);
    }
    std::vector<std::string>& log;
    std::string name;
    const RuntimeEngines* engines;
    EngineSlot watched;
};

std::unique_ptr<Logged> logged(std::vector<std::string>& log, const char* name) {
    return std::make_unique<Logged>(log, name);
}

// The owner leaves scope at the closing brace, and the log must show the three engines destroyed
// in reverse of adoption, whichever slots they sit in.
TEST(RuntimeEngines, DestroyedNewestFirstWhateverTheSlotOrder) {
    std::vector<std::string> log;
    {
        RuntimeEngines engines;
        engines.adopt(EngineSlot::NetSession, logged(log, "first"));
        engines.adopt(EngineSlot::Renderer, logged(log, "second"));
        engines.adopt(EngineSlot::MainArchive, logged(log, "third"));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"third", "second", "first"}));
}

TEST(RuntimeEngines, AnEngineStillSeesTheOlderOnesAndNotItselfWhileItGoes) {
    std::vector<std::string> log;
    RuntimeEngines engines;
    engines.adopt(EngineSlot::Renderer, logged(log, "renderer"));
    // 3d watches the renderer, adopted before it, so the renderer must still be reachable through
    // engine() while 3d is destroyed.
    engines.adopt(EngineSlot::Engine3D, std::make_unique<Logged>(log, "3d", &engines, EngineSlot::Renderer));
    // input watches its own slot; "sees none" means the slot is emptied before its destructor
    // runs, so an engine cannot reach itself through the owner while it goes.
    engines.adopt(EngineSlot::Input, std::make_unique<Logged>(log, "input", &engines, EngineSlot::Input));
    engines.destroyAll();
    EXPECT_EQ(log, (std::vector<std::string>{"input sees none", "3d sees", "renderer"}));
    // After destroyAll the owner is empty but still answers lookups, with null.
    EXPECT_EQ(engines.engine(EngineSlot::Renderer), nullptr);
}

TEST(RuntimeEngines, TakingASlotAgainDestroysItsEngineAndMakesTheNewOneNewest) {
    std::vector<std::string> log;
    RuntimeEngines engines;
    engines.adopt(EngineSlot::Renderer, logged(log, "first renderer"));
    engines.adopt(EngineSlot::Engine3D, logged(log, "3d"));
    // adopt hands back the pointer it took, and the old renderer is destroyed at once, not left
    // for destroyAll.
    Logged* second = engines.adopt(EngineSlot::Renderer, logged(log, "second renderer"));
    EXPECT_EQ(log, (std::vector<std::string>{"first renderer"}));
    EXPECT_EQ(engines.engine(EngineSlot::Renderer), second);
    engines.destroyAll();
    // The second renderer counts as newer than 3d, so it goes before 3d although its slot was
    // first taken earlier.
    EXPECT_EQ(log, (std::vector<std::string>{"first renderer", "second renderer", "3d"}));
}

TEST(RuntimeEngines, DestroyReleaseAndANullEngineEmptyTheSlot) {
    std::vector<std::string> log;
    RuntimeEngines engines;
    engines.adopt(EngineSlot::Renderer, logged(log, "renderer"));
    engines.adopt(EngineSlot::NetSession, logged(log, "session"));
    engines.adopt(EngineSlot::Input, logged(log, "input"));

    engines.destroy(EngineSlot::Input);
    engines.destroy(EngineSlot::Input);  // nothing left to destroy
    // release empties the slot without destroying; the cast back to Logged puts the engine under
    // this unique_ptr, which destroys it at the reset below.
    std::unique_ptr<Logged> kept(static_cast<Logged*>(engines.release(EngineSlot::NetSession)));
    // Adopting an empty pointer destroys the slot's engine (the "renderer" line in the log),
    // leaves the slot empty and returns null.
    EXPECT_EQ(engines.adopt(EngineSlot::Renderer, std::unique_ptr<Logged>()), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"input", "renderer"}));
    for (EngineSlot slot : {EngineSlot::Renderer, EngineSlot::NetSession, EngineSlot::Input}) {
        EXPECT_EQ(engines.engine(slot), nullptr);
    }
    engines.destroyAll();
    EXPECT_EQ(log.size(), 2u) << "the released engine is not the owner's any more";
    kept.reset();
    EXPECT_EQ(log.back(), "session");
}

TEST(RuntimeEngines, ArraysGoAsArrays) {
    RuntimeEngines engines;
    // An array type is adopted as an array, and the pointer returned is its first element.
    int* values = engines.adopt(EngineSlot::SoundSlots, std::make_unique<int[]>(4));
    values[3] = 7;
    EXPECT_EQ(static_cast<int*>(engines.engine(EngineSlot::SoundSlots))[3], 7);
}  // the sanitizer build checks the delete[]

TEST(RuntimeEngines, AssigningAFreshOwnerDestroysTheOldEnginesAndMovingHandsThemOver) {
    std::vector<std::string> log;
    RuntimeEngines engines;
    engines.adopt(EngineSlot::Renderer, logged(log, "renderer"));
    engines.adopt(EngineSlot::Engine3D, logged(log, "3d"));
    // The move takes every slot; the source is left empty and the hand-over destroys nothing.
    RuntimeEngines moved(std::move(engines));
    EXPECT_EQ(engines.engine(EngineSlot::Renderer), nullptr);
    EXPECT_TRUE(log.empty());
    // Assigning an empty owner destroys what moved held, newest first.
    moved = RuntimeEngines{};
    EXPECT_EQ(log, (std::vector<std::string>{"3d", "renderer"}));
}

TEST(LibraryTables, MadeOnFirstUseAndKeptUntilDestroyed) {
    LibraryTables tables;
    // obtain makes the table on first use and returns a reference; later calls return the same
    // object.
    int& first = tables.obtain<int>(TableSlot::Files);
    first = 5;
    EXPECT_EQ(&tables.obtain<int>(TableSlot::Files), &first);
    EXPECT_EQ(tables.obtain<int>(TableSlot::Files), 5);
    tables.destroyAll();
    EXPECT_EQ(tables.engine(TableSlot::Files), nullptr);
    // After destroyAll the slot is empty, so obtain makes a new int starting at 0, not the earlier
    // 5.
    EXPECT_EQ(tables.obtain<int>(TableSlot::Files), 0) << "made anew";
}

// The reset leaves nothing of the run before: the engines go first, while the
// libraries' tables they may use still stand, then the tables, then the fields.
TEST(ResetRuntime, DestroysEnginesThenTablesAndClearsTheRecord) {
    std::vector<std::string> log;
    // runtimeState() returns one shared state, so the reset below also leaves it empty for any
    // later test.
    RuntimeState& state = runtimeState();
    state.tables.adopt(TableSlot::Files, logged(log, "files tables"));
    state.engines.adopt(EngineSlot::Renderer, logged(log, "renderer"));
    state.engines.adopt(EngineSlot::Input, logged(log, "input"));
    state.errorCode = 3;
    state.title = "Before";
    resetRuntime();
    // input before renderer is the engines' newest-first order; the table follows only after both.
    EXPECT_EQ(log, (std::vector<std::string>{"input", "renderer", "files tables"}));
    EXPECT_EQ(state.tables.engine(TableSlot::Files), nullptr);
    EXPECT_EQ(state.engines.engine(EngineSlot::Renderer), nullptr);
    EXPECT_EQ(state.errorCode, 0);
    EXPECT_EQ(state.title.length, 0u);
}

}  // namespace
