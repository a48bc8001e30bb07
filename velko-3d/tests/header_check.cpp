// The plug-in header on its own, from C++.
#include "velko/velko_3d.h"

uint64_t velko_3d_header_check_cpp(Velko3D* state) { return state->next_id++; }
