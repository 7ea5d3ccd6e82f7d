// A Qt plug-in that offers no message socket: the loader must refuse it.
#include <QObject>
#include <QtPlugin>

class NoInterfacePlugin : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.lumo.test.NoInterface/1.0")
};

#include "NoInterfacePlugin.moc"
