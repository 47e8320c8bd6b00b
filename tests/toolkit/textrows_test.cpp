// The text box's row blocks against a list of strings: a random schedule of
// appends, inserts, replacements and removals, blocks splitting and rows
// longer than a block among them, keeps every row's bytes, the rows' order and
// the joined text; a bad index is fatal error 9.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/fatal_trap.h"
#include "support/text.h"
#include "toolkit/textrows.h"

namespace lmt::test {
namespace {

std::string joinedModel(const std::vector<std::string>& rows) {
    std::string out;
    for (size_t i = 0; i < rows.size(); ++i) {
        out += (i > 0 ? "\n" : "") + rows[i];
    }
    return out;
}

void expectSame(const TextRows& rows, const std::vector<std::string>& model, int step) {
    ASSERT_EQ(rows.count(), int(model.size())) << step;
    RtString reused;
    for (int i = 0; i < rows.count(); ++i) {
        ASSERT_EQ(text(rows.row(i)), model[size_t(i)]) << step << " row " << i;
        rows.copyRow(i, reused);
        ASSERT_EQ(text(reused), model[size_t(i)]) << step << " row " << i;
        ASSERT_EQ(reused.data[reused.length], '\0') << step;
    }
    ASSERT_EQ(text(rows.joined()), joinedModel(model)) << step;
}

TEST(TextRowsTest, RandomEditsKeepEveryRow) {
    std::mt19937 random(66);
    TextRows rows;
    std::vector<std::string> model;
    // Mostly short rows; now and then one that fills much of a block, or more
    // than a block, so that blocks split and single rows outgrow them.
    auto someText = [&] {
        const unsigned kind = random() % 100;
        const size_t length = kind < 30   ? 0
                              : kind < 96 ? random() % 40
                              : kind < 99 ? random() % (TextRows::kBlockBytes / 2)
                                          : TextRows::kBlockBytes + random() % 100;
        std::string out(length, 'a');
        for (char& c : out) {
            c = char(0x20 + random() % 0xE0);  // UTF-8 pieces and stray bytes alike
        }
        return out;
    };
    for (int step = 0; step < 4000; ++step) {
        const std::string row = someText();
        const int count = int(model.size());
        const unsigned op = random() % 10;
        if (op < 3 || count == 0) {
            rows.append(row.data(), uint32_t(row.size()));
            model.push_back(row);
        } else if (op < 5) {
            const int at = int(random() % unsigned(count + 1));
            rows.insert(at, row.data(), uint32_t(row.size()));
            model.insert(model.begin() + at, row);
        } else if (op < 8) {
            const int at = int(random() % unsigned(count));
            rows.replace(at, row.data(), uint32_t(row.size()));
            model[size_t(at)] = row;
        } else if (op < 9 || step % 997 != 0) {
            const int at = int(random() % unsigned(count));
            rows.remove(at);
            model.erase(model.begin() + at);
        } else {
            rows.clear();
            model.clear();
        }
        if (step % 50 == 0 || model.size() < 4) {
            expectSame(rows, model, step);
        }
    }
    expectSame(rows, model, -1);
}

TEST(TextRowsTest, IndicesCountFromTheEndAndOutsideIsFatal) {
    FatalTrap trap;
    TextRows rows;
    for (const char* row : {"one", "", "three"}) {
        rows.append(row, uint32_t(std::char_traits<char>::length(row)));
    }
    EXPECT_EQ(text(rows.row(-1)), "three");
    EXPECT_EQ(text(rows.row(-3)), "one");
    for (int bad : {3, -4, 1000}) {
        try {
            (void)rows.row(bad);
            ADD_FAILURE() << bad;
        } catch (const FatalError& error) {
            EXPECT_EQ(error.code, 9) << bad;
        }
    }
    rows.insert(3, "four", 4);  // at the end: appended
    EXPECT_EQ(text(rows.joined()), "one\n\nthree\nfour");
    TextRows none;
    EXPECT_EQ(text(none.joined()), "");
}

}  // namespace
}  // namespace lmt::test
