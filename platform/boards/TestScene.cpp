/*
 * Draws the test picture in two parts: a landscape, and the clouds and rover that go on top of it.
 * Both are painted from back to front, because later shapes cover earlier ones. Nothing is
 * remembered between calls: the moving things' places follow from the seconds alone, so they must
 * be painted on a fresh copy of the landscape each time. Whoever moves a shape must keep the sun
 * and the plates clear of everything that moves.
 */
#include "platform/boards/TestScene.h"

#include <cmath>

#include "platform/boards/Painter.h"

// The numbers in this file are a drawing's: positions in a picture of 640 by 480, and colours.

namespace {

using Point = Painter::Point;

constexpr Colour kWhite{255, 255, 255};
constexpr Colour kCharcoal{48, 52, 62};
constexpr Colour kSteel{150, 158, 170};

void paintSky(Painter& painter) {
  painter.gradient(-10, 330, {50, 120, 216}, {214, 236, 250});
  painter.disc({100, 88}, 50, {255, 244, 200}, 70);
  painter.disc({100, 88}, 44, {255, 212, 56});
}

void paintMountain(Painter& painter, Point peak) {
  // Points on the slopes, by how far below the peak they lie.
  const auto at = [peak](float side, float drop) {
    // Points with the same side lie on one straight line from the peak, so the snow ends exactly
    // on the mountain's edges and on the ridge at 0.2. At side 1 and drop 190 the foot is 218.5 to
    // the right.
    return Point{peak.x + side * drop * 1.15F, peak.y + drop};
  };
  painter.polygon({peak, at(1, 190), at(-1, 190)}, {134, 152, 192});
  painter.polygon({peak, at(1, 190), at(0.2F, 190)}, {104, 122, 168});
  painter.polygon({peak, at(0.2F, 34), at(-0.3F, 48), at(-1, 36)}, kWhite);
  painter.polygon({peak, at(1, 36), at(0.6F, 46), at(0.2F, 34)}, {216, 226, 244});
}

void paintFir(Painter& painter, Point foot, float height) {
  painter.box({foot.x - 3, foot.y - height / 4}, {foot.x + 3, foot.y}, {104, 74, 50});
  for (const float tier : {0.0F, 1.0F, 2.0F}) {
    // The tiers start at 0.14, 0.35 and 0.56 of the height and each is 0.44 tall, so they overlap
    // and the last tip is at exactly 1. The lowest also hides the top of the trunk, which reaches
    // 0.25.
    const float base = foot.y - height * (0.14F + 0.21F * tier);
    const float reach = height * (0.28F - 0.055F * tier);
    painter.polygon(
        {{foot.x, base - height * 0.44F}, {foot.x + reach, base}, {foot.x - reach, base}},
        {30, 104, 70});
  }
}

void paintBarn(Painter& painter) {
  painter.polygon({{540, 240}, {582, 272}, {582, 322}, {498, 322}, {498, 272}}, {200, 58, 50});
  painter.stroke({{492, 276}, {540, 239}, {588, 276}}, 8, kCharcoal);
  // One stroke draws three sides of the door and a diagonal; the next adds the other diagonal.
  painter.stroke({{524, 320}, {524, 286}, {556, 286}, {556, 320}, {524, 286}}, 3, kWhite);
  painter.stroke({{524, 320}, {556, 286}}, 3, kWhite);
  painter.disc({540, 268}, 6, kWhite);
}

void paintCountryside(Painter& painter) {
  painter.ground([](float x) { return 276 + 14 * std::sin(x / 85 + 3.4F); }, 255, 350,
                 {140, 196, 110}, {96, 164, 88});
  painter.ground([](float x) { return 318 + 11 * std::sin(x / 120); }, 300, 480, {112, 184, 78},
                 {44, 112, 56});
  paintFir(painter, {54, 336}, 104);
  paintFir(painter, {112, 338}, 78);
  paintFir(painter, {452, 322}, 62);
  paintBarn(painter);
  painter.gradient(356, 396, {228, 208, 162}, {206, 180, 130});
}

// The plates make a driver's mistakes visible: with red and blue exchanged, the R stands on a blue
// plate, and a picture stored upside down has the plates at the top.
void paintPlates(Painter& painter) {
  painter.box({62, 412}, {222, 468}, {230, 30, 30}, 14);
  painter.stroke(
      {{132, 455}, {132, 425}, {145, 425}, {151, 429}, {151, 437}, {145, 441}, {132, 441}}, 5,
      kWhite);
  painter.stroke({{143, 441}, {152, 455}}, 5, kWhite);

  painter.box({240, 412}, {400, 468}, {30, 200, 30}, 14);
  painter.stroke({{330, 429}, {324, 425}, {316, 425}, {310, 430}, {308, 440}, {310, 450}}, 5,
                 kWhite);
  painter.stroke({{310, 450}, {316, 455}, {324, 455}, {331, 451}, {331, 442}, {322, 442}}, 5,
                 kWhite);

  painter.box({418, 412}, {578, 468}, {30, 60, 230}, 14);
  painter.stroke({{488, 439}, {488, 425}, {501, 425}, {506, 429}, {506, 435}, {501, 439}}, 5,
                 kWhite);
  painter.stroke(
      {{488, 439}, {502, 439}, {508, 443}, {508, 451}, {502, 455}, {488, 455}, {488, 439}}, 5,
      kWhite);
}

void paintCloud(Painter& painter, Point base, float size) {
  painter.box({base.x - size * 2, base.y - size}, {base.x + size * 2, base.y}, kWhite, size / 2);
  painter.disc({base.x - size * 0.7F, base.y - size * 0.95F}, size * 0.75F, kWhite);
  painter.disc({base.x + size * 0.4F, base.y - size * 1.1F}, size, kWhite);
}

void paintWheel(Painter& painter, Point hub) {
  constexpr float kRadius = 14;
  // Rolls without slipping, as the angle is the distance divided by the radius: about 88 pixels
  // make one turn. It depends on the place alone, so the wheels do not jump when another copy of
  // the rover takes over at the edge.
  const float angle = hub.x / kRadius;
  const Point spoke{7 * std::cos(angle), 7 * std::sin(angle)};
  painter.disc(hub, kRadius, kCharcoal);
  painter.disc(hub, 8, kSteel);
  painter.stroke({{hub.x + spoke.x, hub.y + spoke.y}, {hub.x - spoke.x, hub.y - spoke.y}}, 3,
                 kCharcoal);
}

// `x` is the middle. The rover reaches 56 to each side and from 294 down to 390, which keeps it
// above the plates, whose top is at 412.
void paintRover(Painter& painter, float x) {
  painter.box({x - 56, 381}, {x + 56, 390}, {176, 152, 108}, 4);
  painter.stroke({{x - 36, 338}, {x - 42, 306}}, 2, kCharcoal);
  painter.disc({x - 42, 304}, 4, {255, 120, 40});
  painter.box({x + 17, 310}, {x + 23, 338}, kSteel);
  painter.box({x + 34, 299}, {x + 46, 311}, kCharcoal, 3);
  painter.box({x + 4, 294}, {x + 38, 316}, {246, 247, 250}, 6);
  painter.disc({x + 27, 305}, 5, {40, 130, 220});
  painter.box({x - 50, 334}, {x + 50, 368}, {246, 247, 250}, 10);
  painter.box({x - 50, 345}, {x + 50, 353}, {255, 120, 40});
  for (const float axle : {-34.0F, 0.0F, 34.0F}) {
    paintWheel(painter, {x + axle, 372});
  }
}

}  // namespace

