// Shape records: what a plug-in builds itself and hands to the painter
// slots, turned into the GUI library's shapes. Both conversion and release
// consume the record: every vector, box and text handle in it is released
// through its own table exactly once (after its contents are copied, never
// adopted), and the plug-in must not release anything it contained.
// Out-of-range tags, counts and indices are refused with a log line.
#pragma once

#include <optional>
#include <vector>

#include "gui/shape.hpp"
#include "velko/velko_ui.h"

namespace velko::ui {

// Lists nest up to this depth; deeper ones are released, not drawn.
inline constexpr int kMaxShapeListDepth = 32;

gui::Shape convert_shape_record(const VelkoShapeRecord& record);
void release_shape_record(const VelkoShapeRecord& record);

// A vector of shape records: each element converted (or released) in order,
// then the vector destroyed through its own table with its length set to 0.
std::vector<gui::Shape> convert_shape_vector(const VelkoVec& shapes);
void release_shape_vector(const VelkoVec& shapes);

// The positions of a vector of VelkoVec2, copied; the vector is destroyed
// through its own table. Absent when they cannot be read.
std::optional<std::vector<gui::Pos2>> take_points(const VelkoVec& points, const char* what);
// Destroys a vector through its own table as it is (its elements with it),
// or with its length set to 0 once its elements were moved out.
void destroy_vector(const VelkoVec& v, const char* what);
void destroy_emptied(VelkoVec v, const char* what);
// False (with a log line) when the elements cannot be read: a length past the
// capacity, data at address 0 or more bytes than a signed 32-bit size.
bool vector_readable(const VelkoVec& v, std::size_t element_size, const char* what);

gui::StrokeKind stroke_kind_from(std::uint8_t kind, const char* what);
std::optional<gui::TextureId> texture_from(std::uint32_t kind, std::uint64_t id, const char* what);

}  // namespace velko::ui
