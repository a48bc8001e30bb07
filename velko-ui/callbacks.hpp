// Container callbacks: the plug-in's content is run with a region view built
// on the host's stack, once, while the container shows its content. The
// record is copied when the slot is called, so the plug-in's may be a
// temporary; nothing of it is kept after the slot returns. No lock of the
// GUI is held while the plug-in runs, so it may call any slot, containers
// nested to any depth included.
#pragma once

#include "gui/ui.hpp"
#include "velko/velko_ui.h"

namespace velko::ui {

const VelkoRegionSlots* region_slots() noexcept;
VelkoRegionView region_view(gui::Ui& ui) noexcept;

// A copy of a content callback record; a null record or function is no content.
class Content {
public:
    explicit Content(const VelkoCallbackRecord* record) noexcept;
    bool present() const noexcept { return record_.fn != nullptr; }
    // Calls the plug-in with a view on `ui` (nothing without a function).
    void operator()(gui::Ui& ui) const;
    bool ran() const noexcept { return ran_; }

private:
    VelkoCallbackRecord record_{};
    mutable bool ran_ = false;
};

// The same for row callbacks.
class RowContent {
public:
    explicit RowContent(const VelkoRowCallbackRecord* record) noexcept;
    bool present() const noexcept { return record_.fn != nullptr; }
    void operator()(gui::Ui& ui, VelkoRowRange rows) const;

private:
    VelkoRowCallbackRecord record_{};
};

}  // namespace velko::ui
