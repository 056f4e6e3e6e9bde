#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

/// The byte buffer under every packet: a header, data and a footer, with writers that append
/// little-endian values and readers that take them out again. Subclasses do the framing.
///
/// Nothing leaves the buffer. A write or copy that does not fit changes nothing and marks the
/// packet as overflowed. A reader that finds too few bytes before the footer gives 0, or nothing,
/// and stays where it is. Not thread-safe: threads hand each other copies.
class OvBasePacket {
public:
  /// Allocates `bufferSize` bytes, or borrows `buffer`, which must hold that many.
  explicit OvBasePacket(std::uint16_t bufferSize = 0, std::uint16_t headerLength = 0,
                        char* buffer = nullptr, std::uint16_t footerLength = 0);
  virtual ~OvBasePacket() = default;
  OvBasePacket(const OvBasePacket&) = delete;
  OvBasePacket& operator=(const OvBasePacket&) = delete;

  /// Drops the data and forgets an overflow. The read position stays.
  virtual void clear();

  /// Where a subclass writes its header and footer, just before sending.
  virtual void finalize() {}

  /// Moves the read position to the first data byte.
  virtual void rewindRead();

  /// Takes over the length, the read position and the bytes of `other`, and its overflow.
  virtual void copyFrom(const OvBasePacket* other);

  /// Whether a write or copy was refused since the last `clear`. Such a packet must not be sent.
  bool hasOverflowed() const { return overflowed_; }

  void writeInt8(std::int8_t value) { writeUInt8(static_cast<std::uint8_t>(value)); }
  void writeInt16(std::int16_t value) { writeUInt16(static_cast<std::uint16_t>(value)); }
  void writeInt32(std::int32_t value) { writeUInt32(static_cast<std::uint32_t>(value)); }
  void writeUInt8(std::uint8_t value) { writeLittleEndian(value, 1); }
  void writeUInt16(std::uint16_t value) { writeLittleEndian(value, 2); }
  void writeUInt32(std::uint32_t value) { writeLittleEndian(value, 4); }

  /// The text and its terminator. Null counts as the empty text.
  void writeString(const char* text);

  /// Exactly `count` bytes of `text`, and no terminator.
  void writeStringN(const char* text, int count) { writeData(text, count); }

  /// A field of exactly `width` bytes: the text, cut or filled up with NULs.
  void writeStringPadded(const char* text, int width);

  void writeData(const void* data, int count);

  /// Whether `count` more bytes, at least one, lie before the footer.
  bool canRead(int count) const;

  std::int8_t readInt8() { return static_cast<std::int8_t>(readUInt8()); }
  std::int16_t readInt16() { return static_cast<std::int16_t>(readUInt16()); }
  std::int32_t readInt32() { return static_cast<std::int32_t>(readUInt32()); }
  std::uint8_t readUInt8() { return static_cast<std::uint8_t>(readLittleEndian(1)); }
  std::uint16_t readUInt16() { return static_cast<std::uint16_t>(readLittleEndian(2)); }
  std::uint32_t readUInt32() { return readLittleEndian(4); }

  /// Reads a text of at most `max` characters into `destination`, which holds `max` + 1 bytes and
  /// is always terminated. The rest of a longer text is left unread.
  void readString(char* destination, int max);

  /// Reads all `count` bytes or none.
  void readData(void* destination, int count);

  /// Print the bytes on standard output, past the logger.
  void logBytes() const;
  void logBytesHex() const;

  /// The whole length. Until `finalize` it lacks the footer, and so the data length is short by it.
  virtual std::uint16_t getLength() const { return length_; }
  std::uint16_t getDataLength() const;

  virtual std::uint16_t getReadPosition() const { return readPosition_; }
  std::uint16_t getDataReadPosition() const;

  /// How many bytes are left to read before the footer.
  int getUnreadLength() const;

  std::uint16_t getHeaderLength() const { return headerLength_; }
  std::uint16_t getFooterLength() const { return footerLength_; }
  std::uint16_t getCapacity() const { return capacity_; }
  virtual const char* getBuffer() const { return buffer_; }
  char* getBuffer() { return buffer_; }

  /// False, and nothing changes, for a length beyond the capacity of an owned buffer.
  bool setLength(std::uint16_t length);
  bool setHeaderLength(std::uint16_t length);

  void setReadPosition(std::uint16_t position) { readPosition_ = position; }

  /// Borrows `buffer`, which must hold `getCapacity` bytes, in place of the present one.
  void setBuffer(char* buffer);

  // The server's build only.

  /// Borrows `buffer`, which holds `capacity` bytes, in place of the present one.
  void setBuffer(char* buffer, std::uint16_t capacity);

  /// Grows the buffer to at least `capacity` bytes. A buffer that grows loses its contents.
  void setCapacity(std::uint16_t capacity);

protected:
  /// Whether the length of `other` lies inside both buffers.
  bool canCopy(const OvBasePacket& other) const;

  /// The length, as far as it lies inside the buffer.
  int getStoredLength() const;

  /// The bytes that the buffer really has: none while there is no buffer.
  int room() const { return buffer_ != nullptr ? capacity_ : 0; }

  /// The byte at `index`; 0 outside the buffer.
  std::uint8_t byteAt(int index) const;

  void setFooterLength(std::uint16_t length) { footerLength_ = length; }

private:
  /// Lengthens the packet by `count` bytes and returns them, or notes an overflow and gives null.
  char* append(long long count);
  void writeLittleEndian(std::uint32_t value, int size);
  std::uint32_t readLittleEndian(int size);
  void printBytes(bool hex) const;

  std::unique_ptr<char[]> ownBuffer_;
  char* buffer_;
  std::uint16_t capacity_;
  std::uint16_t headerLength_;
  std::uint16_t footerLength_;
  std::uint16_t length_;
  std::uint16_t readPosition_;
  bool overflowed_ = false;
};
