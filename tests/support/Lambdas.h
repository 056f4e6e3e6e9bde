/*
 * Lets a test pass a lambda where an OvFunctor object is expected. LambdaHolder gives the lambda a
 * member function to call, and BoundLambda is the functor and its holder in one, so it must live
 * as long as it may be called.
 */
#pragma once

#include <functional>
#include <utility>

#include "core/OvFunctor.h"

template <typename Ret, typename... Params>
struct LambdaHolder {
  std::function<Ret(Params...)> function;
  Ret callFunction(Params... params) { return function(params...); }
};

template <typename Binding, typename Holder>
class BoundLambda : public Binding {
public:
  // The base is built before `holder_`, so it may only take the address here and not call.
  template <typename Function>
  explicit BoundLambda(Function function)
      : Binding(&holder_, &Holder::callFunction), holder_{std::move(function)} {}
  // A copy's base would still have the address of the first object's holder.
  BoundLambda(const BoundLambda&) = delete;
  BoundLambda& operator=(const BoundLambda&) = delete;

private:
  Holder holder_;
};

// Callback objects made of lambdas: `Lambda1<int> onSignal([&](int signal) { ... });`

using Lambda = BoundLambda<OvFunctorC<LambdaHolder<void>>, LambdaHolder<void>>;

template <typename P1, typename Holder = LambdaHolder<void, P1>>
using Lambda1 = BoundLambda<OvFunctor1C<Holder, P1>, Holder>;

template <typename P1, typename P2, typename Holder = LambdaHolder<void, P1, P2>>
using Lambda2 = BoundLambda<OvFunctor2C<Holder, P1, P2>, Holder>;

template <typename Ret, typename Holder = LambdaHolder<Ret>>
using RetLambda = BoundLambda<OvRetFunctorC<Ret, Holder>, Holder>;

template <typename Ret, typename P1, typename Holder = LambdaHolder<Ret, P1>>
using RetLambda1 = BoundLambda<OvRetFunctor1C<Ret, Holder, P1>, Holder>;
