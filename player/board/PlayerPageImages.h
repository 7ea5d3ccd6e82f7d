#pragma once
#include "classroom/board/GetOffsetImage.h"

// The player's process-wide page images: cached per lesson under
// "Lumo/PlayerImage/", the folder made at each fetch, every fetch reported.
class PlayerPageImages
{
public:
    static GetOffsetImage::Variant variant();
    static GetOffsetImage *instance();
};
