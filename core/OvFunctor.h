/*
 * Lets code call a function without knowing its class or object. Two families of interfaces,
 * without and with a result, grow one argument at a time by inheritance. `OvMemberBinding` holds
 * the target and the stored arguments, and each class whose name ends in C joins one interface to
 * it: its overrides hand what they were given to `call`, which fills in the rest and runs the
 * member function. `OvGlobalFunctor1` serves a plain function and does without the binding.
 */
#pragma once

#include <cstddef>
#include <tuple>
#include <utility>

// Callback objects. A registry takes the interface that fits its call (OvFunctor1<OvNetPacket*>,
// say) and keeps a plain pointer: whoever made a callback owns it, and takes it out of every
// registry that outlives it.
//
// A callback may be invoked with fewer arguments than it has. The missing trailing ones come from
// values stored in it, which start as zero or null.

class OvFunctor {
public:
  virtual ~OvFunctor() = default;
  virtual void invoke() = 0;
};

// The using-declaration keeps the shorter `invoke` visible, which the new overload would otherwise
// hide; the longer interfaces need theirs for the same reason.
template <typename P1>
class OvFunctor1 : public OvFunctor {
public:
  using OvFunctor::invoke;
  virtual void invoke(P1 p1) = 0;
};

// Derives from the one-argument interface, so a registry that passes just P1 can hold it too.
template <typename P1, typename P2>
class OvFunctor2 : public OvFunctor1<P1> {
public:
  using OvFunctor1<P1>::invoke;
  virtual void invoke(P1 p1, P2 p2) = 0;
};

template <typename P1, typename P2, typename P3>
class OvFunctor3 : public OvFunctor2<P1, P2> {
public:
  using OvFunctor2<P1, P2>::invoke;
  virtual void invoke(P1 p1, P2 p2, P3 p3) = 0;
};

/// A callback with a result, which `invoke` drops.
template <typename Ret>
class OvRetFunctor : public OvFunctor {
public:
  void invoke() override { invokeWithResult(); }
  virtual Ret invokeWithResult() = 0;
};

// Not an `OvFunctor1`: a callback with a result fits a registry of `OvFunctor` or of this family,
// but not one that takes `OvFunctor1<P1>`.
template <typename Ret, typename P1>
class OvRetFunctor1 : public OvRetFunctor<Ret> {
public:
  using OvRetFunctor<Ret>::invokeWithResult;
  virtual Ret invokeWithResult(P1 p1) = 0;
};

template <typename Ret, typename P1, typename P2>
class OvRetFunctor2 : public OvRetFunctor1<Ret, P1> {
public:
  using OvRetFunctor1<Ret, P1>::invokeWithResult;
  virtual Ret invokeWithResult(P1 p1, P2 p2) = 0;
};

template <typename Ret, typename P1, typename P2, typename P3>
class OvRetFunctor3 : public OvRetFunctor2<Ret, P1, P2> {
public:
  using OvRetFunctor2<Ret, P1, P2>::invokeWithResult;
  virtual Ret invokeWithResult(P1 p1, P2 p2, P3 p3) = 0;
};

/// What the member-function bindings share: the object (borrowed), the member function and the
/// stored arguments. One that was made without an object must not be invoked.
template <typename Ret, typename T, typename... Params>
class OvMemberBinding {
  using Stored = std::tuple<Params...>;

public:
  using Method = Ret (T::*)(Params...);
  using ConstMethod = Ret (T::*)(Params...) const;

  OvMemberBinding() = default;
  OvMemberBinding(T* object, Method method) : object_(object), method_(method) {}
  // A constructor that takes a method sets one of the two method pointers, and `call` relies on
  // the other staying null.
  OvMemberBinding(T* object, ConstMethod method) : object_(object), constMethod_(method) {}

  /// Also stores every argument.
  template <typename First, typename... Rest>
  OvMemberBinding(T* object, Method method, First first, Rest... rest)
      : object_(object), method_(method), stored_(std::move(first), std::move(rest)...) {}

  void setObject(T* object) { object_ = object; }
  void setObject(T& object) { object_ = &object; }

  // Index is a template parameter to delay the type lookup until the setter is used: a binding
  // without arguments has no element 0, and a plain member would stop the whole class from
  // compiling.
  template <std::size_t Index = 0>
  void setArg1(std::tuple_element_t<Index, Stored> value) {
    std::get<Index>(stored_) = std::move(value);
  }
  template <std::size_t Index = 1>
  void setArg2(std::tuple_element_t<Index, Stored> value) {
    std::get<Index>(stored_) = std::move(value);
  }
  template <std::size_t Index = 2>
  void setArg3(std::tuple_element_t<Index, Stored> value) {
    std::get<Index>(stored_) = std::move(value);
  }

protected:
  /// Calls the member function with `given`, completed from the stored arguments.
  template <typename... Given>
  Ret call(Given&... given) {
    // Each round adds the stored value at the first missing position. With three parameters and
    // one given, it adds element 1, then element 2, then makes the call. `if constexpr` is needed,
    // since asking for element 3 would not compile.
    if constexpr (sizeof...(Given) < sizeof...(Params)) {
      return call(given..., std::get<sizeof...(Given)>(stored_));
    } else {
      return method_ != nullptr ? (object_->*method_)(given...)
                                : (object_->*constMethod_)(given...);
    }
  }

private:
  T* object_ = nullptr;
  Method method_ = nullptr;
  ConstMethod constMethod_ = nullptr;
  // Kept between calls: an argument that is given neither reads nor replaces the stored one in its
  // place.
  Stored stored_{};
};

