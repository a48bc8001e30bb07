#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "gui/text.hpp"

// Counts heap allocations of this thread while armed, to show that a cached
// layout costs none.
namespace {
thread_local bool g_counting = false;
thread_local std::size_t g_allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace velko::gui {
namespace {

class TextLayout : public ::testing::Test {
 protected:
  static Fonts& fonts() {
    static Fonts f;
    return f;
  }
  static FontId body() { return FontId::proportional(16.0f); }
  std::shared_ptr<const Galley> lay(LayoutJob job) { return fonts().layout_job(std::move(job)); }
  static std::string row_text(const Row& r) {
    std::string s;
    for (const auto& g : r.glyphs) append_utf8(s, g.chr);
    return s;
  }
};

TEST_F(TextLayout, SingleLineMeasuresAndFonts) {
  auto g = fonts().layout_no_wrap("Hello", body(), Color32::WHITE);
  ASSERT_EQ(g->rows.size(), 1u);
  EXPECT_EQ(g->rows[0].glyphs.size(), 5u);
  EXPECT_GT(g->size().x, 20.0f);
  EXPECT_LT(g->size().x, 60.0f);
  EXPECT_FLOAT_EQ(g->size().y, fonts().row_height(body()));
  EXPECT_EQ(g->num_vertices, 4u * 5u);
  EXPECT_EQ(g->num_indices, 6u * 5u);
  // Glyph x positions increase.
  for (std::size_t i = 1; i < 5; ++i) EXPECT_GT(g->rows[0].glyphs[i].pos.x, g->rows[0].glyphs[i - 1].pos.x);
}

TEST_F(TextLayout, CacheReturnsTheSameGalleyWithoutAllocating) {
  LayoutJob job = LayoutJob::simple("cached label text", body(), Color32::WHITE, 100.0f);
  auto a = fonts().layout_job(job);
  g_allocations = 0;
  g_counting = true;
  auto b = fonts().layout_job(job);
  g_counting = false;
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(g_allocations, 0u);
  LayoutJob other = job;
  other.wrap.max_width = 50.0f;
  EXPECT_NE(fonts().layout_job(other).get(), a.get());
}

}  // namespace
}  // namespace velko::gui
