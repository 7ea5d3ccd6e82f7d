#pragma once

// The one place the sit-in classroom registers its QML types, each in a
// module named after the type.
class SitinQmlTypes
{
public:
    static void registerAll();
};
