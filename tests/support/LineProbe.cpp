/*
 * Reads a terminal's line settings into plain values and tries out whether a framing sticks. Both
 * functions go through the kernel's termios2 ioctls on a descriptor the caller keeps open. The
 * trial reads the settings, asks for the framing, reads them back, and then restores the first
 * ones whatever came of it.
 */
#include "support/LineProbe.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace tavgps::test {

TLineProbe ProbeLine(int fd) {
  TLineProbe p;
  termios2 t{};
  if (::ioctl(fd, TCGETS2, &t) != 0) return p;
  p.Ok = true;
  p.Speed = t.c_ospeed;
  switch (t.c_cflag & CSIZE) {
    case CS5: p.DataBits = 5; break;
    case CS6: p.DataBits = 6; break;
    case CS7: p.DataBits = 7; break;
    default: p.DataBits = 8; break;
  }
  p.Parity = t.c_cflag & PARENB;
  p.Odd = t.c_cflag & PARODD;
  p.Stick = t.c_cflag & CMSPAR;
  p.StopBitsFlag = t.c_cflag & CSTOPB;
  p.HardwareFlow = t.c_cflag & CRTSCTS;
  p.Canonical = t.c_lflag & ICANON;
  p.Echo = t.c_lflag & ECHO;
  p.OutputProcessing = t.c_oflag & OPOST;
  p.CheckParity = t.c_iflag & INPCK;
  p.SoftwareFlow = t.c_iflag & (IXON | IXOFF);
  return p;
}

bool TerminalKeepsFraming(int fd, int dataBits, bool parity, bool odd, bool stick,
                          bool stopFlag) {
  termios2 saved{};
  if (::ioctl(fd, TCGETS2, &saved) != 0) return false;
  termios2 t = saved;
  const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
  const tcflag_t framing = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;
  // dataBits must be 5 to 8, since it picks the size by index: 7 gives sizes[2], CS7.
  tcflag_t asked = sizes[dataBits - 5];
  if (parity) asked |= PARENB;
  if (odd) asked |= PARODD;
  if (stick) asked |= CMSPAR;
  if (stopFlag) asked |= CSTOPB;
  t.c_cflag = (t.c_cflag & ~framing) | asked;
  termios2 got{};
  // TCSETS2 can succeed although the driver changed the flags, so only reading them back tells.
  const bool kept = ::ioctl(fd, TCSETS2, &t) == 0 && ::ioctl(fd, TCGETS2, &got) == 0 &&
                    (got.c_cflag & framing) == asked;
  ::ioctl(fd, TCSETS2, &saved);
  return kept;
}

}  // namespace tavgps::test
