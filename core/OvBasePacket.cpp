#include "core/OvBasePacket.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/Format.h"

OvBasePacket::OvBasePacket(std::uint16_t bufferSize, std::uint16_t headerLength, char* buffer,
                           std::uint16_t footerLength)
    : ownBuffer_(buffer == nullptr && bufferSize > 0 ? std::make_unique<char[]>(bufferSize)
                                                     : nullptr),
      buffer_(ownBuffer_ ? ownBuffer_.get() : buffer),
      capacity_(bufferSize),
      headerLength_(headerLength),
      footerLength_(footerLength),
      length_(headerLength),
      readPosition_(headerLength) {}

void OvBasePacket::clear() {
  length_ = headerLength_;
  overflowed_ = false;
}

void OvBasePacket::rewindRead() {
  readPosition_ = headerLength_;
}

bool OvBasePacket::canCopy(const OvBasePacket& other) const {
  return other.getLength() <= std::min(room(), other.room());
}

void OvBasePacket::copyFrom(const OvBasePacket* other) {
  if (!canCopy(*other)) {
    overflowed_ = true;
    return;
  }
  const std::uint16_t length = other->getLength();
  if (length > 0) {
    std::memmove(buffer_, other->getBuffer(), length);
  }
  length_ = length;
  readPosition_ = other->getReadPosition();
  overflowed_ = overflowed_ || other->overflowed_;
}

char* OvBasePacket::append(long long count) {
  if (count < 0 || length_ + count > room()) {
    overflowed_ = true;
    return nullptr;
  }
  char* const start = buffer_ + length_;
  length_ += count;
  return start;
}

void OvBasePacket::writeLittleEndian(std::uint32_t value, int size) {
  if (char* const bytes = append(size)) {
    for (int index = 0; index < size; ++index) {
      bytes[index] = static_cast<char>(value >> (8 * index));
    }
  }
}

void OvBasePacket::writeString(const char* text) {
  text = orEmpty(text);
  const std::size_t size = std::strlen(text) + 1;
  if (char* const bytes = append(static_cast<long long>(size))) {
    std::memcpy(bytes, text, size);
  }
}

void OvBasePacket::writeStringPadded(const char* text, int width) {
  if (char* const field = append(width)) {
    std::strncpy(field, orEmpty(text), width);
  }
}

void OvBasePacket::writeData(const void* data, int count) {
  if (char* const bytes = count != 0 ? append(count) : nullptr) {
    std::memmove(bytes, data, count);
  }
}

int OvBasePacket::getUnreadLength() const {
  const int end = std::min(length_ - footerLength_, room());
  return std::max(end - readPosition_, 0);
}

bool OvBasePacket::canRead(int count) const {
  return count > 0 && count <= getUnreadLength();
}

std::uint32_t OvBasePacket::readLittleEndian(int size) {
  std::uint32_t value = 0;
  if (canRead(size)) {
    for (int index = 0; index < size; ++index) {
      value |= std::uint32_t{byteAt(readPosition_++)} << (8 * index);
    }
  }
  return value;
}

void OvBasePacket::readString(char* destination, int max) {
  destination[0] = '\0';
  if (!canRead(1)) {
    return;
  }
  int copied = 0;
  while (copied < max && canRead(1) && byteAt(readPosition_) != 0) {
    destination[copied++] = buffer_[readPosition_++];
  }
  destination[copied] = '\0';
  if (readPosition_ < getStoredLength() && byteAt(readPosition_) == 0) {
    ++readPosition_;
  }
}

void OvBasePacket::readData(void* destination, int count) {
  if (canRead(count)) {
    std::memcpy(destination, buffer_ + readPosition_, count);
    readPosition_ += count;
  }
}

void OvBasePacket::logBytes() const {
  printBytes(/*hex=*/false);
}

void OvBasePacket::logBytesHex() const {
  printBytes(/*hex=*/true);
}

void OvBasePacket::printBytes(bool hex) const {
  std::printf("Packet: ");
  for (int index = 0; index < getStoredLength(); ++index) {
    std::printf(hex ? " 0x%x " : " %d ", byteAt(index));
  }
  std::printf("\n");
}

std::uint16_t OvBasePacket::getDataLength() const {
  return static_cast<std::uint16_t>(length_ - headerLength_ - footerLength_);
}

std::uint16_t OvBasePacket::getDataReadPosition() const {
  return static_cast<std::uint16_t>(readPosition_ - headerLength_);
}

int OvBasePacket::getStoredLength() const {
  return std::min<int>(length_, room());
}

std::uint8_t OvBasePacket::byteAt(int index) const {
  return index >= 0 && index < room() ? static_cast<std::uint8_t>(buffer_[index]) : 0;
}

bool OvBasePacket::setLength(std::uint16_t length) {
  if (ownBuffer_ && length > capacity_) {
    return false;
  }
  length_ = length;
  return true;
}

bool OvBasePacket::setHeaderLength(std::uint16_t length) {
  if (ownBuffer_ && length > capacity_) {
    return false;
  }
  headerLength_ = length;
  return true;
}

void OvBasePacket::setBuffer(char* buffer) {
  if (buffer != buffer_) {
    ownBuffer_.reset();
    buffer_ = buffer;
  }
}
