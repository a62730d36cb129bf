#pragma once
// The devices behind a keying register: a serial port's modem-control lines
// or a parallel port's control register through ppdev. Driving the lines is
// async-signal-safe (ioctl on a kept descriptor), because the emergency
// release does it from signal handlers.
#include <cstdint>
#include <string>

#include "lib/console/keying.h"

namespace zelmor {

// The register value with key and PTT idle: serial DTR, RTS and OUT2 clear;
// parallel SELECT IN and AUTO FEED set (inverted lines: low), STROBE clear.
constexpr std::uint8_t IdleRegister(PortKind kind, std::uint8_t reg) {
  return kind == PortKind::kSerial ? static_cast<std::uint8_t>(reg & ~0x0B)
                                   : static_cast<std::uint8_t>((reg | 0x0A) & ~0x01);
}

// What a parallel port's control register holds when nobody has touched it:
// INIT not asserted (bit 2 set) and key and PTT idle.
constexpr std::uint8_t kParallelIdleControl = 0x0E;

// A serial port opened without becoming our controlling terminal and
// without waiting for carrier, hanging up on last close, its DTR and RTS
// cleared at once. -1 when the device cannot be opened or has no
// modem-control lines (a pty, a file); `err` then holds the reason (errno).
int OpenSerialLines(const std::string& path, int& err);

// Sets HUPCL, so the kernel drops DTR and RTS when the last descriptor of
// the port closes: even a SIGKILL, which no handler sees, leaves the
// transmitter unkeyed. False when the device has no terminal settings.
bool HangUpOnLastClose(int fd);

// A claimed parallel port with key and PTT put idle; `control` receives the
// control register value written. -1 when it cannot be opened or claimed;
// `err` then holds the reason.
int OpenParallelLines(const std::string& path, std::uint8_t& control, int& err);

// Why a port could not key, for the operator: "<device>: <reason>".
std::string PortOpenProblem(const std::string& device, int err);

// Moves the lines from the register value `from` to `to`: on a serial port
// only the DTR and RTS bits that differ are set or cleared, a parallel port
// gets the whole control byte when it differs. Nothing when fd < 0.
void DriveLines(int fd, PortKind kind, std::uint8_t from, std::uint8_t to) noexcept;

// Forces the lines idle whatever they were believed to be (the emergency
// path must not trust a state another thread may be changing).
void ForceLinesIdle(int fd, PortKind kind, std::uint8_t idle) noexcept;

}  // namespace zelmor
