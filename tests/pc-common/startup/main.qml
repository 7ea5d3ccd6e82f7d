import QtQuick 2.12
import QtQuick.Window 2.12
import StartupProbe 1.0

// A window that only loads once the test has registered its module.
Window {
    visible: true
    width: 120
    height: 80
    Probe {}
}
