// Seeded random sequences of every operation that grows, shrinks or replaces
// an RtString, each checked byte for byte against std::string. Each step also
// reads the last byte of the reported capacity, so that under AddressSanitizer
// a capacity reported past the allocation fails at the step that made it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "runtime/core/rt_string.h"
#include "runtime/core/spare_room.h"
#include "runtime/core/string_functions.h"
#include "runtime/core/string_operators.h"

namespace {

// One RtString under test and the std::string that models what its bytes must be.
struct Pair {
    RtString s;
    std::string mirror;
};

// Holds the two pairs and a generator seeded once, so every seed replays the same sequence of
// operations and lengths.
class Sequence {
public:
    explicit Sequence(uint32_t seed) : random_(seed) {}

    std::array<Pair, 2> pairs;

    // Uniform in [0, n - 1]; callers pass a size plus one or more, so an empty text still gives a
    // valid range.
    uint32_t below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random_); }

    // No NUL (the text-pointer forms stop there); control bytes for the trim,
    // letters for the case changes, bytes from 0x80 up.
    std::string text(uint32_t n) {
        static const char kAlphabet[] = "abcXYZ019 .\x01\x1f\x7f\x80\xe9\xff";
        std::string t(n, ' ');
        // sizeof - 1 leaves the literal's terminating NUL out of the choice.
        for (char& c : t) c = kAlphabet[below(sizeof kAlphabet - 1)];
        return t;
    }

    // Mostly short texts; often the one length that brings the target to a
    // room's edge or one byte short of it, where the bookkeeping turns.
    uint32_t lengthFor(const Pair& target) {
        // Half the time a length below 20, a quarter of the time an edge length, otherwise up to
        // 2999.
        switch (below(4)) {
            case 0:
            case 1:
                return below(20);
            case 2: {
                const uint64_t length = target.mirror.size();
                // The room spareRoomFor gives for a length somewhat beyond the current one. The
                // answer makes the new length end exactly on that room or one or two bytes short
                // of it; had spareRoomFor answered 128 for a text of 100, the answer would be 28,
                // 27 or 26. When that end is not past the current length, 1.
                const uint64_t room = spareRoomFor(length + 1 + below(600));
                const uint64_t end = room - below(3);
                return end > length ? static_cast<uint32_t>(end - length) : 1;
            }
            default:
                return below(3000);
        }
    }

    // Either pair with equal chance.
    Pair& any() { return pairs[below(2)]; }

private:
    std::mt19937 random_;
};

// The mirror of a number append uses RtString's own double constructor, so these steps check that
// append and constructor agree rather than a separate format.
std::string numberText(double value) {
    const RtString t(value);
    return std::string(t.data, t.length);
}

// Models replaceAll: matches are found left to right without overlap, and the search resumes after
// each replacement. Callers pass a find text of one or two bytes.
void replaceEvery(std::string& s, const std::string& find, const std::string& replacement) {
    std::string out;
    size_t from = 0;
    // The loop stops at the first position with no match; the rest of the text is copied after it.
    for (size_t at = s.find(find); at != std::string::npos; at = s.find(find, from)) {
        out.append(s, from, at - from);
        out += replacement;
        from = at + find.size();
    }
    out.append(s, from, std::string::npos);
    s = out;
}

