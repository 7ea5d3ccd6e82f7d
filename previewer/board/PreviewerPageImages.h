#pragma once
#include "classroom/board/GetOffsetImage.h"

// The previewer's process-wide page images: cached per lesson under
// "Lumo/ImageC16/" ("Lumo/ImageC/" for lessons recorded on 16:10 boards,
// whose pictures are also scaled to the golden height), named from the last
// two parts of the address.
class PreviewerPageImages
{
public:
    static GetOffsetImage::Variant variant(bool oldVersion);
    // Made on first use from the launch record's lesson id and board sizes
    // and the old-version flag, which must be known by then.
    static GetOffsetImage *instance();
    // Lesson id and the four board sizes of the launch record.
    static void configure(GetOffsetImage *images, const QString &lessonId, double midWidth, double midHeight,
                          double fullWidth, double fullHeight);
};
