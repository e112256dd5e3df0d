// The flag view's settings file.
#include "qtflag.h"

void QtFlag::loadSettings()
{
}

void QtFlag::saveSettings()
{
}
