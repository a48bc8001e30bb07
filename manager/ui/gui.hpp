// The GUI library as the manager's user interface uses it, shielded from the
// Windows headers' macros (TRANSPARENT, DELETE, ERROR...) that collide with its names.
#pragma once

#pragma push_macro("TRANSPARENT")
#pragma push_macro("OPAQUE")
#pragma push_macro("DELETE")
#pragma push_macro("ERROR")
#pragma push_macro("IGNORE")
#pragma push_macro("ABSOLUTE")
#pragma push_macro("RELATIVE")
#undef TRANSPARENT
#undef OPAQUE
#undef DELETE
#undef ERROR
#undef IGNORE
#undef ABSOLUTE
#undef RELATIVE

#include "gui/containers.hpp"
#include "gui/context.hpp"
#include "gui/ui.hpp"
#include "gui/widgets.hpp"

#pragma pop_macro("RELATIVE")
#pragma pop_macro("ABSOLUTE")
#pragma pop_macro("IGNORE")
#pragma pop_macro("ERROR")
#pragma pop_macro("DELETE")
#pragma pop_macro("OPAQUE")
#pragma pop_macro("TRANSPARENT")
