#pragma once

// The one place the teacher classroom registers its QML types, each in a
// module named after the type.
class TeacherQmlTypes
{
public:
    static void registerAll();
};
