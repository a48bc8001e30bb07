// The GUI library's value types the renderer works with: meshes, shapes, the
// tessellator's output and texture changes.
#pragma once

#include "gui/mesh.hpp"
#include "gui/shape.hpp"
#include "gui/tessellator.hpp"
#include "gui/textures.hpp"
