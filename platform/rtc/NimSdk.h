#pragma once
#include "NimSdkTypes.h"

#include <QString>

#include <type_traits>
#include <utility>

// The NetEase SDK as the program reaches it: the library "libnim.so" beside
// the program, loaded on first use. Every function is looked up by name
// at the call; a missing one prints "function [ <name> ] not found" and
// the call does nothing (a default result). Thread-safe.
class NimSdk
{
public:
    // Tests point at another file; empty returns to the one beside the program.
    static void setLibraryPath(const QString &path);
    static QString libraryPath();

    template <typename Function, typename... Args>
    static auto call(const char *name, Args &&...args)
    {
        using Result = decltype(std::declval<Function>()(std::forward<Args>(args)...));
        auto function = reinterpret_cast<Function>(resolve(name));
        if constexpr (std::is_void_v<Result>) {
            if (function)
                function(std::forward<Args>(args)...);
        } else {
            return function ? function(std::forward<Args>(args)...) : Result();
        }
    }

private:
    static void *resolve(const char *name);
};
