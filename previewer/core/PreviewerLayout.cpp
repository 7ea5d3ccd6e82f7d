/*
 * Derives the previewer's board sizes from the shared screen layout and publishes the layout as
 * name and value pairs. compute fills the object, and both readers work on those stored numbers.
 */
#include "PreviewerLayout.h"

PreviewerLayout PreviewerLayout::compute(int w, int h, bool oldVersion)
{
    PreviewerLayout l;
    l.screen = ScreenLayout::compute(w, h, false, oldVersion);
    l.boardMidHeight = l.screen.midHeight * 0.82;
    l.boardMidWidth = l.screen.midWidth * 0.82;
    l.boardFullWidth = l.screen.fullWidth * 0.89;
    l.boardFullHeight = l.screen.fullHeight * 0.89;
    return l;
}

QVector<QPair<QString, QVariant>> PreviewerLayout::properties() const
{
    QVector<QPair<QString, QVariant>> all;
    // Keeps the shared order and swaps in the scaled middle board: a midWidth of 1000 goes out as
    // 820. Full sizes pass unscaled.
    for (const auto &p : screen.properties()) {
        if (p.first == QLatin1String("midWidth"))
            all.append({p.first, boardMidWidth});
        else if (p.first == QLatin1String("midHeight"))
            all.append({p.first, boardMidHeight});
        else
            all.append({p.first, p.second});
    }
    return all;
}

QVariant PreviewerLayout::value(const QString &name) const
{
    // Rebuilds the whole list on each call; an unknown name gives an invalid QVariant.
    for (const auto &p : properties())
        if (p.first == name)
            return p.second;
    return QVariant();
}
