#pragma once

#include <atomic>
#include <cstdint>

/** The Analog parameter (0 off, 1 with 50 Hz hum, 2 with 60 Hz hum) together
    with the hum it leaves. A value outside 0..2 keeps the hum of the settings
    before it, so the value and its hum are one atomic word: two threads that
    set Analog at once can never leave the hum of a value that is gone. Reads
    and writes like a relaxed atomic int32; ordering comes from the hand-off
    that publishes the record (see TarnixAudioProcessor). */
class AnalogSetting
{
public:
    AnalogSetting() noexcept = default;
    AnalogSetting (const AnalogSetting& other) noexcept : word (other.word.load (std::memory_order_relaxed)) {}

    /** A change of the setting: the other's value, as if set here. */
    AnalogSetting& operator= (const AnalogSetting& other) noexcept
    {
        store (other.load());
        return *this;
    }

    AnalogSetting& operator= (int32_t analog) noexcept
    {
        store (analog);
        return *this;
    }

    operator int32_t() const noexcept { return load(); }

    int32_t load() const noexcept { return valueOf (word.load (std::memory_order_relaxed)); }

    void store (int32_t analog) noexcept
    {
        auto old = word.load (std::memory_order_relaxed);
        while (! word.compare_exchange_weak (old, pack (analog, isHumSetting (analog) ? analog : humSettingOf (old)),
                                             std::memory_order_relaxed))
        {
        }
    }

    /** The hum, in hertz, that the current value and the changes before it give. */
    double humFrequency() const noexcept
    {
        constexpr double humOfSetting[] { 0.0, 50.0, 60.0 };
        return humOfSetting[humSettingOf (word.load (std::memory_order_relaxed))];
    }

private:
    static constexpr bool isHumSetting (int32_t analog) noexcept { return analog >= 0 && analog <= 2; }

    // the value in the low half, the last value in 0..2 (whose hum plays) in the high half
    static constexpr uint64_t pack (int32_t analog, int32_t humSetting) noexcept
    {
        return (static_cast<uint64_t> (humSetting) << 32) | static_cast<uint32_t> (analog);
    }

    static constexpr int32_t valueOf (uint64_t w) noexcept { return static_cast<int32_t> (static_cast<uint32_t> (w)); }
    static constexpr int32_t humSettingOf (uint64_t w) noexcept { return static_cast<int32_t> (w >> 32); }

    static_assert (std::atomic<uint64_t>::is_always_lock_free);
    std::atomic<uint64_t> word { pack (1, 1) }; // the default: on, with 50 Hz hum
};