// Only ASCII letters change, as in the RtString case tests; bytes from 0x80 up stay.
void upper(std::string& s) {
    for (char& c : s) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

void lower(std::string& s) {
    for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// A named step; the name is printed with the seed and step when a check fails.
struct Operation {
    const char* name;
    std::function<void(Sequence&)> apply;
};

// Built once. Each entry changes one pair, or both, and applies the same change to the mirrors.
const std::vector<Operation>& operations() {
    static const std::vector<Operation> table = {
        {"+= text",
         [](Sequence& q) {
             Pair& p = q.any();
             const std::string t = q.text(q.lengthFor(p));
             // The text-pointer form reads up to the NUL; the alphabet has none, so the whole text
             // is appended.
             p.s += t.c_str();
             p.mirror += t;
         }},
        {"+= string",
         [](Sequence& q) {
             Pair& p = q.any();
             const RtString t(q.text(q.lengthFor(p)).c_str());
             p.s += t;
             p.mirror.append(t.data, t.length);
         }},
        {"+= other",
         [](Sequence& q) {
             const uint32_t i = q.below(2);
             // Appends the other pair's string, whose buffer must not be disturbed.
             q.pairs[i].s += q.pairs[1 - i].s;
             q.pairs[i].mirror += q.pairs[1 - i].mirror;
         }},
        {"+= itself",
         [](Sequence& q) {
             Pair& p = q.any();
             // The source is the target itself and grows during the append.
             p.s += p.s;
             p.mirror += p.mirror;
         }},
        {"+= own tail",
         [](Sequence& q) {
             Pair& p = q.any();
             const uint32_t from = q.below(static_cast<uint32_t>(p.mirror.size()) + 1);
             // from may equal the size, which appends the empty tail at the NUL.
             p.s += p.s.data + from;
             p.mirror += p.mirror.substr(from);
         }},
        {"+= number",
         [](Sequence& q) {
             Pair& p = q.any();
             // below(UINT32_MAX) spans 0 to UINT32_MAX - 1; the cast to int32_t makes half of
             // these negative.
             const auto value = static_cast<int32_t>(q.below(UINT32_MAX));
             switch (q.below(3)) {
                 case 0:
                     p.s += value;
                     p.mirror += std::to_string(value);
                     break;
                 case 1:
                     p.s += value / 7.0;
                     p.mirror += numberText(value / 7.0);
                     break;
                 default:
                     // The float overload; its mirror is the double text of the same float value.
                     p.s += static_cast<float>(value) / 3.0f;
                     p.mirror += numberText(static_cast<double>(static_cast<float>(value) / 3.0f));
             }
         }},
        {"joined",
         [](Sequence& q) {
             Pair& p = q.any();
             const std::string t = q.text(q.lengthFor(p));
             switch (q.below(4)) {
                 case 0:
                     p.s = p.s + t.c_str();
                     p.mirror += t;
                     break;
                 case 1:
                     p.s = t.c_str() + p.s;
                     p.mirror = t + p.mirror;
                     break;
                 case 2:
                     p.s = p.s + RtString(t.c_str());
                     p.mirror += t;
                     break;
                 default:
                     // Builds from a TextRef plus an int, replacing the old string entirely.
                     p.s = TextRef(t.c_str()) + 42;
                     p.mirror = t + "42";
             }
         }},
        {"assigned text",
         [](Sequence& q) {
             Pair& p = q.any();
             const std::string t = q.text(q.lengthFor(p));
             // operator= sizes by the growth rule; assign below sizes exactly, so both bookkeeping
             // paths are covered.
             p.s = t.c_str();
             p.mirror = t;
         }},
        {"assign exact",
         [](Sequence& q) {
             Pair& p = q.any();
             const std::string t = q.text(q.lengthFor(p));
             p.s.assign(t.c_str());
             p.mirror = t;
         }},
        {"assign own tail",
         [](Sequence& q) {
             Pair& p = q.any();
             const uint32_t from = q.below(static_cast<uint32_t>(p.mirror.size()) + 1);
             // The source points into the string's own buffer, from offset from.
             p.s.assign(p.s.data + from);
             p.mirror.erase(0, from);
         }},
        {"copied, moved, swapped",
         [](Sequence& q) {
             const uint32_t i = q.below(2);
             Pair& a = q.pairs[i];
             Pair& b = q.pairs[1 - i];
             switch (q.below(4)) {
                 case 0:
                     a.s = b.s;
                     a.mirror = b.mirror;
                     break;
                 case 1:
                     a.s = RtString(b.s);
                     a.mirror = b.mirror;
                     break;
                 case 2: {
                     // Moving leaves b.s empty, so its mirror is cleared to match the shared empty
                     // buffer that holds expects of a capacity of 0.
                     RtString taken(static_cast<RtString&&>(b.s));
                     a.s = static_cast<RtString&&>(taken);
                     a.mirror = b.mirror;
                     b.mirror.clear();
                     break;
                 }
                 default:
                     a.s.swap(b.s);
                     a.mirror.swap(b.mirror);
             }
         }},
        {"from bytes",
         [](Sequence& q) {
             Pair& p = q.any();
             const std::string t = q.text(q.lengthFor(p));
             p.s = RtString(t.data(), static_cast<uint32_t>(t.size()));
             p.mirror = t;
         }},
        {"reserve keeping",
         [](Sequence& q) {
             Pair& p = q.any();
             // Only the room grows; the mirror is unchanged because the text must survive.
             p.s.reserve(static_cast<uint32_t>(p.mirror.size()) + q.lengthFor(p), true);
         }},
        {"reserve and fill",
         [](Sequence& q) {
             // As the constructors do: reserve without the text, write, set the length.
             Pair& p = q.any();
             const std::string t = q.text(q.lengthFor(p));
             // reserve(n, false) does not keep the text or set the length, so the step writes the
             // bytes, the NUL and the length itself.
             p.s.reserve(static_cast<uint32_t>(t.size()), false);
             if (!t.empty()) std::memcpy(p.s.data, t.data(), t.size());
             // A capacity of 0 means the shared empty buffer, which must not be written; its first
             // byte is already the NUL.
             if (p.s.capacity > 0) p.s.data[t.size()] = '\0';
             p.s.length = static_cast<uint32_t>(t.size());
             p.mirror = t;
         }},
        {"raw write",
         [](Sequence& q) {
             Pair& p = q.any();
             const std::string t = q.text(q.lengthFor(p));
             // getBuffer(n) gives room for n bytes plus the NUL written next; updateLength then
             // measures up to that NUL.
             char* buffer = p.s.getBuffer(static_cast<uint32_t>(t.size()));
             std::memcpy(buffer, t.data(), t.size());
             buffer[t.size()] = '\0';
             p.s.updateLength();
             p.mirror = t;
         }},
        {"raw append",
         [](Sequence& q) {
             // A callee appends behind the text, as the network reads do.
             Pair& p = q.any();
             const std::string t = q.text(q.lengthFor(p));
             const uint32_t length = p.s.length;
             // Writing at offset length relies on getBuffer keeping the bytes already there.
             char* buffer = p.s.getBuffer(length + static_cast<uint32_t>(t.size()));
             std::memcpy(buffer + length, t.data(), t.size());
             buffer[length + t.size()] = '\0';
             p.s.updateLength();
             p.mirror += t;
         }},
        {"raw fill without NUL",
         [](Sequence& q) {
             Pair& p = q.any();
             // Fills every byte of the reported capacity with no NUL. updateLength then stops one
             // byte short and puts the NUL there, so the mirror drops the last byte.
             char* buffer = p.s.getBuffer(static_cast<uint32_t>(p.mirror.size()) + q.lengthFor(p));
             const std::string t = q.text(p.s.capacity);
             std::memcpy(buffer, t.data(), t.size());
             p.s.updateLength();
             p.mirror = t.substr(0, t.size() - 1);
         }},
        {"truncated",
         [](Sequence& q) {
             Pair& p = q.any();
             // n runs from -2 to capacity + 1. A negative n, or one past the length, leaves the
             // text as it is.
             const auto n = static_cast<int32_t>(q.below(p.s.capacity + 4)) - 2;
             p.s.truncate(n);
             if (n >= 0 && static_cast<size_t>(n) <= p.mirror.size()) p.mirror.resize(static_cast<size_t>(n));
         }},
        {"mid",
         [](Sequence& q) {
             Pair& p = q.any();
             const auto size = static_cast<int32_t>(p.mirror.size());
             // start and count each run from -2 to size + 1. In the model the result is empty when
             // start is negative, at or past the end, or when count is 0; a negative count takes
             // the rest.
             const int32_t start = static_cast<int32_t>(q.below(static_cast<uint32_t>(size) + 4)) - 2;
             const int32_t count = static_cast<int32_t>(q.below(static_cast<uint32_t>(size) + 4)) - 2;
             p.s = mid(p.s, start, count);
             if (start < 0 || start >= size || count == 0) {
                 p.mirror.clear();
             } else {
                 p.mirror = p.mirror.substr(static_cast<size_t>(start), count < 0 ? std::string::npos : static_cast<size_t>(count));
             }
         }},
        {"replaced",
         [](Sequence& q) {
             Pair& p = q.any();
             // A find text of one or two bytes, so matches are common; a replacement of 0 to 39
             // bytes.
             const std::string find = q.text(1 + q.below(2));
             const std::string replacement = q.text(q.below(40));
             p.s = replaceAll(p.s, RtString(find.c_str()), RtString(replacement.c_str()));
             replaceEvery(p.mirror, find, replacement);
         }},
        {"case",
         [](Sequence& q) {
             Pair& p = q.any();
             switch (q.below(4)) {
                 case 0:
                     p.s.toUpperInPlace();
                     upper(p.mirror);
                     break;
                 case 1:
                     p.s.toLowerInPlace();
                     lower(p.mirror);
                     break;
                 case 2:
                     p.s = toUpperCopy(p.s);
                     upper(p.mirror);
                     break;
                 default:
                     p.s = toLowerCopy(p.s);
                     lower(p.mirror);
             }
         }},
        {"control tail trimmed",
         [](Sequence& q) {
             Pair& p = q.any();
             // The model drops trailing bytes below 0x20; 0x7F and bytes from 0x80 up are kept.
             p.s.trimControlTail();
             while (!p.mirror.empty() && static_cast<unsigned char>(p.mirror.back()) < 0x20) p.mirror.pop_back();
         }},
        {"hex",
         [](Sequence& q) {
             Pair& p = q.any();
             // Up to the first 199 bytes, written as uppercase hex with the high nibble first: the
             // byte 0xE9 gives "E9".
             const std::string bytes = p.mirror.substr(0, q.below(200));
             p.s = bytesToHex(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
             static const char kDigits[] = "0123456789ABCDEF";
             p.mirror.clear();
             for (const char c : bytes) {
                 p.mirror += kDigits[static_cast<unsigned char>(c) >> 4];
                 p.mirror += kDigits[static_cast<unsigned char>(c) & 15];
             }
         }},
        {"cleared",
         [](Sequence& q) {
             Pair& p = q.any();
             // Clearing must return to the shared empty buffer, which holds checks through the
             // capacity.
             p.s.clear();
             p.mirror.clear();
         }},
    };
    return table;
}

// What must hold of every string after every step.
::testing::AssertionResult holds(const Pair& p) {
    const RtString& s = p.s;
    if (s.length != p.mirror.size()) {
        return ::testing::AssertionFailure() << "length " << s.length << ", expected " << p.mirror.size();
    }
    // The NUL at data[length] is checked too, since the text-pointer forms rely on it.
    if (std::memcmp(s.data, p.mirror.data(), p.mirror.size()) != 0 || s.data[s.length] != '\0') {
        return ::testing::AssertionFailure() << "the bytes differ";
    }
    // A capacity of 0 and the shared empty buffer go together both ways.
    if ((s.capacity == 0) != (s.data == RtString::sharedEmpty())) {
        return ::testing::AssertionFailure() << "capacity " << s.capacity << " against the shared buffer";
    }
    // The length must stay strictly below the capacity so the NUL has a byte of its own.
    if (s.capacity != 0 && s.length >= s.capacity) {
        return ::testing::AssertionFailure() << "length " << s.length << " in capacity " << s.capacity;
    }
    if (s.capacity != 0) {
        // The whole reported buffer must be ours: the sanitizer checks this read.
        const volatile char last = s.data[s.capacity - 1];
        static_cast<void>(last);
    }
    return ::testing::AssertionSuccess();
}

TEST(RtStringProperty, RandomSequencesMatchStdString) {
    const auto& table = operations();
    // 150 seeds of 200 steps each; a failure's message names the seed and step, and rerunning that
    // seed replays it.
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        Sequence q(seed);
        for (int step = 0; step < 200; ++step) {
            // Each step picks any operation in the table with equal chance.
            const Operation& op = table[q.below(static_cast<uint32_t>(table.size()))];
            op.apply(q);
            for (const Pair& p : q.pairs) {
                // ASSERT_TRUE ends the test at the first broken step, so later steps do not bury
                // its cause.
                ASSERT_TRUE(holds(p)) << "seed " << seed << ", step " << step << " (" << op.name << ")";
            }
            // Keep the texts from growing without end through the doublings.
            for (Pair& p : q.pairs) {
                // Doubling steps such as "+= itself" would otherwise grow the texts past the
                // 3000-byte lengths the rest of the sequence works with.
                if (p.mirror.size() > 20000) {
                    p.s.clear();
                    p.mirror.clear();
                }
            }
        }
    }
}

}  // namespace
