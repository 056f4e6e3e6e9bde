/*
 * Checks how functors fill in arguments and pick their target, and how a callback list behaves
 * while its callbacks change it. Joiner turns its three arguments into text and keeps the result,
 * so a call can be checked by its return value or, when that is dropped, by the object it reached.
 */
#include <gmock/gmock.h>

#include <string>

#include "core/CallbackList.h"
#include "core/OvFunctor.h"
#include "tests/support/Lambdas.h"

namespace {

struct Joiner {
  virtual ~Joiner() = default;
  virtual std::string join(int a, const char* b, double c) {
    last = std::to_string(a) + (b != nullptr ? b : "null") + std::to_string(static_cast<int>(c));
    return last;
  }
  std::string last;
};

TEST(Functor, CompletesMissingArgumentsFromStoredOnes) {
  Joiner joiner;
  OvRetFunctor3C<std::string, Joiner, int, const char*, double> functor(&joiner, &Joiner::join);
  // Nothing is stored yet, so the two missing arguments are a null pointer and zero.
  EXPECT_EQ(functor.invokeWithResult(7), "7null0");

  functor.setArg1(1);
  functor.setArg2("b");
  functor.setArg3(3);
  EXPECT_EQ(functor.invokeWithResult(7, "x", 9), "7x9");
  EXPECT_EQ(functor.invokeWithResult(7, "x"), "7x3");
  EXPECT_EQ(functor.invokeWithResult(), "1b3") << "given arguments are not stored";
}

TEST(Functor, RunsTheOverrideOfTheObjectThatIsBoundNow) {
  struct Shouter : Joiner {
    std::string join(int, const char*, double) override { return last = "override"; }
  };
  Joiner joiner;
  Shouter shouter;
  OvRetFunctor3C<std::string, Joiner, int, const char*, double> functor;
  functor = {&joiner, &Joiner::join};
  // Rebinding keeps the method pointer; since join is virtual, the call goes to the override in
  // Shouter.
  functor.setObject(shouter);

  static_cast<OvFunctor&>(functor).invoke();
  EXPECT_EQ(shouter.last, "override");
  EXPECT_EQ(joiner.last, "");
}

TEST(CallbackList, MayBeChangedByItsOwnCallbacks) {
  CallbackList<OvFunctor> list;
  std::string calls;
  Lambda removed([&] { calls += 'r'; });
  Lambda added([&] { calls += 'a'; });
  Lambda last([&] { calls += 'l'; });
  Lambda first([&] {
    calls += 'f';
    // The list starts as first, removed, last. A removal takes effect at once, so 'r' is not
    // heard, while an addition waits for the next pass: "fl", then "la".
    list.remove(&first);
    list.remove(&removed);
    list.pushBack(&added);
  });
  EXPECT_TRUE(list.add(&removed, kListBack));
  EXPECT_TRUE(list.add(&last, kListBack));
  EXPECT_TRUE(list.add(&first, kListFront));
  EXPECT_FALSE(list.add(&added, 3));

  list.invokeAll();
  list.invokeAll();
  EXPECT_EQ(calls, "flla");
}

}  // namespace
