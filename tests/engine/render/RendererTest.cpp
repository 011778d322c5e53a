/*
 * Draws small scenes with the software renderer and checks single pixels, or the bounds and count
 * of the pixels that differ from the background. The logical screen is 720 x 1280; At and InkOf
 * count rows from the bottom, while the pixel arrays start with the top row. World objects go
 * through the camera, at 100 pixels per unit from the screen's centre, and canvas widgets are
 * placed in screen pixels. Text tests mostly compare two drawings with each other, so they do not
 * depend on exact glyph shapes.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

#include <unistd.h>

#include "tests/engine/render/RenderFixture.h"

namespace Engine {
namespace {

using Testing::At;
using Testing::Blue;
using Testing::Green;
using Testing::InkOf;
using Testing::Red;
using Testing::RenderFixture;
using Testing::Rgba;
using Testing::Solid;

// Opaque colours, compared for exact equality with alpha included, so a blended edge pixel would
// not match.
constexpr uint32_t Bg = RenderFixture::Background;
constexpr uint32_t RedPx = Rgba(255, 0, 0);
constexpr uint32_t BluePx = Rgba(0, 0, 255);
constexpr uint32_t GreenPx = Rgba(0, 255, 0);

/// A picture whose left half is red and right half blue.
std::shared_ptr<const Image> RedBlue(int w, int h) {
  auto image = std::make_shared<Image>(*Solid(w, h, RedPx));
  for (int y = 0; y < h; ++y) {
    // With an odd width the middle column is blue, as w / 2 rounds down.
    for (int x = w / 2; x < w; ++x) image->pixels[static_cast<std::size_t>(y * w + x)] = BluePx;
  }
  return image;
}

TEST(RendererWorldTest, SpriteLandsWhereTheCameraProjectsIt) {
  RenderFixture f;
  // 50 x 50 pixels at 50 per unit: one world unit, 100 screen pixels.
  GameObject& o = f.scene->CreateObject("Block");
  o.SetPosition({1, 2, 0});
  o.AddComponent<SpriteRenderer>().sprite = f.MakeSprite(Solid(50, 50, RedPx), 50);
  const Image shot = f.Render();
  ASSERT_EQ(shot.width, 720);
  ASSERT_EQ(shot.height, 1280);
  // Centre (360 + 100, 640 + 200); edges 50 pixels either side.
  EXPECT_EQ(At(shot, 460, 840), RedPx);
  // The block covers columns 410 to 509 and rows 790 to 889, so these two samples lie just inside
  // opposite corners and the next three just outside its edges.
  EXPECT_EQ(At(shot, 411, 791), RedPx);
  EXPECT_EQ(At(shot, 508, 888), RedPx);
  EXPECT_EQ(At(shot, 408, 840), Bg);
  EXPECT_EQ(At(shot, 512, 840), Bg);
  EXPECT_EQ(At(shot, 460, 892), Bg);
  EXPECT_EQ(At(shot, 10, 10), Bg);
  const auto ink = InkOf(shot, Bg);
  // The exact count shows that the edges are sharp and that nothing else is drawn anywhere.
  EXPECT_EQ(ink.count, 100 * 100);
}

TEST(RendererWorldTest, MirrorAndTurnAboutTheVerticalAxis) {
  struct Case {
    bool flipX;
    float turnY;          // degrees
    uint32_t leftColour;  // just inside the left edge
    int halfWidth;        // projected half width, pixels
  };
  // A flip and a turn past 90 degrees each mirror the picture, so together they cancel out. The
  // half width is 100 times the cosine of the turn without its sign: 60 and 120 degrees both give
  // 50, but only 120 shows the back.
  const Case cases[] = {
      {false, 0, RedPx, 100}, {true, 0, BluePx, 100},    {false, 180, BluePx, 100},
      {true, 180, RedPx, 100}, {false, 60, RedPx, 50},   {false, 120, BluePx, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("flipX " + std::to_string(c.flipX) + " turn " + std::to_string(c.turnY));
    RenderFixture f;
    GameObject& o = f.scene->CreateObject("Miner");
    o.SetEulerAngles({0, c.turnY, 0});
    auto& r = o.AddComponent<SpriteRenderer>();
    r.sprite = f.MakeSprite(RedBlue(20, 10), 10);  // 2 x 1 units: 200 x 100 pixels
    r.flipX = c.flipX;
    const Image shot = f.Render();
    const auto ink = InkOf(shot, Bg);
    EXPECT_NEAR(ink.left, 360 - c.halfWidth, 1);
    // The right bound is inclusive, hence the 1 taken off: an unturned sprite covers columns 260
    // to 459.
    EXPECT_NEAR(ink.right, 360 + c.halfWidth - 1, 1);
    EXPECT_EQ(At(shot, 360 - c.halfWidth + 3, 640), c.leftColour);
    EXPECT_NE(At(shot, 360 + c.halfWidth - 3, 640), c.leftColour);
  }
}

TEST(RendererWorldTest, SortingOrderThenCreationOrderAndTint) {
  RenderFixture f;
  // White, so that each object's tint appears unchanged as its final colour.
  const Sprite* white = f.MakeSprite(Solid(10, 10, Rgba(255, 255, 255)), 10);
  auto add = [&](float x, int order, Color tint) {
    GameObject& o = f.scene->CreateObject("s");
    o.SetPosition({x, 0, 0});
    auto& r = o.AddComponent<SpriteRenderer>();
    r.sprite = white;
    r.sortingOrder = order;
    r.color = tint;
    return &o;
  };
  add(0, 5, {1, 0, 0, 1});        // front by order although made first
  add(0.5f, 0, {0, 1, 0, 1});
  add(0.5f, 0, {0, 0, 1, 1});     // same order, made later: in front of the green one
  // Order 9 would put this one and the next in front of everything, so their places show
  // background only if inactive objects and disabled components are skipped.
  GameObject* hidden = add(-2, 9, {1, 1, 0, 1});
  hidden->SetActive(false);
  GameObject* disabled = add(2, 9, {1, 1, 0, 1});
  disabled->GetComponent<SpriteRenderer>()->enabled = false;
  const Image shot = f.Render();
  // The red block spans columns 310 to 409 and the other two 360 to 459. Column 380 is therefore
  // covered by all three, and column 450 only by green and blue.
  EXPECT_EQ(At(shot, 380, 640), RedPx);   // red over the blue and green
  EXPECT_EQ(At(shot, 450, 640), BluePx);  // blue over green
  EXPECT_EQ(At(shot, 160, 640), Bg);
  EXPECT_EQ(At(shot, 560, 640), Bg);
}

TEST(RendererWorldTest, HalfTransparentTintBlendsWithTheBackground) {
  RenderFixture f;
  GameObject& o = f.scene->CreateObject("ghost");
  auto& r = o.AddComponent<SpriteRenderer>();
  r.sprite = f.MakeSprite(Solid(10, 10, Rgba(255, 255, 255)), 10);
  r.color = {1, 1, 1, 0.5f};
  const uint32_t p = At(f.Render(), 360, 640);
  // Half of white plus half of the background: (255 + 32) / 2 gives 143 for red, and blue comes to
  // 159. The slack of 2 allows for rounding of the alpha and of the blend.
  EXPECT_NEAR(Red(p), (255 + 0x20) / 2, 2);
  EXPECT_NEAR(Blue(p), (255 + 0x40) / 2, 2);
}

TEST(RendererWorldTest, DamagedPictureIsSkippedWithOneLogLine) {
  RenderFixture f;
  auto broken = std::make_shared<Image>();
  broken->width = 10;
  broken->height = 10;
  // The size promises 100 pixels but only 3 are there, so drawing it as stated would read past the
  // end of the vector.
  broken->pixels.resize(3);
  // Both sprites share the one picture, so the two log lines expected below show that reports are
  // counted by sprite, not by picture.
  for (int i = 0; i < 2; ++i) f.scene->CreateObject("bad").AddComponent<SpriteRenderer>().sprite = f.MakeSprite(broken);
  const Image shot = f.Render();
  EXPECT_FALSE(InkOf(shot, Bg).Any());
  int lines = 0;
  for (const std::string& l : f.log.Lines()) lines += l.find("damaged picture") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 2) << "one line per sprite, not per frame";  // two distinct sprites
}

// Puts a bad number in each place that feeds a size, a position or a colour. The lost object, the
// flat sprite and the infinite widget vanish with a log line each; the bar with a NaN fill
// vanishes without one. The last two widgets still draw, and they account for all the ink.
TEST(RendererWorldTest, NumbersThatAreNotNumbersDrawNothingAndSaySo) {
  RenderFixture f;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  GameObject& lost = f.scene->CreateObject("lost");
  lost.SetPosition({nan, 0, 0});
  lost.AddComponent<SpriteRenderer>().sprite = f.MakeSprite(Solid(10, 10, RedPx), 10);
  GameObject& flat = f.scene->CreateObject("flat");
  // Zero pixels per unit gives a world sprite no finite size, as its pixel size is divided by this
  // number.
  flat.AddComponent<SpriteRenderer>().sprite = f.MakeSprite(Solid(10, 10, RedPx), 0);
  GameObject& canvas = f.MakeCanvas();
  f.MakeWidget(canvas, {inf, 100}, {10, 10}).AddComponent<ImageWidget>();
  auto& bar = f.MakeWidget(canvas, {100, 100}, {50, 50}).AddComponent<ImageWidget>();
  bar.fillMethod = FillMethod::Vertical;
  bar.fillAmount = nan;
  auto& grey = f.MakeWidget(canvas, {300, 300}, {50, 50}).AddComponent<ImageWidget>();
  grey.color = {nan, 1, 1, 1};
  // The same zero scale, but here the widget's box gives the size and the scale matters only for
  // the borders, so the panel is drawn.
  f.MakeWidget(canvas, {500, 500}, {50, 50}).AddComponent<ImageWidget>().sprite = f.MakeSprite(Solid(6, 6, RedPx), 0, 2);
  const Image shot = f.Render();
  const auto ink = InkOf(shot, Bg);
  EXPECT_EQ(At(shot, 300, 300), Rgba(0, 255, 255)) << "a channel that is not a number counts as 0";
  EXPECT_EQ(At(shot, 500, 500), RedPx) << "the nine-slice panel still draws";
  EXPECT_EQ(ink.count, 50 * 50 * 2);
  int lines = 0;
  // Comparing with 0 accepts only lines that begin with the prefix, not those that merely contain
  // it.
  for (const std::string& l : f.log.Lines()) lines += l.find("render:") == 0 ? 1 : 0;
  EXPECT_EQ(lines, 3) << "the lost object, the flat sprite, the widget out of reach";
}

TEST(RendererCanvasTest, ImageWidgetsFillTheirBoxesOverTheWorld) {
  RenderFixture f;
  // 100 pixels at 10 per unit make 10 units, or 1000 screen pixels. That is wider than the screen,
  // so red surrounds the widget on all sides.
  f.scene->CreateObject("world").AddComponent<SpriteRenderer>().sprite = f.MakeSprite(Solid(100, 100, RedPx), 10);
  GameObject& canvas = f.MakeCanvas();
  // A plain colour box from (300, 600) to (420, 680).
  f.MakeWidget(canvas, {360, 640}, {120, 80}).AddComponent<ImageWidget>().color = {0, 1, 0, 1};
  const Image shot = f.Render();
  // A box includes its left and bottom edges and leaves out its right and top ones: 300 is lit and
  // 420 is not. Boxes that touch therefore neither overlap nor leave a gap.
  EXPECT_EQ(At(shot, 300, 600), GreenPx);
  EXPECT_EQ(At(shot, 419, 679), GreenPx);
  EXPECT_EQ(At(shot, 299, 640), RedPx);  // the world sprite around it
  EXPECT_EQ(At(shot, 420, 640), RedPx);
  EXPECT_EQ(At(shot, 360, 680), RedPx);
  EXPECT_EQ(At(shot, 360, 599), RedPx);
}

TEST(RendererCanvasTest, CanvasesDrawBySortingOrderChildrenAfterParents) {
  RenderFixture f;
  // The canvas with the higher order is made first, so creation order alone would put it at the
  // back.
  GameObject& top = f.MakeCanvas(2);
  GameObject& bottom = f.MakeCanvas(1);
  f.MakeWidget(top, {100, 100}, {40, 40}).AddComponent<ImageWidget>().color = {1, 0, 0, 1};
  GameObject& parent = f.MakeWidget(bottom, {100, 100}, {80, 80});
  parent.AddComponent<ImageWidget>().color = {0, 0, 1, 1};
  // The position is in screen pixels even under a parent. The child covers 120 to 139 in both
  // directions, inside the parent's 60 to 139; an offset from the parent would have put it at 230.
  f.MakeWidget(parent, {130, 130}, {20, 20}).AddComponent<ImageWidget>().color = {0, 1, 0, 1};
  GameObject& off = f.MakeWidget(bottom, {500, 500}, {20, 20});
  off.AddComponent<ImageWidget>();
  off.SetActive(false);
  const Image shot = f.Render();
  EXPECT_EQ(At(shot, 100, 100), RedPx);
  EXPECT_EQ(At(shot, 70, 70), BluePx);
  EXPECT_EQ(At(shot, 130, 130), GreenPx);
  EXPECT_EQ(At(shot, 500, 500), Bg);
}

TEST(RendererCanvasTest, FillCropsFromTheOrigin) {
  struct Case {
    FillMethod method;
    float amount;
    int litLeft, litRight, litBottom, litTop;  // inclusive bounds of the drawn part
  };
  // Box 100 x 200 from (200, 300).
  const Case cases[] = {
      {FillMethod::Vertical, 0.5f, 200, 299, 300, 399},
      {FillMethod::Horizontal, 0.25f, 200, 224, 300, 499},
      {FillMethod::None, 0.5f, 200, 299, 300, 499},  // no fill method: whole picture
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.method));
    RenderFixture f;
    auto& image = f.MakeWidget(f.MakeCanvas(), {250, 400}, {100, 200}).AddComponent<ImageWidget>();
    // Top half green, bottom half red: a vertical fill of one half shows only red.
    auto picture = std::make_shared<Image>(*Solid(4, 4, RedPx));
    // Rows are stored from the top, so the first 8 of the 16 pixels are the upper two rows.
    for (std::size_t i = 0; i < 8; ++i) picture->pixels[i] = GreenPx;
    image.sprite = f.MakeSprite(picture);
    image.fillMethod = c.method;
    image.fillAmount = c.amount;
    const Image shot = f.Render();
    // A quarter of the 100-pixel width lights columns 200 to 224, and half of the 200-pixel height
    // lights rows 300 to 399. Without a fill method the amount is ignored.
    const auto ink = InkOf(shot, Bg);
    EXPECT_EQ(ink.left, c.litLeft);
    EXPECT_EQ(ink.right, c.litRight);
    EXPECT_EQ(ink.bottom, c.litBottom);
    EXPECT_EQ(ink.top, c.litTop);
    if (c.method == FillMethod::Vertical) {
      // With red passed as the background, InkOf counts everything that is not red. The result
      // shows that the fill crops the picture: squeezing the whole of it into the lit part would
      // leave green there.
      EXPECT_EQ(InkOf(shot, RedPx).count, 720 * 1280 - 100 * 100) << "only the red lower half shows";
    }
  }
}

TEST(RendererCanvasTest, PreserveAspectLetterboxesInsideTheBox) {
  RenderFixture f;
  auto& image = f.MakeWidget(f.MakeCanvas(), {360, 640}, {200, 100}).AddComponent<ImageWidget>();
  image.sprite = f.MakeSprite(Solid(10, 10, RedPx));
  image.preserveAspect = true;
  // The box allows a scale of 20 across and 10 upwards. The smaller one wins and gives a square of
  // 100 pixels, centred on (360, 640).
  const auto ink = InkOf(f.Render(), Bg);
  EXPECT_EQ(ink.left, 310);
  EXPECT_EQ(ink.right, 409);
  EXPECT_EQ(ink.bottom, 590);
  EXPECT_EQ(ink.top, 689);
}

TEST(RendererCanvasTest, NineSliceKeepsBordersAtTheSpritesPixelScale) {
  RenderFixture f;
  // 6 x 6: a 2-pixel red frame around blue; 25 pixels per unit: drawn 4 times as large.
  auto picture = std::make_shared<Image>(*Solid(6, 6, RedPx));
  for (int y = 2; y < 4; ++y) {
    for (int x = 2; x < 4; ++x) picture->pixels[static_cast<std::size_t>(y * 6 + x)] = BluePx;
  }
  const Sprite* panel = f.MakeSprite(picture, 25, 2);
  GameObject& canvas = f.MakeCanvas();
  f.MakeWidget(canvas, {200, 300}, {200, 100}).AddComponent<ImageWidget>().sprite = panel;  // (100,250)-(300,350)
  f.MakeWidget(canvas, {500, 300}, {14, 14}).AddComponent<ImageWidget>().sprite = panel;    // (493,293)-(507,307)
  const Image shot = f.Render();
  // Two border pixels at 4 times their size are 8 screen pixels, so the frame takes columns 100 to
  // 107 and blue starts at 108. The larger box stretches only the middle, never the frame.
  EXPECT_EQ(At(shot, 107, 257), RedPx);
  EXPECT_EQ(At(shot, 108, 258), BluePx);
  EXPECT_EQ(At(shot, 200, 342), RedPx);  // top edge, 8 pixels thick
  EXPECT_EQ(At(shot, 200, 341), BluePx);
  EXPECT_EQ(At(shot, 291, 300), BluePx);
  EXPECT_EQ(At(shot, 292, 300), RedPx);
  // Too small for two 8-pixel borders: the factor drops to 3 (6-pixel borders).
  EXPECT_EQ(At(shot, 498, 498 - 200), RedPx);
  EXPECT_EQ(At(shot, 499, 299), BluePx);
  EXPECT_EQ(At(shot, 500, 300), BluePx);
  EXPECT_EQ(At(shot, 501, 301), RedPx);
}

TEST(RendererCanvasTest, ButtonThatCannotBePressedLooksDimmer) {
  RenderFixture f;
  GameObject& canvas = f.MakeCanvas();
  const Sprite* white = f.MakeSprite(Solid(4, 4, Rgba(230, 230, 230)));
  for (float x : {200.0f, 500.0f}) {
    GameObject& b = f.MakeWidget(canvas, {x, 640}, {100, 60});
    b.AddComponent<ImageWidget>().sprite = white;
    // Only the left button, at 200, can be pressed; the two are otherwise alike, so any difference
    // in brightness comes from this flag.
    b.AddComponent<Button>().interactable = x < 300;
  }
  const Image shot = f.Render();
  const uint32_t on = At(shot, 200, 640);
  const uint32_t off = At(shot, 500, 640);
  EXPECT_EQ(on, Rgba(230, 230, 230));
  // The lit button sums to 690, so the dimmed one has to stay below 490.
  EXPECT_LT(Red(off) + Green(off) + Blue(off), Red(on) + Green(on) + Blue(on) - 200);
  EXPECT_GT(Red(off), 0x20) << "still visible over the background";
}

/// A canvas with one text widget in a box, drawn in white on the dark background.
struct TextCase {
  // Text and family must remain the first two members, because the tests fill them by position, as
  // in TextCase{"ab", family}.
  std::string text;
  std::string family{FontLibrary::CaptionFamily};
  int size = 24;
  Vec2 centre{360, 640};
  Vec2 box{300, 100};
  TextAnchor anchor = TextAnchor::UpperLeft;
  bool bestFit = false;
  bool wrap = true;
  bool outline = false;
  bool geometry = false;
};

Image DrawTextCase(RenderFixture& f, const TextCase& c) {
  // The widget keeps a plain pointer to its font, and the scene belongs to the caller's fixture,
  // which is still alive after this function returns. Holding each Font through unique_ptr keeps
  // its address fixed when the vector grows.
  static std::vector<std::unique_ptr<Font>> fonts;  // outlive every scene made here
  fonts.push_back(std::make_unique<Font>(Font{"test", c.family}));
  auto& t = f.MakeWidget(f.MakeCanvas(), c.centre, c.box).AddComponent<Text>();
  t.text = c.text;
  t.font = fonts.back().get();
  t.fontSize = c.size;
  t.color = {1, 1, 1, 1};
  t.alignment = c.anchor;
  t.resizeTextForBestFit = c.bestFit;
  t.resizeTextMinSize = 8;
  t.resizeTextMaxSize = 60;
  t.wrap = c.wrap;
  t.outline = c.outline;
  t.alignByGeometry = c.geometry;
  return f.Render();
}

TEST(RendererTextTest, InkStaysInsideTheBoxAtEachAnchor) {
  const TextAnchor anchors[] = {TextAnchor::UpperLeft, TextAnchor::UpperCenter, TextAnchor::UpperRight,
                                TextAnchor::MiddleLeft, TextAnchor::MiddleCenter, TextAnchor::MiddleRight,
                                TextAnchor::LowerLeft, TextAnchor::LowerCenter, TextAnchor::LowerRight};
  for (TextAnchor anchor : anchors) {
    for (bool geometry : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(anchor)) + (geometry ? " by geometry" : ""));
      RenderFixture f;
      TextCase c;
      c.text = "Gold 42";
      c.anchor = anchor;
      c.geometry = geometry;
      const auto ink = InkOf(DrawTextCase(f, c), Bg);
      ASSERT_TRUE(ink.Any());
      // Box (210, 590)-(510, 690).
      EXPECT_GE(ink.left, 210);
      EXPECT_LE(ink.right, 509);
      EXPECT_GE(ink.bottom, 590);
      EXPECT_LE(ink.top, 689);
      // Relies on TextAnchor counting row by row from the upper left: LowerCenter is 7, which
      // gives column 1 and row 2.
      const int column = static_cast<int>(anchor) % 3;
      const int row = static_cast<int>(anchor) / 3;
      const float cx = (ink.left + ink.right) / 2.0f;
      const float cy = (ink.bottom + ink.top) / 2.0f;
      // Where the middle of the ink should be if it touches its edge: ink whose bounds lie 80
      // apart at the left anchor should centre on 210 + 40 = 250. Measuring the ink itself keeps
      // the test free of font metrics.
      const float expectX[] = {210 + (ink.right - ink.left) / 2.0f, 360, 510 - (ink.right - ink.left) / 2.0f};
      const float expectY[] = {690 - (ink.top - ink.bottom) / 2.0f, 640, 590 + (ink.top - ink.bottom) / 2.0f};
      // Line boxes carry the font's side bearings and line gap; glyph geometry does not.
      const float slackX = geometry ? 1.5f : 4;
      const float slackY = geometry ? 1.5f : 12;
      EXPECT_NEAR(cx, expectX[column], slackX);
      EXPECT_NEAR(cy, expectY[row], slackY);
    }
  }
}

TEST(RendererTextTest, WrapsAtTheBoxWidthAndAtLineFeeds) {
  // Each picture needs a fixture of its own, since DrawTextCase adds another canvas to the scene
  // it is given.
  RenderFixture f1;
  TextCase one{"Mine"};
  const auto single = InkOf(DrawTextCase(f1, one), Bg);

  RenderFixture f2;
  TextCase wrapped{"Mine Mine Mine Mine Mine Mine"};
  wrapped.box = {150, 300};
  const auto lines = InkOf(DrawTextCase(f2, wrapped), Bg);
  // Both bounds are inclusive, so the width in pixels is the difference plus one.
  EXPECT_LE(lines.right - lines.left + 1, 150);
  EXPECT_GT(lines.top - lines.bottom, 2 * (single.top - single.bottom)) << "three lines or more";

  RenderFixture f3;
  TextCase feed{"Mine\nMine"};
  const auto two = InkOf(DrawTextCase(f3, feed), Bg);
  // Each line holds the same word from the same left edge, so the line feed must leave no trace of
  // its own in the width.
  EXPECT_EQ(two.right - two.left, single.right - single.left);
  EXPECT_GT(two.top - two.bottom, 3 * (single.top - single.bottom) / 2);

  RenderFixture f4;
  // Keeps the 150-pixel box, to show that a line which may not wrap runs past the box and is not
  // cut off.
  TextCase unwrapped = wrapped;
  unwrapped.wrap = false;
  const auto wide = InkOf(DrawTextCase(f4, unwrapped), Bg);
  EXPECT_NEAR(wide.top - wide.bottom, single.top - single.bottom, 1) << "one line, wider than the box";
  EXPECT_GT(wide.right - wide.left, 150);
}

TEST(RendererTextTest, BestFitShrinksUntilTheTextFits) {
  RenderFixture big;
  // The same text is fitted into two boxes, within the limits of 8 and 60 set in DrawTextCase. The
  // second box is only 35 pixels high, so its size must come out well below the first.
  TextCase roomy{"+1,234,567"};
  roomy.box = {600, 200};
  roomy.bestFit = true;
  const auto large = InkOf(DrawTextCase(big, roomy), Bg);

  RenderFixture small;
  TextCase tight = roomy;
  tight.box = {150, 35};
  tight.anchor = TextAnchor::MiddleRight;
  const auto fitted = InkOf(DrawTextCase(small, tight), Bg);
  // Box (285, 622.5)-(435, 657.5).
  EXPECT_GE(fitted.left, 285);
  EXPECT_LE(fitted.right, 435);
  EXPECT_GE(fitted.bottom, 622);
  EXPECT_LE(fitted.top, 658);
  EXPECT_LT(fitted.top - fitted.bottom, (large.top - large.bottom) / 2);
  // Settling for the minimum size would also stay inside the box, so this lower bound on the width
  // is needed as well.
  EXPECT_GT(fitted.right - fitted.left, 100) << "the largest size that fits, not the smallest";
}

TEST(RendererTextTest, OutlineDrawsDarkPixelsAroundTheGlyphs) {
  RenderFixture f1;
  TextCase plain{"Deep"};
  plain.size = 40;
  const Image a = DrawTextCase(f1, plain);
  RenderFixture f2;
  TextCase outlined = plain;
  outlined.outline = true;
  const Image b = DrawTextCase(f2, outlined);
  int darker = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    // Counts pixels that were bare background without the outline and are clearly darker with it.
    // Both limits lie 8 below the background's own red and blue, and white letter edges can only
    // be lighter.
    if (a.pixels[i] == Bg && Red(b.pixels[i]) < 0x18 && Blue(b.pixels[i]) < 0x38) ++darker;
  }
  EXPECT_GT(darker, 50);
}

TEST(RendererTextTest, ZeroWidthSpaceDrawsAsNothingButMayBreakALine) {
  for (const char* family : {"DejaVu Sans", "VT323"}) {
    SCOPED_TRACE(family);
    RenderFixture f1;
    TextCase plain{"ab", family};
    RenderFixture f2;
    TextCase marked{"a\u200B\u200Bb", family};
    // Compares whole pictures, so a placeholder glyph or a shift of a single pixel caused by the
    // marks would fail.
    EXPECT_EQ(DrawTextCase(f1, plain).pixels, DrawTextCase(f2, marked).pixels);

    // Too long for the box as one word; the mark is where it may break.
    RenderFixture f3;
    TextCase joined{"Goldgems\u200BGoldgems", family};
    joined.box = {160, 300};
    const auto ink = InkOf(DrawTextCase(f3, joined), Bg);
    RenderFixture f4;
    TextCase half{"Goldgems", family};
    half.box = {160, 300};
    const auto one = InkOf(DrawTextCase(f4, half), Bg);
    // The widths match only if the break falls exactly at the mark, leaving the same word on both
    // lines.
    EXPECT_EQ(ink.right - ink.left, one.right - one.left) << "two lines of one word each";
    EXPECT_GT(ink.top - ink.bottom, 3 * (one.top - one.bottom) / 2);
  }
}

TEST(RendererTextTest, UnchangedTextIsRasterisedOnce) {
  RenderFixture f;
  Font pixel{"VT323", "VT323"};
  GameObject& canvas = f.MakeCanvas();
  auto& label = f.MakeWidget(canvas, {360, 640}, {300, 80}).AddComponent<Text>();
  label.text = "1,234 gems\nsecond line";
  label.font = &pixel;
  label.resizeTextForBestFit = true;

  // A small target: only the counting matters here, and clipped drawing is quick.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(software, nullptr);
  {
    Renderer renderer(software, f.fonts);
    renderer.Draw(*f.scene);
    const uint64_t first = renderer.TextRasterisations();
    // One picture for each of the two lines. The sizes tried by best fit must not count, so the
    // search may measure text but not rasterise it.
    EXPECT_EQ(first, 2u);
    for (int i = 0; i < 300; ++i) renderer.Draw(*f.scene);
    EXPECT_EQ(renderer.TextRasterisations(), first);
    label.color = {1, 0, 0, 1};  // a new colour is a tint, not a new picture
    renderer.Draw(*f.scene);
    EXPECT_EQ(renderer.TextRasterisations(), first);
    // A counter that changes every frame does not pile up textures.
    for (int i = 0; i < 600; ++i) {
      label.text = std::to_string(i);
      renderer.Draw(*f.scene);
    }
    EXPECT_LT(renderer.CachedTextTextures(), 200u);
  }
  SDL_DestroyRenderer(software);
  SDL_FreeSurface(surface);
}

TEST(RendererOverlayTest, ImmediateDrawingAfterTheScene) {
  RenderFixture f;
  const Sprite* red = f.MakeSprite(Solid(2, 2, RedPx));
  // The callback gets the renderer once the scene is drawn, so its shapes land on top, in the
  // order of the calls. Rectangles are x, y, width and height from the bottom left: the sprite's
  // middle is at (625, 1125).
  const Image shot = RenderToImage(*f.scene, f.fonts, [&](Renderer& r) {
    r.FillRect({0, 0, 720, 100}, {0, 0, 1, 1});
    r.DrawSprite(*red, {600, 1100, 50, 50});
    r.DrawText("Paused", FontLibrary::CaptionFamily, 30, {1, 1, 1, 1}, {0, 0, 720, 100}, TextAnchor::MiddleCenter);
  });
  EXPECT_EQ(At(shot, 5, 5), BluePx);
  EXPECT_EQ(At(shot, 5, 99), BluePx);
  EXPECT_EQ(At(shot, 5, 100), Bg);
  EXPECT_EQ(At(shot, 625, 1125), RedPx);
  int white = 0;
  for (int y = 0; y < 100; ++y) {
    // The bar is pure blue with no red at all, so a high red value can only come from the letters.
    for (int x = 0; x < 720; ++x) white += Red(At(shot, x, y)) > 200 ? 1 : 0;
  }
  EXPECT_GT(white, 100) << "white letters on the bar";
}

TEST(ScreenshotTest, WritesAPngOfTheLogicalScreen) {
  RenderFixture f;
  f.scene->CreateObject("s").AddComponent<SpriteRenderer>().sprite = f.MakeSprite(Solid(10, 10, RedPx), 10);
  // A name of this process's own, so test runs side by side never share the file.
  const auto file = std::filesystem::temp_directory_path() /
                    ("deepveins-screenshot-test-" + std::to_string(getpid()) + ".png");
  // Clears any file left by an earlier run under the same process id, so the picture loaded below
  // must be the one just written.
  std::filesystem::remove(file);
  ASSERT_TRUE(RenderToPng(*f.scene, f.fonts, file));
  SDL_Surface* back = IMG_Load(file.c_str());
  ASSERT_NE(back, nullptr) << IMG_GetError();
  EXPECT_EQ(back->w, 720);
  EXPECT_EQ(back->h, 1280);
  // This format packs red into the highest byte of a 32-bit value, as Rgba does, so pixels can be
  // compared as plain numbers.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGBA8888, 0);
  const auto* pixels = static_cast<const uint32_t*>(rgba->pixels);
  // The pitch is in bytes and may include padding, so it is divided by 4 to get the pixels per
  // row. Rows count from the top here, but the centre row 640 lies inside the block either way.
  EXPECT_EQ(pixels[640 * (rgba->pitch / 4) + 360], RedPx);
  EXPECT_EQ(pixels[0], Bg);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(back);
  std::filesystem::remove(file);

  // A folder that does not exist makes the write fail, which must come back as false plus a log
  // line, not as an exception.
  EXPECT_FALSE(RenderToPng(*f.scene, f.fonts, "/nonexistent-folder/x.png"));
  EXPECT_NE(f.log.Lines().back().find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

/// The runs of columns with ink in a picture, left to right: [first, last] of each.
std::vector<std::pair<int, int>> InkColumns(const Image& image, uint32_t background) {
  // A column has ink if any of its pixels differs, and neighbouring columns join into one run: ink
  // in columns 3, 4, 5 and 9 gives [3, 5] and [9, 9]. An empty picture gives no runs.
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < image.width; ++x) {
    bool ink = false;
    for (int y = 0; y < image.height && !ink; ++y) ink = Testing::At(image, x, y) != background;
    if (!ink) continue;
    if (!runs.empty() && runs.back().second == x - 1) {
      runs.back().second = x;
    } else {
      runs.emplace_back(x, x);
    }
  }
  return runs;
}

// In the pixel font a group or decimal separator between digits sits as close to them as two
// digits sit to each other: "0,0" and "0.0" leave the same clear columns on either side of the
// separator as "00" leaves between its two zeros, to a pixel; a space between groups stays.
TEST(RendererTextTest, SeparatorsBetweenDigitsOfThePixelFontSitAsTightAsTheDigits) {
  const Font pixel{"VT323", "VT323"};
  // Draws the text alone in a new scene and returns its runs of inked columns, not a single width.
  // The large size of 60 makes the gaps wide enough to compare.
  auto widthOf = [&](const std::string& text) {
    Testing::RenderFixture g;
    GameObject& canvas = g.MakeCanvas();
    GameObject& o = g.scene->CreateObject("Text", &canvas);
    o.SetPosition({360, 640, 0});
    o.SetSize({600, 100});
    Text& t = o.AddComponent<Text>();
    t.text = text;
    t.font = &pixel;
    t.fontSize = 60;
    t.color = {1, 1, 1, 1};
    return InkColumns(g.Render(), Testing::RenderFixture::Background);
  };
  const auto digits = widthOf("00");
  ASSERT_EQ(digits.size(), 2u);
  // The step from the last inked column to the next one, which is one more than the clear columns
  // between. All gaps below are measured in this way, so the extra one cancels out.
  const int digitGap = digits[1].first - digits[0].second;
  for (const std::string separated : {"0,0", "0.0"}) {
    const auto runs = widthOf(separated);
    // Digit, separator and digit must stay apart; if two of them touched, their runs would merge
    // and the gaps could not be read.
    ASSERT_EQ(runs.size(), 3u) << separated;
    EXPECT_LE(std::abs((runs[1].first - runs[0].second) - digitGap), 1) << separated << ": before the separator";
    EXPECT_LE(std::abs((runs[2].first - runs[1].second) - digitGap), 1) << separated << ": after the separator";
  }
  // A narrow no-break space between groups (French) keeps them apart, by less than a digit.
  const auto groups = widthOf("0\u202F0");
  ASSERT_EQ(groups.size(), 2u);
  const int digitWidth = digits[0].second - digits[0].first + 1;
  // With a digit 20 columns wide and a digit gap of 4, the space must leave a step of more than 9
  // and less than 24.
  EXPECT_GT(groups[1].first - groups[0].second, digitGap + digitWidth / 4);
  EXPECT_LT(groups[1].first - groups[0].second, digitGap + digitWidth);
}

}  // namespace
}  // namespace Engine
