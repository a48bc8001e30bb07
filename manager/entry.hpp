// The DLL entry's work, in the library so that test builds of the DLL share it.
#pragma once
#include <windows.h>

namespace velko {

// Attach starts the start-up thread; detach saves the settings.
void dll_entry(HINSTANCE module, DWORD reason);

}  // namespace velko
