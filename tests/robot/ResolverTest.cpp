/*
 * Checks how the wishes of several actions become one motion command, from a single channel up to
 * the whole resolver. A channel pairs a value with a strength from 0 to 1. Merging gives a later
 * wish just the strength that is still free, while averaging weighs wishes as equals. The resolver
 * averages the wishes that share a priority and then merges the groups from the highest priority
 * down. The PriorityResolver fixture builds the map of actions, and its tests read the combined
 * result.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "robot/OvPriorityResolver.h"
#include "robot/OvRobot.h"

namespace {

struct Wish {
  double value;
  double strength;
};

OvActionDesiredChannel channelOf(Wish wish) {
  OvActionDesiredChannel channel;
  channel.setDesired(wish.value, wish.strength);
  return channel;
}

// The value is a weighted quotient and gets a tolerance of 1e-9; the strength is compared to
// within a few units in the last place.
void expectChannel(const OvActionDesiredChannel& channel, Wish expected) {
  EXPECT_NEAR(channel.getDesired(), expected.value, 1e-9);
  EXPECT_DOUBLE_EQ(channel.getStrength(), expected.strength);
}

TEST(DesiredChannel, KeepsItsStrengthBetweenNoneAndFull) {
  // Out-of-range strengths are clamped, and one as small as 0.0000005 counts as none. The value is
  // kept even when no strength is left.
  for (const auto& [given, kept] : {std::pair{2.5, 1.0}, {0.3, 0.3}, {0.0000005, 0}, {-1, 0}}) {
    expectChannel(channelOf({100, given}), {100, kept});
  }
}

TEST(DesiredChannel, MergesIntoTheFreeStrengthAndAveragesByWeight) {
  // Second row: merging has 0.5 free, so (100 * 0.5 + 200 * 0.5) / 1 = 150. Averaging uses the
  // full weights, (100 * 0.5 + 200 * 0.75) / 1.25 = 160, and caps the strength at 1. With no
  // weight on either side the channel keeps its own value, which also avoids a division by zero.
  const struct {
    Wish own, other, merged, averaged;
  } cases[] = {
      {{100, 0.4}, {300, 0.4}, {200, 0.8}, {200, 0.8}},
      {{100, 0.5}, {200, 0.75}, {150, 1}, {160, 1}},
      {{100, 1}, {300, 1}, {100, 1}, {200, 1}},
      {{100, 0}, {300, 0.7}, {300, 0.7}, {300, 0.7}},
      {{100, 0.7}, {300, 0}, {100, 0.7}, {100, 0.7}},
      {{100, 0}, {300, 0}, {100, 0}, {100, 0}},
  };
  for (const auto& [own, otherWish, merged, averaged] : cases) {
    SCOPED_TRACE(testing::Message() << own.strength << " with " << otherWish.strength);
    const OvActionDesiredChannel other = channelOf(otherWish);
    OvActionDesiredChannel channel = channelOf(own);
    channel.merge(&other);
    expectChannel(channel, merged);

    channel = channelOf(own);
    // The channel's own wish is the first entry of the average, and the result is ready after
    // endAverage.
    channel.startAverage();
    channel.addAverage(&other);
    channel.endAverage();
    expectChannel(channel, averaged);
  }
}

TEST(ActionDesired, TakesUpOnlyTheWayOfTurningThatItAlreadyUses) {
  struct Strengths {
    double deltaHeading, rotVel;
  };
  // An unused pair takes both ways of turning. Once one is in use, the other is ignored. When both
  // are in use, merging adds to the heading change and averaging to the rotational velocity. Sums
  // such as 0.5 + 0.25 are exact in binary, so plain equality is enough.
  const struct {
    Strengths own, merged, averaged;
  } cases[] = {
      {{0, 0}, {0.25, 0.25}, {0.25, 0.25}},
      {{0.5, 0}, {0.75, 0}, {0.75, 0}},
      {{0, 0.5}, {0, 0.75}, {0, 0.75}},
      {{0.5, 0.5}, {0.75, 0.5}, {0.5, 0.75}},
  };
  const auto turning = [](Strengths strengths) {
    OvActionDesired desired;
    desired.setDeltaHeading(10, strengths.deltaHeading);
    desired.setRotVel(20, strengths.rotVel);
    return desired;
  };
  const OvActionDesired other = turning({0.25, 0.25});
  for (const auto& [own, merged, averaged] : cases) {
    SCOPED_TRACE(testing::Message() << own.deltaHeading << " and " << own.rotVel);
    OvActionDesired desired = turning(own);
    desired.merge(&other);
    EXPECT_EQ(desired.getDeltaHeadingStrength(), merged.deltaHeading);
    EXPECT_EQ(desired.getRotVelStrength(), merged.rotVel);

    desired = turning(own);
    desired.startAverage();
    desired.addAverage(&other);
    desired.endAverage();
    EXPECT_EQ(desired.getDeltaHeadingStrength(), averaged.deltaHeading);
    EXPECT_EQ(desired.getRotVelStrength(), averaged.rotVel);
  }
}

TEST(ActionDesired, TurnsAHeadingIntoAChangeOnceAndNotAfterAReset) {
  OvActionDesired desired;
  desired.setHeading(10, 0.5);
  // From 350 to 10 is 20 degrees through north. The second call finds no pending global heading;
  // converting again would give 10.
  desired.makeHeadingRelative(350);
  desired.makeHeadingRelative(0);
  EXPECT_EQ(desired.getDeltaHeading(), 20);
  EXPECT_EQ(desired.getDeltaHeadingStrength(), 0.5);

  desired.setHeading(10);
  // A reset also drops the pending heading, so the conversion after it has nothing to work on.
  desired.reset();
  desired.makeHeadingRelative(0);
  EXPECT_EQ(desired.getDeltaHeadingStrength(), 0);
}

class PriorityResolver : public testing::Test {
protected:
  // Wishes for what the test put into `wish`, unless `onFire` is set and decides instead.
  struct Action : OvAction {
    OvActionDesired* fire(OvActionDesired* currentDesired) override {
      return onFire ? onFire(currentDesired) : &wish;
    }
    OvActionDesired wish;
    std::function<OvActionDesired*(OvActionDesired*)> onFire;
  };

  // With the default strength of 0 the action has no say on velocity, for tests that set something
  // else.
  Action& add(int priority, Wish velocity = {0, 0}) {
    Action& action = owned.emplace_back();
    action.wish.setVel(velocity.value, velocity.strength);
    actions.emplace(priority, &action);
    return action;
  }

  const OvActionDesired& resolve(OvRobot* robot = nullptr) {
    return *resolver.resolve(&actions, robot);
  }

  // A list never moves its elements, so the pointers in `actions` stay valid as more are added.
  std::list<Action> owned;
  OvResolver::ActionMap actions;
  OvPriorityResolver resolver;
};

TEST_F(PriorityResolver, AveragesWithinAPriorityAndLetsLowerOnesFillTheRest) {
  // Second row: 100 at 0.3 leaves 0.7 for 400, so 30 + 280 = 310. Third row: the two at priority 0
  // average to 300 and fill the free 0.75, so 25 + 225 = 250, and nothing is left for priority -9.
  const struct {
    std::vector<std::pair<int, Wish>> wishes;
    Wish result;
  } cases[] = {
      {{{50, {100, 0.5}}, {10, {1000, 1}}, {50, {300, 0.5}}}, {200, 1}},
      {{{10, {400, 1}}, {50, {100, 0.3}}}, {310, 1}},
      {{{9, {100, 0.25}}, {0, {200, 1}}, {0, {400, 1}}, {-9, {900, 1}}}, {250, 1}},
      {{{50, {100, 0}}, {10, {-400, 0.5}}}, {-400, 0.5}},
      {{}, {0, 0}},
  };
  for (const auto& [wishes, result] : cases) {
    actions.clear();
    for (const auto& [priority, wish] : wishes) {
      add(priority, wish);
    }
    const OvActionDesired& desired = resolve();
    EXPECT_NEAR(desired.getVel(), result.value, 1e-9);
    EXPECT_DOUBLE_EQ(desired.getVelStrength(), result.strength);
  }
  // Called directly, because the `resolve` helper would dereference the null result.
  EXPECT_EQ(resolver.resolve(nullptr, nullptr), nullptr);
}

TEST_F(PriorityResolver, CarriesEachQuantityInItsOwnChannel) {
  using D = OvActionDesired;
  const struct {
    void (D::*set)(double, double);
    double (D::*value)() const;
    double (D::*strength)() const;
  } channels[] = {
      {&D::setVel, &D::getVel, &D::getVelStrength},
      {&D::setDeltaHeading, &D::getDeltaHeading, &D::getDeltaHeadingStrength},
      {&D::setRotVel, &D::getRotVel, &D::getRotVelStrength},
      {&D::setMaxVel, &D::getMaxVel, &D::getMaxVelStrength},
      {&D::setMaxNegVel, &D::getMaxNegVel, &D::getMaxNegVelStrength},
      {&D::setMaxRotVel, &D::getMaxRotVel, &D::getMaxRotVelStrength},
      {&D::setTransAccel, &D::getTransAccel, &D::getTransAccelStrength},
      {&D::setTransDecel, &D::getTransDecel, &D::getTransDecelStrength},
      {&D::setRotAccel, &D::getRotAccel, &D::getRotAccelStrength},
      {&D::setRotDecel, &D::getRotDecel, &D::getRotDecelStrength},
  };
  OvActionDesired& wish = add(1).wish;
  for (const auto& wanted : channels) {
    // One action serves all rounds, so the previous quantity must be cleared. The zeros checked
    // below also show that the resolver carries nothing over from its last result.
    wish.reset();
    (wish.*wanted.set)(40, 0.5);
    const OvActionDesired& result = resolve();
    for (const auto& channel : channels) {
      EXPECT_EQ((result.*channel.value)(), &channel == &wanted ? 40 : 0);
      EXPECT_EQ((result.*channel.strength)(), &channel == &wanted ? 0.5 : 0);
    }
  }
}

TEST_F(PriorityResolver, PassesOverActionsThatAreInactiveAbsentOrWithoutAWish) {
  add(40, {900, 1}).deactivate();
  actions.emplace(30, nullptr);
  add(20).onFire = [](auto*) { return nullptr; };
  add(10, {100, 1});
  EXPECT_EQ(resolve().getVel(), 100);
}

TEST_F(PriorityResolver, ShowsEachActionACopyOfWhatHigherPrioritiesDecided) {
  std::vector<double> seen;
  for (const int priority : {90, 90, 10, 10}) {
    // `priority` is captured by value because the loop variable is gone when the action fires.
    add(priority).onFire = [&, priority](OvActionDesired* current) {
      seen.push_back(current->getVel());
      current->setVel(priority, 0.25);
      return current;
    };
  }
  // Two wishes of 90 at 0.25 add up to strength 0.5, and the two of 10 fill the rest: 45 + 5 = 50.
  EXPECT_EQ(resolve().getVel(), 50);
  // Each action overwrites what it is shown, yet the second of a pair sees the same value as the
  // first. The result of a priority appears to the next one down.
  EXPECT_THAT(seen, testing::ElementsAre(0, 0, 90, 90));
}

TEST_F(PriorityResolver, LetsAnActionTakeItselfAndOthersOffTheList) {
  // Kept outside `owned` so that the test can destroy it while the resolver is running.
  auto doomed = std::make_unique<Action>();
  doomed->wish.setVel(900);
  actions.emplace(20, doomed.get());
  add(10, {100, 1});
  add(30).onFire = [&](auto*) {
    // The entry being visited and the one after it both vanish, so the resolver must not step on
    // from either. The firing action itself stays alive in `owned`.
    actions.erase(30);
    actions.erase(20);
    doomed.reset();
    return nullptr;
  };
  EXPECT_EQ(resolve().getVel(), 100);
}

TEST_F(PriorityResolver, TurnsAGlobalHeadingIntoAChangeOfTheRobotsOwn) {
  add(10).wish.setHeading(-170);
  // The heading cannot be converted without a robot's own heading, so it is left out of the
  // result. The action still holds it for the second call.
  EXPECT_EQ(resolve().getDeltaHeadingStrength(), 0) << "without a robot";

  OvRobot robot;
  robot.setCurrentPose(OvPose(0, 0, 160), true);
  // -170 - 160 = -330, which is the same turn as 30 degrees.
  EXPECT_DOUBLE_EQ(resolve(&robot).getDeltaHeading(), 30);
}

}  // namespace