template <typename T>
class OvFunctorC : public OvFunctor, public OvMemberBinding<void, T> {
public:
  using OvMemberBinding<void, T>::OvMemberBinding;
  // `this->` is needed because `call` lives in a base that depends on T, where a plain name is not
  // looked up.
  void invoke() override { this->call(); }
};

template <typename T, typename P1>
class OvFunctor1C : public OvFunctor1<P1>, public OvMemberBinding<void, T, P1> {
public:
  using OvMemberBinding<void, T, P1>::OvMemberBinding;
  void invoke() override { this->call(); }
  void invoke(P1 p1) override { this->call(p1); }
};

template <typename T, typename P1, typename P2>
class OvFunctor2C : public OvFunctor2<P1, P2>, public OvMemberBinding<void, T, P1, P2> {
public:
  using OvMemberBinding<void, T, P1, P2>::OvMemberBinding;
  void invoke() override { this->call(); }
  // With P2 missing, `invoke(7)` runs the method with 7 and the stored second value.
  void invoke(P1 p1) override { this->call(p1); }
  void invoke(P1 p1, P2 p2) override { this->call(p1, p2); }
};

template <typename T, typename P1, typename P2, typename P3>
class OvFunctor3C : public OvFunctor3<P1, P2, P3>, public OvMemberBinding<void, T, P1, P2, P3> {
public:
  using OvMemberBinding<void, T, P1, P2, P3>::OvMemberBinding;
  void invoke() override { this->call(); }
  void invoke(P1 p1) override { this->call(p1); }
  void invoke(P1 p1, P2 p2) override { this->call(p1, p2); }
  void invoke(P1 p1, P2 p2, P3 p3) override { this->call(p1, p2, p3); }
};

// A plain `invoke()` needs no override here: `OvRetFunctor` routes it to `invokeWithResult()`.
template <typename Ret, typename T>
class OvRetFunctorC : public OvRetFunctor<Ret>, public OvMemberBinding<Ret, T> {
public:
  using OvMemberBinding<Ret, T>::OvMemberBinding;
  Ret invokeWithResult() override { return this->call(); }
};

template <typename Ret, typename T, typename P1>
class OvRetFunctor1C : public OvRetFunctor1<Ret, P1>, public OvMemberBinding<Ret, T, P1> {
public:
  using OvMemberBinding<Ret, T, P1>::OvMemberBinding;
  Ret invokeWithResult() override { return this->call(); }
  Ret invokeWithResult(P1 p1) override { return this->call(p1); }
};

template <typename Ret, typename T, typename P1, typename P2>
class OvRetFunctor2C : public OvRetFunctor2<Ret, P1, P2>, public OvMemberBinding<Ret, T, P1, P2> {
public:
  using OvMemberBinding<Ret, T, P1, P2>::OvMemberBinding;
  Ret invokeWithResult() override { return this->call(); }
  Ret invokeWithResult(P1 p1) override { return this->call(p1); }
  Ret invokeWithResult(P1 p1, P2 p2) override { return this->call(p1, p2); }
};

template <typename Ret, typename T, typename P1, typename P2, typename P3>
class OvRetFunctor3C : public OvRetFunctor3<Ret, P1, P2, P3>,
                       public OvMemberBinding<Ret, T, P1, P2, P3> {
public:
  using OvMemberBinding<Ret, T, P1, P2, P3>::OvMemberBinding;
  Ret invokeWithResult() override { return this->call(); }
  Ret invokeWithResult(P1 p1) override { return this->call(p1); }
  // The stored third value completes this call.
  Ret invokeWithResult(P1 p1, P2 p2) override { return this->call(p1, p2); }
  Ret invokeWithResult(P1 p1, P2 p2, P3 p3) override { return this->call(p1, p2, p3); }
};

/// Binds a free function of one argument.
template <typename P1>
class OvGlobalFunctor1 : public OvFunctor1<P1> {
public:
  // The function is fixed from here on and called without a test, so it must not be null.
  explicit OvGlobalFunctor1(void (*function)(P1)) : function_(function) {}

  void invoke() override { function_(stored_); }
  void invoke(P1 p1) override { function_(p1); }
  void setArg1(P1 p1) { stored_ = p1; }

private:
  void (*function_)(P1);
  // The braces matter: without them a number or pointer would start indeterminate, and `invoke()`
  // may run before `setArg1`.
  P1 stored_{};
};
