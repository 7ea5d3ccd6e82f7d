#pragma once
#include <QLatin1String>

#include <cstddef>

// "text"_L1: a QLatin1String whose length the compiler already knows, for
// constexpr constants. QLatin1String's const char * constructor counts with
// strlen, which not every compiler evaluates at compile time.
constexpr QLatin1String operator""_L1(const char *text, std::size_t size) noexcept
{
    return QLatin1String(text, int(size));
}
