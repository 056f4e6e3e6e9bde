#include "SoundUtil/AudioQueue.h"

namespace {

/// For the queue's pointer, and what the heap adds to each of a packet's two blocks.
constexpr std::size_t kBookkeeping = 64;

std::size_t memoryOf(const OvNetPacket& packet) {
  return sizeof packet + packet.getCapacity() + kBookkeeping;
}

}  // namespace

void AudioQueue::push(const OvNetPacket& packet) {
  auto copy = std::make_unique<OvNetPacket>(packet.getLength() + packet.getFooterLength());
  copy->copyFrom(&packet);
  if (memory_ + memoryOf(*copy) <= kMaxMemory) {
    memory_ += memoryOf(*copy);
    packets_.push_back(std::move(copy));
  }
}

std::unique_ptr<OvNetPacket> AudioQueue::pop() {
  if (packets_.empty()) {
    return nullptr;
  }
  std::unique_ptr<OvNetPacket> packet = std::move(packets_.front());
  packets_.pop_front();
  memory_ -= memoryOf(*packet);
  return packet;
}

void AudioQueue::clear() {
  packets_.clear();
  memory_ = 0;
}
