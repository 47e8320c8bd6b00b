// net: how many players each address may register on the host: a burst,
// then a steady rate. It is kept by address, not by connection, so that
// reconnecting does not renew it. No sockets; the caller gives the time.
#pragma once

#include <cstddef>        // Required for: std::size_t
#include <cstdint>        // Required for: fixed-width fields
#include <unordered_map>  // Required for: std::unordered_map

class RegistrationBudget {
public:
    RegistrationBudget(double burst, double perSecond) : burst_(burst), perSecond_(perSecond) {}

    // True when `address` may register a player now, which is counted. Else
    // false, and `retryAtMs` says when it may.
    bool take(uint32_t address, int64_t nowMs, int64_t& retryAtMs);
    // The addresses whose budget is not whole again yet; the others are
    // forgotten, so this stays as small as the addresses registering lately.
    std::size_t addressesKept() const { return budgets_.size(); }

private:
    struct Budget {
        double left = 0;
        int64_t atMs = 0;
    };
    double leftAt(const Budget& budget, int64_t nowMs) const;
    void forgetWhole(int64_t nowMs);

    const double burst_;
    const double perSecond_;
    std::unordered_map<uint32_t, Budget> budgets_;
    std::size_t forgetAtSize_ = 64;  // the next look for whole budgets
};
