/* The version, but no init. */
#include "test_plugin.h"

VELKO_DECLARE_API_VERSION;
