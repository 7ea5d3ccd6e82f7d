#include "GlancerProbePlugin.h"
#include "GlancerProbe.h"

QObject *GlancerProbePlugin::create(const QString &key, const QString &options)
{
    Q_UNUSED(options)
    const QString calls = qEnvironmentVariable("GLANCER_PROBE_CALLS");
    if (key.compare(QLatin1String("glancerprobe"), Qt::CaseInsensitive) != 0 || calls.isEmpty())
        return nullptr;
    // The application deletes the plug-ins' objects when it ends.
    return new GlancerProbe(calls);
}
