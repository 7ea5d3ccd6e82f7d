/*
 * Makes the shared page image fetcher on first use and never deletes it, so pointers handed out
 * stay valid.
 */
#include "PlayerPageImages.h"

GetOffsetImage::Variant PlayerPageImages::variant()
{
    GetOffsetImage::Variant v;
    v.cacheRoot = QStringLiteral("Lumo/PlayerImage");
    v.folderPerFetch = true;
    v.hashShortNames = true;
    v.reportDownloads = true;
    return v;
}

GetOffsetImage *PlayerPageImages::instance()
{
    static GetOffsetImage *images = new GetOffsetImage(variant());
    return images;
}
