#pragma once
// What a board shows, read from a screenshot so that boards of different
// sizes compare: the page colour and a coarse grid of the cells that carry
// ink (anything that is neither the page nor a blend of it with white, as
// the courseware pictures are drawn). Two boards agree when they show the
// same page and every inked cell of one has ink in the same or a
// neighbouring cell of the other; a point in board fractions is inked when
// its cell or a neighbour is.
#include <QColor>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cmath>

class BoardPicture
{
public:
    static constexpr int kColumns = 48;
    static constexpr int kRows = 27;

    BoardPicture() = default;

    // hidden: parts of the board, in board fractions, where the program's own
    // controls may lie over it; they are not compared.
    BoardPicture(const QImage &shot, const QRect &board, const QList<QRectF> &hidden = defaultHidden())
        : m_hidden(hidden), m_valid(!shot.isNull() && shot.rect().contains(board))
    {
        if (!m_valid)
            return;
        m_page = dominantColour(shot, board);
        m_ink.fill(0, kColumns * kRows);
        for (int y = board.top(); y <= board.bottom(); ++y) {
            const int row = (y - board.top()) * kRows / board.height();
            for (int x = board.left(); x <= board.right(); ++x) {
                if (isInk(shot.pixel(x, y)))
                    ++m_ink[row * kColumns + (x - board.left()) * kColumns / board.width()];
            }
        }
        // A thin line through a cell marks a few pixels at least, a speck less.
        const int least = qMax(3, board.width() / kColumns / 5);
        for (int &n : m_ink)
            n = n >= least ? 1 : 0;
    }

    // The courseware's pictures take most of the board, the rest of them hides in
    // their own corners and the toolbars.
    static QList<QRectF> defaultHidden()
    {
        return {QRectF(0.0, 0.92, 1.0, 0.08), QRectF(0.93, 0.0, 0.07, 0.09)};
    }

    bool isValid() const { return m_valid; }
    QColor page() const { return m_page; }

    bool showsPage(const QColor &colour, int tolerance = 16) const
    {
        return m_valid && qAbs(m_page.red() - colour.red()) <= tolerance
            && qAbs(m_page.green() - colour.green()) <= tolerance && qAbs(m_page.blue() - colour.blue()) <= tolerance;
    }

    int inkedCells() const
    {
        int n = 0;
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kRows; ++r)
                n += compared(c, r) && ink(c, r) ? 1 : 0;
        return n;
    }

    // Every point along the line (board fractions) lies on ink.
    bool hasStroke(const QLineF &line, QString *why = nullptr) const
    {
        const int steps = 24;
        int missing = 0;
        for (int i = 0; i <= steps; ++i) {
            const QPointF p = line.pointAt(double(i) / steps);
            const int c = qBound(0, int(p.x() * kColumns), kColumns - 1), r = qBound(0, int(p.y() * kRows), kRows - 1);
            if (compared(c, r) && !inkNear(c, r))
                ++missing;
        }
        if (missing > 1 && why)
            *why = QStringLiteral("%1 of %2 points of the stroke (%3,%4)-(%5,%6) have no ink")
                       .arg(missing)
                       .arg(steps + 1)
                       .arg(line.x1(), 0, 'f', 2)
                       .arg(line.y1(), 0, 'f', 2)
                       .arg(line.x2(), 0, 'f', 2)
                       .arg(line.y2(), 0, 'f', 2);
        return missing <= 1;
    }

    // Inked cells farther than a cell from every one of the lines, as "column,row".
    QStringList inkAway(const QList<QLineF> &lines) const
    {
        const QVector<bool> near = nearLines(lines);
        QStringList out;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                if (compared(c, r) && ink(c, r) && !near.at(r * kColumns + c))
                    out.append(QStringLiteral("%1,%2").arg(c).arg(r));
        return out;
    }

    // Same page, and no more than `slack` cells inked in one board with no ink
    // near them in the other; cells near `either` may be inked in one alone.
    bool agreesWith(const BoardPicture &other, QString *why = nullptr, int slack = 2,
                    const QList<QLineF> &either = {}) const
    {
        if (!m_valid || !other.m_valid) {
            if (why)
                *why = QStringLiteral("no board in the screenshot");
            return false;
        }
        if (!showsPage(other.m_page)) {
            if (why)
                *why = QStringLiteral("page %1 against %2").arg(m_page.name(), other.m_page.name());
            return false;
        }
        const QVector<bool> free = nearLines(either);
        const QStringList mine = unmatched(other, free), theirs = other.unmatched(*this, free);
        if (mine.size() <= slack && theirs.size() <= slack)
            return true;
        if (why)
            *why = QStringLiteral("ink only here at %1; only there at %2")
                       .arg(mine.mid(0, 8).join(QLatin1Char(' ')), theirs.mid(0, 8).join(QLatin1Char(' ')));
        return false;
    }

