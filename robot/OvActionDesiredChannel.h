#pragma once

/// One quantity that an action wants, and how strongly: from 0, which is no wish, to 1.
class OvActionDesiredChannel {
public:
  static constexpr double kFullStrength = 1;

  /// Anything weaker counts as no wish.
  static constexpr double kLeastStrength = 0.000001;

  void reset() { setDesired(0, 0); }

  /// The strength is brought within its range.
  void setDesired(double desired, double strength = kFullStrength);
  double getDesired() const { return desired_; }
  double getStrength() const { return strength_; }

  /// Keeps what it has, and lets `other` fill the strength that is still free.
  void merge(const OvActionDesiredChannel* other);

  /// An average, weighted by strength, of this channel and those added. The strengths add up.
  /// The channel itself changes only at the end.
  void startAverage();
  void addAverage(const OvActionDesiredChannel* other);
  void endAverage();

private:
  double desired_ = 0;
  double strength_ = 0;
  double desiredSum_ = 0;
  double strengthSum_ = 0;
};
