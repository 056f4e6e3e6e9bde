#include "server/library/OvConfigArg.h"

#include <cmath>

#include "core/Format.h"

OvConfigArg::OvConfigArg(const char* name, char* storage, const char* description,
                         std::size_t maxLength)
    : OvArgBase(name, storage, description, maxLength) {
  if (maxLength == 0) {
    ownText_ = orEmpty(storage);
  }
}

OvConfigArg::Type OvConfigArg::getType() const {
  switch (getKind()) {
    case Kind::Int:
      return TypeInt;
    case Kind::Double:
      return TypeDouble;
    case Kind::String:
      return TypeString;
    case Kind::Bool:
      return TypeBool;
    case Kind::Functor:
      return TypeFunctor;
    case Kind::DescriptionHolder:
      return TypeDescriptionHolder;
    default:
      return TypeInvalid;
  }
}

int OvConfigArg::getInt() const {
  return std::visit([](const auto* storage) -> int { return storage != nullptr ? *storage : 0; },
                    intStorage_);
}

const char* OvConfigArg::getString() const {
  return ownText_ ? ownText_->c_str() : OvArgBase::getString();
}

std::string OvConfigArg::valueText() const {
  if (std::isinf(getDouble())) {
    return getDouble() < 0 ? "-INF" : "INF";
  }
  return OvArgBase::valueText();
}

OvConfigArg::Outcome OvConfigArg::storeInt(int value) {
  if (getKind() != Kind::Int) {
    return Refusal{"int is bad type.", "int is bad type (0)."};
  }
  return std::visit(
      [value](auto* storage) -> Outcome {
        if (storage == nullptr) {
          return noStorage("setInt", "int pointer");
        }
        *storage = static_cast<std::remove_pointer_t<decltype(storage)>>(value);
        return std::nullopt;
      },
      intStorage_);
}

OvConfigArg::Outcome OvConfigArg::storeString(const char* text) {
  if (!ownText_) {
    return OvArgBase::storeString(text);
  }
  ownText_ = text;
  return std::nullopt;
}
