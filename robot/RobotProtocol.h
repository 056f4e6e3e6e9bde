#pragma once

#include <cstdint>

// The numbers of the robot controller's serial protocol.

/// The two bytes that start every packet.
inline constexpr std::uint8_t kRobotSync1 = 0xFA;
inline constexpr std::uint8_t kRobotSync2 = 0xFB;

/// What the controller can be told. Its state and the argument tell apart commands of one number.
struct RobotCommand {
  enum : std::uint8_t {
    // Before the controller is open; no argument. It answers each with a packet of the same ID.
    kSync0 = 0,
    kSync1 = 1,
    kSync2 = 2,

    kPulse = 0,            ///< keep-alive; no argument
    kOpen = 1,             ///< 1
    kClose = 2,            ///< 1
    kEnableMotors = 4,     ///< 1 or 0
    kTransAccel = 5,       ///< mm/s^2; a negative value sets the deceleration
    kTransVelMax = 6,      ///< mm/s
    kMove = 8,             ///< mm
    kRotVelMax = 10,       ///< degrees/s
    kVel = 11,             ///< mm/s
    kHeading = 12,         ///< degrees, in the controller's own frame
    kConfigPacket = 18,    ///< 1
    kEncoderPackets = 19,  ///< kStartPackets or kStopPackets
    kRotVel = 21,          ///< degrees/s
    kRotAccel = 23,        ///< degrees/s^2; a negative value sets the deceleration
    kVel2 = 32,            ///< two signed bytes, left high and right low, of Vel2Divisor mm/s each
    kIOPackets = 40,       ///< kStartPackets or kStopPackets
    kSwitchBaud = 50,      ///< the index of a rate
  };

  static constexpr std::int16_t kStartPackets = 2;
  static constexpr std::int16_t kStopPackets = 0;
};

/// What the controller sends.
struct RobotPacketId {
  enum : std::uint8_t {
    kConfig = 0x20,
    kMotor = 0x32,  ///< during the sync it shows that the controller is still open
    kMotorAlternate = 0x33,
    kEncoder = 0x90,
    kIO = 0xF0,
    kReset = 0xFF,  ///< the controller has been reset
  };
};
