#include "SitinMiniTypes.h"

void registerSitinMiniTypes()
{
    // The window's types join here as the window takes them on.
}
