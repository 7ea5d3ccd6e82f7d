/*
 * Builds one shared page-image object for the process, choosing its variant by the old-version
 * flag and then giving it the lesson id and board sizes.
 */
#include "PreviewerPageImages.h"

#include "previewer/core/PreviewerValues.h"
#include "previewer/core/StudentData.h"

GetOffsetImage::Variant PreviewerPageImages::variant(bool oldVersion)
{
    GetOffsetImage::Variant v;
    v.cacheRoot = oldVersion ? QStringLiteral("Lumo/ImageC") : QStringLiteral("Lumo/ImageC16");
    v.namedFromParts = 2;
    // A short address must not take another's cached picture.
    v.hashShortNames = true;
    v.goldenHeight = oldVersion;
    return v;
}

GetOffsetImage *PreviewerPageImages::instance()
{
    // The lambda runs on the first call only. If the launch record changes later, its lesson id
    // and sizes need another configure() call, which does not touch the variant.
    static GetOffsetImage *images = [] {
        auto *made = new GetOffsetImage(variant(PreviewerValues::oldVersion()));
        const previewer::StudentData *record = previewer::StudentData::getInstance();
        configure(made, record->m_lessonId, record->midWidth, record->midHeight, record->fullWidth, record->fullHeight);
        return made;
    }();
    return images;
}

void PreviewerPageImages::configure(GetOffsetImage *images, const QString &lessonId, double midWidth,
                                    double midHeight, double fullWidth, double fullHeight)
{
    // The lesson id is set before the layout is handed over as one value.
    images->setLessonId(lessonId);
    GetOffsetImage::Layout layout;
    layout.midWidth = midWidth;
    layout.midHeight = midHeight;
    layout.fullWidth = fullWidth;
    layout.fullHeight = fullHeight;
    images->setLayout(layout);
}
