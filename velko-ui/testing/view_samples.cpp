/*
 * Counts input callbacks and reads a few slots through the view they get, fills the sample records
 * from a default style, and destroys vectors that slots return.
 */
#include "velko-ui/testing/view_samples.hpp"

#include "velko-ui/style_records.hpp"

namespace velko::ui::testing {

void VELKO_CALL sample_input(const VelkoInputView* view, void* calls, void*) {
    ++*static_cast<int*>(calls);
    const VelkoInputSlots* t = view->table;
    (void)t->input_time(t, view->input);
    (void)t->modifier_state(t, view->input);
    const VelkoPointerView p = velko_pointer_view(t->pointer_view(t, view->input));
    (void)p.table->any_down(p.table, p.pointer);
}

ViewSamples::ViewSamples() {
    // Copied once, so later writes to style_ do not reach style_record_.
    fill(style_record_, style_);
    input_ = {&input_calls, &sample_input, nullptr};
    shortcut_.key = VELKO_KEY_A;
    shortcut_.ctrl = 1;
}

void release_result(const VelkoVec& v) {
    VelkoVec copy = v;
    // A vector with a null vtable is left alone.
    if (copy.vtable) copy.vtable->destroy(&copy);
}

}  // namespace velko::ui::testing