void paintLandscape(Picture& picture) {
  Painter painter(picture);
  paintSky(painter);
  for (const Point peak : {Point{200, 178}, Point{490, 166}, Point{340, 138}}) {
    paintMountain(painter, peak);
  }
  paintCountryside(painter);
  paintPlates(painter);
}

void paintMovingThings(Picture& picture, double seconds) {
  Painter painter(picture);
  const auto sway = [seconds](double period) {
    return static_cast<float>(std::sin(seconds / period));
  };
  // The clouds keep clear of the sun and of each other: this one stays within 210 to 370 across,
  // the next within 408 to 612, and the sun ends at 150.
  paintCloud(painter, {290 + 40 * sway(5), 84}, 20);
  paintCloud(painter, {510 - 50 * sway(7), 122}, 26);

  // The rover leaves on the right as it comes back on the left, so that it is always in sight.
  constexpr double kPixelsPerSecond = 40;
  // The remainder is taken in double, before narrowing, so that the motion stays smooth after a
  // long run. In a scene 640 wide, 13 seconds give 680, which wraps to 40; the copy one width
  // further right, at 680, still shows its tail from 624.
  const auto x = static_cast<float>(std::fmod(160 + seconds * kPixelsPerSecond, Painter::kWidth));
  for (const float lap : {-1.0F, 0.0F, 1.0F}) {
    paintRover(painter, x + lap * Painter::kWidth);
  }
}
