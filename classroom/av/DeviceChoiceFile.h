#pragma once
#include <QString>

// The devices the user chose in the home application: "deviceInfo.dll" (an
// INI file) in the Documents folder's "Lumo/temp", group "Device"; keys
// "carmer", "player", "recorder" hold ids, "..._device_name" names.
class DeviceChoiceFile
{
public:
    static QString folderPath();
    static QString filePath();
    // Empty when the key is missing. A missing folder is created and yields
    // the empty text, as nobody has chosen anything yet.
    static QString value(const QString &key);
};
