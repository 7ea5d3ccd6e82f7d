import QtQuick 2.15
import QtQuick.Controls 2.15
import "Configuration.js" as Cfg

// The login page: account and password, the two toggles, the login button
// with its working dots, the web links, the message line and the hidden
// entrance to the environment page (five logo clicks).
Rectangle {
    id: login
    objectName: "loginView"
    property alias userName: accountField.text
    property alias password: passwordField.text
    property alias rememberPassword: rememberBox.checked
    property alias autoLogin: autoBox.checked
    property alias message: messageText.text
    property bool working: false
    property int autoLoginDelayMs: 3000
    property int dotIntervalMs: 250
    property int logoClickGapMs: 1500
    property int logoClicks: 0
    readonly property bool logoGapActive: logoGap.running

    signal loginRequested(string userName, string password)
    signal minimizeClicked()
    signal closeClicked()
    // Five logo clicks, each within the gap of the one before.
    signal stageEntrance()

    color: Cfg.panelColor
    radius: Cfg.dialogRadius

    function doLogin() {
        if (accountField.text === "" || passwordField.text === "")
            return;
        message = "";
        working = true;
        loginRequested(accountField.text, passwordField.text);
    }
    function loginEnded(text) {
        working = false;
        message = text === undefined ? "" : text;
    }
    function clickLogo() {
        logoClicks = logoGap.running ? logoClicks + 1 : 1;
        logoGap.restart();
        if (logoClicks >= 5) {
            logoClicks = 0;
            logoGap.stop();
            stageEntrance();
        }
    }
    function checkAutoLogin() {
        if (!autoBox.checked) {
            autoTimer.stop();
            return;
        }
        if (accountField.text === "")
            message = "请您输入用户名";
        else if (passwordField.text === "")
            message = "请您输入密码";
        else
            autoTimer.restart();
    }

    onVisibleChanged: if (visible) fadeIn.restart()
    NumberAnimation on opacity { id: fadeIn; from: 0; to: 1; duration: 1000; running: false }

    Timer { id: autoTimer; objectName: "autoLoginTimer"; interval: login.autoLoginDelayMs; onTriggered: login.doLogin() }
    Timer { id: logoGap; interval: login.logoClickGapMs }
    Timer {
        id: dots
        property int step: 0
        interval: login.dotIntervalMs
        repeat: true
        running: login.working
        onRunningChanged: step = 0
        onTriggered: step = (step + 1) % 4
    }

    // Laid out at 780 x 460 and scaled to the login layout's size.
    Item {
        id: design
        width: 780
        height: 460
        scale: Math.min(login.width / width, login.height / height)
        transformOrigin: Item.TopLeft
        x: (login.width - width * scale) / 2

        // The artwork side, drawn.
        Rectangle {
            width: 330
            height: parent.height
            radius: Cfg.dialogRadius
            gradient: Gradient {
                GradientStop { position: 0.0; color: "#ff8a3d" }
                GradientStop { position: 1.0; color: Cfg.accentColor }
            }
            Column {
                anchors.centerIn: parent
                spacing: 12
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: "学生端"; color: "white"; font.pixelSize: 34; font.family: Cfg.fontFamily }
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: "V" + appversion; color: "#ffe4d2"; font.pixelSize: 16 }
            }
        }
        Item {
            id: form
            x: 330
            width: 450
            height: parent.height
            Row {
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 8
                spacing: 4
                LuCloseButton { objectName: "loginMinimize"; glyph: "—"; onClicked: login.minimizeClicked() }
                LuCloseButton { objectName: "loginClose"; onClicked: login.closeClicked() }
            }

            // The logo, drawn: an orange disc with the first letter.
            Rectangle {
                id: logo
                objectName: "loginLogo"
                width: 72
                height: 72
                radius: 36
                color: Cfg.accentColor
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: 30
                Text { anchors.centerIn: parent; text: "L"; color: "white"; font.pixelSize: 40; font.bold: true }
                MouseArea { anchors.fill: parent; onClicked: login.clickLogo() }
            }

            Column {
                anchors.top: logo.bottom
                anchors.topMargin: 20
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width - 60, 300)
                spacing: 12

                TextField {
                    id: accountField
                    objectName: "accountField"
                    width: parent.width
                    placeholderText: "请输入账号"
                    selectByMouse: true
                    font.family: Cfg.fontFamily
                    onAccepted: login.doLogin()
                }
                TextField {
                    id: passwordField
                    objectName: "passwordField"
                    width: parent.width
                    placeholderText: "请输入密码"
                    echoMode: TextInput.Password
                    selectByMouse: true
                    font.family: Cfg.fontFamily
                    onAccepted: login.doLogin()
                }
                Row {
                    spacing: 16
                    CheckBox { id: rememberBox; objectName: "rememberBox"; text: "记住密码" }
                    CheckBox { id: autoBox; objectName: "autoLoginBox"; text: "自动登录"; onCheckedChanged: login.checkAutoLogin() }
                }
                LuButton {
                    id: loginButton
                    objectName: "loginButton"
                    width: parent.width
                    height: 40
                    enabled: accountField.text !== "" && passwordField.text !== "" && !login.working
                    text: login.working ? "登录中" + "...".substring(0, dots.step) : "登 录"
                    onClicked: login.doLogin()
                }
                Text {
                    id: messageText
                    objectName: "loginMessage"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    color: Cfg.errorColor
                    font.family: Cfg.fontFamily
                    font.pixelSize: Cfg.fontSizeSmall
                    wrapMode: Text.Wrap
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 30
                    Text {
                        objectName: "forgetPassword"
                        text: "忘记密码"
                        color: Cfg.softTextColor
                        font.family: Cfg.fontFamily
                        MouseArea { anchors.fill: parent; onClicked: Qt.openUrlExternally(URL_ForgetPassword) }
                    }
                    Text {
                        objectName: "signUp"
                        text: "立即注册"
                        color: Cfg.accentColor
                        font.family: Cfg.fontFamily
                        MouseArea { anchors.fill: parent; onClicked: Qt.openUrlExternally(URL_SignUp) }
                    }
                }
            }

        }
    }
}
