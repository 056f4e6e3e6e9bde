#pragma once

#include <initializer_list>

#include "platform/boards/Picture.h"

/// Paints shapes with smooth edges. Positions and lengths are given for a picture of kWidth by
/// kHeight, and scaled to the real one.
class Painter {
public:
  static constexpr float kWidth = 640;
  static constexpr float kHeight = 480;

  struct Point {
    float x;
    float y;
  };

  explicit Painter(Picture& picture);

  /// The whole width, from `upper` at `top` to `lower` at `bottom`.
  void gradient(float top, float bottom, Colour upper, Colour lower);

  /// All below the line whose y at each x is given by `outline`, shaded from `top` to `bottom`.
  void ground(float (*outline)(float x), float top, float bottom, Colour upper, Colour lower);

  /// `blur` is the width over which the edge fades.
  void disc(Point centre, float radius, Colour colour, float blur = 0);

  void box(Point topLeft, Point bottomRight, Colour colour, float cornerRadius = 0);

  /// A convex shape whose corners are given clockwise.
  void polygon(std::initializer_list<Point> corners, Colour colour);

  void stroke(std::initializer_list<Point> path, float thickness, Colour colour);

private:
  /// Visits the pixels between two corners. `distanceAt` says how far outside the shape a point is.
  template <typename Distance, typename Shade>
  void paint(Point topLeft, Point bottomRight, float blur, Distance distanceAt, Shade colourAt);

  Picture& picture_;
  Point pixelSize_;
};