private:
    bool ink(int c, int r) const { return m_ink.at(r * kColumns + c) != 0; }

    // The cells within a cell of any of the lines.
    static QVector<bool> nearLines(const QList<QLineF> &lines)
    {
        QVector<bool> near(kColumns * kRows, false);
        for (const QLineF &line : lines) {
            const int steps = 4 * (kColumns + kRows);
            for (int i = 0; i <= steps; ++i) {
                const QPointF p = line.pointAt(double(i) / steps);
                const int c = int(p.x() * kColumns), r = int(p.y() * kRows);
                for (int dc = -1; dc <= 1; ++dc)
                    for (int dr = -1; dr <= 1; ++dr)
                        if (c + dc >= 0 && c + dc < kColumns && r + dr >= 0 && r + dr < kRows)
                            near[(r + dr) * kColumns + c + dc] = true;
            }
        }
        return near;
    }

    bool compared(int c, int r) const
    {
        const QPointF centre((c + 0.5) / kColumns, (r + 0.5) / kRows);
        for (const QRectF &h : m_hidden)
            if (h.contains(centre))
                return false;
        return true;
    }

    bool inkNear(int c, int r) const
    {
        for (int dc = -1; dc <= 1; ++dc)
            for (int dr = -1; dr <= 1; ++dr) {
                const int cc = c + dc, rr = r + dr;
                if (cc >= 0 && cc < kColumns && rr >= 0 && rr < kRows && ink(cc, rr))
                    return true;
            }
        return false;
    }

    // Inked cells of this board with no ink near them in the other, as "column,row"; free cells do not count.
    QStringList unmatched(const BoardPicture &other, const QVector<bool> &free) const
    {
        QStringList out;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                if (compared(c, r) && other.compared(c, r) && ink(c, r) && !other.inkNear(c, r)
                    && !free.at(r * kColumns + c))
                    out.append(QStringLiteral("%1,%2").arg(c).arg(r));
        return out;
    }

    // Distance of a colour from the blends of the page colour with white.
    bool isInk(QRgb c) const
    {
        const double pr = m_page.red(), pg = m_page.green(), pb = m_page.blue();
        const double dr = 255 - pr, dg = 255 - pg, db = 255 - pb;
        const double length = dr * dr + dg * dg + db * db;
        double t = 0;
        if (length > 0)
            t = qBound(0.0, ((qRed(c) - pr) * dr + (qGreen(c) - pg) * dg + (qBlue(c) - pb) * db) / length, 1.0);
        const double er = qRed(c) - (pr + t * dr), eg = qGreen(c) - (pg + t * dg), eb = qBlue(c) - (pb + t * db);
        return std::sqrt(er * er + eg * eg + eb * eb) > 45;
    }

    static QColor dominantColour(const QImage &shot, const QRect &board)
    {
        QHash<QRgb, int> counts;
        for (int y = board.top(); y <= board.bottom(); y += 7)
            for (int x = board.left(); x <= board.right(); x += 7)
                ++counts[shot.pixel(x, y) & 0xFFF0F0F0u];
        QRgb best = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                best = it.key();
            }
        // Back to the middle of the bucket.
        return QColor(qRed(best) + 8, qGreen(best) + 8, qBlue(best) + 8);
    }

    QList<QRectF> m_hidden;
    QVector<int> m_ink;
    QColor m_page;
    bool m_valid = false;
};
