#include "velko-ui/callbacks.hpp"

#include "velko-ui/abi.hpp"

namespace velko::ui {

VelkoRegionView region_view(gui::Ui& ui) noexcept { return VelkoRegionView{region_slots(), region_of(ui)}; }

Content::Content(const VelkoCallbackRecord* record) noexcept {
    if (record) record_ = *record;
}

void Content::operator()(gui::Ui& ui) const {
    if (!record_.fn) return;
    const VelkoRegionView view = region_view(ui);
    ran_ = true;
    record_.fn(&view, record_.context_a, record_.context_b);
}

RowContent::RowContent(const VelkoRowCallbackRecord* record) noexcept {
    if (record) record_ = *record;
}

void RowContent::operator()(gui::Ui& ui, VelkoRowRange rows) const {
    if (!record_.fn) return;
    const VelkoRegionView view = region_view(ui);
    record_.fn(&view, &rows, record_.context_a, record_.context_b);
}

}  // namespace velko::ui
