#pragma once

// The one place the home application registers its QML types, each in a
// module named after the type.
class HomeQmlTypes
{
public:
    static void registerAll();
};
