// net: the registrations each address may make; state only.
#include "runtime/net/registration_budget.h"

#include <algorithm>  // Required for: std::min, std::max
#include <iterator>   // Required for: std::erase_if

double RegistrationBudget::leftAt(const Budget& budget, int64_t nowMs) const {
    const double grown = static_cast<double>(std::max<int64_t>(0, nowMs - budget.atMs)) * perSecond_ / 1000;
    return std::min(burst_, budget.left + grown);
}

void RegistrationBudget::forgetWhole(int64_t nowMs) {
    // Looked at once the table doubled since the last look: a few steps a take.
    if (budgets_.size() < forgetAtSize_) return;
    std::erase_if(budgets_, [&](const auto& entry) { return leftAt(entry.second, nowMs) >= burst_; });
    forgetAtSize_ = std::max<std::size_t>(64, budgets_.size() * 2);
}

bool RegistrationBudget::take(uint32_t address, int64_t nowMs, int64_t& retryAtMs) {
    forgetWhole(nowMs);
    Budget& budget = budgets_.try_emplace(address, Budget{burst_, nowMs}).first->second;
    budget.left = leftAt(budget, nowMs);
    budget.atMs = nowMs;
    if (budget.left >= 1) {
        budget.left -= 1;
        return true;
    }
    const auto untilOne = static_cast<int64_t>((1 - budget.left) * 1000 / perSecond_);
    retryAtMs = nowMs + std::max<int64_t>(1, untilOne);
    return false;
}
