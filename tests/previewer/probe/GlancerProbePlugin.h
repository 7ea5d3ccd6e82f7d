#pragma once

#include <QGenericPlugin>

// Loads GlancerProbe into a Qt program through Qt's own generic plug-in
// hook: QT_PLUGIN_PATH holding this folder's parent and
// QT_QPA_GENERIC_PLUGINS=glancerprobe. The calls file is named by
// GLANCER_PROBE_CALLS; without it nothing is made.
class GlancerProbePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "GlancerProbePlugin.json")
public:
    QObject *create(const QString &key, const QString &options) override;
};
