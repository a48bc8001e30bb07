/* The plug-in header on its own, as a C11 plug-in author includes it. */
#include "velko/velko_3d.h"

uint64_t velko_3d_header_check_c(Velko3D* state) { return state->next_id++; }
