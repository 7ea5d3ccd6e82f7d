#pragma once

// The program's one place for its QML types, each in a module of its own name.
class DuopupilQmlTypes
{
public:
    static void registerAll();
};
