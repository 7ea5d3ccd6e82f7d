#pragma once

// The one place where the classroom's native QML types are registered,
// each under a module named after the type, version 1.0.
void registerClassroomTypes();
