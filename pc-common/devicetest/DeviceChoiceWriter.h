#pragma once
#include <QString>

namespace devicetest {

// Writes the devices chosen in the device test into "deviceInfo.dll" (an INI
// file in Documents/Lumo/temp, group "Device"), where the classroom programs
// take their defaults from. Each choice writes only its own keys: a camera
// "carmer" (its id), a speaker "player" and "player_device_name", a
// microphone "recorder" and "recorder_device_name". Written without a text
// codec, so that other characters become the INI format's escapes, which
// the readers (UTF-8) turn back.
class DeviceChoiceWriter
{
public:
    enum Type { Camera = 1, Playback = 2, Recording = 3 };

    static QString filePath();
    static bool save(int type, const QString &id, const QString &name);
    // The same into another file of that form (its folder created when missing).
    static bool save(const QString &path, int type, const QString &id, const QString &name);
    // The id saved for the type ("carmer", "player" or "recorder"); empty
    // when nothing was chosen.
    static QString chosenId(int type);
};

} // namespace devicetest
