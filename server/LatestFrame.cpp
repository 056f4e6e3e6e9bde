#include "server/LatestFrame.h"

#include <algorithm>

LatestFrame::LatestFrame(std::size_t size) {
  buffers_.fill(std::vector<unsigned char>(size));
}

void LatestFrame::store(const unsigned char* frame) {
  std::vector<unsigned char>& buffer = buffers_[writing_];
  std::copy_n(frame, buffer.size(), buffer.begin());
  writing_ = spare_.exchange(writing_ | kUnread) & ~kUnread;
}

const unsigned char* LatestFrame::newest() {
  if ((spare_ & kUnread) != 0) {
    reading_ = spare_.exchange(reading_) & ~kUnread;
  }
  return buffers_[reading_].data();
}
