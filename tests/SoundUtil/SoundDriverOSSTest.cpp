/*
 * Tests SoundDriverOSS at the level of its system calls, which the linker redirects to the
 * wrappers here. Calls on /dev/fake are answered from the global `device`, where a test sets
 * errors, buffer levels and input beforehand and afterwards finds the flags, settings, resets and
 * output; other calls pass through, which lets the last two tests use an emulated device backed by
 * PulseAudio. Nothing resets `device` between tests, so a test that relies on its initial values
 * counts on a fresh process.
 */
#include "SoundUtil/SoundDriverOSS.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/soundcard.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "SoundUtil/AudioRecord.h"
#include "core/Format.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/PulseAudio.h"

namespace {

constexpr const char* kFakeDevice = "/dev/fake";

/// A device that answers as the test says, and moves at most a hundred bytes a call.
struct {
  int openError = 0;
  // Stays in force until it is changed, unlike transferError, which is used up by one transfer.
  unsigned long refusedRequest = 0;
  int transferError = 0;  ///< of the next read or write
  audio_buf_info space{};
  std::string input;

  int descriptor = -1;
  std::vector<int> openFlags;
  std::vector<std::pair<unsigned long, int>> settings;
  int resets = 0;
  std::string output;

  // Asks the kernel about the descriptor, so it tells whether the driver has really closed it, not
  // what the driver believes. Before the first open the descriptor is -1, which counts as closed.
  bool isOpen() const { return fcntl(descriptor, F_GETFD) >= 0; }
} device;

// Less than a sound block, so a block of 320 bytes takes four calls: 100, 100, 100 and 20.
constexpr std::size_t kLargestTransfer = 100;

int failWith(int error) {
  errno = error;
  return -1;
}

}  // namespace

// The linker sends the driver's system calls here. Those for other devices go on to the emulation.
extern "C" {

int __real_open(const char* path, int flags, int mode);
int __real_ioctl(int descriptor, unsigned long request, void* argument);
ssize_t __real_read(int descriptor, void* buffer, std::size_t size);
ssize_t __real_write(int descriptor, const void* data, std::size_t size);

int __wrap_open(const char* path, int flags, int mode) {
  // Compares only the beginning, so a longer name such as /dev/fakexxx also reaches the fake.
  if (std::string(path).rfind(kFakeDevice, 0) != 0) {
    return __real_open(path, flags, mode);
  }
  device.openFlags.push_back(flags);
  // A successful open yields a real descriptor on /dev/null, so the unwrapped close and fcntl work
  // on it. A failed one stores -1, which matches no descriptor in the other wrappers.
  device.descriptor =
      device.openError != 0 ? failWith(device.openError) : __real_open("/dev/null", flags, 0);
  return device.descriptor;
}

int __wrap_ioctl(int descriptor, unsigned long request, void* argument) {
  if (descriptor != device.descriptor) {
    return __real_ioctl(descriptor, request, argument);
  }
  // A refused request leaves its argument untouched and is not noted in the settings.
  if (request == device.refusedRequest) {
    return failWith(EINVAL);
  }
  if (request == SNDCTL_DSP_GETISPACE || request == SNDCTL_DSP_GETOSPACE) {
    *static_cast<audio_buf_info*>(argument) = device.space;
  } else if (request == SNDCTL_DSP_RESET) {
    ++device.resets;
  } else {
    int* value = static_cast<int*>(argument);
    // The value is noted as the driver asked for it, before the speed is raised: a request for
    // 8000 is noted as 8000 and answered with 8012. A request without an argument is noted as 0.
    device.settings.emplace_back(request, value != nullptr ? *value : 0);
    if (request == SNDCTL_DSP_SPEED) {
      *value += 12;
    }
  }
  return 0;
}

ssize_t __wrap_read(int descriptor, void* buffer, std::size_t size) {
  if (descriptor != device.descriptor) {
    return __real_read(descriptor, buffer, size);
  }
  if (device.transferError != 0) {
    // The error is cleared as it is reported, so a repeated call gets through.
    return failWith(std::exchange(device.transferError, 0));
  }
  // Copies what there is, up to the limit. An empty input gives 0, the usual sign of the end of a
  // file.
  size = device.input.copy(static_cast<char*>(buffer), std::min(size, kLargestTransfer));
  device.input.erase(0, size);
  return size;
}

ssize_t __wrap_write(int descriptor, const void* data, std::size_t size) {
  if (descriptor != device.descriptor) {
    return __real_write(descriptor, data, size);
  }
  if (device.transferError != 0) {
    return failWith(std::exchange(device.transferError, 0));
  }
  size = std::min(size, kLargestTransfer);
  device.output.append(static_cast<const char*>(data), size);
  return size;
}

}  // extern "C"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

class SoundDriverOSSTest : public testing::Test {
protected:
  bool open(int direction, const char* name = kFakeDevice) {
    return driver_.openAndSetup(direction, 160, 150, errorText_, 0, name);
  }

