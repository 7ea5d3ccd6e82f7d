/*
 * Shows a message box, or writes its text to stderr and the log when there is no screen to show it
 * on. show() asks isHeadless() first, so no widget is built in a headless run and the caller gets
 * defaultButton immediately.
 */
#include "MessageBox.h"

#include <QDebug>
#include <QGuiApplication>

#include <cstdio>

bool MessageBox::isHeadless()
{
    const QString platform = QGuiApplication::platformName();
    // The name is empty while no QGuiApplication exists, and a widget cannot be created then
    // either.
    return platform.isEmpty() || platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

QMessageBox::StandardButton MessageBox::show(QMessageBox::Icon icon, const QString &title, const QString &text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton)
{
    if (isHeadless()) {
        std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
        std::fflush(stderr);
        qInfo().noquote() << "MessageBox::show" << title << text;
        return defaultButton;
    }
    QMessageBox box(icon, title, text, buttons);
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
