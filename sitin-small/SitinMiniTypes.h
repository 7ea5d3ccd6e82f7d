#pragma once

// The one place where sitinmini registers its QML types.
void registerSitinMiniTypes();
