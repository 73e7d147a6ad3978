#pragma once

#include <algorithm>
#include <chrono>

/** A moment after which a wait must have ended. */
class Deadline
{
public:
    using Clock = std::chrono::steady_clock;

    static Deadline inMilliseconds (int milliseconds) noexcept
    {
        return Deadline (Clock::now() + std::chrono::milliseconds (milliseconds));
    }

    /** What is left, in whole milliseconds rounded up, never below zero. */
    int remainingMs() const noexcept
    {
        const auto left = std::chrono::ceil<std::chrono::milliseconds> (at - Clock::now()).count();
        return static_cast<int> (std::max<decltype (left)> (left, 0));
    }


private:
    explicit Deadline (Clock::time_point moment) noexcept : at (moment) {}

    Clock::time_point at;
};
