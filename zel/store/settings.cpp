// The framework's stored settings block.
#include "zel/store/settings.h"

QVSettingsBlock g_qvSettings;
