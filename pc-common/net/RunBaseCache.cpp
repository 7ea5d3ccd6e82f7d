/*
 * Resolves a platform base from the cache, then the environment file, then the settings' default.
 * The cache is keyed by selector and not by path, so after setFilePath() a clear() is needed
 * before get() reads the new file.
 */
#include "RunBaseCache.h"

#include "RunEnvironmentFile.h"
#include "platform/os/LumoSettings.h"
#include "platform/os/ProcessEnd.h"
#include "platform/os/ProgramPath.h"

#include <QDebug>
#include <QFileInfo>

RunBaseCache::RunBaseCache(Program program)
    : m_program(std::move(program))
{
}

QString RunBaseCache::filePath() const
{
    // Beside the program, whatever its folder is called.
    return m_path.isEmpty() ? ProgramPath::beside(QStringLiteral("Dodud.dll")) : m_path;
}

void RunBaseCache::clear()
{
    m_cache[0].clear();
    m_cache[1].clear();
}

QString RunBaseCache::get(int selector)
{
    QString result = LumoSettings::text(QStringLiteral("Environment/defaultApiUrl"));
    const bool known = selector == 0 || selector == 1;
    // An empty entry means not read yet, so a base that resolved to nothing is looked up again. A
    // hit also skips everyRead.
    if (known && !m_cache[selector].isEmpty())
        return m_cache[selector];

    const QString path = filePath();
    qDebug().noquote() << m_program.readingLog << path;
    if (!QFileInfo::exists(path)) {
        if (m_program.showMissing)
            m_program.showMissing(path);
        qDebug().noquote() << m_program.missingLog + path;
        ProcessEnd::endOwnProcess(1);
    }

    if (known || m_program.everyRead) {
        const RunEnvironmentFile file(path);
        if (known) {
            const QString chosen = file.selectedBase(selector == 0 ? QStringLiteral("Study") : QStringLiteral("V2.4"));
            if (!chosen.isEmpty())
                result = chosen;
            // The settings' fallback is cached too; a later change of that setting shows only
            // after clear(). Other selectors get the default and are not cached.
            m_cache[selector] = result;
        }
        if (m_program.everyRead)
            m_program.everyRead(file);
    }
    qDebug().noquote() << m_program.resultLog + result;
    return result;
}
