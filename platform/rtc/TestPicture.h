#pragma once
#include "I420Frame.h"

#include <QtGlobal>

// The moving picture the stand-ins show where no camera exists: a coloured
// field (its colour from `seed`, so each simulated user looks different)
// crossed by a light bar that moves with the frame number.
class TestPicture
{
public:
    static I420Frame frame(int width, int height, quint64 frameNumber, quint32 seed = 0);
};
