import QtQuick 2.12
import "sitin" as SitIn

// The student's route view ("网络优化", "刷新路线"): the sit-in's network
// view testing the lines every five minutes and the line in use every minute.
SitIn.DetectionNetwork {
    serverPingInterval: 300000
    currentDelayInterval: 60000
}