  // A closed driver says "full" and not "empty" in both directions and refuses even a single byte.
  // The last check makes sure that a failed open leaves no descriptor behind.
  void expectClosed() {
    char byte = 0;
    EXPECT_FALSE(driver_.isOpen());
    EXPECT_FALSE(driver_.isInputEmpty());
    EXPECT_TRUE(driver_.isInputFull());
    EXPECT_FALSE(driver_.isOutputEmpty());
    EXPECT_TRUE(driver_.isOutputFull());
    EXPECT_FALSE(driver_.readSound(&byte, 1));
    EXPECT_FALSE(driver_.writeSound(&byte, 1));
    EXPECT_FALSE(device.isOpen());
  }

  /// Bytes of which no two neighbouring transfers are alike.
  static std::string pattern(int size) {
    std::string bytes;
    for (int index = 0; index < size; ++index) {
      // The period of 251 is no divisor of 100, so a transfer that is lost, repeated or swapped
      // shows in the comparison.
      bytes += static_cast<char>(index % 251);
    }
    return bytes;
  }

  SoundDriverOSS driver_;
  char errorText_[256] = "";
};

TEST_F(SoundDriverOSSTest, OpensNothingForNoDeviceOrABadDirection) {
  for (const char* name : {"none", "", static_cast<const char*>(nullptr)}) {
    // Having no device counts as success although the driver stays closed. The bad direction below
    // is a failure, and neither may reach the open call.
    EXPECT_TRUE(open(SoundDriver::Play, name));
    expectClosed();
  }
  CapturedOutput output;
  EXPECT_FALSE(open(3));
  EXPECT_EQ(output.text(), "SoundDriverOSS::openAndSetup: bad direction\n");
  EXPECT_THAT(device.openFlags, IsEmpty());

  const SoundDeviceEntry first = SoundDriverOSS::getDeviceList().front();
  EXPECT_EQ(first.number, -1);
  EXPECT_EQ(first.name, "none");
}

TEST_F(SoundDriverOSSTest, ExplainsWhyADeviceDoesNotOpen) {
  const std::pair<int, std::string> cases[] = {
      {EACCES, "Could not open sound device (/dev/fake).  Check permissions on the device."},
      {ENODEV,
       "Could not use sound device (/dev/fake).  Make sure a module is loaded for the device."},
      {EBUSY,
       "Could not open sound device (/dev/fake).  Another program has the device in use or your "
       "soundcard is half duplex."},
      {ENOENT, "Could not open sound device (/dev/fake) for an unknown reason."},
  };
  for (const auto& [error, text] : cases) {
    device.openError = error;
    EXPECT_FALSE(open(SoundDriver::Record));
    EXPECT_EQ(errorText_, text);
    expectClosed();
  }
  // The error of the loop's last case is still set, so this open fails too. Its message is longer
  // than the 256 bytes of errorText_ and is cut to 255 characters and the terminating null.
  EXPECT_FALSE(open(SoundDriver::Record, (kFakeDevice + std::string(400, 'x')).c_str()));
  EXPECT_EQ(std::string(errorText_).size(), 255U);
}

TEST_F(SoundDriverOSSTest, FailsTheOpenAtASettingThatIsRefusedUnchanged) {
  // Listed in the order in which the driver makes these settings, so refusing the n-th gives the
  // message with [n].
  const unsigned long requests[] = {0xC0045005, 0xC0045003, 0xC0045002};
  for (int step = 1; step <= 3; ++step) {
    device.refusedRequest = requests[step - 1];
    EXPECT_FALSE(open(SoundDriver::Both));
    EXPECT_EQ(errorText_, formatText("Could not configure sound device (/dev/fake) [%d].", step));
    expectClosed();
  }
  // The first request noted comes before the three settings and succeeds in each round.
  EXPECT_THAT(device.settings.front(), Pair(0x5016, 0));
}

TEST_F(SoundDriverOSSTest, SetsUpForPlayingAndCompletesShortWrites) {
  ASSERT_TRUE(open(SoundDriver::Play)) << "a nearby rate is good enough";
  EXPECT_THAT(device.openFlags, ElementsAre(O_WRONLY | O_NONBLOCK, O_WRONLY));
  EXPECT_THAT(device.settings, ElementsAre(Pair(0xC0045005, 16), Pair(0xC0045003, 0),
                                           Pair(0xC0045002, 8000), Pair(0xC004500A, 0x0080000A)));

  const struct {
    int queuedFragments;
    bool empty;
    bool full;
  } levels[] = {{1, true, false}, {2, false, false}, {11, false, false}, {12, false, true}};
  for (const auto& level : levels) {
    // The first number is the count of free fragments, so 12 queued ones leave 116 of 128. Output
    // is empty up to 1 queued fragment and full from 12.
    device.space = {128 - level.queuedFragments, 128, 1000, 0};
    EXPECT_EQ(driver_.isOutputEmpty(), level.empty) << level.queuedFragments;
    EXPECT_EQ(driver_.isOutputFull(), level.full) << level.queuedFragments;
  }

  CapturedOutput errors(stderr);
  const std::string block = pattern(320);
  // An interrupted write is tried again and the whole block arrives; another error, as below, ends
  // the write with a message.
  device.transferError = EINTR;
  EXPECT_TRUE(driver_.writeSound(block.data(), 320));
  EXPECT_EQ(device.output, block);
  device.transferError = ENODEV;
  EXPECT_FALSE(driver_.writeSound(block.data(), 320));
  EXPECT_EQ(errors.text(), "SoundDriverOSS::writeSound: No such device\n");

  // For an input, 48 fragments would mean full and call for a reset, so a flush that ignored the
  // direction would show here.
  device.space = {48, 128, 1000, 0};
  driver_.flushInput();
  EXPECT_EQ(device.resets, 0) << "there is no input to flush";
  driver_.close();
  // The second close must do nothing: the reset count stays at 1.
  driver_.close();
  EXPECT_EQ(device.resets, 1);
  expectClosed();
}

