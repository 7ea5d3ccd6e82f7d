import QtQuick 2.15
import QtQuick.Controls 2.15
import "Configuration.js" as Cfg

// The settings menu under the settings button; every entry closes it.
Popup {
    id: menu
    objectName: "settingsMenu"
    property bool isStudent: true
    signal deviceTest()
    signal contact()
    signal changePassword()
    signal switchRole(string text)
    signal logout()
    padding: 0
    width: 140
    height: column.height
    background: Rectangle { color: Cfg.panelColor; radius: 4; border.color: Cfg.lineColor }
    Column {
        id: column
        LuMenuButton { objectName: "menuDeviceTest"; text: "设备检测"; onClicked: { menu.close(); menu.deviceTest(); } }
        LuMenuButton { objectName: "menuContact"; text: "联系客服"; onClicked: { menu.close(); menu.contact(); } }
        LuMenuButton { objectName: "menuPassword"; text: "修改密码"; onClicked: { menu.close(); menu.changePassword(); } }
        LuMenuButton {
            objectName: "menuRole"
            text: menu.isStudent ? "切换至家长" : "切换至学生"
            separator: false
            onClicked: { var t = text; menu.close(); menu.switchRole(t); }
        }
        LuMenuButton { objectName: "menuLogout"; text: "退出登录"; onClicked: { menu.close(); menu.logout(); } }
    }
}
