#include "platform/boards/Painter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using Point = Painter::Point;

Point operator-(Point a, Point b) {
  return {a.x - b.x, a.y - b.y};
}

Point grown(Point point, float amount) {
  return {point.x + amount, point.y + amount};
}

float dot(Point a, Point b) {
  return a.x * b.x + a.y * b.y;
}

float lengthOf(Point vector) {
  return std::sqrt(dot(vector, vector));
}

Colour mix(Colour from, Colour to, float share) {
  const auto channel = [part = std::clamp(share, 0.0F, 1.0F)](float a, float b) {
    return static_cast<std::uint8_t>(a + (b - a) * part);
  };
  return {channel(from.red, to.red), channel(from.green, to.green), channel(from.blue, to.blue)};
}

auto plain(Colour colour) {
  return [colour](Point /*point*/) { return colour; };
}

auto shaded(float top, float bottom, Colour upper, Colour lower) {
  return [=](Point point) { return mix(upper, lower, (point.y - top) / (bottom - top)); };
}

std::pair<Point, Point> boundsOf(std::initializer_list<Point> points) {
  Point low = *points.begin();
  Point high = low;
  for (const Point& point : points) {
    low = {std::min(low.x, point.x), std::min(low.y, point.y)};
    high = {std::max(high.x, point.x), std::max(high.y, point.y)};
  }
  return {low, high};
}

}  // namespace

Painter::Painter(Picture& picture)
    : picture_(picture), pixelSize_{kWidth / picture.width(), kHeight / picture.height()} {}

template <typename Distance, typename Shade>
void Painter::paint(Point topLeft, Point bottomRight, float blur, Distance distanceAt,
                    Shade colourAt) {
  const float edge = std::max(blur, pixelSize_.x);
  const Point first = grown(topLeft, -edge / 2);
  const Point last = grown(bottomRight, edge / 2);
  const int left = std::max(0, static_cast<int>(first.x / pixelSize_.x));
  const int top = std::max(0, static_cast<int>(first.y / pixelSize_.y));
  const int right = std::min(picture_.width() - 1, static_cast<int>(last.x / pixelSize_.x));
  const int bottom = std::min(picture_.height() - 1, static_cast<int>(last.y / pixelSize_.y));

  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const Point centre{(x + 0.5F) * pixelSize_.x, (y + 0.5F) * pixelSize_.y};
      const float cover = 0.5F - distanceAt(centre) / edge;
      if (cover > 0) {
        Colour& pixel = picture_.at(x, y);
        pixel = cover >= 1 ? colourAt(centre) : mix(pixel, colourAt(centre), cover);
      }
    }
  }
}

void Painter::gradient(float top, float bottom, Colour upper, Colour lower) {
  const auto distanceAt = [=](Point point) { return std::max(top - point.y, point.y - bottom); };
  paint({0, top}, {kWidth, bottom}, 0, distanceAt, shaded(top, bottom, upper, lower));
}

void Painter::ground(float (*outline)(float x), float top, float bottom, Colour upper,
                     Colour lower) {
  const auto distanceAt = [=](Point point) { return outline(point.x) - point.y; };
  paint({0, top}, {kWidth, kHeight}, 0, distanceAt, shaded(top, bottom, upper, lower));
}

void Painter::disc(Point centre, float radius, Colour colour, float blur) {
  const auto distanceAt = [=](Point point) { return lengthOf(point - centre) - radius; };
  paint(grown(centre, -radius), grown(centre, radius), blur, distanceAt, plain(colour));
}

void Painter::box(Point topLeft, Point bottomRight, Colour colour, float cornerRadius) {
  const auto distanceAt = [=](Point point) {
    const float x = std::max(topLeft.x - point.x, point.x - bottomRight.x) + cornerRadius;
    const float y = std::max(topLeft.y - point.y, point.y - bottomRight.y) + cornerRadius;
    return (x > 0 && y > 0 ? lengthOf({x, y}) : std::max(x, y)) - cornerRadius;
  };
  paint(topLeft, bottomRight, 0, distanceAt, plain(colour));
}

void Painter::polygon(std::initializer_list<Point> corners, Colour colour) {
  const auto distanceAt = [corners](Point point) {
    float farthest = -kWidth;
    Point from = *(corners.end() - 1);
    for (const Point& to : corners) {
      const Point outward{to.y - from.y, from.x - to.x};
      farthest = std::max(farthest, dot(point - from, outward) / lengthOf(outward));
      from = to;
    }
    return farthest;
  };
  const auto [topLeft, bottomRight] = boundsOf(corners);
  paint(topLeft, bottomRight, 0, distanceAt, plain(colour));
}

void Painter::stroke(std::initializer_list<Point> path, float thickness, Colour colour) {
  const float radius = thickness / 2;
  const auto distanceAt = [=](Point point) {
    float nearest = kWidth;
    for (const Point* from = path.begin(); from + 1 != path.end(); ++from) {
      const Point step = from[1] - *from;
      const Point offset = point - *from;
      const float share = std::clamp(dot(offset, step) / dot(step, step), 0.0F, 1.0F);
      nearest = std::min(nearest, lengthOf(offset - Point{step.x * share, step.y * share}));
    }
    return nearest - radius;
  };
  const auto [topLeft, bottomRight] = boundsOf(path);
  paint(grown(topLeft, -radius), grown(bottomRight, radius), 0, distanceAt, plain(colour));
}