TEST_F(SoundDriverOSSTest, CompletesShortReadsAndFlushesAnEmptyOrFullInput) {
  // Opening for recording uses up 256 bytes, the block takes 320, flushing the empty input removes
  // 1024, and 10 remain.
  const std::string sound = pattern(256 + 320 + 1024 + 10);
  device.input = sound;
  ASSERT_TRUE(open(SoundDriver::Record));
  EXPECT_THAT(device.openFlags, ElementsAre(O_RDONLY | O_NONBLOCK, O_RDONLY));
  std::string block(320, '\0');
  EXPECT_TRUE(driver_.readSound(block.data(), 320));
  EXPECT_EQ(block, sound.substr(256, 320));

  // A flush resets the device when the input is full, from 48 fragments, and reads 1024 bytes away
  // when it is empty; between the two it does nothing. The empty case stands last because it uses
  // up the input.
  const struct {
    int waitingFragments;
    bool empty;
    bool full;
    std::size_t left;
  } levels[] = {{1, false, false, 1034},
                {47, false, false, 1034},
                {48, false, true, 1034},
                {0, true, false, 10}};
  for (const auto& level : levels) {
    device.space = {level.waitingFragments, 128, 1000, 0};
    EXPECT_EQ(driver_.isInputEmpty(), level.empty) << level.waitingFragments;
    EXPECT_EQ(driver_.isInputFull(), level.full) << level.waitingFragments;
    driver_.flushInput();
    EXPECT_EQ(std::exchange(device.resets, 0), level.full ? 1 : 0) << level.waitingFragments;
    EXPECT_EQ(device.input.size(), level.left) << level.waitingFragments;
  }

  CapturedOutput errors(stderr);
  // Only 10 bytes are left, so the read gets those and then 0, and has to give up instead of
  // trying for ever.
  EXPECT_FALSE(driver_.readSound(block.data(), 320)) << "the input has ended";
  EXPECT_THAT(errors.text(), testing::StartsWith("SoundDriverOSS::readSound: "));
}

TEST_F(SoundDriverOSSTest, PlaysOnTheEmulatedDevice) {
  PulseAudio card;
  // Has to come before the open, which would otherwise not find the emulated device.
  card.useInThisProcess();
  ASSERT_TRUE(open(SoundDriver::Play, "/dev/audio")) << errorText_;
  EXPECT_FALSE(driver_.isOutputFull());

  const Samples tone = makeTone(600, 100);
  for (int block = 0; block < 100; ++block) {
    ASSERT_TRUE(driver_.writeSound(&tone[block * 160], 320));
  }
  EXPECT_TRUE(card.waitForTone(600, 90));
  EXPECT_TRUE(card.waitForSilence(10));
  // A hundred blocks that do not line up with the counting can touch 101, so a higher count would
  // mean sound played more than once.
  EXPECT_LE(countToneBlocks(card.speakerSound(), 600), 101);
  driver_.close();
}

TEST_F(SoundDriverOSSTest, RecordsFromTheEmulatedDeviceWithoutWaitingForAFullPacket) {
  PulseAudio card;
  card.useInThisProcess();
  card.playToneIntoMicrophone(900);
  // Another listener makes the sound come in pieces, which the emulation counts wrongly.
  const ChildProcess other({"parec", "--latency-msec=20", "/dev/null"});
  AudioRecord recorder(0, "/dev/audio");
  CapturedOutput errors(stderr);

  Bytes frames;
  EXPECT_TRUE(eventually([&] {
    const OvNetPacket* packet = recorder.readPacket();
    // Null means that no packet is ready yet, so the condition is simply tried again.
    if (packet == nullptr) {
      return false;
    }
    // A full packet has 969 frames of 33 bytes, 31977 in all; staying below that shows that the
    // recorder hands over what it has.
    EXPECT_LT(packet->getDataLength(), 969 * 33);
    // The data begins behind the packet's header of 6 bytes. Frames are collected over several
    // packets until 50 blocks of the tone have been heard.
    frames = frames + toBytes(packet->getBuffer() + 6, packet->getDataLength());
    return countToneBlocks(decodeGsm(frames), 900) >= 50;
  }));
  EXPECT_EQ(errors.text(), "");
}

}  // namespace
