// The host's player ids and the registrations each address may make: ids
// come in order, skip held and quarantined ones, the quarantine yields its
// oldest before the free ids run out, and an address's budget is one
// however often it reconnects. A schedule of churn from many addresses
// checks that a newcomer always gets an id.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <random>
#include <vector>

#include "runtime/net/net_session.h"
#include "runtime/net/player_id_pool.h"
#include "runtime/net/registration_budget.h"

namespace {

constexpr uint16_t kFirst = PlayerIdPool::kFirst;
constexpr uint16_t kLast = PlayerIdPool::kLast;

// Takes ids until `count` are held; the ids in order.
std::vector<uint16_t> takeMany(PlayerIdPool& pool, uint16_t& next, std::size_t count, int64_t nowMs) {
    std::vector<uint16_t> ids;
    for (std::size_t i = 0; i < count; ++i) ids.push_back(pool.take(next, nowMs));
    return ids;
}

TEST(PlayerIdPool, IdsComeFromTheCounterOnSkippingHeldAndQuarantinedOnesAndWrapRound) {
    struct Case {
        const char* what;
        uint16_t next;
        std::vector<uint16_t> held;         // taken first (the counter set to each)
        std::vector<uint16_t> quarantined;  // of those, left and in quarantine until 1000
        int64_t nowMs;
        uint16_t expected;
        uint16_t nextAfter;
    };
    const Case cases[] = {
        {"the first", kFirst, {}, {}, 0, kFirst, kFirst + 1},
        {"a counter below the first starts there", 5, {}, {}, 0, kFirst, kFirst + 1},
        {"held ones are skipped", 200, {200, 201}, {}, 0, 202, 203},
        {"the last, then round to the first", kLast, {}, {}, 0, kLast, kFirst},
        {"past the last wraps round", kLast, {kLast, kFirst}, {}, 0, kFirst + 1, kFirst + 2},
        {"a quarantined id is skipped", 300, {300}, {300}, 999, 301, 302},
        {"and comes back once its time is up", 300, {300}, {300}, 1000, 300, 301},
        {"a held run across a word's end", 120, {120, 121, 122, 123, 124, 125, 126, 127, 128}, {}, 0, 129, 130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerIdPool pool;
        for (uint16_t id : c.held) {
            uint16_t at = id;
            ASSERT_EQ(pool.take(at, 0), id);
        }
        for (uint16_t id : c.quarantined) pool.quarantine(id, 1000);
        uint16_t next = c.next;
        EXPECT_EQ(pool.take(next, c.nowMs), c.expected);
        EXPECT_EQ(next, c.nextAfter);
        EXPECT_FALSE(pool.isFree(c.expected));
    }
}

TEST(PlayerIdPool, TheQuarantineFreesItsOldestFirstOnceFreeIdsRunLowAndEveryIdCanBeHeld) {
    PlayerIdPool pool;
    uint16_t next = kFirst;
    const std::size_t quarantined = PlayerIdPool::kIds - PlayerIdPool::kFreeReserve;
    std::vector<uint16_t> ids = takeMany(pool, next, quarantined, 0);
    // They leave newest first: the quarantine's oldest is the last id.
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) pool.quarantine(*id, 60000);
    EXPECT_EQ(pool.freeCount(), PlayerIdPool::kFreeReserve);
    // The reserve is whole: the quarantine keeps all.
    EXPECT_EQ(pool.take(next, 1), kFirst + quarantined);
    EXPECT_TRUE(pool.isQuarantined(ids.back()));
    // One short of it: the next take frees the oldest first, and hands out
    // the next free id, not the one just freed.
    EXPECT_EQ(pool.take(next, 1), kFirst + quarantined + 1);
    EXPECT_TRUE(pool.isFree(ids.back()));
    EXPECT_TRUE(pool.isQuarantined(ids[ids.size() - 2]));
    EXPECT_EQ(pool.freeCount(), PlayerIdPool::kFreeReserve - 1);
    // Held by players, every id but none more is handed out.
    PlayerIdPool full;
    next = kFirst;
    for (std::size_t i = 0; i < PlayerIdPool::kIds; ++i) ASSERT_NE(full.take(next, 0), 0) << i;
    EXPECT_EQ(full.take(next, 0), 0);
    full.quarantine(500, 60000);
    EXPECT_EQ(full.take(next, 0), 500) << "the quarantine never keeps the last id";
    full.clear();
    EXPECT_EQ(full.freeCount(), PlayerIdPool::kIds);
}

TEST(RegistrationBudget, AnAddressHasABurstThenARateHoweverOftenItReconnects) {
    RegistrationBudget budget(4, 2);  // four at once, then two a second
    int64_t retryAt = -1;
    // A "reconnect" is nothing to the budget: it is the address's.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(budget.take(7, 0, retryAt)) << i;
    EXPECT_FALSE(budget.take(7, 0, retryAt));
    EXPECT_EQ(retryAt, 500);
    EXPECT_TRUE(budget.take(8, 0, retryAt)) << "another address has its own";
    EXPECT_FALSE(budget.take(7, 499, retryAt));
    EXPECT_TRUE(budget.take(7, 500, retryAt));
    EXPECT_FALSE(budget.take(7, 500, retryAt));
    // Unused, it grows back to the burst and no further.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(budget.take(7, 100000, retryAt)) << i;
    EXPECT_FALSE(budget.take(7, 100000, retryAt));
}

TEST(RegistrationBudget, AddressesWhoseBudgetIsWholeAgainAreForgotten) {
    RegistrationBudget budget(4, 2);
    int64_t retryAt = -1;
    // Rounds of new addresses, each round's budgets whole by the next: the
    // table keeps about one round, never all of them.
    constexpr uint32_t kPerRound = 10000;
    for (uint32_t round = 0; round < 10; ++round) {
        for (uint32_t address = 0; address < kPerRound; ++address) {
            ASSERT_TRUE(budget.take(round * kPerRound + address, round * 10000, retryAt));
        }
        EXPECT_LE(budget.addressesKept(), 2 * kPerRound + 64) << round;
    }
}

// The host's ids under a schedule of registrations, reconnects, leaves and
// departures from several addresses, each within its budget, with clients
// of at most 64 players each in a table of 128. After every step: a
// newcomer from an address of its own gets an id; no id is held twice; the
// quarantine frees only its oldest early, and only while the free ids are
// short of the reserve; and no address registered past its budget,
// whatever it reconnected.
TEST(PlayerIdPool, ANewcomerAlwaysGetsAnIdWhileAddressesChurn) {
    constexpr double kBurst = kNetPlayersPerConnection;
    constexpr double kPerSecond = 16;
    constexpr int64_t kQuarantineMs = 60000;
    struct Case {
        uint32_t addresses;
        unsigned seed;
    };
    for (const Case c : {Case{1, 1}, Case{4, 2}, Case{160, 3}, Case{400, 4}}) {
        SCOPED_TRACE(c.addresses);
        std::mt19937 random(c.seed);
        const uint32_t addresses = c.addresses;
        bool reachedReserve = false;
        PlayerIdPool pool;
        RegistrationBudget budget(kBurst, kPerSecond);
        uint16_t next = kFirst;
        int64_t now = 0;
        struct Client {
            uint32_t address = 0;
            std::vector<uint16_t> players;
        };
        std::vector<Client> clients;
        std::vector<bool> held(std::size_t{1} << 16, false);
        std::size_t heldCount = 0;
        std::deque<uint16_t> quarantine;  // as the pool should keep it, oldest first
        std::map<uint32_t, int> registered;
        auto leave = [&](uint16_t id) {
            held[id] = false;
            --heldCount;
            pool.quarantine(id, now + kQuarantineMs);
            quarantine.push_back(id);
        };
        auto take = [&]() {
            const std::size_t freeBefore = pool.freeCount();
            const uint16_t id = pool.take(next, now);
            // What left the quarantine went oldest first; early only while ids ran low.
            while (!quarantine.empty() && !pool.isQuarantined(quarantine.front())) quarantine.pop_front();
            if (pool.quarantinedCount() != quarantine.size()) ADD_FAILURE() << "an id other than the oldest left";
            if (!quarantine.empty() && pool.freeCount() + 1 < PlayerIdPool::kFreeReserve) {
                ADD_FAILURE() << "the quarantine kept ids while " << freeBefore << " were free";
            }
            reachedReserve = reachedReserve || pool.freeCount() <= PlayerIdPool::kFreeReserve;
            return id;
        };
        for (int step = 0; step < 10000; ++step) {
            now += std::uniform_int_distribution<int64_t>(0, 20)(random);
            const int action = std::uniform_int_distribution<int>(0, 9)(random);
            if (action < 6 && clients.size() < static_cast<std::size_t>(kNetClientLimit) - 1) {
                // A client connects, registers what its address may, and may close at once.
                Client client{std::uniform_int_distribution<uint32_t>(1, addresses)(random), {}};
                const int wanted = std::uniform_int_distribution<int>(1, kNetPlayersPerConnection)(random);
                int64_t retryAt = -1;
                for (int p = 0; p < wanted && budget.take(client.address, now, retryAt); ++p) {
                    const uint16_t id = take();
                    ASSERT_NE(id, 0);
                    if (held[id]) FAIL() << id << " held twice";
                    held[id] = true;
                    ++heldCount;
                    client.players.push_back(id);
                }
                // Its count grows only here, and its bound only with time.
                registered[client.address] += static_cast<int>(client.players.size());
                ASSERT_LE(registered[client.address], kBurst + kPerSecond * static_cast<double>(now) / 1000)
                    << "address " << client.address;
                if (action < 4) {
                    for (uint16_t id : client.players) leave(id);
                } else {
                    clients.push_back(client);
                }
            } else if (action < 8 && !clients.empty()) {
                // A client departs with its players.
                const std::size_t at = std::uniform_int_distribution<std::size_t>(0, clients.size() - 1)(random);
                for (uint16_t id : clients[at].players) leave(id);
                clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(at));
            } else if (!clients.empty()) {
                // One player leaves.
                Client& client = clients[std::uniform_int_distribution<std::size_t>(0, clients.size() - 1)(random)];
                if (!client.players.empty()) {
                    leave(client.players.back());
                    client.players.pop_back();
                }
            }
            // The newcomer, from an address that has registered nothing.
            const uint16_t newcomer = take();
            if (newcomer == 0 || held[newcomer]) {
                FAIL() << "step " << step << ": the newcomer got " << newcomer << " with " << heldCount << " held";
            }
            held[newcomer] = true;
            ++heldCount;
            leave(newcomer);
        }
        // Enough addresses churn the free ids down to the reserve.
        if (addresses >= 160) {
            EXPECT_TRUE(reachedReserve);
        }
    }
}

}  // namespace
