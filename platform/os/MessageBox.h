#pragma once
#include <QMessageBox>
#include <QString>

// A message box that never blocks a headless run: under the offscreen
// platform the text goes to stderr and the log, and the default button is taken.
class MessageBox
{
public:
    static QMessageBox::StandardButton show(QMessageBox::Icon icon, const QString &title, const QString &text,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::Ok);
    static bool isHeadless();
};
